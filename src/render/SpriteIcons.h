#pragma once
// Pictures for sprite names, drawn from shapes: "coin" and "money" (both the gold coin),
// "power" and "dumbbell", "pill" (a rounded bar in the tint), "sound" and "buzz" (the switches),
// "dice_1".."dice_6", "body_0".."body_3", "hair_0".."hair_3", "wheel", "gift", "ticket",
// "star", "heart", "check", "close", "arrow", "circle" and "wheel_win" (the wheel's won slice lit
// up, drawn at the wheel's size). "", "panel", "white" and "button" are
// plain rounded panels in the image's colour.

#include <glm/glm.hpp>
#include <string_view>

#include "render/TextPainter.h"
#include "render/UiBatch.h"

namespace dt {

class SpriteIcons {
 public:
  // Draws the picture fitted into the box (centre and size in reference units), its colours
  // multiplied by tint and turned by angle. Returns false for a name it does not know.
  static bool Draw(UiBatch& batch, TextPainter& text, std::string_view name, glm::vec2 centre,
                   glm::vec2 size, glm::vec4 tint, float angle);
  // Names that mean no picture, just the panel.
  [[nodiscard]] static bool IsPlain(std::string_view name);
};

}  // namespace dt
