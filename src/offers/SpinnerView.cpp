/*
 * Opening the dialog gives each segment its label and prize callback, then waits for a click.
 * Closing completes the returned task; claiming drops both listeners, starts a spin, pays the
 * segment the wheel stops on and completes the same task after a pause. The task source travels by
 * value from the opening through the handlers to SpinAndClose. The prize callbacks keep a pointer
 * to the character, so it must outlive the spin.
 */
#include "offers/SpinnerView.h"

#include <exception>

#include "board/Character.h"
#include "common/RoutineUtility.h"
#include "platform/AssetNames.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/Random.h"
#include "platform/Saturating.h"
#include "platform/TypeRegistry.h"

namespace dt {

void SpinnerView::Describe(TypeBuilder<SpinnerView>& type) {
  type.Field("_closeButton", &SpinnerView::_closeButton)
      .Field("_claimButton", &SpinnerView::_claimButton)
      .Field("_rulette", &SpinnerView::_rulette)
      .Field("_spinnerOptions", &SpinnerView::_spinnerOptions)
      .Field("_moneySprite", &SpinnerView::_moneySprite, IconNames())
      .Field("_powerSprite", &SpinnerView::_powerSprite, IconNames())
      .Field("_circleRotateTime", &SpinnerView::_circleRotateTime, kDurationBounds)
      .Field("_inGameView", &SpinnerView::_inGameView)
      .Field("_winGlow", &SpinnerView::_winGlow)
      .Field("_winAmount", &SpinnerView::_winAmount);
}

Task<> SpinnerView::ShowSpinnerView(Character& character, int maxPower, int minPower, int maxMoney,
                                    int minMoney) {
  gameObject().SetActive(true);
  // An earlier spin leaves its glow, its amount and the buttons' unavailable look behind, so each
  // opening resets them.
  ShowWin(nullptr);
  ShowButtonsAvailable(true);
  TaskCompletionSource<> source;
  InitializeSpinner(character, maxPower, minPower, maxMoney, minMoney);
  _closeButton->AddListener([this, source]() mutable {
    Clear();
    gameObject().SetActive(false);
    source.SetResult();
  });
  _claimButton->AddListener([this, source] {
    // Neither button does anything while the wheel turns, and both look it.
    Clear();
    ShowButtonsAvailable(false);
    // The click handler does not wait for the spin; its end or its fault reaches the tile through
    // source.
    SpinAndClose(source).Detach();
  });
  return source.GetTask();
}

void SpinnerView::InitializeSpinner(Character& character, int maxPower, int minPower, int maxMoney,
                                    int minMoney) {
  Character* winner = &character;
  // Power and money alternate; the pattern repeats after four segments.
  const int amounts[4] = {maxPower, maxMoney, minPower, minMoney};
  int missing = 0;
  for (int index = 0; index < _segentCount; ++index) {
    SpinnerOption* option = Segment(index);
    if (!option) {
      ++missing;
      continue;
    }
    // Index 5 gives amounts[1], the max money. Even entries of the table must stay power and odd
    // ones money, because isPower looks only at the index.
    const int amount = amounts[index % 4];
    const bool isPower = index % 2 == 0;
    std::function<void()> prize;
    if (isPower) {
      prize = [this, winner, amount] {
        winner->SetTotalPower(SaturatingAdd(winner->TotalPower(), amount));
        _inGameView->StartRoutine(_inGameView->FlyAtPower());
      };
    } else {
      prize = [this, winner, amount] {
        winner->SetMoney(SaturatingAdd(winner->Money(), amount));
        _inGameView->StartRoutine(_inGameView->FlyAtMoney());
      };
    }
    option->UpdateView(isPower ? _powerSprite : _moneySprite, Format("{0}", amount),
                       std::move(prize));
  }
  if (missing > 0) {
    Log::Warning(
        Format("SpinnerView on '{0}': {1} of the {2} segments are missing; they pay no prize",
               gameObject().Name(), missing, _segentCount));
  }
}

Task<> SpinnerView::SpinAndClose(TaskCompletionSource<> source) {
  try {
    co_await RotateSpinner();
  } catch (...) {
    // The visiting tile's task reports the fault, as a fault in any step of a reaction does.
    source.SetException(std::current_exception());
    co_return;
  }
  // Hidden before the result is set, so the visiting tile goes on with the dialog already gone.
  gameObject().SetActive(false);
  source.SetResult();
}

Task<> SpinnerView::RotateSpinner() {
  const int rndvalue = Random::Range(0, _segentCount);
  const int turns = Random::Range(1, 3);
  // The winner is drawn before the wheel moves, and the turns only add whole rounds. With 8
  // segments, a draw of 3 and 2 turns, the target is 3 + 16 = 19, and 19 % 8 = 3 is still the
  // drawn segment.
  const int targetSector = rndvalue + turns * _segentCount;
  co_await RunRoutine(RotateTo(targetSector, _circleRotateTime * static_cast<float>(turns) + 1.0f));
  Log::Info("{0}", targetSector % _segentCount);
  Log::Info("rnd value {0}", rndvalue);
  // The prize is paid the moment the wheel stops.
  if (SpinnerOption* option = Segment(rndvalue)) {
    option->ExecuteSelected();
    ShowWin(option);
  } else {
    Log::Warning(Format("SpinnerView on '{0}': the wheel stopped on missing segment {1}; no prize",
                        gameObject().Name(), rndvalue));
  }
  // Leaves the win on show for a second before SpinAndClose hides the dialog.
  co_await WaitSeconds(1.0f);
}

// The angle follows from t alone and not from where the wheel stood, so at t = 0 the wheel is back
// at segment 0.
Routine<> SpinnerView::RotateTo(int segmentNumber, float timeCircleRotate) {
  // A lambda inside a co_await expression is destroyed twice by g++ 12: name the routine first.
  Routine<> turn = RoutineUtility::LerpRoutine(
      [this, segmentNumber](float t) { SetSegment(static_cast<float>(segmentNumber) * t); },
      timeCircleRotate);
  co_await RunRoutine(std::move(turn));
}

void SpinnerView::SetSegment(float segment) {
  // The extra half step puts whole segment numbers midway between two multiples of _step: with a
  // _step of 45, segment 3 gives 135 + 22.5 = 157.5.
  _rulette->SetRotation(math::Euler({0.0f, 0.0f, _step * segment + _step * 0.5f}));
}

// Null clears the win. The glow and the amount text are both optional, and a winning segment
// without a label shows the glow alone.
void SpinnerView::ShowWin(const SpinnerOption* won) {
  if (GameObject* glow = _winGlow.Get()) glow->SetActive(won != nullptr);
  if (Text* amount = _winAmount.Get()) {
    const Text* label = won ? won->_text.Get() : nullptr;
    amount->gameObject().SetActive(label != nullptr);
    if (label) amount->SetText("+" + label->GetText());
  }
}

void SpinnerView::ShowButtonsAvailable(bool available) {
  _closeButton->SetLooksUnavailable(!available);
  _claimButton->SetLooksUnavailable(!available);
}

void SpinnerView::Clear() {
  _closeButton->RemoveAllListeners();
  _claimButton->RemoveAllListeners();
}

// Null stands for an index outside the list as well as for an empty entry, so callers treat both
// as a missing segment.
SpinnerOption* SpinnerView::Segment(int index) const {
  if (index < 0 || index >= static_cast<int>(_spinnerOptions.size())) return nullptr;
  return _spinnerOptions[index].Get();
}

// Returns an empty string when every segment has its option, otherwise a message about the first
// problem found. The size check has to come first because the loop indexes the list up to
// _segentCount; entries beyond that are not checked.
std::string SpinnerView::Validate(const SpinnerView& view) {
  const auto& options = view._spinnerOptions;
  if (options.size() < _segentCount) {
    return Format(
        "field 'SpinnerView._spinnerOptions': the wheel has {0} segments; the list has {1}",
        _segentCount, options.size());
  }
  for (int i = 0; i < _segentCount; ++i) {
    if (!options[static_cast<std::size_t>(i)].Get())
      return Format(
          "field 'SpinnerView._spinnerOptions': entry {0} is empty; every segment needs its option",
          i);
  }
  return "";
}

}  // namespace dt
