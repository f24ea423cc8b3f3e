// Every screen and dialog at the five window shapes the game is checked at (phones, a
// landscape window and a tablet), with the widgets anchored as the window places them: no two
// pressable elements overlap, no text box lies on a pressable element it does not label, every
// pressable element lies inside the window, and every text fits its box at its longest, measured
// with the game's own text face as the painter lays it out (shrunk when too wide, as the painter
// does, never below half size).

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/ObjectPath.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/LandscapePlace.h"
#include "platform/Screen.h"
#include "platform/ScreenAnchor.h"
#include "platform/Text.h"
#include "render/GlyphAtlas.h"
#include "render/Letterbox.h"
#include "render/TextFace.h"
#include "render/TextLayout.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

struct WindowSize {
  int width, height;
};
const WindowSize kSizes[] = {{720, 1280}, {1080, 1920}, {600, 1280}, {1280, 720}, {1536, 2048}};

// What is on screen together: the HUD or a full screen, each with the settings toggles that
// stay reachable under it, or a dialog over the HUD.
const std::vector<std::vector<std::string>> kGroups = {
    {"InGameView", "SettingsView"},     {"MenuView", "SettingsView"},
    {"WinView", "SettingsView"},        {"LoseView", "SettingsView"},
    {"BankView", "SettingsView"},       {"GymView", "SettingsView"},
    {"BarbershopView", "SettingsView"}, {"BoutiqueView", "SettingsView"},
    {"SpinnerView", "SettingsView"},    {"TrainWinView", "SettingsView"}};

// The longest text the game puts into a label at run time, by "parent/name" or by name.
const std::map<std::string, std::string> kLongestTexts = {{"Sound/Label", "SOUND OFF"},
                                                          {"Haptics/Label", "BUZZ OFF"},
                                                          {"LevelCounter", "LEVEL 30"},
                                                          {"ProgressLevel", "LEVEL 99"},
                                                          {"MapNumber", "999"},
                                                          {"LevelIndex", "Level 30"},
                                                          {"Reward", "+50"},
                                                          {"PowerText", "9999"},
                                                          {"MoneyText", "9999"},
                                                          {"PowerGain", "+99"},
                                                          {"MoneyGain", "+99"},
                                                          {"prize", "+99"},
                                                          {"upgratePrice", "-99"},
                                                          {"trainPriceText", "-99"},
                                                          {"price", "999"},
                                                          {"powerUpValue", "+99"},
                                                          {"WinAmount", "+99"}};

std::string LongestText(const Text& text) {
  const GameObject& object = text.gameObject();
  const GameObject* parent = object.Parent();
  if (parent) {
    auto it = kLongestTexts.find(parent->Name() + "/" + object.Name());
    if (it != kLongestTexts.end()) return it->second;
  }
  auto it = kLongestTexts.find(object.Name());
  if (it != kLongestTexts.end()) return it->second;
  // The wheel's segment amounts.
  if (object.Name().rfind("segment", 0) == 0) return "99";
  return text.GetText();
}

std::string PathOf(const GameObject& object) {
  std::string path = object.Name();
  for (const GameObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

bool IsAncestor(const GameObject& a, const GameObject& b) {
  for (const GameObject* p = b.Parent(); p; p = p->Parent())
    if (p == &a) return true;
  return false;
}

bool Under(const GameObject& o, const std::string& name) {
  for (const GameObject* p = &o; p; p = p->Parent())
    if (p->Name() == name) return true;
  return false;
}

// Parts of a screen that are never shown at once may share a place: the dice choice panel comes
// up where the throw button was, once the button has gone.
const std::vector<std::pair<std::string, std::string>> kTakingTurns = {
    {"ThrowButton", "DicePicker"}};
bool TakeTurns(const GameObject& a, const GameObject& b) {
  for (const auto& [first, second] : kTakingTurns)
    if ((Under(a, first) && Under(b, second)) || (Under(a, second) && Under(b, first))) return true;
  return false;
}

class ScreenLayoutTest : public test::GameFixture {
 protected:
  ScreenLayoutTest() {
    LoadLevels("tests/levels/layout", 1);
    hasFace_ = atlas_.LoadFont(ChooseTextFace(""), nullptr);
  }
  ~ScreenLayoutTest() override { Screen::Reset(); }

  // Lays the screens out for a window of this size, as a window of that shape would; returns
  // the size as text for the failure messages.
  std::string LayOutFor(const WindowSize& size) {
    Screen::SetBounds(Letterbox::Fit(size.width, size.height).WindowInReference());
    for (ScreenAnchor* anchor : scene().FindObjectsOfType<ScreenAnchor>(true)) anchor->Apply();
    for (LandscapePlace* place : scene().FindObjectsOfType<LandscapePlace>(true)) place->Apply();
    return std::to_string(size.width) + "x" + std::to_string(size.height);
  }

  // Every object of the group, shown or not: hidden parts (hints, gains, row templates) are
  // shown at some moment, at their places.
  std::vector<const GameObject*> Members(const std::vector<std::string>& roots) {
    std::vector<const GameObject*> members;
    for (const std::string& name : roots) {
      std::string why;
      GameObject* root = FindObjectByPath(scene(), AllTypes(), name, &why);
      EXPECT_NE(root, nullptr) << why;
      if (!root) continue;
      root->Visit(true, [&](const GameObject& o) {
        members.push_back(&o);
        return true;
      });
    }
    return members;
  }

  // Lays the text out as the painter does and returns why it does not fit, or "".
  std::string Misfit(const Text& text, float scale) {
    const std::string s = LongestText(text);
    if (s.empty()) return "";
    const float boxWidth = text._size.x * scale, boxHeight = text._size.y * scale;
    int pixels = QuantizeFontPixels(text._fontSize * scale);
    layout_.Build(atlas_, s, pixels, boxWidth, TextAlign::Center);
    if (layout_.Width() > boxWidth) {
      const float shrink = boxWidth / layout_.Width();
      if (shrink < 0.5f) return "\"" + s + "\" needs more than twice its box's width";
      pixels = QuantizeFontPixels(static_cast<float>(pixels) * shrink);
      layout_.Build(atlas_, s, pixels, boxWidth, TextAlign::Center);
    }
    if (layout_.Width() > boxWidth + 1 || layout_.Height() > boxHeight + 1) {
      return "\"" + s + "\" takes " + std::to_string(layout_.Width() / scale) + " x " +
             std::to_string(layout_.Height() / scale) + " of its box " +
             std::to_string(text._size.x) + " x " + std::to_string(text._size.y);
    }
    return "";
  }

  GlyphAtlas atlas_;
  TextLayout layout_;
  bool hasFace_ = false;
};

TEST_F(ScreenLayoutTest, PressableElementsKeepClearOfEachOtherAndOfTextsAndStayInsideTheWindow) {
  for (const WindowSize& size : kSizes) {
    const std::string at = LayOutFor(size);
    const glm::vec4 window = Screen::Bounds();

    for (const auto& group : kGroups) {
      std::vector<const Widget*> pressable, texts;
      for (const GameObject* o : Members(group)) {
        if (const Widget* w = o->GetComponent<Button>()) pressable.push_back(w);
        if (const Widget* w = o->GetComponent<InputField>()) pressable.push_back(w);
        if (const Widget* w = o->GetComponent<Text>()) texts.push_back(w);
      }
      ASSERT_FALSE(pressable.empty()) << group.front();
      for (std::size_t i = 0; i < pressable.size(); ++i) {
        const glm::vec4 a = pressable[i]->ScreenRect();
        const std::string name = PathOf(pressable[i]->gameObject());
        EXPECT_TRUE(a.x >= window.x - 0.5f && a.y >= window.y - 0.5f && a.z <= window.z + 0.5f &&
                    a.w <= window.w + 0.5f)
            << name << " reaches outside the window at " << at;
        for (std::size_t j = i + 1; j < pressable.size(); ++j) {
          const GameObject& oa = pressable[i]->gameObject();
          const GameObject& ob = pressable[j]->gameObject();
          if (IsAncestor(oa, ob) || IsAncestor(ob, oa) || TakeTurns(oa, ob)) continue;
          const glm::vec4 b = pressable[j]->ScreenRect();
          const float w = std::min(a.z, b.z) - std::max(a.x, b.x);
          const float h = std::min(a.w, b.w) - std::max(a.y, b.y);
          EXPECT_FALSE(w > 0 && h > 0)
              << name << " and " << PathOf(ob) << " overlap by " << w << " x " << h << " at " << at;
        }
        // A text other than the element's own label keeps off it (a title and a close button).
        for (const Widget* text : texts) {
          const GameObject& ot = text->gameObject();
          if (IsAncestor(pressable[i]->gameObject(), ot) ||
              TakeTurns(pressable[i]->gameObject(), ot))
            continue;
          const glm::vec4 b = text->ScreenRect();
          const float w = std::min(a.z, b.z) - std::max(a.x, b.x);
          const float h = std::min(a.w, b.w) - std::max(a.y, b.y);
          EXPECT_FALSE(w > 0 && h > 0)
              << PathOf(ot) << " lies on " << name << " by " << w << " x " << h << " at " << at;
        }
      }
    }
  }
}

// A result card is read whole: its panel (with the button's lip under the button) lies inside
// the window at every size, never cut by an edge.
TEST_F(ScreenLayoutTest, ResultCardsLieWhollyInsideTheWindow) {
  for (const WindowSize& size : kSizes) {
    const std::string at = LayOutFor(size);
    const glm::vec4 window = Screen::Bounds();
    for (const char* screen : {"WinView", "LoseView"}) {
      int cards = 0;
      for (const GameObject* o : Members({screen})) {
        const Image* image = o->GetComponent<Image>();
        if (!image || o->Name() != "Card") continue;
        ++cards;
        const glm::vec4 r = image->ScreenRect();
        EXPECT_TRUE(r.x >= window.x - 0.5f && r.y >= window.y - 0.5f && r.z <= window.z + 0.5f &&
                    r.w <= window.w + 0.5f)
            << PathOf(*o) << " is cut by the window's edge at " << at << ": " << r.x << ", " << r.y
            << " to " << r.z << ", " << r.w;
      }
      EXPECT_EQ(cards, 1) << screen;
    }
  }
}

TEST_F(ScreenLayoutTest, HudCountersStandApartAndStayReadableAtEverySize) {
  // The counters and the settings switches along the top edge, in the window's pixels.
  const char* const kTopRow[] = {"UI/UI/InGameView/PowerPill", "UI/UI/InGameView/MoneyPill",
                                 "UI/SettingsView/Sound", "UI/SettingsView/Haptics"};
  constexpr float kMinGap = 12, kMinPillHeight = 60;
  for (const WindowSize& size : kSizes) {
    const std::string at = LayOutFor(size);
    const float scale = Letterbox::Fit(size.width, size.height).scale;
    std::vector<glm::vec4> rects;
    for (const char* path : kTopRow) {
      std::string why;
      GameObject* object = FindObjectByPath(scene(), AllTypes(), path, &why);
      ASSERT_NE(object, nullptr) << why;
      const Widget* widget = object->GetComponent<Button>();
      if (!widget) widget = object->GetComponent<Image>();
      ASSERT_NE(widget, nullptr) << path;
      rects.push_back(widget->ScreenRect() * scale);
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const glm::vec4 a = rects[i], b = rects[j];
        const float apart = std::max({b.x - a.z, a.x - b.z, b.y - a.w, a.y - b.w});
        EXPECT_GE(apart, kMinGap) << kTopRow[i] << " and " << kTopRow[j] << " at " << at;
      }
    }
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_GE(rects[i].w - rects[i].y, kMinPillHeight) << kTopRow[i] << " at " << at;
  }
}

TEST_F(ScreenLayoutTest, ResultCardsAndDialogsLeaveTheHudCountersInSight) {
  // Everything of a dialog or result card but its full-window dim keeps off the counters.
  const char* const kPills[] = {"UI/UI/InGameView/PowerPill", "UI/UI/InGameView/MoneyPill"};
  const char* const kOver[] = {"WinView",        "LoseView",     "BankView",    "GymView",
                               "BarbershopView", "BoutiqueView", "SpinnerView", "TrainWinView"};
  for (const WindowSize& size : kSizes) {
    const std::string at = LayOutFor(size);
    const glm::vec4 window = Screen::Bounds();
    for (const char* path : kPills) {
      std::string why;
      GameObject* pill = FindObjectByPath(scene(), AllTypes(), path, &why);
      ASSERT_NE(pill, nullptr) << why;
      const glm::vec4 a = pill->GetComponent<Image>()->ScreenRect();
      for (const char* over : kOver) {
        for (const GameObject* o : Members({over})) {
          const Widget* w = o->GetComponent<Widget>();
          if (!w) continue;
          const glm::vec4 b = w->ScreenRect();
          if (b.z - b.x >= window.z - window.x - 1) continue;  // the dim
          const float apart = std::max({b.x - a.z, a.x - b.z, b.y - a.w, a.y - b.w});
          EXPECT_GT(apart, 0) << PathOf(*o) << " covers " << path << " at " << at;
        }
      }
    }
  }
}

TEST_F(ScreenLayoutTest, DialogsKeepOffTheCountersAndTheSwitchesInWindowsOfEveryShape) {
  // From a tall phone to a very wide window, in steps: a dialog grows and moves aside with the
  // window's shape, and nowhere on the way covers a counter, lies on a switch or leaves the
  // window; a shop's fitting window keeps off its panel.
  const char* const kPills[] = {"UI/UI/InGameView/PowerPill", "UI/UI/InGameView/MoneyPill"};
  const char* const kSwitches[] = {"UI/SettingsView/Sound", "UI/SettingsView/Haptics"};
  const char* const kDialogs[] = {"BankView",     "GymView",     "BarbershopView",
                                  "BoutiqueView", "SpinnerView", "TrainWinView"};
  auto rectOf = [&](const char* path) {
    std::string why;
    GameObject* object = FindObjectByPath(scene(), AllTypes(), path, &why);
    EXPECT_NE(object, nullptr) << why;
    const Widget* widget = object ? object->GetComponent<Widget>() : nullptr;
    return widget ? widget->ScreenRect() : glm::vec4(0);
  };
  auto apart = [](const glm::vec4& a, const glm::vec4& b) {
    return std::max({b.x - a.z, a.x - b.z, b.y - a.w, a.y - b.w});
  };
  int fittingWindows = 0;
  for (int width = 500; width <= 3000; width += 25) {
    const std::string at = LayOutFor({width, 1000});
    const glm::vec4 window = Screen::Bounds();
    std::vector<glm::vec4> keepOff;
    for (const char* path : kPills) keepOff.push_back(rectOf(path));
    for (const char* over : kDialogs) {
      glm::vec4 panel(0), frame(0);
      bool hasFrame = false;
      for (const GameObject* o : Members({over})) {
        const Widget* w = o->GetComponent<Widget>();
        if (!w) continue;
        const glm::vec4 b = w->ScreenRect();
        if (b.z - b.x >= window.z - window.x - 1) continue;  // the dim
        const std::string name = PathOf(*o);
        EXPECT_TRUE(b.x >= window.x - 0.5f && b.y >= window.y - 0.5f && b.z <= window.z + 0.5f &&
                    b.w <= window.w + 0.5f)
            << name << " reaches outside the window at " << at;
        for (std::size_t i = 0; i < keepOff.size(); ++i)
          EXPECT_GT(apart(keepOff[i], b), 0) << name << " covers " << kPills[i] << " at " << at;
        if (o->GetComponent<Button>() || o->GetComponent<Text>()) {
          for (const char* path : kSwitches)
            EXPECT_GT(apart(rectOf(path), b), 0) << name << " lies on " << path << " at " << at;
        }
        if (o->Name() == "panel" && o->Parent() && o->Parent()->Name() == over) panel = b;
        if (o->Name() == "FittingFrame") {
          frame = b;
          hasFrame = true;
        }
      }
      if (!hasFrame) continue;
      ++fittingWindows;
      EXPECT_GT(apart(panel, frame), 0) << over << "'s fitting window lies on its panel at " << at;
    }
  }
  EXPECT_GT(fittingWindows, 0);
}

TEST_F(ScreenLayoutTest, ScreensAndDialogsDrawAboveTheHud) {
  // Their dim or tint covers the HUD and the switches alike, whatever the hierarchy order.
  auto order = [&](const char* path) {
    std::string why;
    GameObject* object = FindObjectByPath(scene(), AllTypes(), path, &why);
    EXPECT_NE(object, nullptr) << why;
    const Widget* widget = object ? object->GetComponent<Widget>() : nullptr;
    const Canvas* canvas = object ? object->GetComponent<Canvas>() : nullptr;
    if (!canvas && widget) canvas = widget->OwningCanvas();
    EXPECT_NE(canvas, nullptr) << path;
    return canvas ? canvas->_sortOrder : 0;
  };
  // The HUD's play parts lie under everything; its counters lie over everything (the dialogs and
  // cards keep clear of them), so the balance stays bright while the player buys.
  const int hud = order("UI/UI/InGameView/ThrowButton");
  const int switches = order("UI/SettingsView/Sound");
  EXPECT_GT(switches, hud);
  // The start menu's tint covers the HUD but not the switches, which must not look disabled
  // there; every other screen and dialog covers both.
  EXPECT_GT(order("MenuView"), hud);
  EXPECT_LT(order("MenuView"), switches);
  for (const char* over : {"WinView", "LoseView", "BankView", "GymView", "BarbershopView",
                           "BoutiqueView", "SpinnerView", "TrainWinView"})
    EXPECT_GT(order(over), switches) << over;
  for (const char* counter : {"UI/UI/InGameView/PowerPill", "UI/UI/InGameView/MoneyPill"}) {
    for (const char* over : {"SettingsView", "WinView", "LoseView", "BankView", "GymView",
                             "BarbershopView", "BoutiqueView", "SpinnerView", "TrainWinView"})
      EXPECT_GT(order(counter), order(over)) << counter << " under " << over;
    // An icon flying to a counter passes over it, also out of a dialog.
    EXPECT_GT(order("UI/UI/InGameView/IconSpawn"), order(counter));
  }
}

TEST_F(ScreenLayoutTest, EveryTextFitsItsBoxAtItsLongest) {
  if (!hasFace_) GTEST_SKIP() << "no text face installed to measure with";
  for (const WindowSize& size : kSizes) {
    const float scale = Letterbox::Fit(size.width, size.height).scale;
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    std::set<const GameObject*> seen;
    for (const auto& group : kGroups) {
      for (const GameObject* o : Members(group)) {
        const Text* text = o->GetComponent<Text>();
        if (!text || !seen.insert(o).second) continue;
        const std::string misfit = Misfit(*text, scale);
        EXPECT_EQ(misfit, "") << PathOf(*o) << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
