#pragma once
// Where world labels show as badges: how much a badge fades with its depth, and which badges
// keep their place on screen when they would cover one another.

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace dt {

// A badge as it lands on a view: its centre and half size in view pixels, its depth in front of
// the camera.
struct BadgeSpot {
  glm::vec2 centre, half;
  float depth;
};

// Depths over which badges fade out: from the overview behind the figure, about five to seven
// tiles ahead of it, so only the next few encounters are labelled.
inline constexpr float kBadgeFadeStart = 10.5f;
inline constexpr float kBadgeFadeEnd = 12.0f;

// 1 up to the start of the fade, 0 from its end.
[[nodiscard]] float BadgeFade(float depth);

// Badges are drawn solid or not at all: a see-through label over the scene reads as a ghost of
// the nearer one. A badge shows while it is at most half faded.
[[nodiscard]] inline bool BadgeShown(float depth) {
  return BadgeFade(depth) >= 0.5f;
}

// A figure (a person or an animal) as it lands on a view: its box in view pixels and the depth
// of its middle in front of the camera.
struct FigureSpot {
  glm::vec2 min, max;
  float depth;
};

// A badge over a figure that stands in front of its label or only a step behind it would sit on
// the figure's body or face; such a badge is left out. Figures far behind a label (a crowd
// further along) do not hide it.
inline constexpr float kFigureReachBehindBadge = 1.5f;
[[nodiscard]] bool BadgeCoversFigure(const BadgeSpot& badge, const FigureSpot& figure);

// Fills `shown` with the indices of the spots to draw, nearest first: a spot that would cover a
// nearer one that is shown (or come within `gap` pixels of it) is left out, so labels further
// along never pile up. `order` is scratch space, kept by the caller so a frame allocates nothing.
void KeepUncoveredBadges(const std::vector<BadgeSpot>& spots, float gap,
                         std::vector<std::size_t>& order, std::vector<std::size_t>& shown);

// A badge that would slip under the interface drawn over the view (a counter, a button) is left
// out: boxes as min x, min y, max x, max y in the badge's own view pixels.
[[nodiscard]] bool BadgeUnderInterface(const BadgeSpot& badge,
                                       const std::vector<glm::vec4>& interfaceBoxes);

// Screen boxes below are min x, min y, max x, max y in view pixels.
[[nodiscard]] inline bool BoxesOverlap(const glm::vec4& a, const glm::vec4& b, float gap = 0) {
  return a.x < b.z + gap && b.x < a.z + gap && a.y < b.w + gap && b.y < a.w + gap;
}

// The smallest move, straight up, down or to a side, that takes `box` off every box of
// `keepClear` (by `gap` pixels) and keeps it inside `area`: a shouted word lifted off the goal's
// trophy, a health badge slid off the word for the blow. No move when nothing is covered; none
// either (and `found` false) when no such move exists.
[[nodiscard]] glm::vec2 MoveClearOf(const glm::vec4& box, const glm::vec4& area,
                                    const std::vector<glm::vec4>& keepClear, float gap,
                                    bool* found = nullptr);

}  // namespace dt
