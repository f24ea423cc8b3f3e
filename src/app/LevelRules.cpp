#include "app/LevelRules.h"

#include <optional>
#include <tuple>
#include <utility>

#include "board/TileRules.h"
#include "board/Tiles.h"
#include "dice/InGameView.h"
#include "flow/GameService.h"
#include "flow/MenuView.h"
#include "platform/LevelLibrary.h"
#include "platform/Scene.h"

namespace dt {
namespace {

// Each tile kind checks itself (Tile::CheckRules); the checker carries the player's reach from
// tile to tile and from level to level, and collects the problems.
class LevelChecker : public TileRules {
 public:
  LevelChecker(const std::string& file, std::vector<std::string>& problems)
      : file_(file), problems_(problems) {}

  void Fail(const Component& c, const std::string& field, const std::string& what) override {
    problems_.push_back(file_ + ": object '" + c.gameObject().Id() + "': field '" + c.TypeName() +
                        "." + field + "': " + what);
  }

  void Check(const Scene& scene) {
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
    if (!track.back()->IsGoal())
      Fail(*track.back(), "type", "the last tile of the track is not a goal (WinTile)");
    // The goal ends the track: one before the end would win the level halfway.
    for (std::size_t i = 0; i + 1 < track.size(); ++i)
      if (track[i]->IsGoal())
        Fail(*track[i], "type", "a goal (WinTile) before the last tile of the track");

    MenuView* menu = scene.FindObjectOfType<MenuView>(true);
    GameObject* hudParent = menu ? menu->gameObject().Parent() : nullptr;
    hasHud = hudParent && hudParent->GetComponentInChildren<InGameView>(true);
    this->board = Board(*board);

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

    for (Tile* tile : track) tile->CheckRules(*this);
    money += service->_levelReward;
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

  // The board's dependencies as the board hands them out when it is loaded.
  static TileContext Board(const Tiles& tiles) {
    TileContext context = tiles.Context();
    context.inGameView = nullptr;  // found by the board when it loads; the checker uses hasHud
    return context;
  }

  static bool MayEndTheLevel(const Tile& tile) {
    const TileStakes stakes = tile.Stakes();
    switch (stakes.kind) {
      case TileStakes::Kind::Goal:
      case TileStakes::Kind::Hazard:
      case TileStakes::Kind::Fight:
        return true;
      case TileStakes::Kind::Purchase:
        return stakes.winsLevel;
      case TileStakes::Kind::Plain:
      case TileStakes::Kind::Reward:
        return false;
    }
    return false;
  }

  std::string file_;
  std::vector<std::string>& problems_;
};

}  // namespace

std::vector<std::string> CheckLevelRules(LevelLibrary& library) {
  std::vector<std::string> problems;
  // What a player can have grows from level to level; the first level starts from the defaults.
  std::optional<std::pair<long long, long long>> reach;
  for (int i = 1; i < library.SceneCount(); ++i) {
    Scene scene(i);
    try {
      library.Build(i, scene);
    } catch (const LoadError&) {
      continue;  // reported by the loader's own check
    }
    LevelChecker checker(library.Folder() + "/" + library.SceneFiles()[static_cast<std::size_t>(i)],
                         problems);
    if (reach) std::tie(checker.power, checker.money) = *reach;
    checker.Check(scene);
    reach.emplace(checker.power, checker.money);
  }
  return problems;
}

}  // namespace dt
