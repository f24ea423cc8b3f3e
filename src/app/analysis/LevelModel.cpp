/*
 * Turns a built scene into the plain numbers that the analysis works on, and maps tile kinds to
 * and from their text names. ReadLevelModel finds the board and the game service, converts each
 * tile through ModelOf and then adds the shop looks through ReadLooks. ReadLooks also works alone,
 * which lets the generator take looks from a scene that holds just the character. The results are
 * copies of numbers and keep no pointer into the scene.
 */
#include "app/analysis/LevelModel.h"

#include <stdexcept>

#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/CharacterViewElement.h"
#include "board/Tiles.h"
#include "encounters/BanditTile.h"
#include "encounters/DogTile.h"
#include "encounters/MoneyTile.h"
#include "encounters/PolicemenTile.h"
#include "encounters/PowerUpTile.h"
#include "encounters/TrainKillerTile.h"
#include "encounters/TreeKillerTile.h"
#include "encounters/WinTile.h"
#include "flow/GameService.h"
#include "offers/BankTile.h"
#include "offers/BarbershopTile.h"
#include "offers/BoutiqueTile.h"
#include "offers/GymTile.h"
#include "offers/SpinnerTile.h"
#include "offers/TrainWinTile.h"
#include "platform/Scene.h"

namespace dt {
namespace {

// Indexed by the enum value, so the order must follow TileKind exactly; a new kind needs its name
// at the same position.
constexpr const char* kNames[kTileKinds] = {"tile",         "money",       "power_up", "bank",
                                            "gym",          "barbershop",  "boutique", "spinner",
                                            "train_win",    "bandit",      "dog",      "policemen",
                                            "train_killer", "tree_killer", "win"};

// The first class that matches decides, and a tile of no listed class stays Plain. The braces fill
// TileModel by position (kind, low, high, extra, extra2, moveTime), so reordering its members
// would silently shift these numbers.
TileModel ModelOf(Tile& tile) {
  TileModel m;
  if (auto* t = dynamic_cast<MoneyTile*>(&tile)) {
    m = {TileKind::Money, t->_minValue, t->_maxValue};
  } else if (auto* t = dynamic_cast<PowerUpTile*>(&tile)) {
    m = {TileKind::PowerUp, t->_minValue, t->_maxValue};
  } else if (auto* t = dynamic_cast<BankTile*>(&tile)) {
    m = {TileKind::Bank, t->_prizeMin, t->_prizeMax};
  } else if (auto* t = dynamic_cast<GymTile*>(&tile)) {
    m = {TileKind::Gym, t->_prize, t->_upgradeCost};
  } else if (dynamic_cast<BarbershopTile*>(&tile)) {
    m.kind = TileKind::Barbershop;
  } else if (dynamic_cast<BoutiqueTile*>(&tile)) {
    m.kind = TileKind::Boutique;
  } else if (auto* t = dynamic_cast<SpinnerTile*>(&tile)) {
    // The maximum comes before the minimum, as FieldsOf in the generator also expects.
    m = {TileKind::Spinner, t->_maxPower, t->_minPower, t->_maxMoney, t->_minMoney};
  } else if (auto* t = dynamic_cast<TrainWinTile*>(&tile)) {
    m = {TileKind::TrainWin, t->_ticketCost};
  } else if (auto* t = dynamic_cast<BanditTile*>(&tile)) {
    // The zeros only fill the unused places so that the swing time lands in moveTime.
    m = {TileKind::Bandit, t->_health, 0, 0, 0, t->_moveTime};
  } else if (auto* t = dynamic_cast<DogTile*>(&tile)) {
    m = {TileKind::Dog, t->_health, 0, 0, 0, t->_moveTime};
  } else if (auto* t = dynamic_cast<PolicemenTile*>(&tile)) {
    m = {TileKind::Policemen, t->_health, t->_moneyPenalti, 0, 0, t->_moveTime};
  } else if (dynamic_cast<TrainKillerTile*>(&tile)) {
    m.kind = TileKind::TrainKiller;
  } else if (dynamic_cast<TreeKillerTile*>(&tile)) {
    m.kind = TileKind::TreeKiller;
  } else if (dynamic_cast<WinTile*>(&tile)) {
    m.kind = TileKind::Win;
  }
  return m;
}

// Empty references are skipped, so a position in the result can differ from the position in the
// view list.
std::vector<LookModel> Looks(const std::vector<Ref<CharacterViewElement>>& views) {
  std::vector<LookModel> looks;
  for (auto& v : views)
    if (v) looks.push_back({v->Price(), v->AdditionalPower()});
  return looks;
}

}  // namespace

const char* TileKindName(TileKind kind) {
  return kNames[static_cast<int>(kind)];
}

// Exact, case-sensitive match. On failure *kind is left untouched, so callers must check the
// result before using it.
bool TileKindFromName(const std::string& name, TileKind* kind) {
  for (int i = 0; i < kTileKinds; ++i)
    if (name == kNames[i]) {
      *kind = static_cast<TileKind>(i);
      return true;
    }
  return false;
}

bool IsOffer(TileKind kind) {
  return kind == TileKind::Bank || kind == TileKind::Gym || kind == TileKind::Barbershop ||
         kind == TileKind::Boutique || kind == TileKind::Spinner || kind == TileKind::TrainWin;
}

bool IsFight(TileKind kind) {
  return kind == TileKind::Bandit || kind == TileKind::Dog || kind == TileKind::Policemen;
}

LevelModel ReadLevelModel(const Scene& scene) {
  Tiles* board = scene.FindObjectOfType<Tiles>(true);
  GameService* service = scene.FindObjectOfType<GameService>(true);
  if (!board || !service) throw std::runtime_error("the scene has no board or no game service");
  LevelModel level;
  // The track as the board collects it when loaded: active tiles, hierarchy order.
  for (Tile* tile : board->gameObject().GetComponentsInChildren<Tile>()) {
    level.track.push_back(ModelOf(*tile));
  }
  // An empty track is refused as well, so a model returned from here has at least one tile.
  if (level.track.empty()) throw std::runtime_error("the board has no tiles");
  level.reward = service->_levelReward;
  level.tutorial = service->_tutorialScenario.Get() != nullptr;
  ReadLooks(scene, &level);
  return level;
}

// Without a character view the lists stay as they were; they are not cleared.
void ReadLooks(const Scene& scene, LevelModel* level) {
  if (CharacterView* view = scene.FindObjectOfType<CharacterView>(true)) {
    level->hairs = Looks(view->_hairViews);
    level->bodies = Looks(view->_bodyViews);
  }
}

}  // namespace dt
