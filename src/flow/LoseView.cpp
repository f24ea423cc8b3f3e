/*
 * Runs the lost-level screen as one awaitable sequence, from the delay to the press that closes
 * it.
 */
#include "flow/LoseView.h"

#include "common/ButtonUtility.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Routine.h"
#include "platform/Sound.h"
#include "platform/TypeRegistry.h"

namespace dt {

void LoseView::Describe(TypeBuilder<LoseView>& type) {
  type.Field("_restart", &LoseView::_restart)
      .Field("_startShowDelay", &LoseView::_startShowDelay, kDurationBounds)
      .Field("_reason", &LoseView::_reason);
}

void LoseView::SetReason(std::string_view line) {
  Text* reason = _reason.Get();
  if (!reason) return;
  // The label's own words are saved once, before the first overwrite. Saving them on a later call
  // would keep an earlier reason instead, and an empty line could no longer bring them back.
  if (!ownReasonKept_) {
    ownReason_ = reason->GetText();
    ownReasonKept_ = true;
  }
  reason->SetText(line.empty() ? ownReason_ : std::string(line));
}

Task<> LoseView::ShowLoseView() {
  co_await WaitSeconds(_startShowDelay);
  Haptics::Play(HapticPattern::Failure);
  Sound::Play("lose");
  gameObject().SetActive(true);
  co_await ButtonUtility::WaitForClick(*_restart);
  gameObject().SetActive(false);
}

}  // namespace dt
