/*
 * Turns what is visible in the scene into one short spoken message. Update builds the present
 * wording of each entry in a fixed table of paths and compares it with the wording stored for that
 * entry at the last look. The differences are joined in table order and handed over in a single
 * call to a function the page may have set; without that function the message is dropped.
 */
#include "web/WebAnnouncer.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string_view>

#include "app/GameTypes.h"
#include "app/ObjectPath.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Text.h"

// clang-format off
EM_JS(void, dt_announce, (const char* text), {
  if (Module.dicetrailAnnounce) Module.dicetrailAnnounce(UTF8ToString(text));
});
// clang-format on

namespace dt {
namespace {
// About five times a second at 60 frames a second.
constexpr int kEveryFrames = 12;

// Screens and dialogs, by the path of their view, with what is said when one opens.
struct Watched {
  const char* path;
  const char* opened;  // said when it comes on screen
  const char* text;    // the path of a Text whose words follow, or null
};
// An entry's place here is also its index in followed_, and the order is the order of speech.
constexpr Watched kWatched[] = {
    {"MenuView", "Start menu. Tap to play.", "MenuView._levelCounter"},
    {"InGameView._moneyText", "Money", "InGameView._moneyText"},
    {"InGameView._powerText", "Power", "InGameView._powerText"},
    {"InGameView._throwDicesButton", "Throw the dice.", nullptr},
    {"DicePicker", "Pick a die.", nullptr},
    {"WinView", "You won the level!", nullptr},
    {"TrainWinView", "You won the train ride!", nullptr},
    {"LoseView", "You lost. Try this level again.", nullptr},
    {"BankView", "The bank is open.", nullptr},
    {"GymView", "The gym is open.", nullptr},
    {"BoutiqueView", "The boutique is open.", nullptr},
    {"BarbershopView", "The barbershop is open.", nullptr},
    {"SpinnerView", "The wheel of luck is open.", nullptr},
};

// Null both for a path that finds nothing and for an object that is inactive, so the caller treats
// them alike.
const GameObject* Shown(const Scene& scene, const char* path) {
  std::string why;
  const GameObject* object = FindObjectByPath(scene, AllTypes(), path, &why);
  return object && object->ActiveInHierarchy() ? object : nullptr;
}
}  // namespace

void WebAnnouncer::Update(const Scene& scene) {
  if (++frames_ < kEveryFrames) return;
  frames_ = 0;
  std::string said;
  if (scene.BuildIndex() != sceneIndex_) {
    sceneIndex_ = scene.BuildIndex();
    // Forgetting the old wording gets the new scene's counters and dialogs spoken even when they
    // read the same as before.
    for (Followed& f : followed_) f.shown.clear();
    if (sceneIndex_ > 0) said += "Level " + std::to_string(sceneIndex_) + ". ";
  }
  static_assert(std::size(kWatched) <= std::tuple_size_v<decltype(followed_)>);
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    const Watched& w = kWatched[i];
    const GameObject* object = Shown(scene, w.path);
    std::string now;
    if (object) {
      now = w.opened;
      if (const GameObject* words = w.text ? Shown(scene, w.text) : nullptr) {
        const Text* text = words->GetComponent<Text>();
        // A counter whose text is 250 gives "Money 250."
        if (text && !text->GetText().empty()) now += " " + text->GetText() + ".";
      }
    }
    Followed& f = followed_[i];
    // An object gone from the screen has an empty wording, which is stored without speech, so the
    // same dialog is announced again when it reopens.
    if (now != f.shown) {
      if (!now.empty()) said += now + " ";
      f.shown = now;
    }
  }
  if (!said.empty()) {
    // Each piece ends in a space; the last one is not wanted.
    said.pop_back();
    dt_announce(said.c_str());
  }
}

}  // namespace dt
