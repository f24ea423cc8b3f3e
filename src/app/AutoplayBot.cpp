#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtx/quaternion.hpp>

#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/Landing.h"
#include "board/Tiles.h"
#include "common/OfferDialogMark.h"
#include "dice/DicePicker.h"
#include "dice/InGameView.h"
#include "encounters/TapToTime.h"
#include "flow/LevelLoader.h"
#include "flow/LoseView.h"
#include "flow/MenuView.h"
#include "flow/WinView.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MathUtil.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/Text.h"
#include "platform/Time.h"

namespace dt {
namespace {

// Frames a person takes between seeing something and tapping it.
constexpr int kReactionFrames = 12;

bool Shown(const Component* c) {
  return c && c->gameObject().ActiveInHierarchy();
}

glm::vec2 CentreOf(const Component& c) {
  glm::vec3 p = c.transform().Position();
  return {p.x, p.y};
}

// The number a die button shows: which of the picker's six pictures it is.
int NumberOnPicture(const DicePicker& picker, const Image* image) {
  if (!image) return 0;
  for (std::size_t n = 0; n < picker._diceSprites.size(); ++n)
    if (picker._diceSprites[n] == image->GetSprite()) return static_cast<int>(n) + 1;
  return 0;
}

Button* ShownButton(Button* button) {
  return Shown(button) && button->Interactable() ? button : nullptr;
}

Button* ShownButton(const Ref<Button>& button) {
  return ShownButton(button.Get());
}

}  // namespace

AutoplayBot::AutoplayBot(float skill, std::uint64_t seed)
    : skill_(std::clamp(skill, 0.0f, 1.0f)),
      random_(static_cast<std::uint32_t>(seed ^ 0x5eedULL)) {}

double AutoplayBot::SecondsInLevel() const {
  return Time::GameTimeExact() - levelStart_;
}

void AutoplayBot::Look(const Scene& scene) {
  // Every view dies with its scene; a dead menu means a new scene to look at.
  if (views_.menu) return;
  auto all = [&](auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    std::vector<Ref<T>> refs;
    for (T* c : scene.FindObjectsOfType<T>(true)) refs.emplace_back(c);
    return refs;
  };
  views_ = SceneViews{};
  // A won level stores the next level's index before its win screen shows, so the index of the
  // level being played is taken when its scene is first seen. A scene run without a store (the
  // analyser's meter bench) has no level index.
  levelIndex_ = Store::Current() ? LevelLoader::CurrentLevelIndex() : 0;
  views_.win = scene.FindObjectOfType<WinView>(true);
  views_.lose = scene.FindObjectOfType<LoseView>(true);
  views_.menu = scene.FindObjectOfType<MenuView>(true);
  views_.hud = scene.FindObjectOfType<InGameView>(true);
  views_.picker = scene.FindObjectOfType<DicePicker>(true);
  views_.board = scene.FindObjectOfType<Tiles>(true);
  views_.character = scene.FindObjectOfType<Character>(true);
  views_.looks = scene.FindObjectOfType<CharacterView>(true);
  views_.meters = all(static_cast<TapToTime*>(nullptr));
  // A meter of a scene gone is watched no more.
  if (std::none_of(views_.meters.begin(), views_.meters.end(),
                   [&](const Ref<TapToTime>& m) { return m.Get() == watched_; }))
    watched_ = nullptr;
  for (OfferDialogMark* dialog : scene.FindObjectsOfType<OfferDialogMark>(true))
    views_.dialogs.emplace_back(&dynamic_cast<Component&>(*dialog));
}

int AutoplayBot::ShownMoney() const {
  const Character* character = views_.character.Get();
  return character ? character->Money() : 0;
}

int AutoplayBot::ShownPower() const {
  const Character* character = views_.character.Get();
  return character ? character->TotalPower() : 0;
}

// Must run before the tap on the end screen takes effect, because money and power are still read
// from this level's HUD. It also restarts the turn count and the clock for the next level, whose
// time therefore includes its loading and menu.
void AutoplayBot::EndLevel(bool won) {
  LevelSummary s;
  s.levelIndex = levelIndex_;
  s.won = won;
  s.turns = turns_;
  s.money = ShownMoney();
  s.power = ShownPower();
  s.gameSeconds = SecondsInLevel();
  levels_.push_back(s);
  turns_ = 0;
  levelStart_ = Time::GameTimeExact();
}

std::optional<glm::vec2> AutoplayBot::Decide(const Scene& scene) {
  // Runs during the reaction pause as well, so the level index is taken as soon as a new scene
  // appears.
  Look(scene);
  if (waitFrames_ > 0) {
    --waitFrames_;
    return std::nullopt;
  }
  // Every tap sent through here is followed by 12 calls that return nothing; the 13th decides
  // again. After an end screen this also keeps the same result from being recorded on the very
  // next frame.
  auto tap = [&](glm::vec2 at) -> std::optional<glm::vec2> {
    waitFrames_ = kReactionFrames;
    return at;
  };

  if (WinView* win = views_.win.Get(); win && Shown(win)) {
    if (Button* next = ShownButton(win->_next)) {
      EndLevel(true);
      return tap(CentreOf(*next));
    }
  }
  if (LoseView* lose = views_.lose.Get(); lose && Shown(lose)) {
    if (Button* restart = ShownButton(lose->_restart)) {
      EndLevel(false);
      return tap(CentreOf(*restart));
    }
  }
  if (MenuView* menu = views_.menu.Get(); menu && Shown(menu)) {
    return tap({Input::kReferenceWidth / 2, Input::kReferenceHeight / 2});
  }
  if (auto meter = TimeTheMeter()) return meter;  // no reaction pause: timing is the game
  // An empty answer from one step passes control to the next, so dice are looked at only if no
  // dialog gave a tap, and the throw button only if no die did.
  if (auto dialog = HandleDialog()) return tap(*dialog);
  if (auto die = PickDie()) return tap(*die);
  if (InGameView* hud = views_.hud.Get(); hud && Shown(hud)) {
    if (Button* throwButton = ShownButton(hud->_throwDicesButton)) {
      ++turns_;
      return tap(CentreOf(*throwButton));
    }
  }
  return std::nullopt;
}

std::optional<glm::vec2> AutoplayBot::TimeTheMeter() {
  for (auto& ref : views_.meters) {
    TapToTime* meter = ref.Get();
    if (!Shown(meter)) continue;
    Transform* arrow = meter->_arrow.Get();
    if (!arrow) continue;
    // The arrow keeps its last pose while the meter rests and in the first frame it is shown,
    // so a person waits until they see it move, and then times the tap by where it stands now.
    const glm::quat pose = arrow->LocalRotation();
    if (watched_ != meter) {
      watched_ = meter;
      watchedPose_ = pose;
      meterMoving_ = false;
      return std::nullopt;
    }
    if (!meterMoving_) {
      meterMoving_ = pose != watchedPose_;
      watchedPose_ = pose;
      if (!meterMoving_) return std::nullopt;
    }
    // Where the arrow stands between the two ends of the swing, 0 to 1, either direction.
    const glm::quat left = math::Euler({meter->_minAngel, 90, 90});
    const glm::quat right = math::Euler({meter->_maxAnge, 90, 90});
    const float span = glm::angle(glm::inverse(left) * right);
    if (span <= 1e-4f) continue;
    const float along = glm::angle(glm::inverse(left) * pose) / span;
    if (!meterAimed_) {
      // A less skilled player aims off the middle by up to half the swing.
      // Raw engine output, not a distribution: the same on every standard library.
      const int spread = static_cast<int>(random_() % 2001u) - 1000;
      meterTarget_ = 0.5f + (1.0f - skill_) * 0.45f * static_cast<float>(spread) / 1000.0f;
      meterAimed_ = true;
    }
    if (std::abs(along - meterTarget_) <= 0.02f) {
      meterAimed_ = false;
      watched_ = nullptr;  // the next swing is watched from its start again
      return glm::vec2(Input::kReferenceWidth / 2, Input::kReferenceHeight / 2);
    }
    return std::nullopt;
  }
  meterAimed_ = false;
  watched_ = nullptr;
  return std::nullopt;
}

std::optional<glm::vec2> AutoplayBot::HandleDialog() {
  // A dialog is answered by what it declares: the first way to take its offer that the money
  // covers, else (nothing affordable) its close button; a button not pressable yet is waited for.
  const int money = ShownMoney();
  for (auto& ref : views_.dialogs) {
    Component* view = ref.Get();
    if (!Shown(view)) continue;
    const auto* dialog = dynamic_cast<const OfferDialogMark*>(view);
    bool affordable = false;
    for (const OfferDialogMark::Choice& choice : dialog->OfferChoices()) {
      if (money < choice.price) continue;
      affordable = true;
      if (Button* take = ShownButton(choice.button)) return CentreOf(*take);
    }
    if (affordable) return std::nullopt;
    if (Button* close = ShownButton(dialog->DeclineButton())) return CentreOf(*close);
    return std::nullopt;
  }
  return std::nullopt;
}

Landing::Player AutoplayBot::Self() const {
  Landing::Player self;
  self.power = ShownPower();
  self.money = ShownMoney();
  // What a tap of this bot's skill usually deals, as the chances of the two nearest steps.
  const double step = (0.6 + 0.4 * skill_ - 0.2) / 0.2;  // 2 (strength 0.6) to 4 (1.0)
  const std::size_t below = std::min<std::size_t>(static_cast<std::size_t>(step + 1e-9), 3);
  const double above = std::clamp(step - static_cast<double>(below), 0.0, 1.0);
  self.meter = {};
  self.meter[below] = 1 - above;
  self.meter[below + 1] = above;
  self.looks = views_.looks.Get();
  return self;
}

double AutoplayBot::ScoreMove(int steps) const {
  Tiles* board = views_.board.Get();
  if (!board || board->Track().empty()) return 0;
  const auto& track = board->Track();
  const long long target = static_cast<long long>(board->PlayerTile()) + steps;
  if (target >= static_cast<long long>(track.size()) - 1) return 1000 + steps;  // the goal
  const TileBase* tile = track[static_cast<std::size_t>(target)];
  // Each tile kind says what landing on it does; the bot weighs that against its money and
  // power: an end of the level above all, then a gain, then nothing, then a loss.
  const Landing::Player self = Self();
  Landing landing;
  if (!landing::Describe(*tile, self, &landing)) return 0;  // a kind that says nothing
  double score = 0;
  for (const Landing::Outcome& o : landing.Outcomes()) {
    double value = 2;
    if (o.end == Landing::End::Win || o.end == Landing::End::Ride)
      value = 1000;
    else if (o.end == Landing::End::Lose)
      value = -1000;
    else if (o.power > self.power || o.money > self.money)
      value = 10;
    else if (o.power < self.power || o.money < self.money)
      value = -5;
    score += o.chance * value;
  }
  return score;
}

std::optional<glm::vec2> AutoplayBot::PickDie() {
  DicePicker* picker = views_.picker.Get();
  if (!picker || !Shown(picker)) return std::nullopt;
  Button* left = ShownButton(picker->_dice1);
  Button* right = ShownButton(picker->_dice2);
  if (!left && !right) return std::nullopt;
  if (!left || !right) return CentreOf(left ? *left : *right);
  const int leftNumber = NumberOnPicture(*picker, picker->_dice1Image.Get());
  const int rightNumber = NumberOnPicture(*picker, picker->_dice2Image.Get());
  if (pickPolicy_) {
    Tiles* board = views_.board.Get();
    const int chosen = pickPolicy_(board ? board->PlayerTile() : 0, ShownMoney(), ShownPower(),
                                   leftNumber, rightNumber);
    return CentreOf(chosen == leftNumber ? *left : *right);
  }
  const double leftScore = ScoreMove(leftNumber) * 10 + leftNumber;
  const double rightScore = ScoreMove(rightNumber) * 10 + rightNumber;
  return CentreOf(leftScore >= rightScore ? *left : *right);
}

std::string AutoplayBot::FormatSummary(const LevelSummary& l) {
  char line[160];
  std::snprintf(line, sizeof line, "level %d: %s, %d turns, money %d, power %d, %.1f s",
                l.levelIndex, l.won ? "won" : "lost", l.turns, l.money, l.power, l.gameSeconds);
  return line;
}

// Lost levels are the total minus the won ones, and an empty list gives zeros throughout.
std::string AutoplayBot::FormatTotal(const std::vector<LevelSummary>& levels) {
  int won = 0;
  double seconds = 0;
  for (auto& l : levels) {
    won += l.won ? 1 : 0;
    seconds += l.gameSeconds;
  }
  char line[160];
  std::snprintf(line, sizeof line, "total: %zu levels, %d won, %d lost, %.1f s of game time",
                levels.size(), won, static_cast<int>(levels.size()) - won, seconds);
  return line;
}

}  // namespace dt
