// The barbershop and the boutique: rows made for each opening from the template, a purchase
// with at least the price (money, power, the worn look, one power icon), taps ignored without
// enough money, the looks tried on while the shop is open, and the close camera held for a
// second after the visit.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "encounters/EncounterWorld.h"
#include "offers/BarbershopTile.h"
#include "offers/BarbershopView.h"
#include "offers/BoutiqueTile.h"
#include "offers/BoutiqueView.h"
#include "offers/ProductElement.h"
#include "platform/Image.h"

namespace dt {
namespace {

// Look 0 of each kind is worn; the others are on offer as (price, added power).
const std::vector<std::pair<int, int>> kLooks = {{0, 0}, {5, 2}, {3, 1}, {0, 4}};

class LookShopTest : public test::GameFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool Hair() const { return GetParam(); }

  void Build(int money, const std::vector<std::pair<int, int>>& looks = kLooks) {
    world_ = test::EncounterWorld();
    LoadCodeScene([&](Scene& s) {
      world_.Build(s, Hair() ? looks : kLooks, Hair() ? kLooks : looks);
      GameObject& ui = test::AddCanvas(s, "Ui");
      GameObject& dialog = s.CreateObject("ShopDialog", &ui.transform());
      dialog.SetActive(false);
      if (Hair()) {
        auto& view = dialog.AddComponent<BarbershopView>();
        auto& tile = s.CreateObject("Barbershop").AddComponent<BarbershopTile>();
        tile.Initialize(view);
        view_ = &view;
        tile_ = &tile;
      } else {
        auto& view = dialog.AddComponent<BoutiqueView>();
        auto& tile = s.CreateObject("Boutique").AddComponent<BoutiqueTile>();
        tile.Initialize(view);
        view_ = &view;
        tile_ = &tile;
      }
      content_ = &s.CreateObject("Content", &dialog.transform()).transform();
      view_->_content = content_;
      view_->_closeButton = &test::AddButton(s, "Close", dialog.transform(), {600, 1100});
      view_->_inGameView = world_.hud;

      GameObject& row = s.CreateObject("Row", &ui.transform());
      row.SetActive(false);
      auto& product = test::AddRegistered<ProductElement>(row, "ProductElement");
      auto child = [&](const char* name) -> GameObject& {
        return s.CreateObject(name, &row.transform());
      };
      product._price = &test::AddRegistered<Text>(child("Price"), "Text");
      product._icon = &test::AddRegistered<Image>(child("Icon"), "Image");
      product._buyButton = &test::AddRegistered<Button>(child("Buy"), "Button");
      product._powerUpValue = &test::AddRegistered<Text>(child("Power"), "Text");
      view_->_productElementTemplate = &product;
    });
    StepFrames(1);
    world_.Start(money, 10);
  }

  const std::vector<CharacterViewElement*>& Looks() const {
    return Hair() ? world_.hairs : world_.bodies;
  }
  int WornIndex() const {
    const CharacterView& view = world_.character->GetCharacterView();
    return Hair() ? view.SelectedHairIndex() : view.SelectedBodyIndex();
  }
  Task<Tile::ResultType> Visit() { return tile_->ReactTile(*world_.character, *world_.cameraMain); }
  // The row that sells the look at this index of the character's list.
  ProductElement* RowFor(int look) const {
    for (ProductElement* row : view_->ProductElements())
      if (row->_characterViewElement.Get() == Looks()[look]) return row;
    return nullptr;
  }
  // Rows still under the content (the destroyed ones leave at the end of their frame).
  int RowsShown() const { return static_cast<int>(content_->Children().size()); }

  // After the visit's last tap: a second of close camera, then the far camera and Null.
  void ExpectVisitEnds(Task<Tile::ResultType>& reaction) {
    EXPECT_FALSE(view_->gameObject().ActiveSelf());
    EXPECT_EQ(view_->_closeButton->ListenerCount(), 0u);
    StepFrames(57);
    EXPECT_FALSE(reaction.IsDone());
    EXPECT_TRUE(world_.CameraNear());
    StepFrames(5);
    ASSERT_TRUE(reaction.IsDone());
    EXPECT_EQ(reaction.Result(), Tile::ResultType::Null);
    EXPECT_TRUE(world_.CameraFar());
    EXPECT_EQ(RowsShown(), 0);
  }

  test::EncounterWorld world_;
  LookShopView* view_ = nullptr;
  Tile* tile_ = nullptr;
  Transform* content_ = nullptr;
};

TEST_P(LookShopTest, ListsTheLooksNotWornAsRowsMadeFromTheTemplate) {
  Build(0);
  Task<Tile::ResultType> reaction = Visit();
  EXPECT_TRUE(world_.CameraNear());
  EXPECT_TRUE(view_->gameObject().ActiveSelf());
  ASSERT_EQ(view_->ProductElements().size(), 3u);
  EXPECT_EQ(RowsShown(), 3);
  std::set<int> offered;
  for (int look = 1; look <= 3; ++look) {
    ProductElement* row = RowFor(look);
    ASSERT_NE(row, nullptr) << "look " << look;
    offered.insert(look);
    EXPECT_TRUE(row->gameObject().ActiveInHierarchy());
    EXPECT_EQ(row->transform().Parent(), content_);
    EXPECT_EQ(row->_price->GetText(), std::to_string(kLooks[look].first));
    EXPECT_EQ(row->_powerUpValue->GetText(), "+" + std::to_string(kLooks[look].second));
    EXPECT_EQ(row->_icon->GetSprite(), Looks()[look]->Icon());
  }
  // The template itself is never filled in or shown.
  const ProductElement& original = *view_->_productElementTemplate;
  EXPECT_FALSE(original.gameObject().ActiveSelf());
  EXPECT_EQ(original._price->GetText(), "");
  EXPECT_EQ(original._buyButton->ListenerCount(), 0u);

  Click(*view_->_closeButton);
  ExpectVisitEnds(reaction);
  EXPECT_EQ(world_.character->Money(), 0);
  EXPECT_EQ(WornIndex(), 0);
}

TEST_P(LookShopTest, BuysWithAtLeastThePriceAndIgnoresTapsOtherwise) {
  struct Case {
    const char* name;
    int money;
    std::vector<int> taps;  // looks whose rows are tapped, in order
    int bought;             // -1: nothing bought, the shop is closed
  };
  const Case cases[] = {
      {"exactly the price", 5, {1}, 1},
      {"nothing affordable", 2, {1, 2, 1}, -1},
      {"a free look beside dear ones", 2, {1, 2, 3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.money);
    Task<Tile::ResultType> reaction = Visit();
    for (int look : c.taps) {
      ProductElement* row = RowFor(look);
      ASSERT_NE(row, nullptr);
      // A row too dear looks unavailable, and a tap on it shakes it (and buys nothing).
      const bool dear = c.money < kLooks[look].first;
      EXPECT_EQ(row->_buyButton->LooksUnavailable(), dear);
      row->_buyButton->Click();
      EXPECT_EQ(row->_buyButton->RefusedAt() >= 0, dear);
      if (look != c.bought) {
        EXPECT_TRUE(view_->gameObject().ActiveSelf());
        EXPECT_EQ(view_->ProductElements().size(), 3u);
      }
    }
    if (c.bought < 0) Click(*view_->_closeButton);
    const int price = c.bought < 0 ? 0 : kLooks[c.bought].first;
    const int power = c.bought < 0 ? 0 : kLooks[c.bought].second;
    EXPECT_EQ(world_.character->Money(), c.money - price);
    EXPECT_EQ(world_.character->TotalPower(), 10 + power);
    EXPECT_EQ(world_.hudPower->GetText(), std::to_string(10 + power));
    EXPECT_EQ(WornIndex(), c.bought < 0 ? 0 : c.bought);
    EXPECT_EQ(test::CountObjectsNamed(scene(), "PowerIconTemplate") - 1, c.bought < 0 ? 0 : 1);
    EXPECT_EQ(test::CountObjectsNamed(scene(), "MoneyIconTemplate") - 1, 0);
    ExpectVisitEnds(reaction);
  }
}

TEST_P(LookShopTest, ASecondVisitShowsOnlyItsOwnRowsAndOneTapBuysOnce) {
  Build(20);
  Task<Tile::ResultType> first = Visit();
  Click(*view_->_closeButton);
  ExpectVisitEnds(first);

  Task<Tile::ResultType> second = Visit();
  EXPECT_EQ(RowsShown(), 3);
  EXPECT_EQ(view_->ProductElements().size(), 3u);
  ProductElement* row = RowFor(2);
  ASSERT_NE(row, nullptr);
  Button& buy = *row->_buyButton;
  buy.Click();
  buy.Click();  // the row is on its way out; its second tap changes nothing
  EXPECT_EQ(world_.character->Money(), 17);
  EXPECT_EQ(world_.character->TotalPower(), 11);
  ExpectVisitEnds(second);
}

TEST_P(LookShopTest, WithNoLookOnOfferOnlyClosingLeadsOn) {
  Build(5, {{0, 0}});
  Task<Tile::ResultType> reaction = Visit();
  EXPECT_TRUE(view_->ProductElements().empty());
  EXPECT_EQ(RowsShown(), 0);
  StepFrames(30);
  EXPECT_FALSE(reaction.IsDone());
  Click(*view_->_closeButton);
  ExpectVisitEnds(reaction);
  EXPECT_EQ(world_.character->Money(), 5);
}

// The one look of the shop's kind the figure shows, or -1 for none or several.
int ShownLook(const std::vector<CharacterViewElement*>& looks) {
  int shown = -1;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    if (!looks[i]->gameObject().ActiveSelf()) continue;
    if (shown >= 0) return -1;
    shown = static_cast<int>(i);
  }
  return shown;
}

TEST_P(LookShopTest, TheFigureTriesOnEachLookOnOfferAndClosingPutsTheWornOneBack) {
  Build(0);
  Task<Tile::ResultType> reaction = Visit();
  ASSERT_EQ(view_->ProductElements().size(), 3u);
  // The offers in the rows' order, each on the figure for its turn, then round again.
  std::vector<int> order;
  for (ProductElement* row : view_->ProductElements())
    for (int look = 1; look <= 3; ++look)
      if (row->_characterViewElement.Get() == Looks()[look]) order.push_back(look);
  ASSERT_EQ(order.size(), 3u);
  const int turn = static_cast<int>(LookShopView::kTryOnSeconds * 60);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("turn " + std::to_string(k));
    EXPECT_EQ(ShownLook(Looks()), order[static_cast<std::size_t>(k % 3)]);
    EXPECT_EQ(view_->TriedOn(), Looks()[order[static_cast<std::size_t>(k % 3)]]);
    EXPECT_EQ(WornIndex(), 0) << "trying on is not wearing";
    StepFrames(turn);
  }
  Click(*view_->_closeButton);
  EXPECT_EQ(ShownLook(Looks()), 0);
  EXPECT_EQ(WornIndex(), 0);
  EXPECT_EQ(view_->TriedOn(), nullptr);
  ExpectVisitEnds(reaction);
  EXPECT_EQ(ShownLook(Looks()), 0) << "the closed shop tries nothing on";
}

TEST_P(LookShopTest, ABoughtLookStaysOnWhateverWasTriedOnAtTheTap) {
  Build(20);
  Task<Tile::ResultType> reaction = Visit();
  ASSERT_NE(view_->TriedOn(), nullptr);
  // Buy a look other than the one on the figure now.
  int bought = 1;
  while (Looks()[bought] == view_->TriedOn()) ++bought;
  RowFor(bought)->_buyButton->Click();
  EXPECT_EQ(WornIndex(), bought);
  EXPECT_EQ(ShownLook(Looks()), bought);
  ExpectVisitEnds(reaction);
  StepFrames(static_cast<int>(LookShopView::kTryOnSeconds * 60 * 2));
  EXPECT_EQ(ShownLook(Looks()), bought);
}

INSTANTIATE_TEST_SUITE_P(Shops, LookShopTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Barbershop" : "Boutique";
                         });

}  // namespace
}  // namespace dt
