// Tests that while the dice choice is open, the tile each die leads to lights up with the die's
// number (the last tile for a number that would run past the end), and that the marks go with
// the choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Tiles.h"
#include "dice/DicePicker.h"
#include "dice/InGameView.h"
#include "platform/Text.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

struct Mark {
  int tile;
  std::string number;
};

struct DestinationCase {
  const char* name;
  int startTile, left, right;
  std::vector<Mark> marks;  // in no particular order
};
void PrintTo(const DestinationCase& c, std::ostream* os) {
  *os << c.name;
}

class DestinationMarksTest : public test::GameFixture,
                             public ::testing::WithParamInterface<DestinationCase> {
 protected:
  DestinationMarksTest() {
    LoadLevels("tests/levels/money", 1);
    picker_ = scene().FindObjectOfType<DicePicker>(true);
    board_ = scene().FindObjectOfType<Tiles>();
    // The HUD is shown as a turn starts, as the game loop does after the start menu.
    if (InGameView* hud = scene().FindObjectOfType<InGameView>(true))
      hud->gameObject().SetActive(true);
  }

  // The marks shown, each as the tile it stands on and the number over it.
  std::vector<Mark> ShownMarks() {
    std::vector<Mark> shown;
    for (const Transform* root : scene().Roots()) {
      const GameObject& mark = root->gameObject();
      if (mark.Name() != "DestinationMark" || !mark.ActiveInHierarchy()) continue;
      int tile = -1;
      for (std::size_t i = 0; i < board_->Track().size(); ++i) {
        const glm::vec3 d =
            board_->Track()[i]->transform().Position() - mark.transform().Position();
        if (std::abs(d.x) < 1e-4f && std::abs(d.z) < 1e-4f && d.y < 0) tile = static_cast<int>(i);
      }
      const WorldText* number = mark.GetComponentInChildren<WorldText>();
      shown.push_back({tile, number ? number->GetText() : ""});
    }
    return shown;
  }

  DicePicker* picker_ = nullptr;
  Tiles* board_ = nullptr;
};

TEST_P(DestinationMarksTest, EachDieLightsTheTileItLeadsToUntilTheChoiceIsMade) {
  const DestinationCase& c = GetParam();
  ASSERT_NE(picker_, nullptr);
  ASSERT_NE(board_, nullptr);
  ASSERT_EQ(board_->Track().size(), 4u);
  board_->_playerTile = c.startTile;
  EXPECT_TRUE(ShownMarks().empty());

  Task<int> moves = picker_->GetNumberOfMoves(c.left, c.right);
  for (int frame = 0; frame < 600 && ShownMarks().empty(); ++frame) StepFrames(1);
  std::vector<Mark> shown = ShownMarks();
  ASSERT_EQ(shown.size(), c.marks.size());
  for (const Mark& expected : c.marks) {
    bool found = false;
    for (const Mark& m : shown)
      found = found || (m.tile == expected.tile && m.number == expected.number);
    EXPECT_TRUE(found) << "no mark " << expected.number << " on tile " << expected.tile;
  }
  // The number lies flat on its plate, upright from behind, so it never covers the amount that
  // floats over the tile as a badge.
  for (const Transform* root : scene().Roots()) {
    const GameObject& mark = root->gameObject();
    if (mark.Name() != "DestinationMark" || !mark.ActiveInHierarchy()) continue;
    const WorldText* number = mark.GetComponentInChildren<WorldText>();
    ASSERT_NE(number, nullptr);
    EXPECT_FALSE(number->_badge);
    const glm::vec3 up = number->transform().Rotation() * glm::vec3(0, 1, 0);
    EXPECT_GT(glm::dot(up, mark.transform().Forward()), 0.99f);
  }

  Click(*picker_->_dice2);
  ASSERT_TRUE(moves.IsDone());
  EXPECT_EQ(moves.Result(), c.right);
  EXPECT_TRUE(ShownMarks().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dice, DestinationMarksTest,
    ::testing::Values(DestinationCase{"TwoNumbers", 0, 1, 2, {{1, "1"}, {2, "2"}}},
                      DestinationCase{"TheSameNumberTwice", 0, 2, 2, {{2, "2"}}},
                      DestinationCase{
                          "PastTheEndLightsTheLastTile", 1, 1, 6, {{2, "1"}, {3, "6"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dt
