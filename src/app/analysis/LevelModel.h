#pragma once
// What the analyser needs to know of a level: the track in order, each tile's numbers, the
// level's reward and tutorial, and the looks the two shops sell. Read from a built scene.

#include <string>
#include <vector>

namespace dt {

class Scene;

enum class TileKind {
  Plain,
  Money,
  PowerUp,
  Bank,
  Gym,
  Barbershop,
  Boutique,
  Spinner,
  TrainWin,
  Bandit,
  Dog,
  Policemen,
  TrainKiller,
  TreeKiller,
  Win,
};
constexpr int kTileKinds = 15;
const char* TileKindName(TileKind kind);  // "money", "train_killer", ...
bool TileKindFromName(const std::string& name, TileKind* kind);
bool IsOffer(TileKind kind);
bool IsFight(TileKind kind);

struct TileModel {
  TileKind kind = TileKind::Plain;
  // Money, PowerUp, Bank: the draw range [low, high). Gym: low = power gained, high = cost.
  // Spinner: low = maxPower, high = minPower, extra = maxMoney, extra2 = minMoney.
  // TrainWin: low = ticket cost. Fights: low = health, high = penalty (policemen).
  int low = 0, high = 0, extra = 0, extra2 = 0;
  float moveTime = 1.0f;  // fights: the meter's half-swing time
};

struct LookModel {
  int price = 0;
  int power = 0;
};

struct LevelModel {
  std::vector<TileModel> track;
  int reward = 0;
  bool tutorial = false;
  std::vector<LookModel> hairs, bodies;
};

// The looks of the scene's character (none without one).
void ReadLooks(const Scene& scene, LevelModel* level);
// Throws std::runtime_error when the scene has no board or game service.
LevelModel ReadLevelModel(const Scene& scene);

}  // namespace dt
