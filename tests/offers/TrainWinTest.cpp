// The train ticket: bought with at least its price it yields TrainWin, declined it yields Null.
#include <string>

#include "board/Tiles.h"
#include "encounters/EncounterWorld.h"
#include "encounters/WinTile.h"
#include "offers/NotEnoughCoins.h"
#include "offers/TrainWinTile.h"
#include "offers/TrainWinView.h"
#include "platform/ParticleSystem.h"

namespace dt {
namespace {

// Plays the ticket tile on a short five-tile track and checks what buying the ticket or closing
// its dialog leads to. Build makes the scene, runs one frame and starts the encounter with the
// given money; a test then either calls ReactTile on the tile directly or lets the board move the
// character onto it. The returned task stays pending while the dialog waits for a click, so a test
// reacts or moves first, clicks next, and only then reads the result, the money and the dialog's
// state.
class TrainWinTest : public test::GameFixture {
 protected:
  void Build(int money) {
    // The case loop calls Build once per case, so the world starts afresh here and the four
    // pointers are all set again below. Pointers taken before a Build belong to the earlier scene.
    world_ = test::EncounterWorld();
    LoadCodeScene([&](Scene& s) {
      world_.Build(s);
      GameObject& ui = test::AddCanvas(s, "Ui");
      GameObject& dialog = s.CreateObject("TicketDialog", &ui.transform());
      // Starts hidden, so ActiveSelf turning true shows that the tile opened the dialog; the board
      // tests wait for just that.
      dialog.SetActive(false);
      view_ = &dialog.AddComponent<TrainWinView>();
      view_->_trainPriceText = &test::AddText(s, "Price", dialog.transform());
      view_->_close = &test::AddButton(s, "Close", dialog.transform(), {600, 1000});
      view_->_claim = &test::AddButton(s, "Buy", dialog.transform(), {360, 400});
      // A short track: start, ticket, two plain tiles and the goal.
      GameObject& board = s.CreateObject("Board");
      board_ = &board.AddComponent<Tiles>();
      board_->_trainWinView = view_;
      board_->_cameraMain = world_.cameraMain;
      // The order of creation is the order of the track: Start is tile 0 and Ticket tile 1, so a
      // move of one step stops on the ticket.
      s.CreateObject("Start", &board.transform()).AddComponent<Tile>();
      tile_ = &s.CreateObject("Ticket", &board.transform()).AddComponent<TrainWinTile>();
      s.CreateObject("Plain1", &board.transform()).AddComponent<Tile>();
      s.CreateObject("Plain2", &board.transform()).AddComponent<Tile>();
      GameObject& goal = s.CreateObject("Goal", &board.transform());
      goal_ = &goal.AddComponent<WinTile>();
      GameObject& party = s.CreateObject("Party", &goal.transform());
      party.SetActive(false);
      goal_->_particleSystem = &party.AddComponent<ParticleSystem>();
    });
    StepFrames(1);
    world_.Start(money, 1);
  }

  test::EncounterWorld world_;
  TrainWinView* view_ = nullptr;
  TrainWinTile* tile_ = nullptr;
  Tiles* board_ = nullptr;
  WinTile* goal_ = nullptr;
};

TEST_F(TrainWinTest, ATicketBoughtWithEnoughMoneyYieldsTrainWinAndClosingYieldsNull) {
  struct Case {
    int money, cost;
    bool buys;
  };
  // The first two cases sit on either side of the limit: 4 coins buy a ticket of 4 and leave 0,
  // while 3 coins are refused and stay 3.
  const Case cases[] = {{4, 4, true}, {3, 4, false}, {9, 1, true}, {0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.money << " money, ticket " << c.cost);
    Build(c.money);
    tile_->_ticketCost = c.cost;
    Task<Tile::ResultType> reaction = tile_->ReactTile(*world_.character, *world_.cameraMain);
    EXPECT_TRUE(world_.CameraNear());
    EXPECT_EQ(view_->_trainPriceText->GetText(), "-" + std::to_string(c.cost));
    // A ticket beyond the wallet greys BUY, and a tap on it tells why, as the look shops do.
    EXPECT_EQ(view_->_claim->LooksUnavailable(), !c.buys);
    EXPECT_EQ(view_->_claim->RefusalHint(), kNotEnoughCoins);
    Click(*view_->_claim);
    EXPECT_EQ(view_->_claim->RefusedAt() >= 0, !c.buys);
    if (!c.buys) {
      // A second tap after the refusal must change nothing either: the task is still pending, the
      // dialog open and the money whole until Close is clicked.
      Click(*view_->_claim);
      EXPECT_FALSE(reaction.IsDone());
      EXPECT_TRUE(view_->gameObject().ActiveSelf());
      EXPECT_EQ(world_.character->Money(), c.money);
      Click(*view_->_close);
    }
    ASSERT_TRUE(reaction.IsDone());
    EXPECT_EQ(reaction.Result(), c.buys ? Tile::ResultType::TrainWin : Tile::ResultType::Null);
    EXPECT_EQ(world_.character->Money(), c.buys ? c.money - c.cost : c.money);
    EXPECT_TRUE(world_.CameraFar());
    EXPECT_FALSE(view_->gameObject().ActiveSelf());
    // A listener left behind would answer clicks the next time the dialog is shown, for a reaction
    // that has already ended.
    EXPECT_EQ(view_->_close->ListenerCount(), 0u);
    EXPECT_EQ(view_->_claim->ListenerCount(), 0u);
  }
}

TEST_F(TrainWinTest, TheDefaultTicketCostsOne) {
  Build(1);
  Task<Tile::ResultType> reaction = tile_->ReactTile(*world_.character, *world_.cameraMain);
  EXPECT_EQ(view_->_trainPriceText->GetText(), "-1");
  Click(*view_->_claim);
  ASSERT_TRUE(reaction.IsDone());
  EXPECT_EQ(reaction.Result(), Tile::ResultType::TrainWin);
  EXPECT_EQ(world_.character->Money(), 0);
}

TEST_F(TrainWinTest, ABoughtTicketTakesTheCharacterOnToTheGoalWhereTheLevelIsWon) {
  Build(2);
  board_->ReorderTiles();
  // This one task covers the step, the dialog and the ride to the goal, so it ends with Win; the
  // tile's own TrainWin does not come out of it.
  Task<Tile::ResultType> turn = board_->MoveCharacter(*world_.character, 1);
  ASSERT_TRUE(RunUntil([&] { return view_->gameObject().ActiveSelf(); }, 2.0));
  EXPECT_EQ(board_->PlayerTile(), 1);
  Click(*view_->_claim);
  EXPECT_EQ(world_.character->Money(), 1);
  ASSERT_TRUE(RunUntil([&] { return turn.IsDone(); }, 10.0));
  EXPECT_EQ(turn.Result(), Tile::ResultType::Win);
  EXPECT_TRUE(goal_->_particleSystem->gameObject().ActiveSelf());
  EXPECT_EQ(world_.characterAnimator->CurrentState(), "Win");
}

TEST_F(TrainWinTest, ADeclinedTicketLeavesTheCharacterWhereItStopped) {
  Build(0);
  Task<Tile::ResultType> turn = board_->MoveCharacter(*world_.character, 1);
  ASSERT_TRUE(RunUntil([&] { return view_->gameObject().ActiveSelf(); }, 2.0));
  Click(*view_->_claim);  // no money: ignored
  Click(*view_->_close);
  ASSERT_TRUE(turn.IsDone());
  EXPECT_EQ(turn.Result(), Tile::ResultType::Null);
  EXPECT_EQ(board_->PlayerTile(), 1);
  EXPECT_FALSE(goal_->_particleSystem->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace dt
