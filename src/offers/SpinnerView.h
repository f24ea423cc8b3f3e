#pragma once
// The prize-wheel dialog: eight segments alternating power and money prizes; one spin turns the
// wheel one or two full turns plus a random number of segments, pays the segment it stops on
// and closes the dialog a second later. Closing without spinning pays nothing.

#include <string>
#include <vector>

#include "common/OfferDialogMark.h"
#include "dice/InGameView.h"
#include "offers/SpinnerOption.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Task.h"
#include "platform/Transform.h"

namespace dt {

class Character;

class SpinnerView : public Component, public OfferDialogMark {
 public:
  // Completes when the player has closed the dialog or a spin has ended.
  [[nodiscard]] Task<> ShowSpinnerView(Character& character, int maxPower, int minPower,
                                       int maxMoney, int minMoney);
  // Sets up the eight segments; each prize adds to the given character. Segments the level
  // data does not provide pay nothing (a warning says so).
  void InitializeSpinner(Character& character, int maxPower, int minPower, int maxMoney,
                         int minMoney);
  // One spin, its prize and the pause after it.
  [[nodiscard]] Task<> RotateSpinner();
  // Turns the wheel through segmentNumber segments in timeCircleRotate seconds of real time,
  // starting from the middle of segment 0.
  [[nodiscard]] Routine<> RotateTo(int segmentNumber, float timeCircleRotate);
  // The wheel's angle for a fractional segment position (whole numbers: a segment's middle).
  void SetSegment(float segment);
  // Removes the run-time click listeners of both buttons.
  void Clear();
  // One free spin, or the dialog closed; while the wheel turns both buttons are greyed.
  std::vector<Choice> OfferChoices() const override { return {{_claimButton.Get(), 0}}; }
  Button* DeclineButton() const override { return _closeButton.Get(); }
  // Lights the won segment and shows what it paid; null hides both.
  void ShowWin(const SpinnerOption* won);
  // Greys both buttons while a spin runs its course (a press on them then only shakes them).
  void ShowButtonsAvailable(bool available);

  // Every one of the eight segments needs its option.
  [[nodiscard]] static std::string Validate(const SpinnerView& view);

  static void Describe(TypeBuilder<SpinnerView>& type);

  static constexpr int _segentCount = 8;
  Ref<Button> _closeButton;
  Ref<Button> _claimButton;
  Ref<Transform> _rulette;
  std::vector<Ref<SpinnerOption>> _spinnerOptions;  // segments 0 to 7
  Sprite _moneySprite;
  Sprite _powerSprite;
  float _circleRotateTime = 2.0f;  // seconds per full turn
  Ref<InGameView> _inGameView;
  // Optional: shown from the stop until the dialog closes, the won segment lit and its "+N".
  Ref<GameObject> _winGlow;
  Ref<Text> _winAmount;
  float _step = 45.0f;  // degrees per segment

 private:
  // The segment at index, or null when the level data does not provide it.
  [[nodiscard]] SpinnerOption* Segment(int index) const;
  [[nodiscard]] Task<> SpinAndClose(TaskCompletionSource<> source);
};

}  // namespace dt
