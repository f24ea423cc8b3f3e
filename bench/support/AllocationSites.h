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
  // Records the calling stack of one allocation of `size` bytes. Never allocates; stacks past
  // the table's capacity are counted as dropped.
  static void Record(std::size_t size);
  static void Clear();
  // The `top` most frequent stacks, each with its count, its count per frame over `frames`
  // frames, and its functions from the allocation outward (allocator frames left out).
  [[nodiscard]] static std::string Report(int top, std::uint64_t frames);
};

}  // namespace dt
