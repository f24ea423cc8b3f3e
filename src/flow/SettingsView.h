#pragma once
// Two switches the player keeps across sessions: sound and haptics on or off. Each press
// flips one, applies it at once and remembers it in the store under its own key.

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace dt {

class SettingsView : public Component {
 public:
  static constexpr const char* kSoundKey = "SettingsSoundEnabled";
  static constexpr const char* kHapticsKey = "SettingsHapticsEnabled";

  void Awake() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<SettingsView>& type) {
    type.Field("_soundButton", &SettingsView::_soundButton)
        .Field("_soundLabel", &SettingsView::_soundLabel)
        .Field("_hapticsButton", &SettingsView::_hapticsButton)
        .Field("_hapticsLabel", &SettingsView::_hapticsLabel);
  }

  Ref<Button> _soundButton;
  Ref<Text> _soundLabel;
  Ref<Button> _hapticsButton;
  Ref<Text> _hapticsLabel;

 private:
  void Apply();
  Button::ListenerId soundListener_ = 0;
  Button::ListenerId hapticsListener_ = 0;
  glm::vec4 soundOnColor_{1}, hapticsOnColor_{1};  // the switches' colours while on
};

}  // namespace dt
