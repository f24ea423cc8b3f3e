#pragma once
// A bot that plays the way a person does, through the same input path as input scripts: it
// looks at what is shown, taps the menu, throws, reads the two numbers on the picker's buttons
// and picks one, times the meter's tap, buys what it can afford, spins the wheel, and presses
// the win and lose screens' buttons. It never calls game code.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace dt {

class Scene;
class Tiles;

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

  const std::vector<LevelSummary>& Levels() const { return levels_; }
  // Game seconds since the current level began (for soft-lock detection).
  double SecondsInLevel() const;
  static std::string FormatSummary(const LevelSummary& level);
  static std::string FormatTotal(const std::vector<LevelSummary>& levels);

 private:
  std::optional<glm::vec2> PickDie(const Scene& scene);
  std::optional<glm::vec2> TimeTheMeter(const Scene& scene);
  std::optional<glm::vec2> HandleDialog(const Scene& scene);
  int ScoreMove(const Scene& scene, int steps) const;
  int ShownMoney(const Scene& scene) const;
  int ShownPower(const Scene& scene) const;
  void EndLevel(const Scene& scene, bool won);

  float skill_;
  std::mt19937 random_;
  double levelStart_ = 0;
  int turns_ = 0;
  int waitFrames_ = 0;  // a person's pause before the next tap
  float meterTarget_ = 0.5f;
  bool meterAimed_ = false;
  std::vector<LevelSummary> levels_;
};

}  // namespace dt
