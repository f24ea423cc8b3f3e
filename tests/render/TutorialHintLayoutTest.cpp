// The tutorial's two hints on the first level, played through both tutorial turns at the five
// window shapes the game is checked at: neither hint lies on the other or on the figure as the
// camera shows it, at any moment of the two throws, picks and walks.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/Character.h"
#include "dice/DicePicker.h"
#include "dice/InGameView.h"
#include "flow/MenuView.h"
#include "offers/BankView.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/ScreenAnchor.h"
#include "platform/Widget.h"
#include "render/Letterbox.h"
#include "render/MeshLibrary.h"
#include "render/SceneSnapshot.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

struct WindowSize {
  int width, height;
};
const WindowSize kSizes[] = {{720, 1280}, {1080, 1920}, {600, 1280}, {1280, 720}, {1536, 2048}};

// The smallest rectangle (min x, min y, max x, max y) around both.
glm::vec4 Union(glm::vec4 a, glm::vec4 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

bool Overlap(glm::vec4 a, glm::vec4 b) {
  return std::min(a.z, b.z) > std::max(a.x, b.x) && std::min(a.w, b.w) > std::max(a.y, b.y);
}

std::string Show(glm::vec4 r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " +
         std::to_string(static_cast<int>(r.y)) + ")-(" + std::to_string(static_cast<int>(r.z)) +
         ", " + std::to_string(static_cast<int>(r.w)) + ")";
}

bool Under(const GameObject* object, const GameObject& root) {
  for (; object; object = object->Parent())
    if (object == &root) return true;
  return false;
}

class TutorialHintLayoutTest : public test::GameFixture {
 protected:
  ~TutorialHintLayoutTest() override { Screen::Reset(); }

  bool Shown(const Component& c) { return c.gameObject().ActiveInHierarchy(); }

  // The figure's box as the main camera puts it on the reference screen.
  glm::vec4 FigureOnScreen() {
    static const MeshLibrary meshes;
    SceneSnapshot snapshot;
    snapshot.Collect(scene(), meshes);
    const GameObject& figure = scene().FindObjectOfType<Character>()->gameObject();
    const Camera* camera = Camera::Main();
    glm::vec4 rect{1e9f, 1e9f, -1e9f, -1e9f};
    for (const MeshItem& item : snapshot.meshes) {
      if (!Under(item.object, figure)) continue;
      const WorldBox box = BoundsInWorld(meshes.Get(item.mesh), item.world);
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p(corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                          corner & 4 ? box.max.z : box.min.z);
        const glm::vec3 s = camera->WorldToScreenPoint(p);
        rect = Union(rect, {s.x, s.y, s.x, s.y});
      }
    }
    return rect;
  }

  // All the hint draws: its bubble, words and pointer.
  static glm::vec4 HintOnScreen(const GameObject& hint) {
    glm::vec4 rect{1e9f, 1e9f, -1e9f, -1e9f};
    hint.Visit(true, [&](const GameObject& o) {
      for (const auto& component : o.Components())
        if (const auto* widget = dynamic_cast<const Widget*>(component.get()))
          rect = Union(rect, widget->ScreenRect());
      return true;
    });
    return rect;
  }

  // Checks the hints against each other and the figure at every window shape, as now.
  void CheckNow(const char* when) {
    const InGameView& hud = *scene().FindObjectOfType<InGameView>();
    const glm::vec4 figure = FigureOnScreen();
    ASSERT_LT(figure.x, figure.z) << "the figure is in view " << when;
    for (const WindowSize& size : kSizes) {
      Screen::SetBounds(Letterbox::Fit(size.width, size.height).WindowInReference());
      for (ScreenAnchor* anchor : scene().FindObjectsOfType<ScreenAnchor>(true)) anchor->Apply();
      const std::string at =
          std::to_string(size.width) + "x" + std::to_string(size.height) + " " + when;
      const glm::vec4 throwHint = HintOnScreen(*hud._throwTutorial);
      const glm::vec4 pickHint = HintOnScreen(*hud._pickLeftDiceTutorial);
      EXPECT_FALSE(Overlap(throwHint, pickHint))
          << "the hints " << Show(throwHint) << " and " << Show(pickHint) << " at " << at;
      EXPECT_FALSE(Overlap(throwHint, figure)) << "the throw hint " << Show(throwHint)
                                               << " on the figure " << Show(figure) << " at " << at;
      EXPECT_FALSE(Overlap(pickHint, figure)) << "the pick-left hint " << Show(pickHint)
                                              << " on the figure " << Show(figure) << " at " << at;
    }
    Screen::Reset();
    for (ScreenAnchor* anchor : scene().FindObjectsOfType<ScreenAnchor>(true)) anchor->Apply();
  }

  // Steps until done(), checking every few frames.
  void CheckUntil(const std::function<bool()>& done, const char* when) {
    for (int frame = 0; frame < 60 * 60 && !done(); ++frame) {
      if (frame % 5 == 0) {
        CheckNow(when);
        if (HasFatalFailure() || HasFailure()) return;
      }
      StepFrames(1);
    }
    ASSERT_TRUE(done()) << when;
  }
};

TEST_F(TutorialHintLayoutTest, TheHintsNeverLieOnEachOtherOrOnTheFigure) {
  LoadLevels("levels");
  ASSERT_TRUE(RunUntil([&] {
    MenuView* menu = scene().FindObjectOfType<MenuView>(true);
    return menu && Shown(*menu);
  }));
  TapAt({360, 640});
  InGameView& hud = *scene().FindObjectOfType<InGameView>(true);
  DicePicker& picker = *scene().FindObjectOfType<DicePicker>(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(*hud._throwDicesButton); }));
  ASSERT_TRUE(hud.ThrowTutorialEnabled() && hud.PickLeftDiceTutorialEnabled());

  // The camera glides to the figure after the menu; the hints are checked from the first frame.
  int waited = 0;
  CheckUntil([&] { return ++waited > 120; }, "at the first throw");
  for (int turn = 0; turn < 2; ++turn) {
    const char* const throwing = turn == 0 ? "as the first dice roll" : "as the second dice roll";
    const char* const walking = turn == 0 ? "on the first walk" : "on the second walk";
    Click(*hud._throwDicesButton);
    CheckUntil([&] { return Shown(picker) && picker._dice1->_interactable; }, throwing);
    Click(*picker._dice1);
    if (turn == 0) {
      CheckUntil([&] { return Shown(*hud._throwDicesButton); }, walking);
    } else {
      BankView& bank = *scene().FindObjectOfType<BankView>(true);
      CheckUntil([&] { return Shown(bank); }, walking);
    }
  }
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
