/*
 * Keeps two switches and the sound and haptics systems in step with the store. A press writes only
 * its own flag, then Apply reads both flags back and pushes them to the systems and the widgets,
 * so start-up and presses share one path.
 */
#include "flow/SettingsView.h"

#include "platform/Haptics.h"
#include "platform/Sound.h"
#include "platform/Store.h"
#include "platform/TypeRegistry.h"

namespace dt {

void SettingsView::Describe(TypeBuilder<SettingsView>& type) {
  type.Field("_soundButton", &SettingsView::_soundButton)
      .Field("_soundLabel", &SettingsView::_soundLabel)
      .Field("_soundOff", &SettingsView::_soundOff)
      .Field("_hapticsButton", &SettingsView::_hapticsButton)
      .Field("_hapticsLabel", &SettingsView::_hapticsLabel)
      .Field("_hapticsOff", &SettingsView::_hapticsOff);
}

void SettingsView::Awake() {
  // The colours are read before Apply, which paints a switch that is off grey; read later, that
  // grey would be taken for the on colour.
  soundOnColor_ = _soundButton->Color();
  hapticsOnColor_ = _hapticsButton->Color();
  Apply();
  soundListener_ = _soundButton->AddListener([this] {
    Store::Current()->SetInt(kSoundKey, Sound::Enabled() ? 0 : 1);
    Apply();
  });
  hapticsListener_ = _hapticsButton->AddListener([this] {
    Store::Current()->SetInt(kHapticsKey, Haptics::Enabled() ? 0 : 1);
    Apply();
  });
}

void SettingsView::OnDestroy() {
  // The listeners capture this, so they must not outlive the view.
  if (Button* b = _soundButton.Get()) b->RemoveListener(soundListener_);
  if (Button* b = _hapticsButton.Get()) b->RemoveListener(hapticsListener_);
}

void SettingsView::Apply() {
  // A key that was never stored reads as 1, so both switches start on; any nonzero value counts as
  // on.
  const bool sound = Store::Current()->GetInt(kSoundKey, 1) != 0;
  const bool haptics = Store::Current()->GetInt(kHapticsKey, 1) != 0;
  Sound::SetEnabled(sound);
  Haptics::SetEnabled(haptics);
  if (Text* t = _soundLabel.Get()) t->SetText(sound ? "SOUND ON" : "SOUND OFF");
  if (Text* t = _hapticsLabel.Get()) t->SetText(haptics ? "BUZZ ON" : "BUZZ OFF");
  // A switch that is off turns grey, so its state reads without the caption.
  const glm::vec4 off{0.45f, 0.47f, 0.53f, 1};
  _soundButton->SetColor(sound ? soundOnColor_ : off);
  _hapticsButton->SetColor(haptics ? hapticsOnColor_ : off);
  if (GameObject* slash = _soundOff.Get()) slash->SetActive(!sound);
  if (GameObject* slash = _hapticsOff.Get()) slash->SetActive(!haptics);
}

}  // namespace dt
