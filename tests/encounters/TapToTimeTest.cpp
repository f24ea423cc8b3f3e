// The timing meter: its raw value and strength steps, the swing in both directions on real
// time, the first frame that ignores taps, the damage display, and a half-swing time that
// cannot swing.
#include <cmath>
#include <limits>

#include "encounters/TapToTime.h"
#include "platform/Input.h"
#include "platform/MathUtil.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

TEST(TapToTimeTest, StrengthStepsAreInclusiveFromBelow) {
  struct Case {
    float raw, strength;
  };
  const Case cases[] = {
      {1.0f, 1.0f},
      {0.8f, 1.0f},
      {std::nextafter(0.8f, 0.0f), 0.8f},
      {0.6f, 0.8f},
      {std::nextafter(0.6f, 0.0f), 0.6f},
      {0.4f, 0.6f},
      {std::nextafter(0.4f, 0.0f), 0.4f},
      {0.2f, 0.4f},
      {std::nextafter(0.2f, 0.0f), 0.2f},
      // Every tap deals some damage, even one at the very end of a swing.
      {0.0f, 0.2f},
      {1.7f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TapToTime::CalculateDiscretValue(c.raw), c.strength) << "raw " << c.raw;
  }
}

TEST(TapToTimeTest, RawValueIsOneInTheMiddleAndZeroAtTheEnds) {
  struct Case {
    float t, raw;
  };
  const Case cases[] = {{0.0f, 0.0f},  {0.1f, 0.2f}, {0.25f, 0.5f}, {0.5f, 1.0f},
                        {0.75f, 0.5f}, {1.0f, 0.0f}, {1.1f, 0.2f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(TapToTime::ConvertValue(c.t), c.raw, 1e-6f) << "t " << c.t;
  }
}

class TapToTimeSwingTest : public test::GameFixture {
 protected:
  // A half-swing of 30.5 frames: the frame that ends one half-swing (t just above 1) is frame
  // 31, and the next half-swing counts from there.
  static constexpr float kMoveTime = 0.5f + 1.0f / 120.0f;
  static constexpr int kHalfSwingFrames = 31;

  void SetUp() override {
    LoadCodeScene([this](Scene& s) {
      GameObject& meter = s.CreateObject("Meter");
      meter.SetActive(false);
      meter_ = &meter.AddComponent<TapToTime>();
      meter_->_minAngel = -60.0f;
      meter_->_maxAnge = 60.0f;
      arrow_ = &s.CreateObject("Arrow", &meter.transform()).transform();
      meter_->_arrow = arrow_;
      meter_->_damage = &s.CreateObject("Damage", &meter.transform()).AddComponent<Text>();
    });
    StepFrames(1);
  }

  glm::quat Left() const { return math::Euler({-60.0f, 90.0f, 90.0f}); }
  glm::quat Right() const { return math::Euler({60.0f, 90.0f, 90.0f}); }

  // Starts a swing and taps on the given frame after the start; returns the raw value.
  float TapOnFrame(int frame) {
    Task<float> swing = meter_->StartMovingAsync(kMoveTime);
    StepFrames(frame - 1);
    TapAt({10, 10});
    // The routine hands the value over and ends on the frame after the tap.
    EXPECT_FALSE(swing.IsDone());
    StepFrames(1);
    EXPECT_TRUE(swing.IsDone());
    return swing.IsDone() ? swing.Result() : -1.0f;
  }

  TapToTime* meter_ = nullptr;
  Transform* arrow_ = nullptr;
};

TEST_F(TapToTimeSwingTest, BothDirectionsScoreTheSameFractionAlike) {
  struct Case {
    int frame;
    float strength;
  };
  // t = frame / 30.5 inside the half-swing.
  const Case cases[] = {{2, 0.2f},  {5, 0.4f},  {8, 0.6f},  {11, 0.8f},
                        {15, 1.0f}, {20, 0.8f}, {26, 0.4f}, {29, 0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame);
    const float expected = TapToTime::ConvertValue(static_cast<float>(c.frame) / 60.0f / kMoveTime);
    const float leftToRight = TapOnFrame(c.frame);
    const float rightToLeft = TapOnFrame(kHalfSwingFrames + c.frame);
    EXPECT_NEAR(leftToRight, expected, 1e-4f);
    EXPECT_NEAR(rightToLeft, expected, 1e-4f);
    EXPECT_EQ(TapToTime::CalculateDiscretValue(leftToRight), c.strength);
    EXPECT_EQ(TapToTime::CalculateDiscretValue(rightToLeft), c.strength);
  }
}

TEST_F(TapToTimeSwingTest, ATapOnTheLastFrameOfAHalfSwingScoresTheUnclampedFraction) {
  // On frame 31 t is 31 / 30.5, a little above 1.
  const float raw = TapOnFrame(kHalfSwingFrames);
  EXPECT_NEAR(raw, 2.0f * (31.0f / 30.5f - 1.0f), 1e-4f);
  EXPECT_EQ(TapToTime::CalculateDiscretValue(raw), 0.2f);
}

TEST_F(TapToTimeSwingTest, ArrowSweepsToTheRightEndAndBackOnRealTime) {
  // A slowed game clock changes nothing: the swing runs on real time.
  Time::SetTimeScale(0.25f);
  Task<float> swing = meter_->StartMovingAsync(kMoveTime);
  EXPECT_TRUE(meter_->gameObject().ActiveSelf());
  auto expectArrow = [&](glm::quat from, glm::quat to, int frameInHalf) {
    const float t = static_cast<float>(frameInHalf) / 60.0f / kMoveTime;
    const glm::quat expected = math::Nlerp(from, to, t);
    EXPECT_GT(std::fabs(glm::dot(arrow_->LocalRotation(), expected)), 0.99999f)
        << "frame " << frameInHalf;
  };
  int frame = 0;
  for (int half = 0; half < 4; ++half) {
    const bool leftToRight = half % 2 == 0;
    for (int k = 1; k <= kHalfSwingFrames; ++k) {
      StepFrames(1);
      ++frame;
      if (k % 5 == 0)
        expectArrow(leftToRight ? Left() : Right(), leftToRight ? Right() : Left(), k);
    }
    // The half-swing's last frame leaves the arrow at the far end.
    expectArrow(leftToRight ? Right() : Left(), leftToRight ? Right() : Left(), 0);
  }
  EXPECT_FALSE(swing.IsDone());

  // The tap's frame does not move the arrow any more.
  StepFrames(7);
  const glm::quat before = arrow_->LocalRotation();
  TapAt({10, 10});
  EXPECT_EQ(arrow_->LocalRotation(), before);
  StepFrames(1);
  ASSERT_TRUE(swing.IsDone());
  EXPECT_EQ(arrow_->LocalRotation(), before);
  EXPECT_NEAR(swing.Result(), TapToTime::ConvertValue(8.0f / 60.0f / kMoveTime), 1e-4f);
}

TEST_F(TapToTimeSwingTest, ATapInTheFrameTheMeterAppearsIsNotSeen) {
  // The meter starts inside the frame of a tap (the pointer went down this frame).
  TapAt({10, 10});
  ASSERT_TRUE(Input::GetPointerDown());
  Task<float> swing = meter_->StartMovingAsync(1.0f);
  StepFrames(90);
  EXPECT_FALSE(swing.IsDone());
  EXPECT_EQ(HapticCount("medium"), 0);

  TapAt({10, 10});
  StepFrames(1);
  ASSERT_TRUE(swing.IsDone());
  EXPECT_FALSE(meter_->gameObject().ActiveSelf());
  EXPECT_EQ(HapticCount("medium"), 1);
}

TEST_F(TapToTimeSwingTest, AHalfSwingTimeThatIsNotPositiveEndsAtOnceWithTheLowestValue) {
  const float times[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
  for (float moveTime : times) {
    SCOPED_TRACE(testing::Message() << "moveTime " << moveTime);
    log_.Clear();
    const int hapticsBefore = HapticCount("medium");
    Task<float> swing = meter_->StartMovingAsync(moveTime);
    ASSERT_TRUE(swing.IsDone());
    EXPECT_EQ(swing.Result(), 0.0f);
    EXPECT_FALSE(meter_->gameObject().ActiveSelf());
    EXPECT_EQ(HapticCount("medium"), hapticsBefore + 1);
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_NE(log_.Lines()[0].find("Warning: TapToTime on 'Meter': the half-swing time must be "
                                   "positive"),
              std::string::npos);
  }
}

TEST_F(TapToTimeSwingTest, ShowsTheDamageForOneSecondOfGameTime) {
  struct Case {
    float damage;
    const char* text;
  };
  const Case cases[] = {{0.6f * 3.0f, "1.8"},
                        {1.0f * 4.0f, "4"},
                        {0.2f * 7.0f, "1.4"},
                        {0.0f, "0"},
                        {0.8f * 2.0f, "1.6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Task<> shown = meter_->ShowDamage(c.damage);
    EXPECT_TRUE(meter_->gameObject().ActiveSelf());
    EXPECT_EQ(meter_->_damage->GetText(), c.text);
    StepFrames(58);
    EXPECT_FALSE(shown.IsDone());
    EXPECT_TRUE(meter_->gameObject().ActiveSelf());
    StepFrames(4);
    EXPECT_TRUE(shown.IsDone());
    EXPECT_FALSE(meter_->gameObject().ActiveSelf());
  }
  // Game time: at half speed the display lasts two seconds of real time.
  Time::SetTimeScale(0.5f);
  Task<> slow = meter_->ShowDamage(1.0f);
  StepFrames(110);
  EXPECT_FALSE(slow.IsDone());
  StepFrames(12);
  EXPECT_TRUE(slow.IsDone());
}

}  // namespace
}  // namespace dt
