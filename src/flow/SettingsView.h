#pragma once
// Two switches the player keeps across sessions: sound and haptics on or off. Each press
// flips one, applies it at once and remembers it in the store under its own key.

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace dt {

class SettingsView : public Component {
 public:
  static constexpr const char* kSoundKey = "SettingsSoundEnabled";
  static constexpr const char* kHapticsKey = "SettingsHapticsEnabled";

  void Awake() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<SettingsView>& type);

  Ref<Button> _soundButton;
  Ref<Text> _soundLabel;
  Ref<GameObject> _soundOff;  // optional: shown over the switch while sound is off
  Ref<Button> _hapticsButton;
  Ref<Text> _hapticsLabel;
  Ref<GameObject> _hapticsOff;  // optional: shown over the switch while haptics are off

 private:
  void Apply();
  Button::ListenerId soundListener_ = 0;
  Button::ListenerId hapticsListener_ = 0;
  glm::vec4 soundOnColor_{1}, hapticsOnColor_{1};  // the switches' colours while on
};

}  // namespace dt
