#pragma once
// The choice panel of a turn: throws both dice at once, waits until both lie still, shows their
// numbers on a left and a right button and yields the one picked. A developer button next to a
// text field picks the typed number instead.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dice/DiceCube.h"
#include "dice/DieLookMotion.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Ref.h"
#include "platform/Task.h"

namespace dt {

class DicePicker : public Component {
 public:
  // Free throw of both dice, free choice.
  [[nodiscard]] Task<int> GetNumberOfMoves();
  // The left die forced to number1, the right to number2; isForceLeft true leaves only the left
  // button clickable, false only the right one, absent both.
  [[nodiscard]] Task<int> GetNumberOfMoves(int number1, int number2,
                                           std::optional<bool> isForceLeft = std::nullopt);
  // Shows the two numbers on the buttons; completes with the first pick.
  [[nodiscard]] Task<int> ChoseButton(int value1, int value2);
  void OnDiceClicked(int digit, TaskCompletionSource<int> source);
  // Removes the run-time click listeners of the three buttons and hides both dice.
  void ResetObject();

  // The developer field's text as a 32-bit decimal integer (white space around it and one
  // leading sign allowed); anything else, or a number out of range, is 0.
  [[nodiscard]] static int ParseTypedMoves(std::string_view text);

  // A picture for each of the six numbers.
  [[nodiscard]] static std::string Validate(const DicePicker& picker);

  static void Describe(TypeBuilder<DicePicker>& type);

  Ref<Button> _dice1;
  Ref<Image> _dice1Image;
  Ref<Button> _dice2;
  Ref<Image> _dice2Image;
  Ref<Button> _dieceCheat;
  Ref<InputField> _cheatInputField;
  Ref<DiceCube> _diceCube1;
  Ref<DiceCube> _diceCube2;
  std::vector<Sprite> _diceSprites;  // entry n - 1 shows the number n

 private:
  // Once both throws are running: waits for both dice to lie still, shows the two numbers on
  // the buttons and yields the one pressed (or the typed developer number).
  [[nodiscard]] Task<int> PickFromLandedDice(Task<int> leftThrow, Task<int> rightThrow,
                                             bool leftPickable, bool rightPickable);
  void ShowNumber(Image& image, int value) const;
  // While the panel is up, the tile each die leads to lights up with the die's number over it.
  // The marks are made at run time the first time they are needed (level files stay as they are
  // written) and only moved and shown after that.
  void ShowDestinations(int value1, int value2);
  void HideDestinations();
  // The drawn dice fly in when thrown and are what the player taps when the choice opens; the
  // motions are added at run time to dice that have a look to move.
  void BeginThrowIn();
  void PresentDice(int value1, int value2, bool leftPickable, bool rightPickable);
  [[nodiscard]] DieLookMotion* LookMotion(DiceCube& die, float side);
  [[nodiscard]] Camera* DiceCamera();
  // Once the dice are the tap targets, the flat cards and their panel are no longer drawn.
  void HideCards();

  std::vector<Ref<GameObject>> destinationMarks_;
  Ref<Camera> diceCamera_;
  bool diceCameraSearched_ = false;
};

}  // namespace dt
