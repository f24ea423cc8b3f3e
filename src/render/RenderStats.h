#pragma once
// What the renderer drew in the last frame, for benchmarks and the window's own report.

#include <cstddef>

namespace dt {

struct RenderStats {
  int meshes = 0;
  int meshDrawCalls = 0;
  std::size_t meshTriangles = 0;
  std::size_t worldSprites = 0;
  std::size_t uiVertices = 0;
  // World labels drawn on one another all the same: a badge on a word, a shouted word on a
  // landmark (the layout keeps them apart wherever the view has room).
  int labelOverlaps = 0;
};

}  // namespace dt
