// The board: collecting the track and handing out dependencies when loaded, walking the figure
// tile by tile, the end-of-track rule, the train ticket and the authoring command.
#include <climits>
#include <string>
#include <vector>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/SmoothDampTransform.h"
#include "board/Tiles.h"
#include "dice/InGameView.h"
#include "encounters/BanditTile.h"
#include "encounters/DogTile.h"
#include "encounters/MoneyTile.h"
#include "encounters/PolicemenTile.h"
#include "encounters/PowerUpTile.h"
#include "encounters/WinTile.h"
#include "flow/MenuView.h"
#include "offers/BankTile.h"
#include "offers/BankView.h"
#include "offers/BarbershopTile.h"
#include "offers/BarbershopView.h"
#include "offers/BoutiqueTile.h"
#include "offers/BoutiqueView.h"
#include "offers/GymTile.h"
#include "offers/GymView.h"
#include "offers/SpinnerTile.h"
#include "offers/SpinnerView.h"
#include "offers/TrainWinTile.h"
#include "offers/TrainWinView.h"
#include "platform/Animator.h"
#include "platform/MathUtil.h"
#include "platform/Text.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using Result = Tile::ResultType;

// What a tile saw when it was asked to react.
struct Reactions {
  // Stays at 0 for a tile the figure merely walks over, which is how the tests tell passing a tile
  // from landing on it.
  int count = 0;
  std::string animation;  // the figure's animation state at the last reaction
};

// Replaces just the reaction and keeps the base class, so the board still recognises a double made
// from WinTile as a goal and one made from Tile as a plain tile.
template <class Base>
class RecordingTile : public Base {
 public:
  Task<Result> ReactTile(Character& character, CameraMain&) override {
    ++seen.count;
    // Notes the state at the moment of the call, because the animator may have moved on by the
    // time the test looks. The figure needs its animator set for this.
    seen.animation = character._animator->CurrentState();
    // Returns without waiting for anything, so a reaction adds no frames of its own and the frame
    // counts in the tests are those of the steps alone.
    co_return result;
  }
  Result result = Result::Null;
  Reactions seen;
};
using PlainDouble = RecordingTile<Tile>;
using GoalDouble = RecordingTile<WinTile>;

// The track differs from test to test, so there is no scene until a test calls Load(). The
// pointers below are null before that, and a further Load() points them at a new scene.
class TilesTest : public test::GameFixture {
 protected:
  // A track of `count` tiles along +z; the last one a goal tile when lastIsGoal.
  void Load(int count, bool lastIsGoal) {
    // Tests load several tracks in a row. The doubles of the scene before must go, or the indices
    // would no longer match the new track.
    tiles_.clear();
    // The recorded events are not part of the scene, so they are cleared by hand. Otherwise
    // Triggers() would also return the triggers of an earlier case.
    Trace::ClearRecorded();
    LoadCodeScene([&](Scene& s) {
      GameObject& figure = s.CreateObject("Figure");
      figure.transform().SetPosition({0, 0, -0.3f});
      character_ = &figure.AddComponent<Character>();
      auto& animator = figure.AddComponent<Animator>();
      animator._triggers = {"Idle", "Walk", "Win", "Kick", "Fall"};
      character_->_animator = &animator;
      Transform& far = s.CreateObject("Far", &figure.transform()).transform();
      far.SetLocalPosition({0, 6, -6});
      character_->_farCameraPosition = &far;
      character_->_cameraPosition = &s.CreateObject("Close", &figure.transform()).transform();

      GameObject& rig = s.CreateObject("CameraRig");
      auto& follower = rig.AddComponent<SmoothDampTransform>();
      camera_ = &rig.AddComponent<CameraMain>();
      camera_->_smoothDampTransform = &follower;

      GameObject& boardObject = s.CreateObject("Board");
      board_ = &boardObject.AddComponent<Tiles>();
      board_->_cameraMain = camera_;
      // Tiles are created in walking order, one unit apart along z, so index, track position and z
      // agree: tile 3 stands at z = 3. A count of 0 leaves a board without a track.
      for (int i = 0; i < count; ++i) {
        GameObject& go = s.CreateObject("Tile" + std::to_string(i), &boardObject.transform());
        go.transform().SetPosition({0, 0, static_cast<float>(i)});
        if (lastIsGoal && i == count - 1)
          tiles_.push_back(&go.AddComponent<GoalDouble>());
        else
          tiles_.push_back(&go.AddComponent<PlainDouble>());
      }
    });
  }

  // The two doubles have no recording base in common, so one cast is tried after the other. The
  // second cannot fail, since Load() puts no other type into tiles_.
  Reactions& Seen(int tile) {
    if (auto* goal = dynamic_cast<GoalDouble*>(tiles_[tile])) return goal->seen;
    return dynamic_cast<PlainDouble*>(tiles_[tile])->seen;
  }
  // Has to come after Load(), which makes new doubles that answer Result::Null.
  void SetResult(int tile, Result result) {
    if (auto* goal = dynamic_cast<GoalDouble*>(tiles_[tile]))
      goal->result = result;
    else
      dynamic_cast<PlainDouble*>(tiles_[tile])->result = result;
  }
  int TotalReactions() {
    int n = 0;
    for (std::size_t i = 0; i < tiles_.size(); ++i) n += Seen(static_cast<int>(i)).count;
    return n;
  }
  // Returns the triggers in the order they were set, repeats included. The animator's current
  // state shows just the last and would hide an extra trigger in between.
  std::vector<std::string> Triggers() const {
    std::vector<std::string> triggers;
    for (auto& e : TraceEvents("animator_trigger")) triggers.push_back(e["trigger"]);
    return triggers;
  }
  // Walks and steps frames until the walk is over.
  Result Walk(int steps) {
    Task<Result> walk = board_->MoveCharacter(*character_, steps);
    // A walk that takes no step is already over here. One that never ends fails this expectation.
    EXPECT_TRUE(RunUntil([&] { return walk.IsDone(); }));
    return walk.Result();
  }

  Character* character_ = nullptr;
  CameraMain* camera_ = nullptr;
  Tiles* board_ = nullptr;
  std::vector<Tile*> tiles_;
};

TEST_F(TilesTest, WalkStepsTileByTileWithATapAfterEachArrival) {
  Load(5, true);
  // Lose is not what a double answers by default, so finding it as the walk's result shows that
  // the reaction's own answer is passed on.
  SetResult(2, Result::Lose);
  Task<Result> walk = board_->MoveCharacter(*character_, 2);

  // One step is 0.4 s of real time: the figure arrives in the 24th frame at 60 a second, the
  // step ends with the next frame and the tap follows.
  const glm::vec3 onTile1 = tiles_[1]->transform().Position() - glm::vec3(0, 0, 0.3f);
  StepFrames(24);
  EXPECT_EQ(character_->transform().Position(), onTile1);
  EXPECT_EQ(HapticCount("light"), 0);
  StepFrames(1);
  EXPECT_EQ(HapticCount("light"), 1);
  // Tile 1 is merely passed: the figure has arrived there and the tap has come, but the tile is
  // not asked to react and the figure keeps walking.
  EXPECT_EQ(TotalReactions(), 0);
  EXPECT_EQ(character_->_animator->CurrentState(), "Walk");

  // The second step takes the same 24 + 1 frames, so the whole walk ends with frame 50. The tap,
  // the change to Idle and the reaction all fall into that last frame.
  StepFrames(24);
  EXPECT_FALSE(walk.IsDone());
  StepFrames(1);
  ASSERT_TRUE(walk.IsDone());
  EXPECT_EQ(HapticCount("light"), 2);
  EXPECT_EQ(walk.Result(), Result::Lose);
  EXPECT_EQ(board_->PlayerTile(), 2);
  EXPECT_EQ(Seen(2).count, 1);
  EXPECT_EQ(Seen(2).animation, "Idle");
  EXPECT_EQ(TotalReactions(), 1);
  // Walk is triggered once for the whole walk and not again at tile 1, where it would restart the
  // animation in mid-stride.
  EXPECT_EQ(Triggers(), (std::vector<std::string>{"Walk", "Idle"}));
}

TEST_F(TilesTest, TheLabelsOfATileGoOnceTheFigureHasWalkedPastIt) {
  Load(5, true);
  std::vector<WorldText*> labels;
  for (Tile* tile : tiles_) {
    // The labels are added after the board has collected its track, so they have to be found when
    // the figure walks on, not when the level loads.
    GameObject& label = scene().CreateObject("Label", &tile->transform());
    labels.push_back(&label.AddComponent<WorldText>());
  }
  auto shown = [&] {
    // Reads whether the label component is enabled, one entry per tile in track order, so the
    // lists below can be compared index by index.
    std::vector<bool> on;
    for (WorldText* label : labels) on.push_back(label->Enabled());
    return on;
  };
  EXPECT_EQ(Walk(2), Result::Null);
  // The tile stood on and those ahead keep theirs.
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true, true}));
  EXPECT_EQ(Walk(1), Result::Null);
  // Walking from tile 2 to tile 3 takes away the label of the tile just left, and those already
  // gone stay gone.
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true, true}));
}

TEST_F(TilesTest, WalksEndByTheEndOfTrackRule) {
  // One row per walk. The figure starts on tile 0, so a track of four tiles has three steps to
  // give, and a longer walk runs out of track.
  struct Case {
    const char* name;
    int tiles;
    bool lastIsGoal;
    std::vector<int> walks;  // earlier walks, then the one checked
    Result result;
    int reactingTile;  // -1: no tile reacts to the checked walk
    const char* animation;
    int playerTile;
    int taps;  // light taps of the checked walk
  };
  // A walk that ends on the track has its tile react in Idle and moves PlayerTile(). One that runs
  // out of track leaves PlayerTile() where the walk began: a goal at the end still reacts, in
  // Walk, while a plain end gives Win with no reaction. With {1, INT_MAX} the walk starts on tile
  // 1, where 1 + INT_MAX does not fit an int; two steps remain, hence two taps. A board without
  // tiles gives Win even for 0 steps.
  const Case cases[] = {
      {"lands exactly on the goal", 4, true, {3}, Result::Null, 3, "Idle", 3, 3},
      {"runs past the goal", 4, true, {5}, Result::Null, 3, "Walk", 0, 3},
      {"runs past a plain last tile", 4, false, {5}, Result::Win, -1, "Walk", 0, 3},
      {"lands on a plain last tile", 4, false, {3}, Result::Null, 3, "Idle", 3, 3},
      {"walks on from a plain last tile", 4, false, {3, 1}, Result::Win, -1, "Walk", 3, 0},
      {"walks on from the goal", 4, true, {3, 2}, Result::Null, 3, "Walk", 3, 0},
      {"walks nothing", 4, true, {1, 0}, Result::Null, 1, "Idle", 1, 0},
      {"walks a negative count like nothing", 4, true, {2, -3}, Result::Null, 2, "Idle", 2, 0},
      {"walks the most steps there are", 4, true, {1, INT_MAX}, Result::Null, 3, "Walk", 1, 2},
      {"stands on the goal of a one-tile track", 1, true, {1}, Result::Null, 0, "Walk", 0, 0},
      {"stands on a one-tile track", 1, false, {4}, Result::Win, -1, "Walk", 0, 0},
      {"stays on a one-tile track", 1, false, {0}, Result::Null, 0, "Idle", 0, 0},
      {"has no track", 0, false, {3}, Result::Win, -1, "Walk", 0, 0},
      {"has no track and walks nothing", 0, false, {0}, Result::Win, -1, "Walk", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.tiles, c.lastIsGoal);
    // Takes the walks before the last one, which is the walk under test. Writing w + 1 < size()
    // avoids subtracting from an unsigned size.
    for (std::size_t w = 0; w + 1 < c.walks.size(); ++w) Walk(c.walks[w]);
    // The counts are read after the earlier walks, so the differences below belong to the checked
    // walk alone. In {3, 2} the goal has already reacted once by now.
    const int tapsBefore = HapticCount("light");
    const int reactionsBefore = TotalReactions();

    const Result result = Walk(c.walks.back());

    EXPECT_EQ(result, c.result);
    // At most one tile may react to a walk. The sum over the whole track also catches a reaction
    // on a tile that was just passed.
    EXPECT_EQ(TotalReactions() - reactionsBefore, c.reactingTile < 0 ? 0 : 1);
    // -1 stands for no reaction and must not reach Seen(), which uses it as an index.
    if (c.reactingTile >= 0) {
      EXPECT_EQ(Seen(c.reactingTile).animation, c.animation);
    }
    // Checked even when no tile reacts: a walk that runs off a plain end has to leave the figure
    // in Walk, without a change to Idle.
    EXPECT_EQ(character_->_animator->CurrentState(), c.animation);
    EXPECT_EQ(board_->PlayerTile(), c.playerTile);
    EXPECT_EQ(HapticCount("light") - tapsBefore, c.taps);
  }
}

TEST_F(TilesTest, WalkWithoutAStepEndsWithoutAFrame) {
  Load(3, true);
  // Brings the figure to the last of three tiles, so the next walk has no step left to take.
  Walk(2);
  Task<Result> atEnd = board_->MoveCharacter(*character_, 1);
  // No frame is stepped between the call and this check, so the walk must have finished within the
  // call itself. The same holds for the walk of 0 steps below.
  EXPECT_TRUE(atEnd.IsDone());
  Task<Result> stay = board_->MoveCharacter(*character_, 0);
  EXPECT_TRUE(stay.IsDone());
}

// A ticket on tile 1 of six carries the figure on to tile 5, with or without a goal there. Both
// cases give Win, so the number of reactions on the last tile is what tells them apart.
TEST_F(TilesTest, TrainTicketWalksOnToTheEndWithATapPerTile) {
  struct Case {
    bool lastIsGoal;
    Result result;
    int goalReactions;
  };
  for (const Case& c : {Case{true, Result::Win, 1}, Case{false, Result::Win, 0}}) {
    SCOPED_TRACE(c.lastIsGoal);
    Load(6, c.lastIsGoal);
    SetResult(1, Result::TrainWin);
    // Matters just for the goal, whose reaction supplies the Win. A plain last tile is not asked,
    // and there the Win comes from the end of the track.
    SetResult(5, Result::Win);

    const Result result = Walk(1);

    // One step to the ticket tile, then tile by tile to the last one.
    EXPECT_EQ(result, c.result);
    // One tap for the step to tile 1 and four for tiles 2 to 5.
    EXPECT_EQ(HapticCount("light"), 5);
    EXPECT_EQ(Seen(1).count, 1);
    EXPECT_EQ(Seen(5).count, c.goalReactions);
    if (c.goalReactions) {
      EXPECT_EQ(Seen(5).animation, "Walk");
    }
    // The ticket tile and, where there is one, the goal: tiles 2 to 4 are passed on the ride
    // without reacting.
    EXPECT_EQ(TotalReactions(), 1 + c.goalReactions);
    // The figure stops in Idle for the ticket tile to react, then the ride triggers Walk again and
    // does not return to Idle at the end.
    EXPECT_EQ(Triggers(), (std::vector<std::string>{"Walk", "Idle", "Walk"}));
    EXPECT_EQ(character_->transform().Position(),
              tiles_[5]->transform().Position() - glm::vec3(0, 0, 0.3f));
    // The ride moves the figure but not the board's count: PlayerTile() stays at the ticket tile
    // although the figure stands on tile 5.
    EXPECT_EQ(board_->PlayerTile(), 1);
  }
}

// There is no track left to ride, so the ticket turns straight into a Win: two taps for the two
// steps and none after them.
TEST_F(TilesTest, TrainTicketOnTheLastTileEndsTheLevel) {
  Load(3, false);
  SetResult(2, Result::TrainWin);
  EXPECT_EQ(Walk(2), Result::Win);
  EXPECT_EQ(HapticCount("light"), 2);
}

TEST_F(TilesTest, WalkWithoutCameraRigFaults) {
  Load(3, true);
  // Taken away after loading, so the walk itself has to notice it. The fault must show in the
  // returned task at once, before any frame is stepped.
  board_->_cameraMain = nullptr;
  Task<Result> walk = board_->MoveCharacter(*character_, 1);
  ASSERT_TRUE(walk.IsDone());
  EXPECT_TRUE(walk.IsFaulted());
}

// These tests build their own scenes, since they are about what the board does with the hierarchy
// it finds when loaded.
class TilesSetUpTest : public test::GameFixture {};

TEST_F(TilesSetUpTest, CollectsActiveTilesDepthFirstAndFindsTheHudBesideTheMenu) {
  Tiles* board = nullptr;
  // Filled in the order the board should walk the hierarchy: a parent before its children and a
  // branch before its next sibling, here A, A1 and then the two on B.
  std::vector<TileBase*> expected;
  InGameView* hud = nullptr;
  LoadCodeScene([&](Scene& s) {
    // Another HUD elsewhere in the scene is not the one beside the menu.
    s.CreateObject("OtherHud").AddComponent<InGameView>();
    GameObject& ui = s.CreateObject("Ui");
    GameObject& menu = s.CreateObject("Menu", &ui.transform());
    menu.AddComponent<MenuView>();
    // Menu and HUD are both hidden, so the search has to take in inactive objects. The HUD also
    // sits inside a panel, so looking at the menu's direct siblings would not find it.
    menu.SetActive(false);
    GameObject& panel = s.CreateObject("Panel", &ui.transform());
    GameObject& hudObject = s.CreateObject("Hud", &panel.transform());
    hud = &hudObject.AddComponent<InGameView>();
    hudObject.SetActive(false);

    GameObject& boardObject = s.CreateObject("Board");
    board = &boardObject.AddComponent<Tiles>();
    GameObject& a = s.CreateObject("A", &boardObject.transform());
    expected.push_back(&a.AddComponent<Tile>());
    GameObject& a1 = s.CreateObject("A1", &a.transform());
    expected.push_back(&a1.AddComponent<Tile>());
    GameObject& hidden = s.CreateObject("Hidden", &boardObject.transform());
    hidden.AddComponent<Tile>();
    // This child is not switched off itself but hangs under a hidden object, so being active has
    // to be judged through the parents.
    s.CreateObject("HiddenChild", &hidden.transform()).AddComponent<Tile>();
    hidden.SetActive(false);
    // A group without a tile of its own must still be searched for the tiles below it.
    GameObject& group = s.CreateObject("Group", &boardObject.transform());
    GameObject& b = s.CreateObject("B", &group.transform());
    expected.push_back(&b.AddComponent<Tile>());
    // Two tiles on one object both count as steps of the track, in the order they were added.
    expected.push_back(&b.AddComponent<Tile>());
  });
  EXPECT_EQ(board->Track(), expected);
  EXPECT_EQ(board->_inGameView.Get(), hud);
}

// The menu is the landmark for finding the HUD. Without it the field stays empty even though the
// scene has a HUD, and the track is still collected.
TEST_F(TilesSetUpTest, SceneWithoutMenuLeavesTheHudEmpty) {
  Tiles* board = nullptr;
  LoadCodeScene([&](Scene& s) {
    s.CreateObject("Hud").AddComponent<InGameView>();
    board = &s.CreateObject("Board").AddComponent<Tiles>();
    s.CreateObject("Tile", &board->transform()).AddComponent<Tile>();
  });
  EXPECT_EQ(board->_inGameView.Get(), nullptr);
  EXPECT_EQ(board->Track().size(), 1u);
}

TEST_F(TilesSetUpTest, HandsEachTileKindItsDependency) {
  Tiles* board = nullptr;
  InGameView* hud = nullptr;
  CameraMain* camera = nullptr;
  BoutiqueView* boutique = nullptr;
  BarbershopView* barbershop = nullptr;
  BankView* bank = nullptr;
  GymView* gym = nullptr;
  TrainWinView* train = nullptr;
  SpinnerView* spinner = nullptr;
  MoneyTile* money = nullptr;
  PowerUpTile* powerUp = nullptr;
  BoutiqueTile* boutiqueTile = nullptr;
  BarbershopTile* barbershopTile = nullptr;
  BankTile* bankTile = nullptr;
  GymTile* gymTile = nullptr;
  TrainWinTile* trainTile = nullptr;
  SpinnerTile* spinnerTile = nullptr;
  DogTile* dog = nullptr;
  BanditTile* bandit = nullptr;
  PolicemenTile* policemen = nullptr;
  BankTile* hiddenBank = nullptr;
  LoadCodeScene([&](Scene& s) {
    GameObject& ui = s.CreateObject("Ui");
    s.CreateObject("Menu", &ui.transform()).AddComponent<MenuView>();
    GameObject& hudObject = s.CreateObject("Hud", &ui.transform());
    hud = &hudObject.AddComponent<InGameView>();
    hudObject.SetActive(false);
    // Dialogs are hidden before their view is added, so the board has to hand out views whose
    // objects are inactive.
    auto dialog = [&](const char* name) -> GameObject& {
      GameObject& go = s.CreateObject(name, &ui.transform());
      go.SetActive(false);
      return go;
    };
    boutique = &dialog("Boutique").AddComponent<BoutiqueView>();
    barbershop = &dialog("Barbershop").AddComponent<BarbershopView>();
    bank = &dialog("Bank").AddComponent<BankView>();
    gym = &dialog("Gym").AddComponent<GymView>();
    train = &dialog("Train").AddComponent<TrainWinView>();
    spinner = &dialog("Spinner").AddComponent<SpinnerView>();
    GameObject& rig = s.CreateObject("CameraRig");
    auto& follower = rig.AddComponent<SmoothDampTransform>();
    camera = &rig.AddComponent<CameraMain>();
    camera->_smoothDampTransform = &follower;

    GameObject& boardObject = s.CreateObject("Board");
    board = &boardObject.AddComponent<Tiles>();
    // The dialogs and the camera are given to the board directly. The HUD is not: the board has to
    // find it beside the menu before it can pass it on.
    board->_boutiqueView = boutique;
    board->_barbershopView = barbershop;
    board->_bankView = bank;
    board->_gymView = gym;
    board->_trainWinView = train;
    board->_spinnerView = spinner;
    board->_cameraMain = camera;
    auto tile = [&](const char* name) -> GameObject& {
      return s.CreateObject(name, &boardObject.transform());
    };
    money = &tile("Money").AddComponent<MoneyTile>();
    powerUp = &tile("PowerUp").AddComponent<PowerUpTile>();
    boutiqueTile = &tile("Boutique").AddComponent<BoutiqueTile>();
    barbershopTile = &tile("Barbershop").AddComponent<BarbershopTile>();
    bankTile = &tile("Bank").AddComponent<BankTile>();
    gymTile = &tile("Gym").AddComponent<GymTile>();
    trainTile = &tile("Train").AddComponent<TrainWinTile>();
    spinnerTile = &tile("Spinner").AddComponent<SpinnerTile>();
    dog = &tile("Dog").AddComponent<DogTile>();
    bandit = &tile("Bandit").AddComponent<BanditTile>();
    policemen = &tile("Policemen").AddComponent<PolicemenTile>();
    GameObject& hidden = tile("HiddenBank");
    hiddenBank = &hidden.AddComponent<BankTile>();
    hidden.SetActive(false);
  });
  // The eleven visible tiles, without HiddenBank.
  EXPECT_EQ(board->Track().size(), 11u);
  EXPECT_EQ(money->_inGameView.Get(), hud);
  EXPECT_EQ(powerUp->_inGameView.Get(), hud);
  EXPECT_EQ(boutiqueTile->_boutiqueView.Get(), boutique);
  EXPECT_EQ(barbershopTile->_barbershopView.Get(), barbershop);
  EXPECT_EQ(bankTile->_bankView.Get(), bank);
  EXPECT_EQ(gymTile->_gymView.Get(), gym);
  EXPECT_EQ(trainTile->_trainWinView.Get(), train);
  EXPECT_EQ(spinnerTile->_spinnerView.Get(), spinner);
  // The three fighter tiles get the transform of the camera rig, not the CameraMain component.
  EXPECT_EQ(dog->_cameraTransform.Get(), &camera->transform());
  EXPECT_EQ(bandit->_cameraTransform.Get(), &camera->transform());
  EXPECT_EQ(policemen->_cameraTransform.Get(), &camera->transform());
  // Tiles on hidden objects are no part of the track and get nothing.
  EXPECT_EQ(hiddenBank->_bankView.Get(), nullptr);
}

// The tiles start scattered, turned and partly nested under a moved and rotated board, so a result
// that merely kept old offsets would show.
TEST_F(TilesSetUpTest, ReorderTilesLaysTheTrackStraightAlongZ) {
  Tiles* board = nullptr;
  std::vector<TileBase*> tiles;
  Tile* hiddenTile = nullptr;
  LoadCodeScene([&](Scene& s) {
    GameObject& boardObject = s.CreateObject("Board");
    boardObject.transform().SetPosition({5, 1, -2});
    boardObject.transform().SetRotation(math::Euler({0, 30, 0}));
    board = &boardObject.AddComponent<Tiles>();
    GameObject& a = s.CreateObject("A", &boardObject.transform());
    a.transform().SetLocalPosition({3, 0, 7});
    a.transform().SetLocalRotation(math::Euler({10, 45, 0}));
    tiles.push_back(&a.AddComponent<Tile>());
    // A1 hangs under A and moves whenever A does, so its place has to hold after its parent has
    // been laid as well.
    GameObject& a1 = s.CreateObject("A1", &a.transform());
    a1.transform().SetLocalPosition({-1, 2, 0});
    a1.transform().SetLocalRotation(math::Euler({0, 0, 90}));
    tiles.push_back(&a1.AddComponent<Tile>());
    GameObject& hidden = s.CreateObject("Hidden", &boardObject.transform());
    hidden.transform().SetLocalPosition({9, 9, 9});
    hiddenTile = &hidden.AddComponent<Tile>();
    hidden.SetActive(false);
    GameObject& b = s.CreateObject("B", &boardObject.transform());
    b.transform().SetLocalPosition({0, 0, -4});
    tiles.push_back(&b.AddComponent<Tile>());
  });

  board->ReorderTiles();

  // Laying out the track must not change its order: the tiles are placed by their index, not
  // sorted by where they stood.
  EXPECT_EQ(board->Track(), tiles);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    SCOPED_TRACE(i);
    // The row starts at the board's position and runs along the world's z, ignoring the board's
    // turn of 30 degrees: the three tiles land at (5, 1, -2), (5, 1, -1) and (5, 1, 0).
    const glm::vec3 expected = glm::vec3(5, 1, -2) + glm::vec3(0, 0, static_cast<float>(i));
    EXPECT_LT(glm::length(tiles[i]->transform().Position() - expected), 1e-5f);
    // Local rotation is what gets reset, so the tiles still take on the turn of the board above
    // them.
    EXPECT_EQ(tiles[i]->transform().LocalRotation(), glm::quat(1, 0, 0, 0));
  }
  // A hidden tile is no part of the track and keeps the place it was given.
  EXPECT_EQ(hiddenTile->transform().LocalPosition(), glm::vec3(9, 9, 9));
}

// Fighters on tiles in a row would stand one behind the other as the camera behind sees them:
// every second one of a run steps further out from the track; a lone fighter, or the first one
// after a plain tile, keeps its place.
class TilesSpreadTest : public test::GameFixture {};

TEST_F(TilesSpreadTest, EverySecondFighterOfARunStepsOutFromTheTrack) {
  struct Expected {
    int tile;
    bool steppedOut;
  };
  // Tiles 1 to 3 form one run, in which the second steps out and the third is back in place. Tile
  // 4 has no figure and breaks the run, so the count starts afresh at tile 5.
  const Expected cases[] = {{1, false}, {2, true}, {3, false}, {5, false}};
  LoadLevels("tests/levels/fighters_row", 1);
  Tiles* board = scene().FindObjectOfType<Tiles>();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->Track().size(), 7u);
  EXPECT_EQ(board->Track()[0]->StandingFigure(), nullptr);
  EXPECT_EQ(board->Track()[4]->StandingFigure(), nullptr);
  // Where each kind's prefab puts its figure.
  auto prefabX = [](const TileBase& tile) {
    if (dynamic_cast<const BanditTile*>(&tile)) return 0.55f;
    if (dynamic_cast<const DogTile*>(&tile)) return 0.55f;
    return 0.58f;
  };
  float lastOut = 0;
  for (const Expected& c : cases) {
    TileBase& tile = *board->Track()[static_cast<std::size_t>(c.tile)];
    const Transform* figure = tile.StandingFigure();
    ASSERT_NE(figure, nullptr) << c.tile;
    // The distance from the prefab's own place, positive away from the track. A bandit placed at
    // 0.55 therefore has to stand beyond 0.85 to count as stepped out.
    const float out = figure->LocalPosition().x - prefabX(tile);
    if (c.steppedOut) {
      EXPECT_GT(out, 0.3f) << "tile " << c.tile;
      lastOut = out;
    } else {
      EXPECT_NEAR(out, 0, 1e-5f) << "tile " << c.tile;
    }
  }
  // Still 0 if no case was checked as stepped out, so the test cannot pass on figures that kept
  // their places alone.
  EXPECT_GT(lastOut, 0);
}

}  // namespace
}  // namespace dt
