// Widgets anchored to the window's edges and corners: where they go in windows of other shapes,
// how stretched backdrops cover the window, and developer controls that players never reach.

#include <gtest/gtest.h>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/DeveloperMode.h"
#include "platform/DeveloperOnly.h"
#include "platform/Image.h"
#include "platform/LandscapePlace.h"
#include "platform/Screen.h"
#include "platform/ScreenAnchor.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

class ScreenAnchorTest : public test::GameFixture {
 protected:
  ~ScreenAnchorTest() override { Screen::Reset(); }

  ScreenAnchor& Anchored(Scene& s, glm::vec2 at, glm::vec2 anchor, glm::vec2 stretch = {0, 0},
                         glm::vec2 size = {100, 50}) {
    GameObject& object = s.CreateObject("Anchored", &canvas_->transform());
    object.transform().SetLocalPosition({at, 0});
    object.AddComponent<Image>()._size = size;
    auto& a = object.AddComponent<ScreenAnchor>();
    a._anchor = anchor;
    a._stretch = stretch;
    return a;
  }
  GameObject* canvas_ = nullptr;
};

TEST_F(ScreenAnchorTest, KeepsItsDistanceToItsEdgeOrCornerOfTheWindow) {
  // A landscape window shows 777.8 more reference pixels on each side; a narrow tall one 128
  // more above and below.
  const glm::vec4 wide{-777.8f, 0, 1497.8f, 1280}, tall{0, -128, 720, 1408};
  struct Case {
    glm::vec4 bounds;
    glm::vec2 anchor, at, expected;
  };
  const Case cases[] = {
      {wide, {0, 1}, {100, 1200}, {-677.8f, 1200}},  // top left corner
      {wide, {1, 1}, {650, 1200}, {1427.8f, 1200}},  // top right corner
      {wide, {0.5f, 0}, {360, 150}, {360, 150}},     // bottom centre: the room is shared evenly
      {tall, {0, 1}, {100, 1200}, {100, 1328}},      // top left moves up
      {tall, {0.5f, 0}, {360, 150}, {360, 22}},      // bottom centre moves down
      {tall, {0.5f, 0.5f}, {360, 640}, {360, 640}},  // the centre stays
  };
  for (const Case& c : cases) {
    ScreenAnchor* anchor = nullptr;
    Screen::Reset();
    LoadCodeScene([&](Scene& s) {
      canvas_ = &s.CreateObject("UI");
      canvas_->AddComponent<Canvas>();
      anchor = &Anchored(s, c.at, c.anchor);
    });
    // The reference screen itself leaves everything where the level put it.
    EXPECT_EQ(glm::vec2(anchor->transform().Position()), c.at);
    Screen::SetBounds(c.bounds);
    StepFrames(1);
    const glm::vec2 p(anchor->transform().Position());
    EXPECT_NEAR(p.x, c.expected.x, 0.01f) << "anchor " << c.anchor.x << "," << c.anchor.y;
    EXPECT_NEAR(p.y, c.expected.y, 0.01f) << "anchor " << c.anchor.x << "," << c.anchor.y;
    // Back to the reference shape, back to the level's place.
    Screen::Reset();
    StepFrames(1);
    EXPECT_EQ(glm::vec2(anchor->transform().Position()), c.at);
  }
}

TEST_F(ScreenAnchorTest, AStretchedBackdropCoversTheWholeWindow) {
  ScreenAnchor* anchor = nullptr;
  LoadCodeScene([&](Scene& s) {
    canvas_ = &s.CreateObject("UI");
    canvas_->AddComponent<Canvas>();
    anchor = &Anchored(s, {360, 640}, {0.5f, 0.5f}, {1, 1}, {720, 1280});
  });
  Image& image = *anchor->gameObject().GetComponent<Image>();
  Screen::SetBounds({-777.8f, 0, 1497.8f, 1280});
  StepFrames(1);
  const glm::vec4 r = image.ScreenRect();
  EXPECT_NEAR(r.x, -777.8f, 0.01f);
  EXPECT_NEAR(r.z, 1497.8f, 0.01f);
  EXPECT_NEAR(r.y, 0, 0.01f);
  EXPECT_NEAR(r.w, 1280, 0.01f);
}

TEST_F(ScreenAnchorTest, AWideScaleGrowsTheObjectAndItsChildrenOnlyInWideWindows) {
  // 16:9 landscape; a square window; a tall phone; the reference screen.
  const glm::vec4 landscape{-777.8f, 0, 1497.8f, 1280}, square{-280, 0, 1000, 1280},
      tall{0, -128, 720, 1408}, reference{0, 0, 720, 1280};
  struct Case {
    glm::vec4 bounds;
    float scale;
  };
  const Case cases[] = {{landscape, 1.6f}, {square, 1}, {tall, 1}, {reference, 1}};
  for (const Case& c : cases) {
    ScreenAnchor* anchor = nullptr;
    Image* child = nullptr;
    Screen::Reset();
    LoadCodeScene([&](Scene& s) {
      canvas_ = &s.CreateObject("UI");
      canvas_->AddComponent<Canvas>();
      anchor = &Anchored(s, {100, 1200}, {0, 1});
      anchor->_wideScale = 1.6f;
      GameObject& icon = s.CreateObject("Icon", &anchor->transform());
      icon.transform().SetLocalPosition({30, 0, 0});
      child = &icon.AddComponent<Image>();
      child->_size = {40, 40};
    });
    Screen::SetBounds(c.bounds);
    StepFrames(1);
    SCOPED_TRACE(c.scale);
    // The distance to the top left corner grows with the object.
    const glm::vec2 corner(c.bounds.x, c.bounds.w);
    const glm::vec2 p(anchor->transform().Position());
    EXPECT_NEAR(p.x - corner.x, 100 * c.scale, 0.01f);
    EXPECT_NEAR(p.y - corner.y, -80 * c.scale, 0.01f);
    const glm::vec4 own = anchor->gameObject().GetComponent<Image>()->ScreenRect();
    EXPECT_NEAR(own.z - own.x, 100 * c.scale, 0.01f);
    // A child keeps its place on the object and grows with it.
    const glm::vec4 r = child->ScreenRect();
    EXPECT_NEAR(r.z - r.x, 40 * c.scale, 0.01f);
    EXPECT_NEAR((r.x + r.z) * 0.5f - p.x, 30 * c.scale, 0.01f);
  }
}

TEST_F(ScreenAnchorTest, AWideShiftMovesTheObjectAsFarAsTheWindowIsWide) {
  // A 16:9 landscape window moves it the whole shift; one halfway from square to that, half.
  const glm::vec4 landscape{-777.8f, 0, 1497.8f, 1280}, between{-528.9f, 0, 1248.9f, 1280},
      square{-280, 0, 1000, 1280}, tall{0, -128, 720, 1408};
  struct Case {
    glm::vec4 bounds;
    float part;
  };
  const Case cases[] = {{landscape, 1}, {between, 0.5f}, {square, 0}, {tall, 0}};
  for (const Case& c : cases) {
    ScreenAnchor* anchor = nullptr;
    Screen::Reset();
    LoadCodeScene([&](Scene& s) {
      canvas_ = &s.CreateObject("UI");
      canvas_->AddComponent<Canvas>();
      anchor = &Anchored(s, {360, 640}, {0.5f, 0.5f});
      anchor->_wideShift = {150, -20};
    });
    Screen::SetBounds(c.bounds);
    StepFrames(1);
    const glm::vec2 centre((c.bounds.x + c.bounds.z) * 0.5f, (c.bounds.y + c.bounds.w) * 0.5f);
    const glm::vec2 p(anchor->transform().Position());
    EXPECT_NEAR(p.x - centre.x, 150 * c.part, 0.1f) << c.part;
    EXPECT_NEAR(p.y - centre.y, -20 * c.part, 0.1f) << c.part;
  }
}

TEST_F(ScreenAnchorTest, ALandscapePlaceTakesItsSecondPlaceAndSizeInWindowsWiderThanItAsks) {
  // A part of a dialog: below the panel upright, beside it (and grown) in a window at least a
  // quarter wider than tall.
  const glm::vec4 landscape{-777.8f, 0, 1497.8f, 1280}, slightly{-408, 0, 1128, 1280},
      square{-280, 0, 1000, 1280}, tall{0, -128, 720, 1408};
  struct Case {
    glm::vec4 bounds;
    bool aside;
  };
  const Case cases[] = {
      {landscape, true}, {slightly, false}, {square, false}, {tall, false}, {landscape, true}};
  LandscapePlace* place = nullptr;
  Image* image = nullptr;
  Screen::Reset();
  LoadCodeScene([&](Scene& s) {
    canvas_ = &s.CreateObject("UI");
    canvas_->AddComponent<Canvas>();
    GameObject& dialog = s.CreateObject("Dialog", &canvas_->transform());
    dialog.transform().SetLocalPosition({100, 0, 0});
    GameObject& part = s.CreateObject("Part", &dialog.transform());
    part.transform().SetLocalPosition({360, 130, 0});
    image = &part.AddComponent<Image>();
    image->_size = {100, 80};
    place = &part.AddComponent<LandscapePlace>();
    place->_landscapePosition = {-120, 640, 0};
    place->_landscapeScale = 1.5f;
    place->_minAspect = 1.25f;
  });
  // The cases run one after the other in one scene: it goes back and forth with the window.
  for (const Case& c : cases) {
    Screen::SetBounds(c.bounds);
    StepFrames(1);
    const glm::vec4 r = image->ScreenRect();
    const glm::vec2 centre((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
    SCOPED_TRACE(c.bounds.x);
    EXPECT_EQ(centre, c.aside ? glm::vec2(-20, 640) : glm::vec2(460, 130));
    EXPECT_NEAR(r.z - r.x, c.aside ? 150 : 100, 0.01f);
  }
}

TEST_F(ScreenAnchorTest, AHiddenDeveloperControlTakesNoPressOfAPlayer) {
  struct Case {
    bool enabled, shown, hides;
  };
  // Off: the control is switched off and takes nothing anyway; shown: the player sees what he
  // taps; hidden (--hide-dev): the front ends drop a press on it.
  const Case cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    DeveloperMode::Set(c.enabled, c.shown);
    LoadCodeScene([&](Scene& s) {
      GameObject& ui = s.CreateObject("UI");
      ui.AddComponent<Canvas>();
      GameObject& go = s.CreateObject("Go", &ui.transform());
      go.transform().SetLocalPosition({360, 640, 0});
      go.AddComponent<Button>();
      go.AddComponent<DeveloperOnly>();
      GameObject& other = s.CreateObject("Throw", &ui.transform());
      other.transform().SetLocalPosition({360, 150, 0});
      other.AddComponent<Button>();
    });
    EXPECT_EQ(DeveloperOnly::HidesPressAt({360, 640}), c.hides) << c.enabled << c.shown;
    EXPECT_FALSE(DeveloperOnly::HidesPressAt({360, 150})) << "a player's own button";
    EXPECT_FALSE(DeveloperOnly::HidesPressAt({40, 40})) << "no button at all";
  }
  DeveloperMode::Set(true, true);
}

TEST_F(ScreenAnchorTest, DeveloperControlsAreOffForPlayersAndWorkInDeveloperMode) {
  for (bool developer : {false, true}) {
    DeveloperMode::Set(developer, developer);
    Button* button = nullptr;
    LoadCodeScene([&](Scene& s) {
      GameObject& ui = s.CreateObject("UI");
      ui.AddComponent<Canvas>();
      GameObject& go = s.CreateObject("Go", &ui.transform());
      go.transform().SetLocalPosition({360, 640, 0});
      button = &go.AddComponent<Button>();
      go.AddComponent<DeveloperOnly>();
    });
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    EXPECT_EQ(button->gameObject().ActiveInHierarchy(), developer);
    // A player's tap right on it reaches nothing.
    TapAt({360, 640});
    EXPECT_EQ(clicks, developer ? 1 : 0) << "developer mode " << developer;
  }
  DeveloperMode::Set(true, true);
}

}  // namespace
}  // namespace dt
