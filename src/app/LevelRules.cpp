#include "app/LevelRules.h"

#include <algorithm>

#include "board/CharacterView.h"
#include "board/CharacterViewElement.h"
#include "board/Tiles.h"
#include "dice/InGameView.h"
#include "encounters/BanditTile.h"
#include "encounters/DogTile.h"
#include "encounters/MoneyTile.h"
#include "encounters/PolicemenTile.h"
#include "encounters/PowerUpTile.h"
#include "encounters/TrainKillerTile.h"
#include "encounters/TreeKillerTile.h"
#include "encounters/WinTile.h"
#include "flow/GameService.h"
#include "flow/MenuView.h"
#include "offers/BankTile.h"
#include "offers/BankView.h"
#include "offers/BarbershopTile.h"
#include "offers/BoutiqueTile.h"
#include "offers/GymTile.h"
#include "offers/GymView.h"
#include "offers/SpinnerTile.h"
#include "offers/SpinnerView.h"
#include "offers/TrainWinTile.h"
#include "platform/LevelLibrary.h"
#include "platform/Scene.h"

namespace dt {
namespace {

// What a player can have at most, from the stored defaults on, as the levels go by.
struct Reach {
  long long power = 3;
  long long money = 3;
};

class LevelChecker {
 public:
  LevelChecker(const std::string& file, std::vector<std::string>& problems)
      : file_(file), problems_(problems) {}

  void Fail(const Component& c, const std::string& field, const std::string& what) {
    problems_.push_back(file_ + ": object '" + c.gameObject().Id() + "': field '" + c.TypeName() +
                        "." + field + "': " + what);
  }

  void Check(const Scene& scene, Reach& reach) {
    CheckOneGameService(scene);
    GameService* service = scene.FindObjectOfType<GameService>(true);
    Tiles* board = scene.FindObjectOfType<Tiles>(true);
    if (!service || !board) {
      problems_.push_back(file_ + ": a level scene needs a GameService and a board (Tiles)");
      return;
    }
    std::vector<Tile*> track = board->gameObject().GetComponentsInChildren<Tile>();
    if (track.empty()) {
      Fail(*board, "_tiles", "the board has no tiles");
      return;
    }
    if (!dynamic_cast<WinTile*>(track.back()))
      Fail(*track.back(), "type", "the last tile of the track is not a goal (WinTile)");

    MenuView* menu = scene.FindObjectOfType<MenuView>(true);
    GameObject* hudParent = menu ? menu->gameObject().Parent() : nullptr;
    const bool hasHud = hudParent && hudParent->GetComponentInChildren<InGameView>(true);

    if (service->_tutorialScenario.Get()) {
      for (int steps : {2, 5}) {
        if (steps >= static_cast<int>(track.size())) {
          Fail(*service, "_tutorialScenario", "the track is too short for the tutorial's walks");
          continue;
        }
        if (MayEndTheLevel(*track[static_cast<std::size_t>(steps)]))
          Fail(*track[static_cast<std::size_t>(steps)], "type",
               "the tutorial walks onto this tile (" + std::to_string(steps) +
                   " steps from the start), and it may end the level");
      }
    }

    for (Tile* tile : track) {
      CheckTile(*tile, *board, hasHud, reach);
      CheckLabel(*tile);
    }
    reach.money += service->_levelReward;
  }

 private:
  // Each GameService runs its own level loop: two would count every win twice.
  void CheckOneGameService(const Scene& scene) {
    std::vector<GameService*> services = scene.FindObjectsOfType<GameService>(true);
    for (std::size_t i = 1; i < services.size(); ++i)
      Fail(*services[i], "type",
           "a second GameService in the scene (the first is on '" + services[0]->gameObject().Id() +
               "'); a level has exactly one");
  }

  // A reward tile shows its amount and a fight tile its health; the player decides by them.
  void CheckLabel(Tile& tile) {
    auto need = [&](bool set, const char* field) {
      if (!set) Fail(tile, field, "not set; the tile shows the player its number on this label");
    };
    if (auto* t = dynamic_cast<MoneyTile*>(&tile)) {
      need(t->_moneyCount.Get(), "_moneyCount");
    } else if (auto* t = dynamic_cast<PowerUpTile*>(&tile)) {
      need(t->_powerCount.Get(), "_powerCount");
    } else if (auto* t = dynamic_cast<BanditTile*>(&tile)) {
      need(t->_healthText.Get(), "_healthText");
    } else if (auto* t = dynamic_cast<DogTile*>(&tile)) {
      need(t->_healthText.Get(), "_healthText");
    } else if (auto* t = dynamic_cast<PolicemenTile*>(&tile)) {
      need(t->_healthText.Get(), "_healthText");
    }
  }

  static bool MayEndTheLevel(Tile& tile) {
    return dynamic_cast<WinTile*>(&tile) || dynamic_cast<TrainKillerTile*>(&tile) ||
           dynamic_cast<TreeKillerTile*>(&tile) || dynamic_cast<BanditTile*>(&tile) ||
           dynamic_cast<DogTile*>(&tile) || dynamic_cast<PolicemenTile*>(&tile) ||
           dynamic_cast<TrainWinTile*>(&tile);
  }

  template <class V>
  void NeedView(Tile& tile, const Ref<V>& view, const char* field, bool needsHud) {
    if (!view.Get()) {
      Fail(tile, "type",
           std::string("the board's ") + field + " is not set, and this tile needs it");
    } else if constexpr (requires { view->_inGameView; }) {
      if (needsHud && !view->_inGameView.Get())
        Fail(*view, "_inGameView", "the dialog needs the HUD");
    }
  }

  void Fight(Tile& tile, const Ref<TapToTime>& meter, int health, Reach& reach) {
    if (!meter.Get()) Fail(tile, "_tapToTime", "a fight needs its timing meter");
    if (health > reach.power)
      Fail(tile, "_health",
           std::to_string(health) + " is more than the " + std::to_string(reach.power) +
               " power a player can have by then");
  }

  void CheckTile(Tile& tile, Tiles& board, bool hasHud, Reach& reach) {
    if (auto* t = dynamic_cast<MoneyTile*>(&tile)) {
      if (!hasHud)
        Fail(tile, "_inGameView", "the level has no HUD beside its menu for the icon to fly to");
      reach.money += std::max(t->_maxValue - 1, t->_minValue);
    } else if (auto* t = dynamic_cast<PowerUpTile*>(&tile)) {
      if (!hasHud)
        Fail(tile, "_inGameView", "the level has no HUD beside its menu for the icon to fly to");
      reach.power += std::max(t->_maxValue - 1, t->_minValue);
    } else if (auto* t = dynamic_cast<BankTile*>(&tile)) {
      NeedView(tile, board._bankView, "_bankView", true);
      reach.money += std::max(t->_prizeMax - 1, t->_prizeMin);
    } else if (auto* t = dynamic_cast<GymTile*>(&tile)) {
      NeedView(tile, board._gymView, "_gymView", true);
      if (t->_upgradeCost > reach.money)
        Fail(tile, "_upgradeCost",
             std::to_string(t->_upgradeCost) + " is more than the " + std::to_string(reach.money) +
                 " money a player can have by then");
      reach.power += t->_prize;
    } else if (dynamic_cast<BarbershopTile*>(&tile)) {
      NeedView(tile, board._barbershopView, "_barbershopView", true);
    } else if (dynamic_cast<BoutiqueTile*>(&tile)) {
      NeedView(tile, board._boutiqueView, "_boutiqueView", true);
    } else if (auto* t = dynamic_cast<SpinnerTile*>(&tile)) {
      NeedView(tile, board._spinnerView, "_spinnerView", true);
      reach.power += std::max(t->_maxPower, t->_minPower);
      reach.money += std::max(t->_maxMoney, t->_minMoney);
    } else if (auto* t = dynamic_cast<TrainWinTile*>(&tile)) {
      NeedView(tile, board._trainWinView, "_trainWinView", false);
      if (t->_ticketCost > reach.money)
        Fail(tile, "_ticketCost",
             std::to_string(t->_ticketCost) + " is more than the " + std::to_string(reach.money) +
                 " money a player can have by then");
    } else if (auto* t = dynamic_cast<BanditTile*>(&tile)) {
      Fight(tile, t->_tapToTime, t->_health, reach);
    } else if (auto* t = dynamic_cast<DogTile*>(&tile)) {
      Fight(tile, t->_tapToTime, t->_health, reach);
    } else if (auto* t = dynamic_cast<PolicemenTile*>(&tile)) {
      // A lost fight can be paid off, so either the health or the penalty must be reachable.
      if (!t->_tapToTime.Get()) Fail(tile, "_tapToTime", "a fight needs its timing meter");
      if (t->_health > reach.power && t->_moneyPenalti > reach.money)
        Fail(tile, "_health",
             "neither the health " + std::to_string(t->_health) + " nor the penalty " +
                 std::to_string(t->_moneyPenalti) + " is within reach by then");
    }
  }

  std::string file_;
  std::vector<std::string>& problems_;
};

}  // namespace

std::vector<std::string> CheckLevelRules(LevelLibrary& library) {
  std::vector<std::string> problems;
  Reach reach;
  for (int i = 1; i < library.SceneCount(); ++i) {
    Scene scene(i);
    try {
      library.Build(i, scene);
    } catch (const LoadError&) {
      continue;  // reported by the loader's own check
    }
    LevelChecker(library.Folder() + "/" + library.SceneFiles()[static_cast<std::size_t>(i)],
                 problems)
        .Check(scene, reach);
  }
  return problems;
}

}  // namespace dt
