// Each sandbox level (tests/levels/<kind>) built from the real prefabs: the character walks one
// tile onto the kind, the player does what the kind asks through the real dialogs and meter,
// and the turn ends with the kind's result.
#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/SmoothDampTransform.h"
#include "board/Tiles.h"
#include "dice/InGameView.h"
#include "encounters/EncounterWorld.h"
#include "encounters/MoneyTile.h"
#include "encounters/PowerUpTile.h"
#include "encounters/TapToTime.h"
#include "encounters/TrainKillerTile.h"
#include "encounters/TreeKillerTile.h"
#include "flow/MenuView.h"
#include "offers/BankView.h"
#include "offers/BarbershopView.h"
#include "offers/BoutiqueView.h"
#include "offers/GymView.h"
#include "offers/SpinnerTile.h"
#include "offers/SpinnerView.h"
#include "offers/TrainWinView.h"
#include "platform/Camera.h"
#include "render/ProceduralMotion.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

class SandboxLevelsTest : public test::GameFixture {
 public:
  // Loads the sandbox's level scene and binds the HUD as the level loop would. The start menu
  // is removed, so the loop waits for it for good and the test plays the turn itself.
  void Load(const std::string& kind, int money, int power) {
    LoadLevels("tests/levels/" + kind, 1);
    scene().Destroy(scene().FindObjectOfType<MenuView>(true)->gameObject());
    board_ = scene().FindObjectOfType<Tiles>();
    character_ = scene().FindObjectOfType<Character>();
    scene().FindObjectOfType<InGameView>(true)->Initalize(*character_);
    character_->SetTotalPower(power);
    character_->SetMoney(money);
    StepFrames(1);
  }

  template <class T>
  T& Find() {
    return *scene().FindObjectOfType<T>(true);
  }
  TileBase& Stop() { return *board_->Track()[1]; }
  bool Shown(const Component& c) const { return c.gameObject().ActiveInHierarchy(); }

  // Waits for the meter and taps in the middle of its first half-swing (strength 1).
  void TapTheMeterInTheMiddle() {
    TapToTime& meter = Find<TapToTime>();
    ASSERT_TRUE(RunUntil([&] { return Shown(meter); }, 3.0));
    StepFrames(29);
    TapAt({20, 640});
  }
  // Waits for a dialog and clicks one of its buttons through the pointer.
  void ClickWhenShown(const Component& dialog, Button& button) {
    ASSERT_TRUE(RunUntil([&] { return Shown(dialog); }, 3.0));
    StepFrames(1);  // rows and labels in place
    Click(button);
  }

  // Waits for a shop's rows and buys the first one through the pointer.
  void BuyTheFirstRowWhenShown(LookShopView& shop) {
    ASSERT_TRUE(RunUntil([&] { return Shown(shop) && !shop.ProductElements().empty(); }, 3.0));
    Click(*shop.ProductElements().front()->_buyButton);
  }

  bool Logged(const std::string& line) const { return log_.Contains(line); }

  Tiles* board_ = nullptr;
  Character* character_ = nullptr;
};

struct SandboxCase {
  std::string kind;
  int money, power;
  std::function<void(SandboxLevelsTest&)> play;
  Tile::ResultType result;
  std::function<void(SandboxLevelsTest&)> check;
};

TEST_F(SandboxLevelsTest, EachKindPlaysThroughItsPrefabs) {
  using R = Tile::ResultType;
  auto nothing = [](SandboxLevelsTest&) {};
  auto meter = [](SandboxLevelsTest& t) { t.TapTheMeterInTheMiddle(); };
  auto logged = [](std::string line) {
    return [line](SandboxLevelsTest& t) { EXPECT_TRUE(t.Logged(line)) << line; };
  };
  const SandboxCase cases[] = {
      {"money", 10, 1, nothing, R::Null,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         EXPECT_EQ(c.character_->Money(), 10 + static_cast<MoneyTile&>(c.Stop())._value);
       }},
      {"power_up", 0, 5, nothing, R::Null,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         EXPECT_EQ(c.character_->TotalPower(), 5 + static_cast<PowerUpTile&>(c.Stop())._value);
       }},
      {"bandit", 0, 5, meter, R::Null,
       logged("tap to time result 1 . damage 5 . heals 3 . result Null")},
      {"dog", 0, 3, meter, R::Null,
       logged("tap to time result 1 . damage 3 . heals 3 . result Null")},
      {"policemen", 5, 1, meter, R::Null,
       logged("tap to time result 1 . damage 1 . heals 50 . result Null . player money 2")},
      {"train_killer", 0, 1, nothing, R::Lose,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         EXPECT_TRUE(static_cast<TrainKillerTile&>(c.Stop())._trainView->IsMoving());
       }},
      {"tree_killer", 0, 1, nothing, R::Lose,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         EXPECT_FALSE(static_cast<TreeKillerTile&>(c.Stop())._branchRigitbody->IsKinematic());
       }},
      {"win", 0, 1, nothing, R::Win, nothing},
      {"bank", 0, 1,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         c.ClickWhenShown(c.Find<BankView>(), *c.Find<BankView>()._claim);
       },
       R::Null,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         EXPECT_GE(c.character_->Money(), 4);
         EXPECT_LE(c.character_->Money(), 6);
       }},
      {"gym", 2, 1,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         c.ClickWhenShown(c.Find<GymView>(), *c.Find<GymView>()._claim);
       },
       R::Null,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         EXPECT_EQ(c.character_->Money(), 0);
         EXPECT_EQ(c.character_->TotalPower(), 4);
       }},
      {"spinner", 0, 0,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         c.ClickWhenShown(c.Find<SpinnerView>(), *c.Find<SpinnerView>()._claimButton);
       },
       R::Null,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         // One prize of the default table: power 4 or 5, or money 2 or 1.
         EXPECT_GT(c.character_->Money() + c.character_->TotalPower(), 0);
         EXPECT_FALSE(static_cast<SpinnerTile&>(c.Stop())._gift->ActiveSelf());
       }},
      {"train_win", 2, 1,
       [](SandboxLevelsTest& t) {
         auto& c = t;
         c.ClickWhenShown(c.Find<TrainWinView>(), *c.Find<TrainWinView>()._claim);
       },
       R::Win, nothing},
  };
  for (const SandboxCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Load(c.kind, c.money, c.power);
    log_.Clear();
    Task<Tile::ResultType> turn = board_->MoveCharacter(*character_, 1);
    c.play(*this);
    ASSERT_TRUE(RunUntil([&] { return turn.IsDone(); }, 15.0));
    EXPECT_EQ(turn.Result(), c.result);
    c.check(*this);
    // The prefabs fit the code: no missing trigger, reference or fault on the way.
    for (const std::string& line : log_.Lines()) {
      EXPECT_EQ(line.rfind("Warning", 0), std::string::npos) << line;
      EXPECT_EQ(line.rfind("Unhandled", 0), std::string::npos) << line;
    }
  }
}

// The hazards watch from the character's close view, from the first frame of the reaction until
// its last second is over; the camera is there well before the blow, the train runs through that
// view and reaches the figure as the blow lands, and the view goes back to the far one at the end.
TEST_F(SandboxLevelsTest, TheHazardsWatchFromTheCharactersCloseViewWhereTheTrainStrikes) {
  for (const char* kind : {"train_killer", "tree_killer"}) {
    SCOPED_TRACE(kind);
    Load(kind, 0, 1);
    const SmoothDampTransform& rig = *Find<CameraMain>()._smoothDampTransform;
    const Transform& camera = rig.transform();
    const Transform& nearPoint = character_->CameraPosition();
    auto aimsNear = [&] {
      return glm::distance(rig.TargetPosition(), nearPoint.Position()) < 1e-4f;
    };
    Task<Tile::ResultType> turn = board_->MoveCharacter(*character_, 1);
    ASSERT_TRUE(RunUntil(aimsNear, 3.0)) << "the reaction aims at the character's close view";
    TrainView* train = std::string(kind) == "train_killer"
                           ? static_cast<TrainKillerTile&>(Stop())._trainView.Get()
                           : nullptr;
    const glm::vec3 figure = character_->transform().Position();
    // The train's front: its model reaches this far ahead of its origin.
    auto front = [&] {
      return train->transform().Position() + train->transform().Forward() * 1.4f;
    };
    auto onScreen = [&](glm::vec3 world) {
      const glm::vec3 p = Camera::Main()->WorldToScreenPoint(world);
      return p.z > 0 && p.x > 0 && p.x < 720 && p.y > 0 && p.y < 1280;
    };
    const float impact = 0.3f + kImpactSeconds;  // the train sets off at 0.3 s
    float lastGap = 1e9f, closestFront = 1e9f;
    for (int frame = 0; frame < 78; ++frame) {  // up to 1.3 s
      const float t = static_cast<float>(frame) / 60.0f;
      ASSERT_TRUE(aimsNear()) << "at " << t << " s";
      // The glide only ever closes in: no whip past the close view and back.
      const float gap = glm::distance(camera.Position(), nearPoint.Position());
      EXPECT_LE(gap, lastGap + 1e-4f) << "at " << t << " s";
      lastGap = gap;
      if (t >= impact - 1.0f / 60) EXPECT_LT(gap, 0.7f) << "all but there when the blow lands";
      if (t >= 0.8f) EXPECT_LT(gap, 0.25f) << "at the close view at " << t << " s";
      if (train) {
        // The figure in the train's frame: how far its front still is, and how far aside.
        const glm::vec3 f = front(), toFigure = figure - f;
        const float ahead = glm::dot(toFigure, train->transform().Forward());
        const float aside = std::abs(glm::dot(toFigure, train->transform().Right()));
        EXPECT_GT(aside, 0.4f) << "the train runs past the figure, never through it";
        if (t < impact - 0.1f) EXPECT_GT(ahead, 0.8f) << "the train is not there yet at " << t;
        if (std::abs(t - impact) < 1.5f / 60.0f)
          closestFront = std::min(closestFront, std::abs(ahead));
        if (std::abs(t - impact) < 1.5f / 60.0f)
          EXPECT_LT(aside, 0.65f) << "close enough to strike";
        // Once the camera is most of the way there, the coming train is in its picture.
        if (gap < 1.0f && t <= impact) EXPECT_TRUE(onScreen(f)) << "train seen at " << t << " s";
      }
      StepFrames(1);
    }
    if (train) EXPECT_LT(closestFront, 0.35f) << "the train reaches the figure as the blow lands";
    StepFrames(2);
    EXPECT_EQ(rig.TargetPosition(), character_->FarCameraPosition().Position());
    ASSERT_TRUE(RunUntil([&] { return turn.IsDone(); }, 3.0));
    EXPECT_EQ(turn.Result(), Tile::ResultType::Lose);
  }
}

TEST_F(SandboxLevelsTest, TheShopsSellARowPressedOnScreen) {
  for (bool hair : {true, false}) {
    SCOPED_TRACE(hair ? "barbershop" : "boutique");
    Load(hair ? "barbershop" : "boutique", 100, 0);
    LookShopView& shop = hair ? static_cast<LookShopView&>(Find<BarbershopView>())
                              : static_cast<LookShopView&>(Find<BoutiqueView>());
    Task<Tile::ResultType> turn = board_->MoveCharacter(*character_, 1);
    ASSERT_TRUE(RunUntil([&] { return Shown(shop); }, 3.0));
    StepFrames(1);  // the rows are laid out one below the other
    ASSERT_EQ(shop.ProductElements().size(), 3u);
    // The lowest row: the rows must not lie on top of one another for this press to reach it.
    ProductElement& row = *shop.ProductElements().back();
    CharacterViewElement& look = *row._characterViewElement;
    Click(*row._buyButton);
    EXPECT_EQ(character_->Money(), 100 - look.Price());
    EXPECT_EQ(character_->TotalPower(), look.AdditionalPower());
    ASSERT_TRUE(RunUntil([&] { return turn.IsDone(); }, 3.0));
    EXPECT_EQ(turn.Result(), Tile::ResultType::Null);
    const CharacterView& view = character_->GetCharacterView();
    const auto& worn = hair ? view._hairViews[view.SelectedHairIndex()]
                            : view._bodyViews[view.SelectedBodyIndex()];
    EXPECT_EQ(worn.Get(), &look);
  }
}

// Money paid on a tile (a fine, a price) sends coins from the HUD's money counter to the payee,
// which already shows what is left as they set off; a prize that costs nothing sends none.
TEST_F(SandboxLevelsTest, FinesAndPricesSendCoinsFromTheCounterToThePayee) {
  struct Case {
    const char* kind;
    int money;
    std::function<void(SandboxLevelsTest&)> pay;
    bool coins;
  };
  auto meter = [](SandboxLevelsTest& t) { t.TapTheMeterInTheMiddle(); };
  auto gym = [](SandboxLevelsTest& t) {
    t.ClickWhenShown(t.Find<GymView>(), *t.Find<GymView>()._claim);
  };
  auto bank = [](SandboxLevelsTest& t) {
    t.ClickWhenShown(t.Find<BankView>(), *t.Find<BankView>()._claim);
  };
  auto hair = [](SandboxLevelsTest& t) { t.BuyTheFirstRowWhenShown(t.Find<BarbershopView>()); };
  auto outfit = [](SandboxLevelsTest& t) { t.BuyTheFirstRowWhenShown(t.Find<BoutiqueView>()); };
  const Case cases[] = {
      {"policemen", 5, meter, true},   {"gym", 2, gym, true},    {"barbershop", 100, hair, true},
      {"boutique", 100, outfit, true}, {"bank", 0, bank, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Load(c.kind, c.money, 1);
    InGameView& hud = Find<InGameView>();
    Task<Tile::ResultType> turn = board_->MoveCharacter(*character_, 1);
    c.pay(*this);
    bool sawCoins = false;
    ASSERT_TRUE(RunUntil(
        [&] {
          if (hud.PaymentsFlying() > 0 && !sawCoins) {
            sawCoins = true;
            EXPECT_LT(character_->Money(), c.money) << "money was paid";
            EXPECT_EQ(hud._moneyText->GetText(), std::to_string(character_->Money()));
          }
          return turn.IsDone() && hud.PaymentsFlying() == 0;
        },
        15.0));
    EXPECT_EQ(sawCoins, c.coins);
    EXPECT_EQ(test::CountObjectsNamed(scene(), InGameView::kPaidCoinName), 0) << "all gone";
  }
}

}  // namespace
}  // namespace dt
