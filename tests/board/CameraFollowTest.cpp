// The camera rig's glide toward its target: jumping with ForceApply, the shorter way round for
// rotations, and a target changed while gliding.
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "board/CameraMain.h"
#include "board/SmoothDampTransform.h"
#include "platform/MathUtil.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

class CameraFollowTest : public test::GameFixture {
 protected:
  void SetUp() override {
    LoadCodeScene([this](Scene& s) {
      GameObject& rig = s.CreateObject("CameraRig");
      rig.transform().SetPosition({1, 2, 3});
      follower_ = &rig.AddComponent<SmoothDampTransform>();
      camera_ = &rig.AddComponent<CameraMain>();
      camera_->_smoothDampTransform = follower_;
      point_ = &s.CreateObject("Point").transform();
      point_->SetPosition({4, 8, -6});
      point_->SetRotation(math::Euler({35, 120, 0}));
    });
  }

  Transform& Rig() { return follower_->transform(); }

  SmoothDampTransform* follower_ = nullptr;
  CameraMain* camera_ = nullptr;
  Transform* point_ = nullptr;
};

TEST_F(CameraFollowTest, StaysOnItsOwnPoseUntilATargetIsSet) {
  StepFrames(30);
  EXPECT_EQ(Rig().Position(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(math::Approximately(Rig().Rotation(), glm::quat(1, 0, 0, 0)));
}

TEST_F(CameraFollowTest, ForceApplyShowsTheTargetAtOnceAndStaysThere) {
  // Glide a while so that there is motion to stop.
  camera_->SetPosition(*point_);
  StepFrames(5);
  ASSERT_GT(glm::length(follower_->_velocity), 0.1f);

  point_->SetPosition({-3, 5, 9});
  point_->SetRotation(math::Euler({10, -60, 0}));
  camera_->SetPosition(*point_);
  camera_->ForceApply();
  // Same frame: no frame has passed since the jump.
  EXPECT_EQ(Rig().Position(), point_->Position());
  EXPECT_EQ(Rig().Rotation(), point_->Rotation());
  EXPECT_EQ(follower_->_velocity, glm::vec3(0));
  EXPECT_EQ(follower_->_deriv, glm::quat(1, 0, 0, 0));

  StepFrames(60);
  EXPECT_EQ(Rig().Position(), point_->Position());
  EXPECT_TRUE(math::Approximately(Rig().Rotation(), point_->Rotation()));
}

// Degrees between two rotations, whichever sign each is written with.
float AngleBetween(glm::quat a, glm::quat b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST_F(CameraFollowTest, TurnsTheShorterWayWhicheverSignTheTargetHas) {
  const glm::quat targets[] = {math::Euler({0, 90, 0}), math::Euler({0, 170, 0}),
                               math::Euler({60, -45, 20})};
  for (const glm::quat& target : targets) {
    const glm::quat start(1, 0, 0, 0);
    const float arc = AngleBetween(start, target);
    SCOPED_TRACE(::testing::Message() << "arc " << arc);
    // Two rigs side by side, one given the target as q and one as -q.
    SmoothDampTransform* followers[2] = {};
    LoadCodeScene([&](Scene& s) {
      for (auto*& follower : followers)
        follower = &s.CreateObject("Rig").AddComponent<SmoothDampTransform>();
    });
    followers[0]->SetTargetRotation(target);
    followers[1]->SetTargetRotation(-target);
    for (int frame = 0; frame < 120; ++frame) {
      StepFrames(1);
      const glm::quat plus = followers[0]->transform().Rotation();
      const glm::quat minus = followers[1]->transform().Rotation();
      // The long way round would take the rig more than the arc away from where it started.
      EXPECT_LE(AngleBetween(start, plus), arc + 2.0f);
      EXPECT_LE(AngleBetween(start, minus), arc + 2.0f);
      EXPECT_LT(AngleBetween(plus, minus), 1.0f) << "frame " << frame;
    }
    EXPECT_LT(AngleBetween(followers[0]->transform().Rotation(), target), 0.5f);
    EXPECT_LT(AngleBetween(followers[1]->transform().Rotation(), target), 0.5f);
  }
}

TEST_F(CameraFollowTest, TargetChangedWhileGlidingIsApproachedWithoutAJump) {
  follower_->SetTargetPosition({11, 2, 3});
  StepFrames(10);
  glm::vec3 before = Rig().Position();
  StepFrames(1);
  const glm::vec3 lastStep = Rig().Position() - before;
  ASSERT_GT(glm::length(lastStep), 0.05f);

  // New target off to the side: the glide carries its speed on and bends toward it.
  const glm::vec3 second(11, 2, 13);
  follower_->SetTargetPosition(second);
  before = Rig().Position();
  StepFrames(1);
  const glm::vec3 firstStep = Rig().Position() - before;
  EXPECT_GT(glm::dot(firstStep, lastStep), 0.5f * glm::dot(lastStep, lastStep));
  EXPECT_LT(glm::length(firstStep - lastStep), 0.5f * glm::length(lastStep));
  float largest = glm::length(firstStep);
  for (int frame = 0; frame < 300; ++frame) {
    before = Rig().Position();
    StepFrames(1);
    largest = std::max(largest, glm::length(Rig().Position() - before));
  }
  EXPECT_LT(largest, 1.0f);
  EXPECT_LT(glm::length(Rig().Position() - second), 1e-3f);
}

}  // namespace
}  // namespace dt
