// The bandit, dog and policemen fights: one tap decides; equality wins; the policemen take the
// penalty when the character has it. Each case follows the fight's timeline: near camera while
// the meter swings and shows the damage, far camera before the outcome plays.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "encounters/BanditTile.h"
#include "encounters/DogTile.h"
#include "encounters/EncounterWorld.h"
#include "encounters/PolicemenTile.h"
#include "encounters/TapToTime.h"
#include "platform/Log.h"

namespace dt {
namespace {

// Builds a scene with one enemy for each case, starts ReactTile and steps frames at 60 a second,
// so that a tap lands at a chosen moment of the meter's swing. The expected damage is the tap's
// strength times the character's power, set against the enemy's health. Build has to run first,
// because it fills the pointers that the tests then read. Checks sit in pairs just before and just
// after a wait should end, so changing a wait in a tile means changing the frame counts here. One
// test covers the outcomes, the other two the health label's facing and its countdown.
enum class Kind { Bandit, Dog, Policemen };

// The taps that give each strength step with a 1 s half-swing: t = frame / 60.
constexpr int kStrength10 = 30;
constexpr int kStrength08 = 21;
constexpr int kStrength06 = 15;
constexpr int kStrength04 = 9;
constexpr int kStrength02 = 3;

// The table rows fill this by position. Power, health, money and penalty are four ints in a row,
// so swapping two of them still compiles and quietly tests another fight.
struct FightCase {
  const char* name;
  Kind kind;
  int power;
  int health;
  int money;
  // Only the policemen's tile is given this; for a bandit or a dog Build ignores it.
  int penalty;
  // Counted from the ReactTile call. It must be at least 1, since the test steps one frame fewer
  // before it taps.
  int tapFrame;
  Tile::ResultType result;
  const char* damageText;
  const char* line;
  std::vector<std::string> outcome;  // triggers and the tile's effects, in order
  int moneyAfter;
};

// The fixture can hold one fight at a time: every Build loads a new scene and points the members
// at its objects.
class FightTilesTest : public test::GameFixture {
 protected:
  // Wires the meter, the enemy and the chosen tile by hand, then sets the character's money and
  // power. The frame stepped at the end comes before ReactTile, so it doesn't count towards a
  // case's tapFrame.
  void Build(const FightCase& c) {
    // Tests call Build in a loop, so this drops the pointers into the previous case's scene.
    world_ = test::EncounterWorld();
    LoadCodeScene([&](Scene& s) {
      world_.Build(s);
      GameObject& meter = s.CreateObject("Meter");
      // The meter starts hidden, so finding it active later shows that the reaction opened it.
      meter.SetActive(false);
      meter_ = &meter.AddComponent<TapToTime>();
      meter_->_arrow = &s.CreateObject("Arrow", &meter.transform()).transform();
      meter_->_damage = &s.CreateObject("Damage", &meter.transform()).AddComponent<Text>();

      GameObject& tileObject = s.CreateObject("EnemyTile");
      tileObject.transform().SetPosition({3, 0, 5});
      canvas_ = &s.CreateObject("Canvas", &tileObject.transform());
      // With the tile at (3, 0, 5) this puts the label's canvas at (3, 2, 5), the point the facing
      // test measures from.
      canvas_->transform().SetLocalPosition({0, 2, 0});
      health_ = &s.CreateObject("Health", &canvas_->transform()).AddComponent<WorldText>();
      Animator& enemy =
          s.CreateObject("EnemyAnimator", &tileObject.transform()).AddComponent<Animator>();
      // One list serves the three kinds: bandit and policemen use FallDown and Kick, the dog Fall
      // and Bite.
      enemy._triggers = {"FallDown", "Kick", "Fall", "Bite"};
      // The object's name is what the trace reports when the effect plays, so these names must
      // match the ones in the outcome lists.
      auto effect = [&](const char* name) {
        GameObject& fx = s.CreateObject(name, &tileObject.transform());
        fx.SetActive(false);
        return &fx.AddComponent<ParticleSystem>();
      };
      // The tiles get the rig's own transform as their camera, which is why the facing test can
      // move the rig and expect the canvas to follow.
      Transform& camera = world_.rig->transform();
      switch (c.kind) {
        case Kind::Bandit: {
          auto& tile = tileObject.AddComponent<BanditTile>();
          tile._health = c.health;
          tile._tapToTime = meter_;
          tile._healthText = health_;
          tile._banditAnimator = &enemy;
          tile._hitFx = effect("HitFx");
          tile._hitedFx = effect("HitedFx");
          tile._canvas = canvas_;
          tile.Initialize(camera);
          tile_ = &tile;
          break;
        }
        case Kind::Dog: {
          auto& tile = tileObject.AddComponent<DogTile>();
          tile._health = c.health;
          tile._tapToTime = meter_;
          tile._healthText = health_;
          tile._animator = &enemy;
          tile._hitFx = effect("HitFx");
          tile._hitedFx = effect("HitedFx");
          tile._canvas = canvas_;
          tile.Initialize(camera);
          tile_ = &tile;
          break;
        }
        case Kind::Policemen: {
          auto& tile = tileObject.AddComponent<PolicemenTile>();
          tile._health = c.health;
          tile._moneyPenalti = c.penalty;
          tile._tapToTime = meter_;
          tile._healthText = health_;
          tile._police = &enemy;
          tile._hitFx = effect("HitFx");
          tile._hitedFx = effect("HitedFx");
          tile._particlePay = effect("PayFx");
          tile._canvas = canvas_;
          tile.Initialize(camera);
          tile_ = &tile;
          break;
        }
      }
    });
    StepFrames(1);
    world_.Start(c.money, c.power);
  }

  test::EncounterWorld world_;
  // These point at objects of the loaded scene, which the fixture doesn't own; the next Build
  // replaces them.
  TapToTime* meter_ = nullptr;
  GameObject* canvas_ = nullptr;
  WorldText* health_ = nullptr;
  Tile* tile_ = nullptr;
};

TEST_F(FightTilesTest, OneTapDecidesTheFight) {
  using R = Tile::ResultType;
  // The rows sit on the borders of the rules. Damage equal to health wins, even 0 against 0, and
  // 0.6 x 5 must tie with 3 although 0.6 has no exact binary form. Beaten policemen cost nothing:
  // 0.8 x 5 = 4 meets health 4 and the 9 money stays. When the blow is too weak, money 3 against
  // penalty 3 pays and leaves 0, a penalty of 0 still plays PayFx, and money 2 against 3 loses
  // without being taken.
  const FightCase cases[] = {
      {"bandit beaten at equality",
       Kind::Bandit,
       2,
       2,
       0,
       0,
       kStrength10,
       R::Null,
       "2",
       "tap to time result 1 . damage 2 . heals 2 . result Null",
       {"EnemyAnimator:FallDown", "HitedFx", "Hero:Kick", "HitFx"},
       0},
      {"bandit wins against 0.8 x 2",
       Kind::Bandit,
       2,
       2,
       5,
       0,
       kStrength08,
       R::Lose,
       "1.6",
       "tap to time result 0.8 . damage 1.6 . heals 2 . result Lose",
       {"EnemyAnimator:Kick", "HitFx", "Hero:Fall"},
       5},
      {"dog of health 0 beaten by power 0",
       Kind::Dog,
       0,
       0,
       0,
       0,
       kStrength02,
       R::Null,
       "0",
       "tap to time result 0.2 . damage 0 . heals 0 . result Null",
       {"EnemyAnimator:Fall", "Hero:Kick", "HitedFx"},
       0},
      {"dog beaten by a decimal tie",
       Kind::Dog,
       5,
       3,
       0,
       0,
       kStrength06,
       R::Null,
       "3",
       "tap to time result 0.6 . damage 3 . heals 3 . result Null",
       {"EnemyAnimator:Fall", "Hero:Kick", "HitedFx"},
       0},
      {"dog bites",
       Kind::Dog,
       3,
       2,
       0,
       0,
       kStrength06,
       R::Lose,
       "1.8",
       "tap to time result 0.6 . damage 1.8 . heals 2 . result Lose",
       {"HitFx", "EnemyAnimator:Bite", "Hero:Fall"},
       0},
      {"policemen beaten",
       Kind::Policemen,
       5,
       4,
       9,
       3,
       kStrength08,
       R::Null,
       "4",
       "tap to time result 0.8 . damage 4 . heals 4 . result Null",
       {"EnemyAnimator:FallDown", "Hero:Kick", "HitedFx"},
       9},
      {"penalty paid with exactly enough",
       Kind::Policemen,
       1,
       5,
       3,
       3,
       kStrength10,
       R::Null,
       "1",
       "tap to time result 1 . damage 1 . heals 5 . result Null . player money 0",
       {"PayFx"},
       0},
      {"default penalty 0 settles for nothing",
       Kind::Policemen,
       1,
       5,
       7,
       0,
       kStrength04,
       R::Null,
       "0.4",
       "tap to time result 0.4 . damage 0.4 . heals 5 . result Null . player money 7",
       {"PayFx"},
       7},
      {"penalty one short",
       Kind::Policemen,
       1,
       5,
       2,
       3,
       kStrength04,
       R::Lose,
       "0.4",
       "tap to time result 0.4 . damage 0.4 . heals 5 . result Lose . not enough money.",
       {"EnemyAnimator:Kick", "HitFx", "Hero:Fall"},
       2},
  };
  for (const FightCase& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c);
    const std::string healthText = std::to_string(c.health);
    EXPECT_EQ(health_->GetText(), healthText);

    // The reaction runs up to its first wait inside this call, so the near camera and the open
    // meter are checked before any frame is stepped.
    Task<Tile::ResultType> fight = tile_->ReactTile(*world_.character, *world_.cameraMain);
    EXPECT_TRUE(world_.CameraNear());
    EXPECT_TRUE(meter_->gameObject().ActiveSelf());
    // The tap is placed before the last step so that frame tapFrame handles it: for strength 0.8,
    // 20 frames pass, then the tap, then frame 21 at 0.35 s.
    StepFrames(c.tapFrame - 1);
    TapAt({10, 10});
    StepFrames(1);
    // The meter now shows the damage, the camera still close.
    EXPECT_TRUE(meter_->gameObject().ActiveSelf());
    EXPECT_EQ(meter_->_damage->GetText(), c.damageText);
    EXPECT_TRUE(world_.CameraNear());
    // This is 0.97 s after the tap and the next step makes it 1.03 s, so the damage display has to
    // last about one second.
    StepFrames(58);
    EXPECT_TRUE(world_.CameraNear());
    EXPECT_EQ(log_.Count(c.line), 0);

    StepFrames(4);
    // The damage display is over: far camera, the line written, the outcome played.
    EXPECT_TRUE(world_.CameraFar());
    // The nine lines all differ, so another case's line can't be counted here.
    EXPECT_EQ(log_.Count(c.line), 1);
    // Effects on the hero's own objects are left out. The rest must match entry for entry, so an
    // extra trigger or a changed order fails.
    EXPECT_EQ(test::TriggersAndEffects({"HeroHit", "HeroFall", "HeroPowerUp"}), c.outcome);
    EXPECT_FALSE(canvas_->ActiveSelf());
    EXPECT_EQ(health_->GetText(), healthText);
    EXPECT_EQ(world_.character->Money(), c.moneyAfter);
    const bool paid = c.outcome == std::vector<std::string>{"PayFx"};
    // A paid penalty ends the reaction at once; every other outcome plays for a second.
    EXPECT_EQ(fight.IsDone(), paid);
    if (!paid) {
      // The outcome starts about 60 frames after the tap and lasts 60 more. These steps reach
      // frames 118 and 124, one on each side of its end.
      StepFrames(56);
      EXPECT_FALSE(fight.IsDone());
      StepFrames(6);
    }
    // ASSERT leaves the test here if the fight is still running, so Result is read only from a
    // finished task.
    ASSERT_TRUE(fight.IsDone());
    EXPECT_EQ(fight.Result(), c.result);
  }
}

TEST_F(FightTilesTest, TheHealthLabelTurnsItsReadableSideToTheCameraEveryFrame) {
  const Kind kinds[] = {Kind::Bandit, Kind::Dog, Kind::Policemen};
  for (Kind kind : kinds) {
    FightCase c{"", kind, 1, 1, 0, 0, 1, Tile::ResultType::Null, "", "", {}, 0};
    Build(c);
    for (glm::vec3 cameraAt : {glm::vec3(0, 20, -20), glm::vec3(-8, 5, 9)}) {
      world_.rig->transform().SetPosition(cameraAt);
      // The target moves along with the position; otherwise the rig would glide back towards its
      // old target during the frame.
      world_.rig->SetTargetPosition(cameraAt);
      StepFrames(1);
      // Looking at the camera and turned half round: forward points away from the camera.
      const glm::vec3 away = glm::normalize(canvas_->transform().Position() - cameraAt);
      const glm::vec3 forward = canvas_->transform().Forward();
      EXPECT_NEAR(glm::dot(forward, away), 1.0f, 1e-4f);
      // Without roll, the height of the up vector equals the horizontal length of the unit
      // forward. From (0, 20, -20) the offset is (3, -18, 25), which gives about 25.18 / 30.95 =
      // 0.81; a tilted label would give less.
      EXPECT_NEAR(canvas_->transform().Up().y, glm::length(glm::vec2(away.x, away.z)), 1e-4f);
    }
  }
}

// While the damage shows, a word names the tap's strength step and the enemy's health label runs
// down by the damage (to no less than 0) within half a second; once the fight is over the label
// says the health again.
TEST_F(FightTilesTest, TheBlowIsNamedAndTheHealthCountsDown) {
  struct Case {
    int tapFrame, power, health;
    const char* word;
    const char* healthLeft;
  };
  // What is left is health minus strength times power: 9 - 0.8 x 5 = 5. The third row would reach
  // 2 - 3 = -1 and must stop at 0.
  const Case cases[] = {{kStrength10, 3, 5, "PERFECT!", "2"},
                        {kStrength08, 5, 9, "GREAT!", "5"},
                        {kStrength06, 5, 2, "GOOD", "0"},
                        {kStrength04, 5, 9, "OK", "7"},
                        {kStrength02, 5, 9, "WEAK", "8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    FightCase fight{};
    fight.kind = Kind::Bandit;
    fight.power = c.power;
    fight.health = c.health;
    Build(fight);
    // Build leaves the rating unset, so the fights of the first test run without a word.
    meter_->_rating = &scene().CreateObject("Rating", &meter_->transform()).AddComponent<Text>();
    Task<Tile::ResultType> reaction = tile_->ReactTile(*world_.character, *world_.cameraMain);
    EXPECT_EQ(meter_->_rating->GetText(), "") << "no word while the needle swings";
    StepFrames(c.tapFrame - 1);
    TapAt({10, 10});
    StepFrames(1);
    EXPECT_EQ(meter_->_rating->GetText(), c.word);
    EXPECT_EQ(health_->GetText(), std::to_string(c.health)) << "it starts from the health";
    // 33 frames are 0.55 s, just past the half second of the countdown and well before the display
    // ends.
    StepFrames(33);
    EXPECT_EQ(health_->GetText(), c.healthLeft);
    ASSERT_TRUE(RunUntil([&] { return reaction.IsDone(); }, 5.0));
    EXPECT_EQ(health_->GetText(), std::to_string(c.health));
  }
}

}  // namespace
}  // namespace dt
