#pragma once
// The limits a level file's numbers must keep, named where a component lists its fields.

namespace dt {

// Every number a level file sets lies within this magnitude: far beyond any amount, price,
// health, size or position a level needs, and small enough that sums of them stay in range.
inline constexpr double kMaxLevelNumber = 1'000'000;

// Bounds one field tighter than kMaxLevelNumber (a duration, a size); each component of a vector.
struct FieldBounds {
  double min;
  double max;
};
// Marks a reference field that a level must set: the loader refuses a component that leaves it
// empty.
struct RequiredField {};
inline constexpr RequiredField kRequired{};

// A wait or an animation a level sets: the game waits for it, so it must end.
inline constexpr FieldBounds kDurationBounds{0, 60};
// A widget's width and height in reference pixels.
inline constexpr FieldBounds kWidgetSizeBounds{0, 10000};

}  // namespace dt
