// The bot answers an offer dialog by what the dialog declares (common/OfferDialogMark.h): the
// first way to take the offer that its money covers, else the close button, and it waits for a
// button it cannot press yet. A dialog the bot has never heard of, as here, is answered so too.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "board/Character.h"
#include "common/OfferDialogMark.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

class NewOfferView : public Component, public OfferDialogMark {
 public:
  std::vector<Choice> OfferChoices() const override { return choices; }
  Button* DeclineButton() const override { return close; }

  std::vector<Choice> choices;
  Button* close = nullptr;
};

struct Offer {
  int price;
  bool pressable = true;
};

struct Case {
  const char* what;
  int money;
  std::vector<Offer> offers;
  bool closePressable;
  std::optional<int> pressed;  // the offer's index, -1 for close, none for no tap
};

class BotDialogTest : public test::GameFixture, public ::testing::WithParamInterface<Case> {};

// Each button stands at its own x: offer i at 100 + 100 i, the close button at 50.
glm::vec2 AtX(float x) {
  return {x, 300};
}

TEST_P(BotDialogTest, AnswersByWhatTheDialogDeclares) {
  const Case& c = GetParam();
  LoadCodeScene([&](Scene& s) {
    s.CreateObject("Figure").AddComponent<Character>().SetMoney(c.money);
    GameObject& dialog = s.CreateObject("NewOffer");
    auto& view = dialog.AddComponent<NewOfferView>();
    for (std::size_t i = 0; i < c.offers.size(); ++i) {
      GameObject& take = s.CreateObject("Take" + std::to_string(i), &dialog.transform());
      take.transform().SetPosition(glm::vec3(AtX(100.0f + 100.0f * static_cast<float>(i)), 0));
      Button& button = take.AddComponent<Button>();
      button.SetInteractable(c.offers[i].pressable);
      view.choices.push_back({&button, c.offers[i].price});
    }
    GameObject& close = s.CreateObject("Close", &dialog.transform());
    close.transform().SetPosition(glm::vec3(AtX(50), 0));
    view.close = &close.AddComponent<Button>();
    view.close->SetInteractable(c.closePressable);
  });
  AutoplayBot bot(1.0f, 1);
  const std::optional<glm::vec2> tap = bot.Decide(scene());
  if (!c.pressed) {
    EXPECT_FALSE(tap) << c.what;
    return;
  }
  ASSERT_TRUE(tap) << c.what;
  const float x = *c.pressed < 0 ? 50.0f : 100.0f + 100.0f * static_cast<float>(*c.pressed);
  EXPECT_EQ(*tap, AtX(x)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Offers, BotDialogTest,
    ::testing::Values(
        Case{"a free prize", 0, {{0}}, true, 0},
        Case{"a price the money just covers", 5, {{5}}, true, 0},
        Case{"a price one above the money", 4, {{5}}, true, -1},
        Case{"the first row the money covers", 4, {{9}, {3}, {2}}, true, 1},
        Case{"an affordable offer not pressable yet", 9, {{3, false}}, true, std::nullopt},
        Case{"nothing affordable, close not pressable", 0, {{3}}, false, std::nullopt},
        Case{"nothing on offer", 0, {}, true, -1}));

TEST_F(BotDialogTest, LeavesAHiddenDialogAlone) {
  LoadCodeScene([&](Scene& s) {
    s.CreateObject("Figure").AddComponent<Character>().SetMoney(10);
    GameObject& dialog = s.CreateObject("NewOffer");
    auto& view = dialog.AddComponent<NewOfferView>();
    GameObject& take = s.CreateObject("Take", &dialog.transform());
    view.choices.push_back({&take.AddComponent<Button>(), 0});
    dialog.SetActive(false);
  });
  AutoplayBot bot(1.0f, 1);
  EXPECT_FALSE(bot.Decide(scene()));
}

}  // namespace
}  // namespace dt
