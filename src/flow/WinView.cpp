#include "flow/WinView.h"

#include <cmath>

#include "common/ButtonUtility.h"
#include "common/RoutineUtility.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Saturating.h"
#include "platform/Sound.h"
#include "platform/TypeRegistry.h"

namespace dt {

void WinView::Describe(TypeBuilder<WinView>& type) {
  type.Field("_next", &WinView::_next)
      .Field("_levelIndex", &WinView::_levelIndex)
      .Field("_startShowDelay", &WinView::_startShowDelay, kDurationBounds)
      .Field("_reward", &WinView::_reward);
}

Routine<> WinView::CountUp(Ref<Text> label, int reward) {
  constexpr float kCountSeconds = 0.7f, kSwellSeconds = 0.25f;
  Routine<> count = RoutineUtility::LerpRoutine(
      [label, reward](float t) {
        if (Text* text = label.Get()) {
          const float eased = 1 - (1 - t) * (1 - t);
          text->SetText(Format("+{0}", static_cast<long long>(std::lround(eased * reward))));
        }
      },
      kCountSeconds);
  co_await RunRoutine(std::move(count));
  Routine<> swell = RoutineUtility::LerpRoutine(
      [label](float t) {
        if (Text* text = label.Get())
          text->transform().SetLocalScale(glm::vec3(1 + 0.3f * std::sin(t * 3.14159265f)));
      },
      kSwellSeconds);
  co_await RunRoutine(std::move(swell));
  if (Text* text = label.Get()) {
    text->SetText(Format("+{0}", reward));
    text->transform().SetLocalScale(glm::vec3(1));
  }
}

Task<> WinView::ShowWinView() {
  // The stored index advances only after this screen, so this is the level just won.
  return ShowWinView(LevelLoader::CurrentLevelIndex());
}

Task<> WinView::ShowWinView(int wonLevelIndex) {
  co_await WaitSeconds(_startShowDelay);
  // The haptic comes before the screen shows.
  Haptics::Play(HapticPattern::Success);
  Sound::Play("win");
  gameObject().SetActive(true);
  _levelIndex->SetText(Format("Level {0}", SaturatingAdd(wonLevelIndex, 1)));
  if (Text* reward = _reward.Get()) {
    // The reward counts up from nothing as the card comes in, then swells once on its total.
    reward->SetText("+0");
    StartRoutine(CountUp(_reward, reward_));
  }
  co_await ButtonUtility::WaitForClick(*_next);
  gameObject().SetActive(false);
}

}  // namespace dt
