// The browser build's app icons, drawn from the game's own sprite art (the "dice_5" sprite on the
// sky of the board) on the CPU. The build calls this once per icon under node
// (web/app-shell.mjs) and writes the PNGs beside the page.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "render/GlyphAtlas.h"
#include "render/SpriteIcons.h"
#include "render/TextPainter.h"
#include "render/UiBatch.h"
#include "render/UiBatchRaster.h"

namespace {
// The board's sky at the top, the game's blue at the bottom.
constexpr glm::vec4 kSkyTop{0.55f, 0.8f, 0.98f, 1};
constexpr glm::vec4 kSkyBottom{0.24f, 0.5f, 0.92f, 1};
}  // namespace

extern "C" {

// Writes a size x size PNG to path (in the program's file system). A maskable icon fills the whole
// square and keeps its picture inside the middle circle that every launcher's mask shows (radius
// 40 % of the side); the other has rounded corners. 0 on success.
EMSCRIPTEN_KEEPALIVE int dicetrail_write_icon(int size, int maskable, const char* path) {
  if (size <= 0 || size > 4096) return 1;
  // The icon is laid out on 100 x 100 units.
  dt::UiBatch batch;
  batch.Clear(static_cast<float>(size) / 100.0f);
  const glm::vec2 centre{50, 50};
  batch.RoundRect(centre, {100, 100}, maskable ? 0.0f : 20.0f, kSkyTop, kSkyBottom);
  // A tilted square of side s reaches s / sqrt(2) from its centre: 52 keeps within 40.
  const float die = maskable ? 52.0f : 64.0f;
  const float tilt = -0.2f;
  batch.Shadow(centre + glm::vec2(2, -5), glm::vec2(die * 0.9f), die * 0.18f, die * 0.12f,
               {0.1f, 0.15f, 0.3f, 0.35f});
  dt::GlyphAtlas atlas(64);
  dt::TextPainter text(atlas);
  if (!dt::SpriteIcons::Draw(batch, text, "dice_5", centre, glm::vec2(die), glm::vec4(1), tilt))
    return 1;
  std::vector<std::uint8_t> rgba;
  dt::RasteriseShapes(batch, size, size, rgba);
  return stbi_write_png(path, size, size, 4, rgba.data(), size * 4) ? 0 : 1;
}
}
