// The figure's looks: which one is shown, wearing a look, and the shops' random offers.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/CharacterView.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

// Lets one test body run over both kinds of look, with the fixture's helpers choosing the matching
// list and accessor.
enum class Kind { Body, Hair };

// Keeps its own pointers to the looks beside the view's lists. Tests compare the two to see that
// the view neither reorders nor drops anything.
class CharacterViewTest : public test::GameFixture {
 protected:
  // Fills the view's lists in the same order as the fixture's, so an index means the same look in
  // both. The old pointers are cleared first because a test may load several times, and they
  // belong to the scene before. The lists are filled inside the callback, since a load is expected
  // to end with the first look shown.
  void Load(int bodies, int hairs) {
    bodies_.clear();
    hairs_.clear();
    LoadCodeScene([&](Scene& s) {
      GameObject& figure = s.CreateObject("Figure");
      view_ = &figure.AddComponent<CharacterView>();
      for (int i = 0; i < bodies; ++i) bodies_.push_back(&Look(s, figure, "body_", i));
      for (int i = 0; i < hairs; ++i) hairs_.push_back(&Look(s, figure, "hair_", i));
      for (auto* b : bodies_) view_->_bodyViews.push_back(b);
      for (auto* h : hairs_) view_->_hairViews.push_back(h);
    });
  }

  // The icon repeats the object's name and the price is 2 + i, so looks of one kind differ in
  // both.
  static CharacterViewElement& Look(Scene& s, GameObject& figure, const char* prefix, int i) {
    GameObject& go = s.CreateObject(prefix + std::to_string(i), &figure.transform());
    auto& look = go.AddComponent<CharacterViewElement>();
    look._icon = go.Name();
    look._price = 2 + i;
    return look;
  }

  const std::vector<CharacterViewElement*>& Looks(Kind kind) const {
    return kind == Kind::Body ? bodies_ : hairs_;
  }
  std::vector<CharacterViewElement*> Offer(Kind kind) const {
    return kind == Kind::Body ? view_->GetRandomBodyViews() : view_->GetRandomHairViews();
  }
  void Wear(Kind kind, int index) {
    if (kind == Kind::Body)
      view_->SetSelectedBodyIndex(index);
    else
      view_->SetSelectedHairIndex(index);
  }
  int Worn(Kind kind) const {
    return kind == Kind::Body ? view_->SelectedBodyIndex() : view_->SelectedHairIndex();
  }
  // Returns the indices of all shown looks and not just the first, so a look that was not hidden
  // when another was put on turns up as an extra entry.
  std::vector<int> Shown(Kind kind) const {
    std::vector<int> shown;
    for (std::size_t i = 0; i < Looks(kind).size(); ++i)
      if (Looks(kind)[i]->gameObject().ActiveSelf()) shown.push_back(static_cast<int>(i));
    return shown;
  }

  CharacterView* view_ = nullptr;
  std::vector<CharacterViewElement*> bodies_;
  std::vector<CharacterViewElement*> hairs_;
};

TEST_F(CharacterViewTest, LoadShowsTheFirstLookOfEachKind) {
  Load(4, 3);
  EXPECT_EQ(Shown(Kind::Body), std::vector<int>{0});
  EXPECT_EQ(Shown(Kind::Hair), std::vector<int>{0});
}

// With five looks, 4 is the last valid index, 5 the first past the end and -1 lies below the
// start. The cases run on one figure, so each write must also hide what the case before had shown.
// An index outside the list is still read back as written.
TEST_F(CharacterViewTest, WritingTheWornIndexShowsExactlyThatLook) {
  struct Case {
    int index;
    std::vector<int> shown;
  };
  // Outside the list the figure wears none of that kind.
  const Case cases[] = {{0, {0}}, {2, {2}}, {4, {4}}, {5, {}}, {-1, {}}};
  for (Kind kind : {Kind::Body, Kind::Hair}) {
    Load(5, 5);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << " index " << c.index);
      Wear(kind, c.index);
      EXPECT_EQ(Worn(kind), c.index);
      EXPECT_EQ(Shown(kind), c.shown);
    }
    // The other kind is left alone.
    EXPECT_EQ(Shown(kind == Kind::Body ? Kind::Hair : Kind::Body), std::vector<int>{0});
  }
}

// Bodies and hairs share one type, so the compiler accepts a hair passed as a body. The view has
// to search the right list, and a look it does not find there leaves both the index and the shown
// look alone.
TEST_F(CharacterViewTest, WearingALookFindsItInItsOwnList) {
  Load(4, 4);
  view_->SetBodySelected(*bodies_[3]);
  view_->SetHairSelected(*hairs_[2]);
  EXPECT_EQ(view_->SelectedBodyIndex(), 3);
  EXPECT_EQ(Shown(Kind::Body), std::vector<int>{3});
  EXPECT_EQ(view_->SelectedHairIndex(), 2);
  EXPECT_EQ(Shown(Kind::Hair), std::vector<int>{2});

  // A hair is no body and a body no hair: nothing changes.
  view_->SetBodySelected(*hairs_[1]);
  view_->SetHairSelected(*bodies_[0]);
  EXPECT_EQ(view_->SelectedBodyIndex(), 3);
  EXPECT_EQ(Shown(Kind::Body), std::vector<int>{3});
  EXPECT_EQ(view_->SelectedHairIndex(), 2);
  EXPECT_EQ(Shown(Kind::Hair), std::vector<int>{2});
}

// The offer's size is the smaller of three and the looks left once the worn one is taken out: four
// looks with 0 worn leave three, three looks with 1 worn leave two, and a single worn look leaves
// none.
TEST_F(CharacterViewTest, OfferHoldsUpToThreeLooksNeverTheWornOne) {
  struct Case {
    int looks;
    int worn;
    std::size_t offered;
  };
  const Case cases[] = {
      {5, 2, 3},
      {4, 0, 3},
      {3, 1, 2},
      {2, 1, 1},
      {1, 0, 0},
      {0, 0, 0},
      // A worn index outside the list (a list shortened after it was stored) excludes nothing.
      {5, 7, 3},
      {2, -1, 2},
      {1, 1, 1},
  };
  for (Kind kind : {Kind::Body, Kind::Hair}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "kind " << int(kind) << " looks " << c.looks << " worn " << c.worn);
      Load(c.looks, c.looks);
      Wear(kind, c.worn);
      const std::vector<CharacterViewElement*> before = Looks(kind);
      const bool wornInList = c.worn >= 0 && c.worn < c.looks;
      std::set<CharacterViewElement*> seen;
      std::set<std::vector<CharacterViewElement*>> orders;
      // Sixty draws make a miss by chance negligible. With two looks offered in either order at
      // even odds, getting the same order sixty times has a chance of 1 in 2 to the power of 59.
      for (int draw = 0; draw < 60; ++draw) {
        const auto offer = Offer(kind);
        ASSERT_EQ(offer.size(), c.offered);
        // Copying the offer into a set drops repeats, so equal sizes mean that no look is offered
        // twice.
        EXPECT_EQ(std::set<CharacterViewElement*>(offer.begin(), offer.end()).size(), offer.size());
        for (CharacterViewElement* look : offer) {
          EXPECT_NE(std::find(before.begin(), before.end(), look), before.end());
          // The guard keeps before[c.worn] inside the vector: worn 7 of five looks or worn -1
          // would read outside it.
          if (wornInList) {
            EXPECT_NE(look, before[c.worn]);
          }
          seen.insert(look);
        }
        // The whole vector is the key, so the same looks in another order count as a new entry.
        orders.insert(offer);
      }
      // Every look that may be offered turns up, in more than one order.
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.looks - (wornInList ? 1 : 0)));
      // An offer of one look or none has a single possible order.
      if (c.offered >= 2) {
        EXPECT_GT(orders.size(), 1u);
      }
      // The lists and the worn index are untouched.
      const auto& list = kind == Kind::Body ? view_->_bodyViews : view_->_hairViews;
      ASSERT_EQ(list.size(), before.size());
      for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].Get(), before[i]);
      EXPECT_EQ(Worn(kind), c.worn);
    }
  }
}

}  // namespace
}  // namespace dt
