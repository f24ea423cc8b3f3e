/*
 * Opens the bank dialog for one prize and returns a task that a click on either button completes.
 * Both handlers drop the listeners of both buttons, hide the dialog and then complete the task, so
 * the next opening starts without old handlers.
 */
#include "offers/BankView.h"

#include "board/Character.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/TypeRegistry.h"

namespace dt {

void BankView::Describe(TypeBuilder<BankView>& type) {
  type.Field("_close", &BankView::_close)
      .Field("_claim", &BankView::_claim)
      .Field("_prize", &BankView::_prize)
      .Field("_inGameView", &BankView::_inGameView);
}

Task<> BankView::ShowBank(Character& _character, int bankPrize) {
  gameObject().SetActive(true);
  _prize->SetText(Format("+{0}", bankPrize));
  _source = TaskCompletionSource<>();
  _close->AddListener([this] {
    Clear();
    gameObject().SetActive(false);
    _source.SetResult();
  });
  Character* character = &_character;
  _claim->AddListener([this, character, bankPrize] {
    // The sum saturates, so a prize on top of a huge balance stops at the limit instead of
    // wrapping.
    character->SetMoney(SaturatingAdd(character->Money(), bankPrize));
    // Owned by the HUD, so the icon keeps flying after the dialog is hidden.
    _inGameView->StartRoutine(_inGameView->FlyAtMoney());
    Clear();
    gameObject().SetActive(false);
    _source.SetResult();
  });
  return _source.GetTask();
}

void BankView::Clear() {
  _claim->RemoveAllListeners();
  _close->RemoveAllListeners();
}

}  // namespace dt
