// Tests of painting the screen-space interface: what is drawn, in which order, and how buttons
// and fields look in their states. The batch is inspected directly, no GPU needed.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/DeveloperMode.h"
#include "platform/DeveloperOnly.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/MathUtil.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "render/MeshLibrary.h"
#include "render/SceneSnapshot.h"
#include "render/UiPainter.h"

namespace dt {
namespace {

// Each test builds a small scene in memory, calls Paint() and reads the vertices left in batch_.
// Vertices come out in paint order, so a lower index means further underneath, and a colour serves
// as the name of a widget. The painter lives as long as the test, so what it remembers from one
// Paint(), such as a card that was showing, affects the next one.
class UiPainterTest : public ::testing::Test {
 protected:
  // The result of loading the font is dropped on purpose: on a machine without it the shape tests
  // still run, and the tests that need glyphs skip themselves.
  UiPainterTest() : text_(atlas_), painter_(text_) {
    (void)atlas_.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", nullptr);
  }

  // Inside the fixture this name hides the component type, which is why the type is written
  // dt::Canvas here and in the tests.
  GameObject& Canvas(int sortOrder) {
    GameObject& go = scene_.CreateObject("Canvas");
    go.AddComponent<dt::Canvas>()._sortOrder = sortOrder;
    return go;
  }
  // The position is absolute, not relative to the parent: a label centred on a button at (360,
  // 200) is given (360, 200) too. W can be any component with _size and _color.
  template <class W>
  W& Widget(GameObject& parent, glm::vec2 position, glm::vec2 size, glm::vec4 color) {
    GameObject& go = scene_.CreateObject("Widget", &parent.transform());
    go.transform().SetPosition(glm::vec3(position, 0));
    W& w = go.AddComponent<W>();
    w._size = size;
    w._color = color;
    return w;
  }

  // Collects the scene afresh on each call, so a test can change widgets between calls and paint
  // again. The returned batch is the shared batch_, cleared by the next call: take indices, widths
  // or counts from it before painting again.
  const UiBatch& Paint(const UiFrame& frame = {}, float scale = 1) {
    // Loading is finished once, before the first picture. Objects shown after that count as
    // appearing during play, which the easing tests rely on.
    if (!loaded_) scene_.FinishLoading();
    loaded_ = true;
    snapshot_.Collect(scene_, meshes_);
    batch_.Clear(scale);
    painter_.Paint(snapshot_, frame, batch_);
    return batch_;
  }

  // Index of the first vertex painted in exactly this colour, or -1.
  int FirstOf(glm::vec4 color) const {
    // Colours are compared as packed bytes, alpha included, so a widget drawn at 60 % no longer
    // matches its own full colour.
    glm::u8vec4 packed = PackColor(color);
    const auto& v = batch_.Vertices();
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i].color == packed) return static_cast<int>(i);
    return -1;
  }
  // A glyph is told from other shapes by the kind stored in params.w. The count is zero when no
  // font was loaded, which tests use to decide whether to skip.
  int GlyphVertices() const {
    return static_cast<int>(std::count_if(
        batch_.Vertices().begin(), batch_.Vertices().end(),
        [](const UiVertex& v) { return v.params.w == static_cast<float>(UiBatch::kGlyph); }));
  }

  // Shared by all tests of the suite and const, so no test can alter it for another.
  static const MeshLibrary meshes_;
  Scene scene_;
  // Keep atlas_, text_ and painter_ in this order: members are constructed as declared, and the
  // constructor passes each one to the next.
  GlyphAtlas atlas_{512};
  TextPainter text_;
  UiPainter painter_;
  SceneSnapshot snapshot_;
  UiBatch batch_;
  bool loaded_ = false;
};
const MeshLibrary UiPainterTest::meshes_;

const glm::vec4 kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

// The canvas that must end on top is created first, so hierarchy order alone would give the wrong
// picture. Expected from bottom to top: blue (1), green (1, created later), red (5).
TEST_F(UiPainterTest, CanvasesDrawBySortOrderThenHierarchyOrder) {
  GameObject& top = Canvas(5);
  GameObject& bottom = Canvas(1);
  GameObject& sameAsBottom = Canvas(1);
  Widget<Image>(top, {100, 100}, {50, 50}, kRed);
  Widget<Image>(bottom, {100, 100}, {50, 50}, kBlue);
  Widget<Image>(sameAsBottom, {100, 100}, {50, 50}, kGreen);
  Paint();
  // Checked first because a missing colour gives -1, which would pass the "less than" comparisons
  // below.
  ASSERT_GE(FirstOf(kRed), 0);
  ASSERT_GE(FirstOf(kBlue), 0);
  ASSERT_GE(FirstOf(kGreen), 0);
  EXPECT_LT(FirstOf(kBlue), FirstOf(kGreen)) << "equal sort orders keep hierarchy order";
  EXPECT_LT(FirstOf(kGreen), FirstOf(kRed)) << "the higher sort order lies on top";
}

TEST_F(UiPainterTest, LaterSiblingsLieOnTopAndHiddenObjectsAreNotDrawn) {
  GameObject& canvas = Canvas(0);
  Widget<Image>(canvas, {100, 100}, {50, 50}, kRed);
  Image& hidden = Widget<Image>(canvas, {100, 100}, {50, 50}, kGreen);
  Widget<Image>(canvas, {100, 100}, {50, 50}, kBlue);
  hidden.gameObject().SetActive(false);
  Paint();
  EXPECT_LT(FirstOf(kRed), FirstOf(kBlue));
  EXPECT_EQ(FirstOf(kGreen), -1);
}

// Developer controls are drawn only where they are shown: a --hide-dev run keeps them usable
// (a script types into them) but out of the picture, with everything under them.
TEST_F(UiPainterTest, HiddenDeveloperControlsAreNotDrawn) {
  GameObject& canvas = Canvas(0);
  Image& player = Widget<Image>(canvas, {100, 100}, {50, 50}, kRed);
  Image& control = Widget<Image>(canvas, {200, 100}, {50, 50}, kBlue);
  control.gameObject().AddComponent<DeveloperOnly>();
  // This child has no DeveloperOnly of its own, so it shows that hiding a control takes its whole
  // subtree along.
  Widget<Image>(control.gameObject(), {200, 100}, {20, 20}, kGreen);
  (void)player;
  struct Case {
    bool shown;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.shown ? "shown" : "hidden");
    // Only the second argument changes: developer mode stays on while its controls are shown or
    // left out of the picture.
    DeveloperMode::Set(true, c.shown);
    Paint();
    EXPECT_GE(FirstOf(kRed), 0);
    EXPECT_EQ(FirstOf(kBlue) >= 0, c.shown);
    EXPECT_EQ(FirstOf(kGreen) >= 0, c.shown);
  }
  // The mode is static and outlives this test, so it is left on and shown for the tests that
  // follow.
  DeveloperMode::Set(true, true);
}

// The inner canvas can be reached both by itself and through its parent. Painting it both ways
// would give four vertices in its colour instead of two.
TEST_F(UiPainterTest, ANestedCanvasIsDrawnOnceInItsOwnTurn) {
  GameObject& outer = Canvas(3);
  GameObject& inner = scene_.CreateObject("Inner", &outer.transform());
  inner.AddComponent<dt::Canvas>()._sortOrder = 0;
  Widget<Image>(outer, {50, 50}, {20, 20}, kRed);
  Widget<Image>(inner, {50, 50}, {20, 20}, kBlue);
  Paint();
  // A plain panel is one quad whose two top corners carry its colour (the bottom is shaded).
  EXPECT_EQ(std::count_if(batch_.Vertices().begin(), batch_.Vertices().end(),
                          [](const UiVertex& v) { return v.color == PackColor(kBlue); }),
            2);
  EXPECT_LT(FirstOf(kBlue), FirstOf(kRed)) << "the inner canvas has the lower sort order";
}

TEST_F(UiPainterTest, ShapesAreScaledIntoViewportPixels) {
  GameObject& canvas = Canvas(0);
  Widget<Image>(canvas, {100, 200}, {40, 20}, kRed);
  Paint({}, 1.5f);
  // The box around every vertex in the batch is the box of the one image, since nothing else is in
  // the scene.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const UiVertex& v : batch_.Vertices()) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // 40 x 20 at (100, 200) becomes 60 x 30 at (150, 300), plus a pixel or two for the smooth edge.
  EXPECT_NEAR((lo.x + hi.x) / 2, 150, 0.01f);
  EXPECT_NEAR((lo.y + hi.y) / 2, 300, 0.01f);
  // A tolerance of 1 around 63 allows 62 to 64, which is 1 to 2 pixels of soft edge on each side
  // of the 60.
  EXPECT_NEAR(hi.x - lo.x, 63, 1.0f);
  EXPECT_NEAR(hi.y - lo.y, 33, 1.0f);
}

TEST_F(UiPainterTest, APressedButtonSinksWithItsLabel) {
  GameObject& canvas = Canvas(0);
  Button& button = Widget<Button>(canvas, {360, 200}, {300, 100}, kGreen);
  Text& label = Widget<Text>(button.gameObject(), {360, 200}, {280, 90}, {1, 1, 1, 1});
  label._text = "GO";
  // The lowest glyph vertex. The y axis points up, so a label that sinks gives a smaller value.
  auto glyphBottom = [&] {
    float y = 1e9f;
    for (const UiVertex& v : batch_.Vertices())
      if (v.params.w == static_cast<float>(UiBatch::kGlyph)) y = std::min(y, v.position.y);
    return y;
  };
  Paint();
  // Without glyphs glyphBottom() would return its starting 1e9 and there would be nothing to
  // compare.
  if (GlyphVertices() == 0) GTEST_SKIP() << "no font";
  const float up = glyphBottom();
  UiFrame pressed;
  // The painter learns of the press from the frame alone; the button itself is not changed.
  pressed.pressed = &button;
  Paint(pressed);
  EXPECT_LT(glyphBottom(), up - 3);
}

TEST_F(UiPainterTest, ADisabledButtonAndItsContentFade) {
  GameObject& canvas = Canvas(0);
  Button& button = Widget<Button>(canvas, {200, 200}, {200, 100}, kGreen);
  Widget<Image>(button.gameObject(), {200, 200}, {50, 50}, kRed);
  Paint();
  ASSERT_GE(FirstOf(kRed), 0);
  button.SetInteractable(false);
  Paint();
  // The icon's alpha has changed from 1 to 0.6, so its full red is no longer found.
  EXPECT_EQ(FirstOf(kRed), -1);
  EXPECT_GE(FirstOf({1, 0, 0, 0.6f}), 0) << "the icon on a disabled button is drawn at 60 %";
}

TEST_F(UiPainterTest, ALabelOnAnUnavailableButtonTurnsToDarkInkAtFullStrength) {
  GameObject& canvas = Canvas(0);
  Button& button = Widget<Button>(canvas, {200, 200}, {200, 100}, kGreen);
  Text& label = Widget<Text>(button.gameObject(), {200, 200}, {180, 80}, {1, 1, 1, 1});
  label._text = "BUY";
  Paint();
  if (GlyphVertices() == 0) GTEST_SKIP() << "no font";
  const glm::vec4 darkInk{0.27f, 0.29f, 0.34f, 1};
  EXPECT_EQ(FirstOf(darkInk), -1);
  for (bool disabled : {true, false}) {
    // Each state is tried alone: first disabled without the unavailable look, then interactable
    // with it.
    button.SetInteractable(!disabled);
    button.SetLooksUnavailable(!disabled);
    Paint();
    EXPECT_GE(FirstOf(darkInk), 0) << (disabled ? "disabled" : "looks unavailable");
    EXPECT_EQ(FirstOf({1, 1, 1, 0.6f}), -1) << "no washed-out white label";
  }
}

// A refused press on a button with a hint shows it above the button, over what is drawn later,
// for a moment (on the frame clock); without a hint only the shake tells.
TEST_F(UiPainterTest, ARefusedPressShowsItsHintAboveTheButtonForAMoment) {
  // The hint is timed on the static frame clock, which an earlier test may have moved on.
  Time::Reset();
  GameObject& canvas = Canvas(0);
  Button& buy = Widget<Button>(canvas, {360, 300}, {200, 80}, kGreen);
  Button& plain = Widget<Button>(canvas, {360, 600}, {200, 80}, kGreen);
  Widget<Image>(canvas, {360, 420}, {400, 200}, kBlue);  // a later sibling where the hint goes
  buy.SetLooksUnavailable(true, "Not enough coins");
  plain.SetLooksUnavailable(true);
  // The heights of all vertices in the bubble's own background colour; an empty list means that no
  // bubble is painted.
  const auto bubbles = [&] {
    std::vector<float> heights;
    for (const UiVertex& v : batch_.Vertices())
      if (v.color == PackColor({0.1f, 0.12f, 0.24f, 0.92f})) heights.push_back(v.position.y);
    return heights;
  };
  if (!atlas_.HasFont()) GTEST_SKIP() << "no font";
  Paint();
  const int restingGlyphs = GlyphVertices();
  EXPECT_TRUE(bubbles().empty());

  plain.Click();
  for (int frame = 0; frame < 30; ++frame) Time::AdvanceFrame(1.0 / 60);
  Paint();
  EXPECT_TRUE(bubbles().empty()) << "no hint, no bubble";

  // The button is looked at half a second after this click (30 frames of 1/60 s), when the bubble
  // must be there, and again 90 frames later, two seconds after the click, when it must be gone.
  buy.Click();
  for (int frame = 0; frame < 30; ++frame) Time::AdvanceFrame(1.0 / 60);
  Paint();
  const std::vector<float> heights = bubbles();
  // Must stop the test here, since min_element of an empty list has nothing to point at.
  ASSERT_FALSE(heights.empty());
  // The button's top edge is at 300 + 40 = 340; the bubble may reach down over it by less than 10
  // pixels.
  EXPECT_GT(*std::min_element(heights.begin(), heights.end()), 300 + 40 - 10)
      << "out of the button's top";
  EXPECT_GT(FirstOf({0.1f, 0.12f, 0.24f, 0.92f}), FirstOf(kBlue)) << "drawn over later siblings";
  EXPECT_GT(GlyphVertices(), restingGlyphs) << "the hint's words";

  for (int frame = 0; frame < 90; ++frame) Time::AdvanceFrame(1.0 / 60);
  Paint();
  EXPECT_TRUE(bubbles().empty()) << "gone after a moment";
  EXPECT_EQ(GlyphVertices(), restingGlyphs);
}

TEST_F(UiPainterTest, SpritesDrawPicturesAndUnknownNamesALabel) {
  GameObject& canvas = Canvas(0);
  Image& icon = Widget<Image>(canvas, {100, 100}, {80, 80}, {1, 1, 1, 1});
  icon._sprite = "dice_3";
  Paint();
  std::size_t dice = batch_.Vertices().size();
  // Four shapes of at least four vertices each make 16 or more, so a count above 12 rules out a
  // missing pip.
  EXPECT_GT(dice, 4u * 3) << "a die: its body and three pips";
  EXPECT_EQ(GlyphVertices(), 0);
  icon._sprite = "no_such_picture";
  Paint();
  if (atlas_.HasFont()) {
    EXPECT_GT(GlyphVertices(), 0) << "the name is written on the tile";
  }
}

TEST_F(UiPainterTest, InputFieldsAreListedAndTheFocusedOneShowsACaret) {
  GameObject& canvas = Canvas(0);
  InputField& a = Widget<InputField>(canvas, {200, 400}, {300, 80}, {1, 1, 1, 1});
  InputField& b = Widget<InputField>(canvas, {200, 600}, {300, 80}, {1, 1, 1, 1});
  b.SetText("12");
  Paint();
  // The list is filled by painting, in the order in which the fields are drawn.
  ASSERT_EQ(painter_.InputFields().size(), 2u);
  EXPECT_EQ(painter_.InputFields()[0], &a);
  EXPECT_EQ(painter_.InputFields()[1], &b);
  const glm::vec4 focusBlue{0.2f, 0.55f, 1.0f, 1};
  auto blueVertices = [&] {
    return std::count_if(batch_.Vertices().begin(), batch_.Vertices().end(),
                         [&](const UiVertex& v) { return v.color == PackColor(focusBlue); });
  };
  EXPECT_EQ(blueVertices(), 0) << "nothing is focused";
  UiFrame focused;
  focused.focused = &b;
  // 0.7 falls in the second half of its second, so the caret is off and the count is the border
  // alone. At 1.1 the fraction is 0.1, the caret is on, and its single quad adds the four vertices
  // expected below.
  focused.seconds = 0.7;  // the caret blinks on for the first half of each second
  Paint(focused);
  const auto border = blueVertices();
  EXPECT_GT(border, 0) << "the focused field has a blue border";
  focused.seconds = 1.1;
  Paint(focused);
  EXPECT_EQ(blueVertices(), border + 4) << "and a blinking caret";
}

// The angle is in radians and keeps the sign of the turn: 90 degrees gives pi/2 and -45 gives
// -pi/4.
TEST_F(UiPainterTest, ScreenAngleFollowsTheTurnAboutZ) {
  GameObject& go = scene_.CreateObject("Turned");
  EXPECT_EQ(ScreenAngle(go), 0.0f);
  go.transform().SetRotation(math::Euler({0, 0, 90}));
  EXPECT_NEAR(ScreenAngle(go), 1.5707963f, 1e-4f);
  go.transform().SetRotation(math::Euler({0, 0, -45}));
  EXPECT_NEAR(ScreenAngle(go), -0.7853982f, 1e-4f);
}

// A dialog's card that appears swells in and fades in over a quarter of a second, and when it
// goes it is still painted, fading and shrinking, for a moment; a card there from the scene's
// first frame is simply there.
glm::u8vec3 Rgb(const UiVertex& v) {
  // Drops the alpha, so a face is still recognised while it fades; FirstOf() would lose it.
  return glm::u8vec3(v.color);
}
glm::u8vec3 Rgb(glm::vec4 c) {
  return glm::u8vec3(PackColor(c));
}

TEST_F(UiPainterTest, CardsEaseInWhenShownAndOutWhenHidden) {
  Time::Reset();
  GameObject& ui = Canvas(0);
  const glm::vec4 cream(0.98f, 0.95f, 0.88f, 1);
  Image& card = Widget<Image>(ui, {360, 640}, {400, 300}, cream);
  Image& hud = Widget<Image>(ui, {360, 100}, {200, 80}, {0.1f, 0.1f, 0.3f, 1});
  // Hidden for the first Paint(), so that showing it later counts as appearing. A card active from
  // the start would not ease.
  card.gameObject().SetActive(false);
  Paint();
  // The width painted in the card's colour (its face; the shadow has another colour), and the
  // alpha of its face.
  auto faceWidth = [&] {
    float lo = 1e9f, hi = -1e9f;
    for (const UiVertex& v : batch_.Vertices())
      if (Rgb(v) == Rgb(cream)) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
      }
    return hi - lo;
  };
  auto faceAlpha = [&] {
    int alpha = -1;
    for (const UiVertex& v : batch_.Vertices())
      if (Rgb(v) == Rgb(cream)) alpha = std::max<int>(alpha, v.color.w);
    return alpha;
  };
  card.gameObject().SetActive(true);
  Time::AdvanceFrame(1.0 / 60);
  Paint();
  const float first = faceWidth();
  EXPECT_LT(faceAlpha(), 80) << "it fades in";
  EXPECT_LT(first, 400 * 0.9f) << "it swells in from smaller";
  // With the frame before, 21 frames or 0.35 s have passed, more than the quarter second the
  // easing takes.
  for (int i = 0; i < 20; ++i) Time::AdvanceFrame(1.0 / 60);
  Paint();
  EXPECT_NEAR(faceWidth(), 400, 8) << "after a third of a second it is whole";
  EXPECT_EQ(faceAlpha(), 255);
  // The small panel never eased.
  EXPECT_GE(FirstOf(hud.Color()), 0);

  card.gameObject().SetActive(false);
  // Painted before the clock moves, so the painter meets the closed card at the very moment it
  // closes. The checks then fall 4/60 s (about 0.07) later, in mid-fade, and 16/60 s (about 0.27)
  // later, when it is over.
  Paint();
  for (int i = 0; i < 4; ++i) Time::AdvanceFrame(1.0 / 60);
  Paint();
  EXPECT_GT(faceAlpha(), 0) << "a closed card fades out";
  EXPECT_LT(faceAlpha(), 255);
  EXPECT_LT(faceWidth(), 400);
  for (int i = 0; i < 12; ++i) Time::AdvanceFrame(1.0 / 60);
  Paint();
  EXPECT_EQ(faceAlpha(), -1) << "and is gone after a moment";
}

// The shipped dialogs are a canvas holding a dimming backdrop, a panel and, beside the panel, the
// title, prize and buttons laid out on it: all of them come and go with the panel, not just the
// panel's face.
TEST_F(UiPainterTest, ADialogsContentSwellsAndFadesWithItsPanel) {
  Time::Reset();
  GameObject& dialog = Canvas(10);
  Widget<Image>(dialog, {360, 640}, {720, 1280}, {0, 0, 0, 0.55f});
  Widget<Image>(dialog, {360, 640}, {620, 760}, {0.98f, 0.95f, 0.88f, 1});
  const glm::vec4 green(0.3f, 0.8f, 0.4f, 1);
  Widget<Button>(dialog, {360, 400}, {320, 110}, green);
  dialog.SetActive(false);
  Paint();
  auto buttonFace = [&] {  // width and alpha of the button's face
    float lo = 1e9f, hi = -1e9f;
    int alpha = -1;
    for (const UiVertex& v : batch_.Vertices())
      if (Rgb(v) == Rgb(green)) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
        alpha = std::max<int>(alpha, v.color.w);
      }
    return std::pair(hi - lo, alpha);
  };
  dialog.SetActive(true);
  Time::AdvanceFrame(1.0 / 60);
  Paint();
  const auto [openingWidth, openingAlpha] = buttonFace();
  EXPECT_LT(openingAlpha, 255) << "the button fades in with its panel";
  EXPECT_LT(openingWidth, 320 * 0.9f) << "and swells in with it";
  for (int i = 0; i < 20; ++i) Time::AdvanceFrame(1.0 / 60);
  Paint();
  const auto [restWidth, restAlpha] = buttonFace();
  EXPECT_NEAR(restWidth, 320, 8);
  EXPECT_EQ(restAlpha, 255);
  // The backdrop is found by its alpha alone. It is 720 wide and centred on 360, so its left edge
  // belongs at 0; had it shrunk with the panel, the edge would lie further right.
  int backdropLeft = 1 << 30;
  for (const UiVertex& v : batch_.Vertices())
    if (v.color.w == PackColor({0, 0, 0, 0.55f}).w)
      backdropLeft = std::min(backdropLeft, static_cast<int>(v.position.x));
  EXPECT_LE(backdropLeft, 0) << "the backdrop still covers the window";

  dialog.SetActive(false);
  Paint();
  for (int i = 0; i < 4; ++i) Time::AdvanceFrame(1.0 / 60);
  Paint();
  const auto [closingWidth, closingAlpha] = buttonFace();
  EXPECT_GT(closingAlpha, 0) << "a closed dialog's button fades out with it";
  EXPECT_LT(closingAlpha, 255);
  EXPECT_LT(closingWidth, 320);
  for (int i = 0; i < 12; ++i) Time::AdvanceFrame(1.0 / 60);
  Paint();
  EXPECT_EQ(buttonFace().second, -1) << "and is gone after a moment";
}

// The counterpart of the easing tests: the card is active at the first Paint() and the clock never
// advances, so any fade would still show as a lower alpha, and FirstOf() would not find the
// colour.
TEST_F(UiPainterTest, CardsOfAScenesFirstFrameAreWholeAtOnce) {
  Time::Reset();
  GameObject& ui = Canvas(0);
  const glm::vec4 cream(0.98f, 0.95f, 0.88f, 1);
  Widget<Image>(ui, {360, 640}, {400, 300}, cream);
  Paint();
  EXPECT_GE(FirstOf(cream), 0) << "painted in its own colour, unfaded";
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
