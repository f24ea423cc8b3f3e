// Where a camera drawn in a part of the screen shows a point: its picture fills its part at the
// part's own height, centred on it, and a part along the bottom edge that does not reach the top
// keeps to the window's bottom edge in a window taller than the reference screen.

#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Screen.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

struct ViewportCase {
  const char* name;
  glm::vec4 viewport;
  glm::vec4 screen;    // what the window shows of the reference plane
  glm::vec2 expected;  // where the point straight ahead shows, reference pixels
};
void PrintTo(const ViewportCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraViewportTest : public GameFixture, public ::testing::WithParamInterface<ViewportCase> {
 protected:
  ~CameraViewportTest() override { Screen::Reset(); }
};

TEST_P(CameraViewportTest, ThePointStraightAheadShowsAtTheCentreOfThePicture) {
  const ViewportCase& c = GetParam();
  Camera* camera = nullptr;
  LoadCodeScene([&](Scene& s) {
    camera = &s.CreateObject("Camera").AddComponent<Camera>();
    camera->_fieldOfView = 40;
    camera->_viewport = c.viewport;
  });
  Screen::SetBounds(c.screen);
  const glm::vec3 ahead = camera->ViewportWorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(ahead.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(ahead.y, c.expected.y, 1e-3f);
  EXPECT_FLOAT_EQ(ahead.z, 10);
  // Half the part's height above the centre is the edge of the view angle.
  const float halfAngle = std::tan(glm::radians(20.0f));
  const glm::vec3 top = camera->ViewportWorldToScreenPoint({0, 10 * halfAngle, 10});
  EXPECT_NEAR(top.y - ahead.y, c.viewport.w * 1280 * 0.5f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, CameraViewportTest,
    ::testing::Values(
        ViewportCase{"WholeScreen", {0, 0, 1, 1}, {0, -128, 720, 1408}, {360, 640}},
        ViewportCase{"BottomStrip", {0, 0, 1, 0.2f}, {0, 0, 720, 1280}, {360, 128}},
        ViewportCase{"BottomStripOfATallWindow", {0, 0, 1, 0.2f}, {0, -128, 720, 1408}, {360, 0}},
        ViewportCase{
            "BottomStripOfAWideWindow", {0, 0, 1, 0.2f}, {-777.8f, 0, 1497.8f, 1280}, {360, 128}},
        ViewportCase{"RaisedPartStaysPut",
                     {0.3f, 0.015f, 0.4f, 0.17f},
                     {0, -128, 720, 1408},
                     {360, (0.015f + 0.085f) * 1280}}),
    [](const ::testing::TestParamInfo<ViewportCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace dt
