// The icons a level may name (platform/AssetNames.h) are exactly the pictures the renderer draws.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include "platform/AssetNames.h"
#include "render/GlyphAtlas.h"
#include "render/SpriteIcons.h"
#include "render/TextPainter.h"
#include "render/UiBatch.h"

namespace dt {
namespace {

// Holds the declared icon names and the drawing code together in both directions: a declared name
// must be plain or draw something, and an undeclared one must do neither.
TEST(SpriteIconsTest, EveryDeclaredIconIsDrawnAndNoOther) {
  GlyphAtlas atlas{512};
  TextPainter text(atlas);
  UiBatch batch;
  auto draws = [&](std::string_view name) {
    batch.Clear(1.0f);
    return SpriteIcons::Draw(batch, text, name, {100, 100}, {80, 80}, {1, 1, 1, 1}, 0);
  };
  for (std::string_view name : IconNames().names)
    EXPECT_TRUE(SpriteIcons::IsPlain(name) || draws(name)) << "'" << name << "' draws nothing";
  // Besides a made-up name, these are near misses: matching has to respect case and must not
  // accept any number after a known prefix.
  for (std::string_view name : {"no_such_icon", "dice_7", "Coin", "body_4"}) {
    EXPECT_FALSE(IconNames().Holds(name)) << name;
    EXPECT_FALSE(SpriteIcons::IsPlain(name) || draws(name)) << name << " is drawn undeclared";
  }
}

}  // namespace
}  // namespace dt

#endif
