// Tests of the figure against the interface, played on the virtual clock: the figure's box on the
// screen (its whole height, and its jumps at the win) stays clear of the win card at every window
// shape the game is checked at, and of the throw button, the dice choice and their hints in a
// landscape window.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/InputScript.h"
#include "app/ObjectPath.h"
#include "app/ScriptRunner.h"
#include "board/Character.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/DeveloperOnly.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/LandscapePlace.h"
#include "platform/Screen.h"
#include "platform/ScreenAnchor.h"
#include "platform/Text.h"
#include "render/Letterbox.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

struct WindowSize {
  int width, height;
};
const WindowSize kSizes[] = {{720, 1280}, {1080, 1920}, {600, 1280}, {1280, 720}, {1536, 2048}};

// The figure's reach about its feet, in world units: its body with the arms up, and the height
// of a celebration jump over it.
constexpr float kHalfWidth = 0.4f, kHalfDepth = 0.3f, kHeight = 2.0f, kJump = 0.55f;

class FigureInSightTest : public test::GameFixture {
 protected:
  FigureInSightTest() = default;
  ~FigureInSightTest() override { Screen::Reset(); }

  void Play(const std::string& script) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseInputScript(script, &commands, &error)) << error;
    ScriptRunner runner(
        engine(), AllTypes(),
        [this](const std::function<void()>& feed) {
          Input::BeginFrame();
          if (feed) feed();
          engine().Frame(kFrame);
        },
        kFrame);
    bool quit = false;
    ASSERT_TRUE(runner.Run(commands, &error, &quit)) << error;
  }

  GameObject* Find(const std::string& path) {
    std::string why;
    GameObject* object = FindObjectByPath(scene(), AllTypes(), path, &why);
    EXPECT_NE(object, nullptr) << why;
    return object;
  }

  // The figure's box on the reference screen, as the main camera shows it.
  glm::vec4 FigureOnScreen(float jump) {
    const Camera* camera = Camera::Main();
    Character* character = scene().FindObjectOfType<Character>();
    if (!camera || !character) return glm::vec4(0);
    const glm::vec3 feet = character->transform().Position();
    glm::vec2 low(1e9f), high(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 p = feet + glm::vec3((corner & 1) ? kHalfWidth : -kHalfWidth,
                                           (corner & 2) ? kHeight + jump : 0,
                                           (corner & 4) ? kHalfDepth : -kHalfDepth);
      const glm::vec3 s = camera->WorldToScreenPoint(p);
      low = glm::min(low, glm::vec2(s));
      high = glm::max(high, glm::vec2(s));
    }
    return {low, high};
  }

  glm::vec4 CardAt(const WindowSize& size) {
    Screen::SetBounds(Letterbox::Fit(size.width, size.height).WindowInReference());
    for (ScreenAnchor* anchor : scene().FindObjectsOfType<ScreenAnchor>(true)) anchor->Apply();
    for (LandscapePlace* place : scene().FindObjectsOfType<LandscapePlace>(true)) place->Apply();
    GameObject* view = Find("WinView");
    const Image* card = nullptr;
    if (view) {
      view->Visit(true, [&](const GameObject& o) {
        if (o.Name() == "Card") card = o.GetComponent<Image>();
        return !card;
      });
    }
    EXPECT_NE(card, nullptr);
    return card ? card->ScreenRect() : glm::vec4(0);
  }
};

TEST_F(FigureInSightTest, TheCelebratingFigureStaysInSightBesideOrAboveTheWinCard) {
  LoadLevels("tests/levels/win", 0);
  Play(
      "until MenuView\ntap 360 640\nuntil InGameView._throwDicesButton\n"
      "click InGameView._throwDicesButton\nuntil DicePicker\n"
      "type DicePicker._cheatInputField 9\nclick DicePicker._dieceCheat\nuntil WinView\n");
  GameObject* view = Find("WinView");
  ASSERT_TRUE(view && view->ActiveInHierarchy());
  // Through the card's first seconds, while the camera settles on the figure.
  for (int step = 0; step < 8; ++step) {
    StepSeconds(0.25);
    const glm::vec4 figure = FigureOnScreen(kJump);
    ASSERT_LT(figure.x, figure.z);
    for (const WindowSize& size : kSizes) {
      const glm::vec4 card = CardAt(size);
      const glm::vec4 window = Screen::Bounds();
      const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height) +
                             " after " + std::to_string(0.25 * (step + 1)) + " s";
      const float apart =
          std::max({card.x - figure.z, figure.x - card.z, card.y - figure.w, figure.y - card.w});
      EXPECT_GT(apart, 0) << "the card covers the figure at " << at;
      EXPECT_TRUE(figure.x >= window.x && figure.z <= window.z && figure.y >= window.y &&
                  figure.w <= window.w)
          << "the figure leaves the window at " << at;
      EXPECT_TRUE(card.x >= window.x && card.z <= window.z && card.y >= window.y &&
                  card.w <= window.w)
          << "the card leaves the window at " << at;
    }
  }
}

// The interface of the level shown now that lies on the figure, or "".
std::string CoveringWidget(const Scene& scene, const glm::vec4& figure) {
  for (const Widget* w : scene.FindObjectsOfType<Widget>(false)) {
    const GameObject& o = w->gameObject();
    bool developer = false;
    for (const GameObject* p = &o; p && !developer; p = p->Parent())
      developer = p->GetComponent<DeveloperOnly>() != nullptr;
    if (developer || !w->OwningCanvas()) continue;
    // Invisible holders (the dice choice's frame) hide nothing.
    const Image* image = o.GetComponent<Image>();
    if (image && !o.GetComponent<Button>() && image->Color().w < 0.05f) continue;
    const Text* text = o.GetComponent<Text>();
    if (text && text->GetText().empty()) continue;
    const glm::vec4 r = w->ScreenRect();
    if (r.x < figure.z && figure.x < r.z && r.y < figure.w && figure.y < r.w) return o.Name();
  }
  return "";
}

TEST_F(FigureInSightTest, InALandscapeWindowTheFigureStandsClearOfTheThrowButtonAndTheDiceChoice) {
  for (const WindowSize size : {WindowSize{1280, 720}, WindowSize{844, 390}}) {
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    // The window's shape is known before the level starts, as in a window session.
    Screen::SetBounds(Letterbox::Fit(size.width, size.height).WindowInReference());
    LoadLevels("levels", 0);
    // The first level, with the tutorial's hints beside the throw button and the dice.
    Play("until MenuView\ntap 360 640\nuntil InGameView._throwDicesButton\nwait 1\n");
    EXPECT_EQ(CoveringWidget(scene(), FigureOnScreen(0)), "") << "at the throw, " << at;
    Play("click InGameView._throwDicesButton\nuntil DicePicker\nwait 1\n");
    EXPECT_EQ(CoveringWidget(scene(), FigureOnScreen(0)), "") << "at the dice choice, " << at;
  }
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
