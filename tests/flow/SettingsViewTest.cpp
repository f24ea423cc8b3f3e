// The sound and haptics switches: a press flips one, applies it and remembers it for the next
// scene and the next session.

#include <gtest/gtest.h>

#include "flow/SettingsView.h"
#include "platform/Canvas.h"
#include "platform/Haptics.h"
#include "platform/Sound.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

// Presses the two switches of a settings view built in code and compares the label, the off
// stroke, the button colour, the stored value and the global sound and haptics state. Build makes
// one such scene, and the tests load it again to see what a new view takes over from the store.
// The on/off state lives outside the scene, so it has to be put back after each test.
class SettingsViewTest : public GameFixture {
 protected:
  ~SettingsViewTest() override {
    Sound::SetEnabled(true);
    Haptics::SetEnabled(true);
  }
  // Static and without stored pointers, so the same function can build several scenes; a test
  // looks the view up again after each load.
  static void Build(Scene& s) {
    auto& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& root = s.CreateObject("Settings", &canvas.transform());
    auto& view = root.AddComponent<SettingsView>();
    auto& sound = s.CreateObject("Sound", &root.transform());
    sound.transform().SetLocalPosition({100, 100, 0});
    view._soundButton = &sound.AddComponent<Button>();
    view._soundLabel = &s.CreateObject("Label", &sound.transform()).AddComponent<Text>();
    auto& haptics = s.CreateObject("Haptics", &root.transform());
    haptics.transform().SetLocalPosition({400, 100, 0});
    view._hapticsButton = &haptics.AddComponent<Button>();
    view._hapticsLabel = &s.CreateObject("Label", &haptics.transform()).AddComponent<Text>();
    view._soundOff = &s.CreateObject("Off", &sound.transform());
    view._hapticsOff = &s.CreateObject("Off", &haptics.transform());
    // The on colour is given to the buttons only, so the view has to take it from them to restore
    // it later.
    view._soundButton->SetColor(kOnColor);
    view._hapticsButton->SetColor(kOnColor);
  }
  static constexpr glm::vec4 kOnColor{0.2f, 0.5f, 0.9f, 1};
};

TEST_F(SettingsViewTest, APressFlipsOneSwitchAndTheChoiceOutlivesTheScene) {
  LoadCodeScenes({Build, Build});
  SettingsView* view = scene().FindObjectOfType<SettingsView>();
  EXPECT_TRUE(Sound::Enabled());
  EXPECT_EQ(view->_soundLabel->GetText(), "SOUND ON");
  Click(*view->_soundButton);
  EXPECT_FALSE(Sound::Enabled());
  EXPECT_TRUE(Haptics::Enabled());
  EXPECT_EQ(view->_soundLabel->GetText(), "SOUND OFF");
  // The fallback is 1, so reading 0 proves that the press wrote the key.
  EXPECT_EQ(store_->GetInt(SettingsView::kSoundKey, 1), 0);

  engine().LoadScene(1);
  StepFrames(2);
  // The earlier pointer belonged to the scene that was just replaced.
  view = scene().FindObjectOfType<SettingsView>();
  EXPECT_EQ(view->_soundLabel->GetText(), "SOUND OFF");
  Click(*view->_hapticsButton);
  EXPECT_FALSE(Haptics::Enabled());
  EXPECT_EQ(view->_hapticsLabel->GetText(), "BUZZ OFF");
  Click(*view->_soundButton);
  EXPECT_TRUE(Sound::Enabled());
}

TEST_F(SettingsViewTest, EachLabelFollowsItsOwnSwitch) {
  struct Case {
    bool pressSound, pressHaptics;
    const char* soundLabel;
    const char* hapticsLabel;
  };
  const Case cases[] = {{false, false, "SOUND ON", "BUZZ ON"},
                        {true, false, "SOUND OFF", "BUZZ ON"},
                        {false, true, "SOUND ON", "BUZZ OFF"},
                        {true, true, "SOUND OFF", "BUZZ OFF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.soundLabel) + ", " + c.hapticsLabel);
    // Both keys go back to on before the scene loads, since a row can leave one off. The third row
    // ends with haptics stored as 0; without this reset the fourth row would start off, and its
    // press would turn haptics on instead of off.
    store_->SetInt(SettingsView::kSoundKey, 1);
    store_->SetInt(SettingsView::kHapticsKey, 1);
    LoadCodeScene(Build);
    SettingsView* view = scene().FindObjectOfType<SettingsView>();
    if (c.pressSound) Click(*view->_soundButton);
    if (c.pressHaptics) Click(*view->_hapticsButton);
    EXPECT_EQ(view->_soundLabel->GetText(), c.soundLabel);
    EXPECT_EQ(view->_hapticsLabel->GetText(), c.hapticsLabel);
    EXPECT_EQ(Sound::Enabled(), !c.pressSound);
    EXPECT_EQ(Haptics::Enabled(), !c.pressHaptics);
    // A switch that is off shows its stroke and leaves its own colour; on, it gets it back.
    EXPECT_EQ(view->_soundOff->ActiveSelf(), c.pressSound);
    EXPECT_EQ(view->_hapticsOff->ActiveSelf(), c.pressHaptics);
    EXPECT_EQ(view->_soundButton->Color() == kOnColor, !c.pressSound);
    EXPECT_EQ(view->_hapticsButton->Color() == kOnColor, !c.pressHaptics);
    // This second press undoes the state checked above, so it has to come last in the row.
    if (c.pressSound) {
      Click(*view->_soundButton);
      EXPECT_EQ(view->_soundButton->Color(), kOnColor);
      EXPECT_FALSE(view->_soundOff->ActiveSelf());
    }
  }
}

}  // namespace
}  // namespace dt
