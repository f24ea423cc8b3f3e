#pragma once
// A bot that plays the way a person does, through the same input path as input scripts: it
// looks at what is shown, taps the menu, throws, reads the two numbers on the picker's buttons
// and picks one, times the meter's tap, buys what it can afford, spins the wheel, and presses
// the win and lose screens' buttons. It never calls game code that changes the game; to plan a
// move it reads what each tile kind says landing on it does (Tile::Model).

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "board/Landing.h"
#include "platform/Ref.h"

namespace dt {

class Scene;
class Tiles;
class Character;
class CharacterView;
class WinView;
class LoseView;
class MenuView;
class InGameView;
class DicePicker;
class TapToTime;
class Component;

// What the bot looks at, found once per loaded scene.
struct SceneViews {
  Ref<WinView> win;
  Ref<LoseView> lose;
  Ref<MenuView> menu;
  Ref<InGameView> hud;
  Ref<DicePicker> picker;
  Ref<Tiles> board;
  Ref<Character> character;
  Ref<CharacterView> looks;
  std::vector<Ref<TapToTime>> meters;
  // Every offer dialog of the scene (each carries an OfferDialogMark).
  std::vector<Ref<Component>> dialogs;
};

struct LevelSummary {
  int levelIndex = 0;
  bool won = false;
  int turns = 0;
  int money = 0;
  int power = 0;
  double gameSeconds = 0;
};

class AutoplayBot {
 public:
  // skill in [0, 1]: how close to the middle of the swing it taps the meter.
  AutoplayBot(float skill, std::uint64_t seed);

  // Looks at the scene and returns where to tap this frame, if anywhere.
  std::optional<glm::vec2> Decide(const Scene& scene);

  // Who chooses between the two numbers; by default the bot looks at the tile each would reach.
  // Given the tile the figure stands on, the money and power shown and the two numbers, the
  // policy returns the number to take.
  using PickPolicy = std::function<int(int tile, int money, int power, int left, int right)>;
  void SetPickPolicy(PickPolicy policy) { pickPolicy_ = std::move(policy); }

  const std::vector<LevelSummary>& Levels() const { return levels_; }
  // Game seconds since the current level began (for soft-lock detection).
  double SecondsInLevel() const;
  static std::string FormatSummary(const LevelSummary& level);
  static std::string FormatTotal(const std::vector<LevelSummary>& levels);

 private:
  void Look(const Scene& scene);
  std::optional<glm::vec2> PickDie();
  std::optional<glm::vec2> TimeTheMeter();
  std::optional<glm::vec2> HandleDialog();
  double ScoreMove(int steps) const;
  // The bot as a player that a tile's description is about.
  Landing::Player Self() const;
  int ShownMoney() const;
  int ShownPower() const;
  void EndLevel(bool won);

  SceneViews views_;
  float skill_;
  std::mt19937 random_;
  double levelStart_ = 0;
  int levelIndex_ = 0;
  int turns_ = 0;
  int waitFrames_ = 0;  // a person's pause before the next tap
  float meterTarget_ = 0.5f;
  bool meterAimed_ = false;
  // The meter being watched, its arrow's pose last frame and whether it has moved since shown.
  const TapToTime* watched_ = nullptr;
  glm::quat watchedPose_{1, 0, 0, 0};
  bool meterMoving_ = false;
  std::vector<LevelSummary> levels_;
  PickPolicy pickPolicy_;
};

}  // namespace dt
