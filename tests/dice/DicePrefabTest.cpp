// Checks the dice and HUD prefabs as the sandbox level loads them: each die's markers sit on the
// face centres the renderer draws the numbers on, each rotation brings its own marker to the
// top, and the HUD is wired the way the game expects.
#include <gtest/gtest.h>

#include "dice/DiceTable.h"
#include "platform/MathUtil.h"
#include "render/DiceFaces.h"

namespace dt {
namespace {

using test::DiceTable;

class DicePrefabTest : public DiceTable {};

TEST_F(DicePrefabTest, MarkersSitOnTheFacesThatShowTheirNumbers) {
  for (DiceCube* die : {die1_, die2_}) {
    ASSERT_EQ(die->_sides.size(), 6u);
    for (const DiceFace& face : kDiceFaces) {
      const glm::vec3 marker = die->_sides[face.number - 1]->LocalPosition();
      EXPECT_LT(glm::distance(marker, face.normal * 0.5f), 1e-6f) << "face " << face.number;
    }
    // Standard dice: opposite faces sum to seven.
    for (int i = 0; i < 6; ++i) {
      const glm::vec3 opposite = -die->_sides[i]->LocalPosition();
      EXPECT_LT(glm::distance(die->_sides[6 - 1 - i]->LocalPosition(), opposite), 1e-6f);
    }
  }
}

TEST_F(DicePrefabTest, EachRotationBringsItsOwnMarkerToTheTop) {
  for (DiceCube* die : {die1_, die2_}) {
    ASSERT_EQ(die->_rotations.size(), die->_sides.size());
    const glm::vec3 centre = die->transform().Position();
    for (std::size_t i = 0; i < die->_rotations.size(); ++i) {
      die->transform().SetRotation(math::Euler(die->_rotations[i]));
      EXPECT_EQ(die->_result(), static_cast<int>(i) + 1);
      // Squarely up, not just the highest of a tilted die.
      EXPECT_NEAR(die->_sides[i]->Position().y - centre.y, 0.5f, 1e-5f) << "rotation " << i;
    }
  }
}

TEST_F(DicePrefabTest, DiceAreUnitCubesThatMaySpinFast) {
  for (DiceCube* die : {die1_, die2_}) {
    const RigidBody& body = *die->_rb;
    EXPECT_EQ(&body.gameObject(), &die->gameObject());
    EXPECT_EQ(body._mass, 1.f);
    EXPECT_EQ(body._halfExtents, glm::vec3(0.5f));
    EXPECT_GT(body._maxAngularVelocity, 7.f);
    EXPECT_FALSE(body.IsKinematic());
  }
}

TEST_F(DicePrefabTest, TheHudIsWiredAndItsTransientPartsStartHidden) {
  EXPECT_EQ(hud_->_dicePicker.Get(), picker_);
  EXPECT_EQ(picker_->_diceCube1.Get(), die1_);
  EXPECT_EQ(picker_->_diceCube2.Get(), die2_);
  ASSERT_EQ(picker_->_diceSprites.size(), 6u);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(picker_->_diceSprites[n - 1], "dice_" + std::to_string(n));
  EXPECT_FALSE(picker_->gameObject().ActiveSelf());
  EXPECT_FALSE(hud_->_throwDicesButton->gameObject().ActiveSelf());
  EXPECT_FALSE(hud_->ThrowTutorialEnabled());
  EXPECT_FALSE(hud_->PickLeftDiceTutorialEnabled());
  EXPECT_FALSE(hud_->_moneyIconTemplate->ActiveSelf());
  EXPECT_FALSE(hud_->_powerIconTemplate->ActiveSelf());
  // The HUD's parent is the UI root, where the start menu goes too.
  EXPECT_EQ(hud_->gameObject().Parent()->Name(), "UI");
}

}  // namespace
}  // namespace dt
