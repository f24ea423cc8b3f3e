// Tests for the two-dice choice on the real tray and HUD: the panel appears only once both dice
// lie still, forced turns offer the landed numbers with the choice restricted as asked, the
// first click wins, and the developer field's text is parsed strictly.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "dice/DiceTable.h"

namespace dt {
namespace {

using test::DiceTable;

class DicePickerTest : public DiceTable {
 protected:
  Button& Dice1() { return *picker_->_dice1; }
  Button& Dice2() { return *picker_->_dice2; }
  Button& Cheat() { return *picker_->_dieceCheat; }
  bool PanelShown() const { return picker_->gameObject().ActiveInHierarchy(); }

  // Steps until the panel shows, checking every frame that it never shows over a rolling die.
  void RunUntilPanelShows() {
    // The stillness check counts time from here. Once DiceCube::kStopTimeLimit has passed, a panel
    // over a moving die is accepted. The ASSERT lines end only this helper, so the calling test
    // goes on after a failure.
    const double start = Time::UnscaledTimeExact();
    // The loop ends on the frame in which the panel appears, so stillness is checked once, at
    // exactly that frame. The cap of 600 frames turns a panel that never shows into a failure
    // instead of a hang.
    for (int frame = 0; frame < 600 && !PanelShown(); ++frame) {
      StepFrames(1);
      if (PanelShown() && Time::UnscaledTimeExact() - start < DiceCube::kStopTimeLimit) {
        ASSERT_TRUE(IsStill(*die1_)) << "the panel shows while the left die rolls";
        ASSERT_TRUE(IsStill(*die2_)) << "the panel shows while the right die rolls";
      }
    }
    ASSERT_TRUE(PanelShown());
  }
  // A finished choice leaves no listener on the three buttons. A leftover one would answer a click
  // in a later turn on the same picker.
  void ExpectChoiceClosed() {
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(die1_->gameObject().ActiveSelf());
    EXPECT_FALSE(die2_->gameObject().ActiveSelf());
    EXPECT_EQ(Dice1().ListenerCount(), 0u);
    EXPECT_EQ(Dice2().ListenerCount(), 0u);
    EXPECT_EQ(Cheat().ListenerCount(), 0u);
  }
};

struct RestrictionCase {
  const char* name;
  // Absent leaves both buttons pickable, true allows only the left one and false only the right
  // one.
  std::optional<bool> isForceLeft;
  bool leftPickable;
  bool rightPickable;
};
// GoogleTest finds this by its name and argument type, and prints the case by name instead of as
// raw bytes.
void PrintTo(const RestrictionCase& c, std::ostream* os) {
  *os << c.name;
}

class RestrictedChoiceTest : public DicePickerTest,
                             public ::testing::WithParamInterface<RestrictionCase> {};

TEST_P(RestrictedChoiceTest, ForcedDiceShowTheirNumbersAndOnlyTheAllowedButtonsPick) {
  const RestrictionCase& c = GetParam();
  // The two forced numbers differ, so the result alone tells which button made the pick.
  Task<int> moves = picker_->GetNumberOfMoves(2, 6, c.isForceLeft);
  RunUntilPanelShows();

  EXPECT_EQ(picker_->_dice1Image->GetSprite(), "dice_2");
  EXPECT_EQ(picker_->_dice2Image->GetSprite(), "dice_6");
  EXPECT_EQ(Dice1().Interactable(), c.leftPickable);
  EXPECT_EQ(Dice2().Interactable(), c.rightPickable);
  EXPECT_TRUE(Cheat().Interactable());

  // A tap on a button that may not be picked does nothing.
  if (!c.leftPickable) Click(Dice1());
  if (!c.rightPickable) Click(Dice2());
  // In the Absent case neither tap above is made, and this only confirms that the choice is still
  // open.
  EXPECT_FALSE(moves.IsDone());

  // Absent and Left pick with the left button and expect 2; Right picks with the right button and
  // expects 6.
  Click(c.leftPickable ? Dice1() : Dice2());
  ASSERT_TRUE(moves.IsDone());
  EXPECT_EQ(moves.Result(), c.leftPickable ? 2 : 6);
  ExpectChoiceClosed();
}

// The lambda turns each case's name into the test's suffix, so the names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(IsForceLeft, RestrictedChoiceTest,
                         ::testing::Values(RestrictionCase{"Absent", std::nullopt, true, true},
                                           RestrictionCase{"Left", true, true, false},
                                           RestrictionCase{"Right", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DicePickerTest, AFreeTurnAfterARestrictedOneLetsBothButtonsPick) {
  // The restriction to the left button disables the right one, which is the state the next turn
  // must not inherit.
  Task<int> forced = picker_->GetNumberOfMoves(3, 5, true);
  RunUntilPanelShows();
  Click(Dice1());
  ASSERT_EQ(forced.Result(), 3);

  // With no arguments there are neither forced numbers nor a restriction, so the picker has to
  // enable both buttons again.
  Task<int> freeTurn = picker_->GetNumberOfMoves();
  RunUntilPanelShows();
  EXPECT_TRUE(Dice1().Interactable());
  EXPECT_TRUE(Dice2().Interactable());
  // The buttons offer what the dice show.
  const std::string shown = picker_->_dice2Image->GetSprite();
  // A right die resting on 4 must give the picture "dice_4". The expected name is built from the
  // die itself, since a free throw has no number known beforehand.
  EXPECT_EQ(shown, "dice_" + std::to_string(die2_->_result()));
  // The right button is the one that was blocked a turn earlier, so this click also proves that it
  // picks again.
  Click(Dice2());
  EXPECT_EQ("dice_" + std::to_string(freeTurn.Result()), shown);
}

TEST_F(DicePickerTest, ThePanelNeverShowsWhileADieRolls) {
  // Several turns on one picker show that the panel and dice are reset each time and not just on
  // first use.
  for (int turn = 0; turn < 4; ++turn) {
    Task<int> moves = picker_->GetNumberOfMoves();
    // No frame has been stepped yet, so the call itself must bring out the dice and keep the panel
    // hidden before it first waits.
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(die1_->gameObject().ActiveSelf());
    EXPECT_TRUE(die2_->gameObject().ActiveSelf());
    RunUntilPanelShows();
    Click(Dice1());
    ASSERT_TRUE(moves.IsDone());
  }
}

TEST_F(DicePickerTest, OnlyTheFirstClickCounts) {
  // No restriction is given, so both buttons are pickable and only the earlier pick can stop the
  // later clicks.
  Task<int> moves = picker_->GetNumberOfMoves(4, 1);
  RunUntilPanelShows();
  Click(Dice2());
  ASSERT_EQ(moves.Result(), 1);

  // The panel is gone, but even a click that reached the buttons changes nothing.
  Dice1().Click();
  // The field holds a valid number, so a developer click that still counted would turn the result
  // from 1 into 9.
  picker_->_cheatInputField->SetText("9");
  Cheat().Click();
  EXPECT_EQ(moves.Result(), 1);
  ExpectChoiceClosed();
}

TEST_F(DicePickerTest, TheDeveloperButtonPicksTheTypedNumberAlsoInARestrictedChoice) {
  Task<int> moves = picker_->GetNumberOfMoves(2, 6, true);
  RunUntilPanelShows();
  // No die shows 17, so this result can come only from the field. The blanks around it must be
  // dropped in parsing.
  picker_->_cheatInputField->SetText(" 17 ");
  Click(Cheat());
  ASSERT_TRUE(moves.IsDone());
  EXPECT_EQ(moves.Result(), 17);
  ExpectChoiceClosed();
}

TEST_F(DicePickerTest, ANumberWithoutAPictureIsReportedAndStillPicked) {
  // ChoseButton is called directly, without a throw before it, so the test has to show the panel
  // itself.
  picker_->gameObject().SetActive(true);
  Task<int> choice = picker_->ChoseButton(7, 3);
  EXPECT_TRUE(log_.Contains("Warning: DicePicker 'DicePicker' has no picture for the number 7"));
  // There are pictures for 1 to 6 only. For 7 the image is emptied, so no picture of another
  // number stays on the button.
  EXPECT_EQ(picker_->_dice1Image->GetSprite(), "");
  EXPECT_EQ(picker_->_dice2Image->GetSprite(), "dice_3");
  // The missing picture affects only the display: the listener still carries the number, and the
  // click yields 7.
  Dice1().Click();
  ASSERT_TRUE(choice.IsDone());
  EXPECT_EQ(choice.Result(), 7);
}

struct TypedCase {
  const char* text;
  // The expected result, which is 0 for text that is not accepted.
  int moves;
};
void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << "'" << c.text << "'";
}

class TypedMovesTest : public ::testing::TestWithParam<TypedCase> {};

// White space around the number, one sign and leading zeros are accepted. Anything else gives 0,
// including a fraction, a separator, a second sign or trailing letters. A value out of range also
// gives 0 and is not clamped: 2147483647 is kept, while 2147483648 becomes 0.
TEST_P(TypedMovesTest, ParsesA32BitDecimalOrGivesZero) {
  EXPECT_EQ(DicePicker::ParseTypedMoves(GetParam().text), GetParam().moves)
      << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedMovesTest,
    ::testing::Values(TypedCase{" 7 ", 7}, TypedCase{"+4", 4}, TypedCase{"-3", -3},
                      TypedCase{"\t12\n", 12}, TypedCase{"007", 7}, TypedCase{"3.5", 0},
                      TypedCase{"1,000", 0}, TypedCase{"abc", 0}, TypedCase{"", 0},
                      TypedCase{"   ", 0}, TypedCase{"+", 0}, TypedCase{"+-1", 0},
                      TypedCase{"1 2", 0}, TypedCase{"4a", 0}, TypedCase{"99999999999", 0},
                      TypedCase{"2147483647", INT_MAX}, TypedCase{"-2147483648", INT_MIN},
                      TypedCase{"2147483648", 0}, TypedCase{"-2147483649", 0}));

}  // namespace
}  // namespace dt
