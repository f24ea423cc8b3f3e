// Tests of a phone held sideways (844 x 390 CSS pixels): the HUD's and the result screens' buttons,
// every dialog's buttons and the settings switches are at least 44 CSS pixels across, and the
// throw hint's text at least 12 CSS pixels high, with the widgets anchored as that window places
// them.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameTypes.h"
#include "app/ObjectPath.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/LandscapePlace.h"
#include "platform/Screen.h"
#include "platform/ScreenAnchor.h"
#include "platform/Text.h"
#include "platform/Widget.h"
#include "render/Letterbox.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

constexpr int kCssWidth = 844, kCssHeight = 390;

class LandscapeTargetsTest : public test::GameFixture {
 protected:
  LandscapeTargetsTest() {
    LoadLevels("tests/levels/layout", 1);
    const Letterbox box = Letterbox::Fit(kCssWidth, kCssHeight);
    cssPerReference_ = box.scale;
    Screen::SetBounds(box.WindowInReference());
    for (ScreenAnchor* anchor : scene().FindObjectsOfType<ScreenAnchor>(true)) anchor->Apply();
    for (LandscapePlace* place : scene().FindObjectsOfType<LandscapePlace>(true)) place->Apply();
  }
  ~LandscapeTargetsTest() override { Screen::Reset(); }

  const Widget* WidgetAt(const std::string& path) {
    std::string why;
    GameObject* object = FindObjectByPath(scene(), AllTypes(), path, &why);
    EXPECT_NE(object, nullptr) << why;
    return object ? object->GetComponent<Widget>() : nullptr;
  }

  float cssPerReference_ = 1;
};

TEST_F(LandscapeTargetsTest, EveryDialogButtonIsAtLeast44CssPixels) {
  // Close, claim, spin and the shops' buy buttons (in the row template the rows are made from).
  for (const char* dialog :
       {"BankView", "GymView", "BarbershopView", "BoutiqueView", "SpinnerView", "TrainWinView"}) {
    std::string why;
    GameObject* root = FindObjectByPath(scene(), AllTypes(), dialog, &why);
    ASSERT_NE(root, nullptr) << why;
    int buttons = 0;
    root->Visit(true, [&](const GameObject& o) {
      if (const Button* button = o.GetComponent<Button>()) {
        ++buttons;
        const glm::vec4 r = button->ScreenRect();
        const float smaller = std::min(r.z - r.x, r.w - r.y) * cssPerReference_;
        EXPECT_GE(smaller, 44.0f) << dialog << "/" << o.Name();
      }
      return true;
    });
    EXPECT_GE(buttons, 2) << dialog;
  }
}

TEST_F(LandscapeTargetsTest, ButtonsAreAtLeast44CssPixelsAndTheThrowHintAtLeast12) {
  const char* buttons[] = {"InGameView._throwDicesButton", "WinView._next", "LoseView._restart",
                           "SettingsView._soundButton", "SettingsView._hapticsButton"};
  for (const char* path : buttons) {
    const Widget* button = WidgetAt(path);
    if (!button) continue;
    const glm::vec4 r = button->ScreenRect();
    const float smaller = std::min(r.z - r.x, r.w - r.y) * cssPerReference_;
    EXPECT_GE(smaller, 44.0f) << path;
  }
  const Text* text = nullptr;
  for (const Text* t : scene().FindObjectsOfType<Text>(true))
    if (t->GetText() == "Tap to throw the dice") text = t;
  ASSERT_NE(text, nullptr);
  const glm::vec4 r = text->ScreenRect();
  const float grown = (r.w - r.y) / text->_size.y;
  EXPECT_GE(text->_fontSize * grown * cssPerReference_, 12.0f);
}

}  // namespace
}  // namespace dt

#endif
