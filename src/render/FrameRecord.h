#pragma once
// The bytes that decide what a frame looks like (the window's size, every camera's view, the
// meshes with their places and colours, the world sprites and the interface), kept from one
// drawn frame to the next. A frame whose bytes match the last drawn one's would draw the same
// pixels, so the window can go on showing that one: a still menu or a dialog waiting for a tap
// costs no drawing at all.

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace dt {

class FrameRecord {
 public:
  // Starts the record of a new frame.
  void Begin() { current_.clear(); }
  // Adds values whose bytes are all meaningful (no padding: floats, ints, glm vectors and
  // matrices, vertex structs packed tight).
  template <class T>
  void Add(const T* values, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::byte*>(values);
    current_.insert(current_.end(), bytes, bytes + count * sizeof(T));
  }
  template <class T>
  void Add(const T& value) {
    Add(&value, 1);
  }
  template <class T>
  void Add(const std::vector<T>& values) {
    Add(values.size());
    Add(values.data(), values.size());
  }

  // Whether the frame recorded since Begin repeats the one last kept.
  [[nodiscard]] bool RepeatsKept() const { return hasKept_ && current_ == kept_; }
  // The recorded frame was drawn: later frames are compared with it.
  void Keep() {
    kept_.swap(current_);
    hasKept_ = true;
  }
  // Nothing kept: the next frame is drawn whatever it holds (the window's pixels were lost, or
  // are about to be read back).
  void Forget() { hasKept_ = false; }

 private:
  std::vector<std::byte> current_, kept_;
  bool hasKept_ = false;
};

}  // namespace dt
