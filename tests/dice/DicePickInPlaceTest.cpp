// Tests for picking the dice in place on the real tray, HUD and dice camera: the drawn dice fly
// in from outside the tray and land on their bodies, they stay in the dice camera's picture for
// the whole choice, a tap where a die is seen picks its number (in every window shape), a die
// that may not be picked stays dimmed where it lies and ignores taps, and the knock of a landing
// is heard when the drawn die lands, not while it is still in the air.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dice/DiceTable.h"
#include "dice/DieLookMotion.h"
#include "platform/Camera.h"
#include "platform/MeshRenderer.h"
#include "platform/Screen.h"
#include "platform/Sound.h"

namespace dt {
namespace {

using test::DiceTable;

class DicePickInPlaceTest : public DiceTable {
 protected:
  DicePickInPlaceTest() {
    diceCamera_ = Object("DiceCamera").GetComponent<Camera>();
    look1_ = &Object("DiceTray/Dice1/DieLook").transform();
    look2_ = &Object("DiceTray/Dice2/DieLook").transform();
  }
  ~DicePickInPlaceTest() override {
    Screen::Reset();
    Sound::SetDevice(nullptr);
  }

  bool PanelShown() const { return picker_->gameObject().ActiveInHierarchy(); }
  // Where a drawn die shows on screen (reference pixels, y up), through the dice camera.
  glm::vec2 SeenAt(const Transform& look) const {
    const glm::vec3 p = diceCamera_->ViewportWorldToScreenPoint(look.Position());
    return {p.x, p.y};
  }
  // The dice camera's picture on the reference screen: its viewport part.
  bool InDicePicture(glm::vec2 p) const {
    const glm::vec4 part = diceCamera_->_viewport;
    return p.x >= part.x * 720 && p.x <= (part.x + part.z) * 720 && p.y >= part.y * 1280 &&
           p.y <= (part.y + part.w) * 1280;
  }
  // One frame in which the pointer goes down (or up) at a point.
  void StepFrameWithPointer(bool down, glm::vec2 point) {
    Input::BeginFrame();
    if (down)
      Input::PointerDown(point);
    else
      Input::PointerUp(point);
    engine().Frame(kFrame);
  }
  // Steps until the choice is open and the dice have risen to where they are picked.
  void OpenChoice() {
    ASSERT_TRUE(RunUntil([&] { return PanelShown(); }, 10));
    StepSeconds(DieLookMotion::kRiseSeconds + 0.1);
  }

  Camera* diceCamera_ = nullptr;
  Transform* look1_ = nullptr;
  Transform* look2_ = nullptr;
};

TEST_F(DicePickInPlaceTest, TheDrawnDiceFlyInFromBelowTheTrayAndLandOnTheirBodies) {
  Task<int> moves = picker_->GetNumberOfMoves();
  // The throw has just started: both drawn dice are below the dice camera's picture, thrown
  // from the player's side, while the bodies are already in the tray.
  EXPECT_LT(SeenAt(*look1_).y, 0);
  EXPECT_LT(SeenAt(*look2_).y, 0);
  EXPECT_TRUE(InDicePicture(SeenAt(die1_->transform())));
  // Frame by frame they come up into the picture, turning as they fly.
  const glm::quat startTurn = look1_->Rotation() * glm::inverse(die1_->transform().Rotation());
  StepSeconds(DieLookMotion::kThrowInSeconds * 0.7);
  EXPECT_TRUE(InDicePicture(SeenAt(*look1_)));
  EXPECT_TRUE(InDicePicture(SeenAt(*look2_)));
  const glm::quat laterTurn = look1_->Rotation() * glm::inverse(die1_->transform().Rotation());
  EXPECT_LT(std::abs(glm::dot(startTurn, laterTurn)), 0.999f) << "the drawn die does not spin";
  // Once in, each drawn die is exactly where its body is.
  StepSeconds(DieLookMotion::kThrowInSeconds * 0.4);
  EXPECT_EQ(look1_->LocalPosition(), glm::vec3(0));
  EXPECT_EQ(look2_->LocalPosition(), glm::vec3(0));
  EXPECT_EQ(look1_->Position(), die1_->transform().Position());
  EXPECT_FALSE(moves.IsDone());
}

TEST_F(DicePickInPlaceTest, BothDiceStayInTheDicePictureForTheWholeChoice) {
  Task<int> moves = picker_->GetNumberOfMoves(3, 5);
  ASSERT_TRUE(RunUntil([&] { return PanelShown(); }, 10));
  // The dice camera draws while the dice are shown; every frame of the choice both dice are in
  // its picture and over their own buttons.
  for (int frame = 0; frame < 90; ++frame) {
    ASSERT_TRUE(die1_->gameObject().ActiveInHierarchy());
    ASSERT_TRUE(InDicePicture(SeenAt(*look1_))) << "frame " << frame;
    ASSERT_TRUE(InDicePicture(SeenAt(*look2_))) << "frame " << frame;
    if (frame > 30) {
      EXPECT_TRUE(picker_->_dice1->ContainsScreenPoint(SeenAt(*look1_))) << "frame " << frame;
      EXPECT_TRUE(picker_->_dice2->ContainsScreenPoint(SeenAt(*look2_))) << "frame " << frame;
    }
    StepFrames(1);
  }
  // Risen out of the tray, with the number that was read turned up to the camera.
  EXPECT_GT(look1_->Position().y, die1_->transform().Position().y + 1);
  const glm::vec3 toCamera =
      glm::normalize(diceCamera_->transform().Position() - look1_->Position());
  // Face 3 is the +x marker, face 5 the +z marker (levels/prefabs/dice.json).
  const glm::vec3 threeUp = glm::normalize(look1_->Rotation() * glm::vec3(1, 0, 0));
  EXPECT_GT(glm::dot(threeUp, toCamera), 0.95f);
  EXPECT_FALSE(moves.IsDone());
}

struct TapCase {
  const char* name;
  glm::vec4 screen;  // what the window shows of the reference plane
  bool tapLeft;      // on the first turn; the turns after it alternate
};
void PrintTo(const TapCase& c, std::ostream* os) {
  *os << c.name;
}

class TapOnDieTest : public DicePickInPlaceTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapOnDieTest, ATapWhereADieIsSeenPicksItsNumber) {
  const TapCase& c = GetParam();
  Screen::SetBounds(c.screen);
  // Turn after turn the dice land somewhere else in their halves; the tap follows them.
  for (int turn = 0; turn < 6; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    const int left = 1 + turn % 6, right = 6 - turn % 6;
    Task<int> moves = picker_->GetNumberOfMoves(left, right);
    OpenChoice();
    // The flat cards are not drawn: the dice are the targets.
    EXPECT_EQ(picker_->_dice1->Color().w, 0);
    EXPECT_EQ(picker_->_dice2Image->Color().w, 0);
    // A tap on the divider between the two halves picks nothing.
    const glm::vec2 divider =
        diceCamera_->ViewportWorldToScreenPoint(die1_->transform().Parent()->Position());
    TapAt({divider.x, (SeenAt(*look1_).y + SeenAt(*look2_).y) * 0.5f});
    EXPECT_FALSE(moves.IsDone());
    const bool tapLeft = c.tapLeft == (turn % 2 == 0);
    TapAt(SeenAt(tapLeft ? *look1_ : *look2_));
    ASSERT_TRUE(moves.IsDone());
    EXPECT_EQ(moves.Result(), tapLeft ? left : right);
    // The choice closes as with the buttons, and the drawn dice are back on their bodies.
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(die1_->gameObject().ActiveSelf());
    EXPECT_EQ(look1_->LocalPosition(), glm::vec3(0));
    EXPECT_EQ(look2_->LocalScale(), glm::vec3(2));
  }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, TapOnDieTest,
                         ::testing::Values(TapCase{"Portrait", {0, 0, 720, 1280}, true},
                                           TapCase{"NarrowPhone", {0, -128, 720, 1408}, false},
                                           TapCase{"Landscape", {-777.8f, 0, 1497.8f, 1280}, true},
                                           TapCase{"Tablet", {-120, 0, 840, 1280}, false}),
                         [](const ::testing::TestParamInfo<TapCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DicePickInPlaceTest, ADieThatMayNotBePickedStaysDimWhereItLiesAndIgnoresTaps) {
  Task<int> moves = picker_->GetNumberOfMoves(2, 6, true);
  OpenChoice();
  const MeshRenderer* right = look2_->gameObject().GetComponent<MeshRenderer>();
  EXPECT_LT(right->_color.x, 0.9f);
  EXPECT_EQ(look2_->Position(), die2_->transform().Position());
  TapAt(SeenAt(*look2_));
  EXPECT_FALSE(moves.IsDone());
  TapAt(SeenAt(*look1_));
  ASSERT_TRUE(moves.IsDone());
  EXPECT_EQ(moves.Result(), 2);
  EXPECT_EQ(right->_color, glm::vec4(1));
}

TEST_F(DicePickInPlaceTest, PointingAtADieHighlightsItAndPressingSqueezesIt) {
  Task<int> moves = picker_->GetNumberOfMoves(4, 1);
  OpenChoice();
  auto* left = die1_->gameObject().GetComponent<DieLookMotion>();
  auto* right = die2_->gameObject().GetComponent<DieLookMotion>();
  ASSERT_TRUE(left && right);
  const float restingScale = look1_->LocalScale().x;
  Input::PointerMove(SeenAt(*look1_));
  StepSeconds(0.3);
  EXPECT_TRUE(left->Highlighted());
  EXPECT_FALSE(right->Highlighted());
  EXPECT_GT(look1_->LocalScale().x, restingScale);
  // Held down on it, it gives under the finger; the pick comes on the release.
  StepFrameWithPointer(true, SeenAt(*look1_));
  StepSeconds(0.3);
  EXPECT_LT(look1_->LocalScale().x, restingScale);
  EXPECT_FALSE(moves.IsDone());
  StepFrameWithPointer(false, SeenAt(*look1_));
  ASSERT_TRUE(moves.IsDone());
  EXPECT_EQ(moves.Result(), 4);
}

TEST_F(DicePickInPlaceTest, TheKnockOfALandingIsHeardWhenTheDrawnDieLands) {
  std::vector<double> knocks;
  Sound::SetDevice([&](std::string_view name) {
    if (name == "dice_hit") knocks.push_back(Time::GameTimeExact());
  });
  const double start = Time::GameTimeExact();
  const int tapsBefore = HapticCount("light");
  Task<int> moves = picker_->GetNumberOfMoves();
  ASSERT_TRUE(RunUntil([&] { return PanelShown(); }, 10));
  // The bodies hit the lid and the felt from the first steps on; each contact still asks for
  // its light tap, but nothing is heard before the drawn dice come down.
  EXPECT_GT(HapticCount("light"), tapsBefore);
  ASSERT_FALSE(knocks.empty());
  EXPECT_GE(knocks.front() - start, DieLookMotion::kThrowInSeconds - 0.02);
}

}  // namespace
}  // namespace dt
