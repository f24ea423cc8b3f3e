#pragma once
// A shipped level run through the engine the way the headless game runs it (1/60 s frames, an
// in-memory store, the analytics client and the social SDK pump), driven only by a player's
// input: tap the start menu, click the throw button, type into the developer field and click
// its button. The benchmarks use it to put the game into the states they time.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/Ref.h"

namespace dt {

class AnalyticsClient;
class Button;
class DicePicker;
class Engine;
class GymView;
class InGameView;
class LevelLibrary;
class Scene;
class Store;
class TapToTime;
class Tiles;

class BenchGame {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  // Level 6: the longest of the six earlier tracks. Tile 3 is a dog (a fight on the meter), tile 6
  // a gym (a dialog), tile 12 a plain tile, so typed walks from the start reach each of them.
  static constexpr int kLevelScene = 6;
  static constexpr int kFightTile = 3;
  static constexpr int kDialogTile = 6;
  static constexpr int kWalkTiles = 12;

  // Which levels the game plays: the six earlier levels keep the figures comparable over time;
  // the shipped ones show the worlds (ground, scenery, hills) around the track.
  enum class Levels { kSixEarlier, kShipped };

  explicit BenchGame(std::uint64_t seed = 7, Levels levels = Levels::kSixEarlier);
  ~BenchGame();
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  // One frame of 1/60 s with no input.
  void Frame();
  // One frame with a press and release at a reference-screen point (y up).
  void TapAt(glm::vec2 point);
  void Click(const Button& button);
  // Runs frames until done() holds; throws std::runtime_error naming `what` after maxFrames.
  void RunUntil(const std::function<bool()>& done, int maxFrames, const std::string& what);

  // Clicks the throw button: both dice are in the air when this returns. The first time it
  // taps the start menu away; later, if the dice have landed, it walks zero tiles with the
  // developer field (the start tile does nothing) so the next turn's throw button shows.
  void StartThrow();
  [[nodiscard]] bool DiceInFlight() const;
  // Reloads the level, throws, waits for the dice to land, types `tiles` into the developer
  // field and clicks its button: the character starts walking from the start tile.
  void StartWalk(int tiles);
  [[nodiscard]] bool Walking() const;
  // Walks onto the gym tile and waits until its dialog is shown and settled.
  void OpenDialog();
  [[nodiscard]] bool DialogShown() const;
  // Opens the gym dialog with the money for its price and pays: the power icon flies in and the
  // coins paid fly out of the money counter.
  void PayAtGym();
  [[nodiscard]] bool CoinsFlyingOut() const;
  // Walks onto the dog tile and waits until the meter swings.
  void StartFight();
  [[nodiscard]] bool MeterSwinging() const;

  [[nodiscard]] Engine& engine() { return *engine_; }
  [[nodiscard]] Scene& scene() const;
  [[nodiscard]] static std::string LevelsFolder(Levels levels);

 private:
  // Loads the level scene and finds what the state checks look at (they run between timed
  // frames, so they must not search the scene).
  void LoadLevel();

  std::unique_ptr<Store> store_;
  std::unique_ptr<AnalyticsClient> analytics_;
  std::unique_ptr<LevelLibrary> levels_;
  std::unique_ptr<Engine> engine_;
  Ref<DicePicker> picker_;
  Ref<Tiles> tiles_;
  Ref<GymView> gym_;
  Ref<TapToTime> meter_;
  Ref<InGameView> hud_;
  bool menuTapped_ = false;
  int walkStartTile_ = 0;
};

}  // namespace dt
