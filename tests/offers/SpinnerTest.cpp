// The prize wheel: its segment table, one spin's duration, its two log lines and its prize
// before the pause, closing without a spin, and a wheel with fewer than eight segments.
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "encounters/EncounterWorld.h"
#include "offers/SpinnerOption.h"
#include "offers/SpinnerTile.h"
#include "offers/SpinnerView.h"
#include "platform/Image.h"
#include "platform/MathUtil.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"

namespace dt {
namespace {

// Spins the prize wheel with known draws and checks its motion, payment and closing frame by
// frame. SeedFor searches for a seed whose next two draws suit the case, and Build makes a dialog
// with a chosen number of segments. A test opens a visit, seeds, and clicks the spin button; the
// drawn segment and number of turns then give the expected duration, angle and prize. The
// generator is shared, so seeding has to come after the visit opens and directly before the click.
struct Draw {
  int rndvalue;
  int turns;
};

// Seeds the generator so that the next spin draws what pred accepts; returns that draw.
Draw SeedFor(const std::function<bool(Draw)>& pred) {
  // The two draws repeat the spin's own, in the same order and with the same bounds: a segment
  // from 0 to 7, then 1 or 2 turns. Changing either here or in the spin alone would make the
  // returned draw differ from the one the wheel uses.
  for (std::uint64_t seed = 1; seed < 10000; ++seed) {
    Random::Seed(seed);
    Draw draw;
    draw.rndvalue = Random::Range(0, 8);
    draw.turns = Random::Range(1, 3);
    if (pred(draw)) {
      // Trying the seed has already used up its first two values; seeding again rewinds the
      // generator so that the spin gets them.
      Random::Seed(seed);
      return draw;
    }
  }
  ADD_FAILURE() << "no seed gives the wanted draw";
  // The test has failed by now, but the values stay in range, so callers can still index their
  // prize tables with them.
  return {0, 1};
}

bool WheelAt(const Transform& wheel, float degrees) {
  // The dot product of two unit quaternions is the cosine of half the angle between them, and q
  // and -q are the same rotation, hence the absolute value. The limit 0.99995 allows about 1.1
  // degrees, far less than a 45 degree segment.
  return std::fabs(glm::dot(wheel.Rotation(), math::Euler({0, 0, degrees}))) > 0.99995f;
}

class SpinnerTest : public test::GameFixture {
 protected:
  void Build(int segments = 8) {
    world_ = test::EncounterWorld();
    LoadCodeScene([&](Scene& s) {
      world_.Build(s);
      GameObject& ui = test::AddCanvas(s, "Ui");
      GameObject& dialog = s.CreateObject("WheelDialog", &ui.transform());
      dialog.SetActive(false);
      view_ = &dialog.AddComponent<SpinnerView>();
      view_->_closeButton = &test::AddButton(s, "Close", dialog.transform(), {600, 1100});
      view_->_claimButton = &test::AddButton(s, "Spin", dialog.transform(), {360, 200});
      GameObject& wheel = s.CreateObject("Wheel", &dialog.transform());
      wheel.transform().SetPosition({360, 700, 0});
      view_->_rulette = &wheel.transform();
      view_->_moneySprite = "coin";
      view_->_powerSprite = "dumbbell";
      view_->_inGameView = world_.hud;
      view_->_winGlow = &s.CreateObject("WinGlow", &dialog.transform());
      view_->_winAmount = &test::AddText(s, "WinAmount", dialog.transform());
      for (int k = 0; k < segments; ++k) {
        GameObject& segment = s.CreateObject("Segment" + std::to_string(k), &wheel.transform());
        auto& option = segment.AddComponent<SpinnerOption>();
        option._icon = &s.CreateObject("Icon", &segment.transform()).AddComponent<Image>();
        option._text = &test::AddText(s, "Amount", segment.transform());
        // The position in this list is the segment number that a draw refers to, so the options
        // must be added in order.
        view_->_spinnerOptions.emplace_back(&option);
      }
      GameObject& tileObject = s.CreateObject("WheelTile");
      tile_ = &tileObject.AddComponent<SpinnerTile>();
      tile_->_gift = &s.CreateObject("Gift", &tileObject.transform());
      GameObject& fx = s.CreateObject("Confetti", &tileObject.transform());
      // The effect starts hidden and the gift shown; the end of a visit is recognised by both
      // having switched.
      fx.SetActive(false);
      tile_->_particleSystem = &fx.AddComponent<ParticleSystem>();
      tile_->Initialize(*view_);
    });
    StepFrames(1);
    world_.Start(10, 20);
  }

  Task<Tile::ResultType> Visit() { return tile_->ReactTile(*world_.character, *world_.cameraMain); }

  // The visit is over: far camera, gift gone, effect on, dialog hidden without listeners.
  void ExpectVisitOver(const Task<Tile::ResultType>& reaction) {
    ASSERT_TRUE(reaction.IsDone());
    EXPECT_EQ(reaction.Result(), Tile::ResultType::Null);
    EXPECT_TRUE(world_.CameraFar());
    EXPECT_FALSE(tile_->_gift->ActiveSelf());
    EXPECT_TRUE(tile_->_particleSystem->gameObject().ActiveSelf());
    EXPECT_FALSE(view_->gameObject().ActiveSelf());
    EXPECT_EQ(view_->_closeButton->ListenerCount(), 0u);
    EXPECT_EQ(view_->_claimButton->ListenerCount(), 0u);
  }

  test::EncounterWorld world_;
  SpinnerView* view_ = nullptr;
  SpinnerTile* tile_ = nullptr;
};

TEST_F(SpinnerTest, TheDefaultSegmentsAlternatePowerAndMoneyAndClosingPaysNothing) {
  Build();
  EXPECT_TRUE(tile_->_gift->ActiveSelf());
  Task<Tile::ResultType> reaction = Visit();
  EXPECT_TRUE(world_.CameraNear());
  // Nothing is won before a spin.
  EXPECT_FALSE(view_->_winGlow->ActiveSelf());
  EXPECT_FALSE(view_->_winAmount->gameObject().ActiveSelf());
  const char* labels[] = {"4", "2", "5", "1", "4", "2", "5", "1"};
  for (int k = 0; k < 8; ++k) {
    const SpinnerOption& option = *view_->_spinnerOptions[k];
    EXPECT_EQ(option._text->GetText(), labels[k]) << "segment " << k;
    EXPECT_EQ(option._icon->GetSprite(), k % 2 == 0 ? "dumbbell" : "coin") << "segment " << k;
  }
  Click(*view_->_closeButton);
  ExpectVisitOver(reaction);
  EXPECT_EQ(world_.character->Money(), 10);
  EXPECT_EQ(world_.character->TotalPower(), 20);
  // One object of each name is the template, so no icon is in flight.
  EXPECT_EQ(test::CountObjectsNamed(scene(), "MoneyIconTemplate"), 1);
  EXPECT_EQ(test::CountObjectsNamed(scene(), "PowerIconTemplate"), 1);
}

TEST_F(SpinnerTest, ASpinStopsOnTheDrawnSegmentPaysItAndClosesASecondLater) {
  struct Case {
    float circleRotateTime;
    std::function<bool(Draw)> draw;
  };
  const Case cases[] = {
      {2.0f, [](Draw d) { return d.turns == 1 && d.rndvalue == 0; }},
      {2.0f, [](Draw d) { return d.turns == 2 && d.rndvalue == 3; }},
      {2.0f, [](Draw d) { return d.turns == 1 && d.rndvalue == 6; }},
      {1.5f, [](Draw d) { return d.turns == 2 && d.rndvalue == 5; }},
  };
  // Prize of each segment with the defaults: power 4, money 2, power 5, money 1, repeated.
  const int powerPrize[] = {4, 0, 5, 0, 4, 0, 5, 0};
  const int moneyPrize[] = {0, 2, 0, 1, 0, 2, 0, 1};
  for (const Case& c : cases) {
    Build();
    view_->_circleRotateTime = c.circleRotateTime;
    Task<Tile::ResultType> reaction = Visit();
    // Seeding comes after the scene is built and the visit opened, so draws made by either cannot
    // shift the sequence.
    const Draw draw = SeedFor(c.draw);
    SCOPED_TRACE(testing::Message() << "segment " << draw.rndvalue << ", " << draw.turns
                                    << " turns, " << c.circleRotateTime << " s per turn");
    // Eight segments make a full turn: segment 3 after 2 turns is 3 + 16 = 19 segments, or 855
    // degrees.
    const int target = draw.rndvalue + 8 * draw.turns;
    // The extra second is added once, whatever the number of turns: 2 turns at 2.0 s last 5 s, or
    // 300 frames at 60 a second.
    const float duration = c.circleRotateTime * static_cast<float>(draw.turns) + 1.0f;
    const int frames = static_cast<int>(std::lround(duration * 60.0f));
    log_.Clear();
    Click(*view_->_claimButton);

    // Halfway the wheel has turned through half the segments, at constant speed.
    StepFrames(frames / 2);
    // The 22.5 degrees are half a segment, the offset at which the wheel also comes to rest. For
    // 19 segments in 300 frames, frame 150 gives 427.5 + 22.5 = 450 degrees.
    const float halfway = 45.0f * static_cast<float>(target) * (frames / 2 + 0.0f) / frames + 22.5f;
    // For the same spin this is 855 / 300 = 2.85 degrees. The check below compares it with the
    // cosine of a half angle, so the wheel may be off by twice as much, the motion of two frames.
    const float oneFrame = 45.0f * static_cast<float>(target) / frames;
    EXPECT_GT(std::fabs(glm::dot(view_->_rulette->Rotation(), math::Euler({0, 0, halfway}))),
              std::cos(glm::radians(oneFrame)));
    // Neither button does anything while the wheel turns, and both look it.
    EXPECT_TRUE(view_->_claimButton->LooksUnavailable());
    EXPECT_TRUE(view_->_closeButton->LooksUnavailable());
    Click(*view_->_claimButton);
    Click(*view_->_closeButton);
    EXPECT_TRUE(view_->gameObject().ActiveSelf());

    // The wheel stops after the spin's duration (or on the frame that passes its end); each
    // click above took a frame.
    StepFrames(frames - frames / 2 - 2 - 2);
    // The steps so far end two frames short of the stop: for 300 frames, 150 + 2 clicks + 146 =
    // 298. A line logged by now would mean that the wheel stopped early.
    EXPECT_TRUE(log_.Lines().empty());
    ASSERT_TRUE(RunUntil([&] { return !log_.Lines().empty(); }, 4.5 / 60.0));
    ASSERT_EQ(log_.Lines().size(), 2u);
    EXPECT_EQ(log_.Lines()[0], std::to_string(draw.rndvalue));
    EXPECT_EQ(log_.Lines()[1], "rnd value " + std::to_string(draw.rndvalue));
    // Whole turns drop out of the angle: segment 3 rests at 135 + 22.5 = 157.5 degrees after one
    // turn or two.
    EXPECT_TRUE(WheelAt(*view_->_rulette, 45.0f * static_cast<float>(draw.rndvalue) + 22.5f));
    // Paid the moment the wheel stops, before the pause; the HUD follows at once.
    EXPECT_EQ(world_.character->TotalPower(), 20 + powerPrize[draw.rndvalue]);
    EXPECT_EQ(world_.character->Money(), 10 + moneyPrize[draw.rndvalue]);
    EXPECT_EQ(world_.hudMoney->GetText(), std::to_string(10 + moneyPrize[draw.rndvalue]));
    const bool power = draw.rndvalue % 2 == 0;
    EXPECT_EQ(test::CountObjectsNamed(scene(), "PowerIconTemplate"), power ? 2 : 1);
    EXPECT_EQ(test::CountObjectsNamed(scene(), "MoneyIconTemplate"), power ? 1 : 2);
    EXPECT_TRUE(view_->gameObject().ActiveSelf());
    EXPECT_FALSE(reaction.IsDone());
    // The won segment lights up with what it paid.
    EXPECT_TRUE(view_->_winGlow->ActiveSelf());
    EXPECT_TRUE(view_->_winAmount->gameObject().ActiveSelf());
    EXPECT_EQ(view_->_winAmount->GetText(),
              "+" + std::to_string(power ? powerPrize[draw.rndvalue] : moneyPrize[draw.rndvalue]));

    // The pause lasts 60 frames; the visit must still be open after 57 and over after 62, which
    // leaves a few frames of slack on each side.
    StepFrames(57);
    EXPECT_FALSE(reaction.IsDone());
    EXPECT_TRUE(tile_->_gift->ActiveSelf());
    StepFrames(5);
    ExpectVisitOver(reaction);
    EXPECT_EQ(log_.Lines().size(), 2u);

    // The next visit finds both buttons ready again.
    Task<Tile::ResultType> again = Visit();
    EXPECT_FALSE(view_->_claimButton->LooksUnavailable());
    EXPECT_FALSE(view_->_closeButton->LooksUnavailable());
    Click(*view_->_closeButton);
    // The second visit runs to its end before the next case's Build replaces the scene it works
    // on.
    ASSERT_TRUE(RunUntil([&] { return again.IsDone(); }, 3.0));
  }
}

TEST_F(SpinnerTest, MissingSegmentsPayNothingAndBreakNothing) {
  Build(5);
  Task<Tile::ResultType> reaction = Visit();
  EXPECT_TRUE(log_.Contains(
      "Warning: SpinnerView on 'WheelDialog': 3 of the 8 segments are missing; they pay no prize"));
  // Only segments 0 to 4 exist, so a draw of 5, 6 or 7 stops on a missing one; a single turn keeps
  // the spin short.
  const Draw draw = SeedFor([](Draw d) { return d.rndvalue >= 5 && d.turns == 1; });
  Click(*view_->_claimButton);
  ASSERT_TRUE(RunUntil([&] { return reaction.IsDone(); }, 5.0));
  EXPECT_TRUE(log_.Contains("rnd value " + std::to_string(draw.rndvalue)));
  EXPECT_TRUE(
      log_.Contains("Warning: SpinnerView on 'WheelDialog': the wheel stopped on missing "
                    "segment " +
                    std::to_string(draw.rndvalue) + "; no prize"));
  EXPECT_EQ(world_.character->Money(), 10);
  EXPECT_EQ(world_.character->TotalPower(), 20);
  ExpectVisitOver(reaction);
}

}  // namespace
}  // namespace dt
