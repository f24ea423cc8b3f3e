// Tests of fitting the reference screen into windows of other shapes and of mapping window
// points back to reference pixels.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include "render/Letterbox.h"

namespace dt {
namespace {

TEST(LetterboxTest, FitsTheReferenceScreenUniformlyAndCentred) {
  struct Case {
    int width, height;
    int x, y, w, h;
    float scale;
  };
  const Case cases[] = {
      {720, 1280, 0, 0, 720, 1280, 1.0f},            // the reference itself
      {1080, 1920, 0, 0, 1080, 1920, 1.5f},          // same shape, larger
      {600, 1280, 0, 106, 600, 1067, 600.0f / 720},  // narrower: bars above and below
      {1000, 1280, 140, 0, 720, 1280, 1.0f},         // wider: bars left and right
      {1280, 720, 437, 0, 405, 720, 0.5625f},        // landscape
  };
  for (const Case& c : cases) {
    Letterbox box = Letterbox::Fit(c.width, c.height);
    EXPECT_EQ(box.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(box.y, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(box.width, c.w) << c.width << "x" << c.height;
    EXPECT_EQ(box.height, c.h) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(box.scale, c.scale) << c.width << "x" << c.height;
  }
}

TEST(LetterboxTest, MapsWindowPointsToReferencePixelsWithYUp) {
  struct Case {
    int width, height;
    glm::vec2 window, reference;
  };
  const Case cases[] = {
      {720, 1280, {0, 1280}, {0, 0}},        // bottom left corner
      {720, 1280, {720, 0}, {720, 1280}},    // top right corner
      {1080, 1920, {540, 960}, {360, 640}},  // centre
      {1080, 1920, {150, 1920 - 150}, {100, 100}},
      {1000, 1280, {140, 1280}, {0, 0}},     // the left bar ends at the screen's edge
      {1000, 1280, {100, 640}, {-40, 640}},  // inside a bar: outside the screen
      {600, 1280, {300, 107}, {360, 1280}},  // top edge below the upper bar
  };
  for (const Case& c : cases) {
    Letterbox box = Letterbox::Fit(c.width, c.height);
    glm::vec2 r = box.ToReference(c.window);
    EXPECT_NEAR(r.x, c.reference.x, 0.6f) << c.width << "x" << c.height;
    EXPECT_NEAR(r.y, c.reference.y, 0.6f) << c.width << "x" << c.height;
  }
}

TEST(LetterboxTest, TheWholeWindowInReferencePixelsIncludesTheRoomBesideTheScreen) {
  struct Case {
    int width, height;
    glm::vec4 bounds;
  };
  const Case cases[] = {
      {720, 1280, {0, 0, 720, 1280}},           {1080, 1920, {0, 0, 720, 1280}},
      {1280, 720, {-776.9f, 0, 1498.7f, 1280}},  // landscape: much more on both sides
      {600, 1280, {0, -127.2f, 720, 1408.8f}},   // narrower: more above and below
      {1536, 2048, {-120, 0, 840, 1280}},        // tablet: a little more on both sides
  };
  for (const Case& c : cases) {
    const glm::vec4 b = Letterbox::Fit(c.width, c.height).WindowInReference();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], c.bounds[i], 1.0f) << c.width << "x" << c.height;
  }
}

TEST(LetterboxTest, DegenerateWindowsStillGiveAUsableViewport) {
  Letterbox box = Letterbox::Fit(0, 0);
  EXPECT_GE(box.width, 1);
  EXPECT_GE(box.height, 1);
  EXPECT_GT(box.scale, 0);
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
