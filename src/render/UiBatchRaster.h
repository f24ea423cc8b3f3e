#pragma once
// Draws a UiBatch's shapes (rounded rectangles, circles, rings and flat triangles) into an RGBA
// image on the CPU with the interface shader's own edge rule, for pictures made without a GL
// context (the browser build's app icons). Glyphs are left out.

#include <cstdint>
#include <vector>

#include "render/UiBatch.h"

namespace dt {

// rgba holds width x height pixels, rows from the top; the batch's pixels have y up (as GL
// counts). Shapes are blended over what is there.
void RasteriseShapes(const UiBatch& batch, int width, int height, std::vector<std::uint8_t>& rgba);

}  // namespace dt
