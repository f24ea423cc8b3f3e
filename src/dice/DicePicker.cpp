/*
 * Turns two die throws into one number of steps: the panel opens once both dice have landed, and
 * the first click on a die button or the cheat button settles the result. PickFromLandedDice
 * drives the turn, ChoseButton hands it a task, and OnDiceClicked completes that task from
 * whichever listener fires. Marks on the board show where each number would lead; they are built
 * on first use, then hidden and reused. ResetObject drops the listeners after a pick, so each turn
 * adds its own.
 */
#include "dice/DicePicker.h"

#include <cstdint>
#include <string>

#include "board/Tiles.h"
#include "platform/AssetNames.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace dt {

void DicePicker::Describe(TypeBuilder<DicePicker>& type) {
  type.Field("_dice1", &DicePicker::_dice1)
      .Field("_dice1Image", &DicePicker::_dice1Image)
      .Field("_dice2", &DicePicker::_dice2)
      .Field("_dice2Image", &DicePicker::_dice2Image)
      .Field("_dieceCheat", &DicePicker::_dieceCheat)
      .Field("_cheatInputField", &DicePicker::_cheatInputField)
      .Field("_diceCube1", &DicePicker::_diceCube1)
      .Field("_diceCube2", &DicePicker::_diceCube2)
      .Field("_diceSprites", &DicePicker::_diceSprites, IconNames());
}
namespace {

// The white space the typed number may have around it: tab, line feed, vertical tab, form feed,
// carriage return and space.
bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

Task<int> DicePicker::GetNumberOfMoves() {
  _diceCube1->gameObject().SetActive(true);
  _diceCube2->gameObject().SetActive(true);
  Task<int> leftThrow = _diceCube1->ThrowDice();
  Task<int> rightThrow = _diceCube2->ThrowDice();
  int picked = co_await PickFromLandedDice(leftThrow, rightThrow, true, true);
  co_return picked;
}

Task<int> DicePicker::GetNumberOfMoves(int number1, int number2, std::optional<bool> isForceLeft) {
  _diceCube1->gameObject().SetActive(true);
  _diceCube2->gameObject().SetActive(true);
  Task<int> leftThrow = _diceCube1->ThrowDice(number1);
  Task<int> rightThrow = _diceCube2->ThrowDice(number2);
  // The leading test asks whether a side was given at all, not whether it is false: no value
  // leaves both dice open, true only the left one, false only the right one.
  const bool leftPickable = !isForceLeft || *isForceLeft;
  const bool rightPickable = !isForceLeft || !*isForceLeft;
  int picked = co_await PickFromLandedDice(leftThrow, rightThrow, leftPickable, rightPickable);
  co_return picked;
}

Task<int> DicePicker::PickFromLandedDice(Task<int> leftThrow, Task<int> rightThrow,
                                         bool leftPickable, bool rightPickable) {
  std::vector<Task<int>> throws;
  throws.push_back(std::move(leftThrow));
  throws.push_back(std::move(rightThrow));
  std::vector<int> numbers = co_await WhenAll(std::move(throws));
  // Only now the panel shows: never while a die is still rolling.
  gameObject().SetActive(true);
  // The two flags limit the die buttons only; the cheat button is not touched here.
  _dice1->SetInteractable(leftPickable);
  _dice2->SetInteractable(rightPickable);
  ShowDestinations(numbers[0], numbers[1]);
  int picked = co_await ChoseButton(numbers[0], numbers[1]);
  HideDestinations();
  gameObject().SetActive(false);
  co_return picked;
}

Task<int> DicePicker::ChoseButton(int value1, int value2) {
  TaskCompletionSource<int> source;
  // Each listener looks the picker up at the moment of the click, so a click that comes after the
  // picker is gone does nothing.
  Ref<DicePicker> self(this);
  ShowNumber(*_dice1Image, value1);
  _dice1->AddListener([self, value1, source] {
    if (DicePicker* picker = self.Get()) picker->OnDiceClicked(value1, source);
  });
  ShowNumber(*_dice2Image, value2);
  _dice2->AddListener([self, value2, source] {
    if (DicePicker* picker = self.Get()) picker->OnDiceClicked(value2, source);
  });
  _dieceCheat->AddListener([self, source] {
    // The field is read at the click, so text typed after the panel opened counts. The parsed
    // number is passed on without a range check, so 0 and negative numbers reach the caller too.
    if (DicePicker* picker = self.Get())
      picker->OnDiceClicked(ParseTypedMoves(picker->_cheatInputField->GetText()), source);
  });
  return source.GetTask();
}

void DicePicker::ShowNumber(Image& image, int value) const {
  // Numbers start at 1 and the list at 0: with six pictures, 6 takes entry 5 and 7 has none.
  if (value >= 1 && value <= static_cast<int>(_diceSprites.size())) {
    image.SetSprite(_diceSprites[static_cast<std::size_t>(value - 1)]);
    return;
  }
  // A die with more faces than pictures: the button still picks the number, it just shows none.
  Log::Warning(
      Format("DicePicker '{0}' has no picture for the number {1}", gameObject().Name(), value));
  image.SetSprite("");
}

void DicePicker::ShowDestinations(int value1, int value2) {
  const Tiles* board = scene().FindObjectOfType<Tiles>();
  if (!board || board->Track().empty()) return;
  const int last = static_cast<int>(board->Track().size()) - 1;
  const int values[] = {value1, value2};
  // Equal throws lead to the same tile, so for 4 and 4 the loop hides the second mark.
  const int count = value1 == value2 ? 1 : 2;
  for (int i = 0; i < 2; ++i) {
    if (destinationMarks_.size() <= static_cast<std::size_t>(i)) {
      // A glowing plate just over the tile's top, and the number painted flat on the plate's
      // near half, so it never covers the tile's own amount, which floats over the tile as a
      // badge: the two read one over the other.
      GameObject& mark = scene().CreateObject("DestinationMark");
      GameObject& glow = scene().CreateObject("DestinationPlate", &mark.transform());
      glow.transform().SetLocalScale({0.94f, 0.04f, 0.94f});
      MeshRenderer& plate = glow.AddComponent<MeshRenderer>();
      plate._mesh = "cube";
      plate._color = {1.0f, 0.5f, 0.12f, 1.0f};
      GameObject& label = scene().CreateObject("DestinationNumber", &mark.transform());
      // Lying on the plate, its top toward the far edge, so the camera behind reads it upright.
      label.transform().SetLocalPosition({0, 0.025f, -0.36f});
      label.transform().SetLocalRotation(math::Euler({90, 0, 0}));
      WorldText& number = label.AddComponent<WorldText>();
      number._fontSize = 55;
      number._outline = 5;
      number._size = {90, 60};
      number._color = {1, 1, 1, 1};
      destinationMarks_.emplace_back(&mark);
    }
    GameObject* mark = destinationMarks_[static_cast<std::size_t>(i)].Get();
    // A mark destroyed since it was built keeps its slot in the list, so it is skipped here and
    // not built again.
    if (!mark) continue;
    const int value = values[i];
    if (i >= count || value < 1) {
      mark->SetActive(false);
      continue;
    }
    // The target stops at the last tile: on a track of 20 tiles with the player at index 17, a 5
    // gives min(22, 19) = 19, while the mark still reads 5.
    const TileBase* tile =
        board->Track()[static_cast<std::size_t>(std::min(board->PlayerTile() + value, last))];
    mark->transform().SetPosition(tile->transform().Position() + glm::vec3(0, 0.135f, 0));
    mark->transform().SetRotation(tile->transform().Rotation());
    if (WorldText* number = mark->GetComponentInChildren<WorldText>(true))
      number->SetText(std::to_string(value));
    mark->SetActive(true);
  }
}

void DicePicker::HideDestinations() {
  for (const Ref<GameObject>& mark : destinationMarks_)
    if (GameObject* m = mark.Get()) m->SetActive(false);
}

// Both arguments are copies, so they stay valid when ResetObject removes the listener that passed
// them in. The result is set last, so code that resumes on it finds the old listeners gone and the
// panel closed.
void DicePicker::OnDiceClicked(int digit, TaskCompletionSource<int> source) {
  ResetObject();
  gameObject().SetActive(false);
  source.SetResult(digit);
}

void DicePicker::ResetObject() {
  HideDestinations();
  _dice2->RemoveAllListeners();
  _dice1->RemoveAllListeners();
  _dieceCheat->RemoveAllListeners();
  // The dice stay hidden from the pick until GetNumberOfMoves activates them for the next throw.
  _diceCube1->gameObject().SetActive(false);
  _diceCube2->gameObject().SetActive(false);
}

// Accepts one whole decimal number with an optional sign and gives 0 for everything else, so a
// typed 0 and unreadable text look the same to the caller. " +7 " gives 7, while "- 7", "12a" and
// a lone sign give 0.
int DicePicker::ParseTypedMoves(std::string_view text) {
  std::size_t i = 0;
  const std::size_t end = text.size();
  while (i < end && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t firstDigit = i;
  std::int64_t magnitude = 0;
  while (i < end && text[i] >= '0' && text[i] <= '9') {
    magnitude = magnitude * 10 + (text[i] - '0');
    // The limit is one above INT32_MAX because -2147483648 is a valid value; the same digits
    // without a minus pass here and are turned down by the range check at the end. Leaving early
    // also keeps a long row of digits from overflowing the 64-bit magnitude.
    if (magnitude > std::int64_t{INT32_MAX} + 1) return 0;  // out of range, however it goes on
    ++i;
  }
  if (i == firstDigit) return 0;
  while (i < end && IsSpace(text[i])) ++i;
  // Anything left after the trailing white space, such as a second number, voids the whole text.
  if (i != end) return 0;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<int>(value);
}

std::string DicePicker::Validate(const DicePicker& picker) {
  if (picker._diceSprites.size() >= 6) return "";
  return Format(
      "field 'DicePicker._diceSprites': a die needs a picture for each of its 6 numbers; the list "
      "has {0}",
      picker._diceSprites.size());
}

}  // namespace dt
