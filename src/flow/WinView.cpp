#include "flow/WinView.h"

#include "common/ButtonUtility.h"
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
  if (Text* reward = _reward.Get()) reward->SetText(Format("+{0}", reward_));
  co_await ButtonUtility::WaitForClick(*_next);
  gameObject().SetActive(false);
}

}  // namespace dt
