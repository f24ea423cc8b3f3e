#pragma once
// Where heap allocations come from: a fixed table of call stacks, filled from inside a counting
// operator new (so recording itself never allocates), and a report that names the functions
// with addr2line once recording has stopped.

#include <cstddef>
#include <cstdint>
#include <string>

namespace dt {

class AllocationSites {
 public:
  // Call once before recording: the first stack walk loads the unwinder, which allocates.
  static void Prepare();
  // Records the calling stack of one allocation of `size` bytes as pending. Never allocates;
  // stacks past the capacity are counted as dropped.
  static void Record(std::size_t size);
  // The pending stacks (one frame's) join the table, or are forgotten (a frame not to count).
  static void Commit();
  static void Discard();
  static void Clear();
  // Allocations per frame (over `frames` frames) by call site (the first frame in namespace
  // dt), then the `top` most frequent stacks with their functions from the allocation outward.
  [[nodiscard]] static std::string Report(int top, std::uint64_t frames);
};

}  // namespace dt
