#include "app/LevelRules.h"

#include <optional>
#include <tuple>
#include <utility>

#include "app/GameTypes.h"
#include "app/LevelNames.h"
#include "board/CharacterView.h"
#include "board/Landing.h"
#include "board/TileRules.h"
#include "board/Tiles.h"
#include "dice/InGameView.h"
#include "flow/GameService.h"
#include "flow/MenuView.h"
#include "platform/ComponentCast.h"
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

  // `components`: every component of the scene, in hierarchy order (Scene::AllComponents).
  void Check(const Scene& scene, const std::vector<Component*>& components) {
    // One walk over every component finds what the rules start from, each the first of its type
    // in hierarchy order, as FindObjectOfType would.
    std::vector<GameService*> services;
    Tiles* board = nullptr;
    MenuView* menu = nullptr;
    ComponentCast<GameService> asService;
    ComponentCast<Tiles> asBoard;
    ComponentCast<MenuView> asMenu;
    for (Component* component : components) {
      if (auto* found = asService(component)) {
        services.push_back(found);
        continue;
      }
      if (!board) {
        board = asBoard(component);
        if (board) continue;
      }
      if (!menu) menu = asMenu(component);
    }
    CheckOneGameService(services);
    GameService* service = services.empty() ? nullptr : services.front();
    if (!service || !board) {
      problems_.push_back(file_ + ": a level scene needs a GameService and a board (Tiles)");
      return;
    }
    std::vector<TileBase*> track = board->gameObject().GetComponentsInChildren<TileBase>();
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

    GameObject* hudParent = menu ? menu->gameObject().Parent() : nullptr;
    hasHud = hudParent && hudParent->GetComponentInChildren<InGameView>(true);
    this->board = Board(*board);

    if (service->_tutorialScenario.Get()) {
      for (int steps : {2, 5}) {
        if (steps >= static_cast<int>(track.size())) {
          Fail(*service, "_tutorialScenario", "the track is too short for the tutorial's walks");
          continue;
        }
        if (landing::MayEndTheLevel(*track[static_cast<std::size_t>(steps)],
                                    scene.FindObjectOfType<CharacterView>(true), power, money))
          Fail(*track[static_cast<std::size_t>(steps)], "type",
               "the tutorial walks onto this tile (" + std::to_string(steps) +
                   " steps from the start), and it may end the level");
      }
    }

    const CharacterView* looks = scene.FindObjectOfType<CharacterView>(true);
    for (TileBase* tile : track) {
      tile->CheckRules(*this);
      // What a player can have after the tile follows from what landing on it does.
      Landing landing;
      if (!landing::Describe(*tile, {}, &landing))
        Fail(*tile, "type",
             "the kind does not say what landing on it does (Tile::Model), so the analyser, "
             "the generator and the bot cannot weigh it");
      landing::Reach(*tile, looks, &power, &money);
    }
    money += service->_levelReward;
  }

 private:
  // Each GameService runs its own level loop: two would count every win twice.
  void CheckOneGameService(const std::vector<GameService*>& services) {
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

  std::string file_;
  std::vector<std::string>& problems_;
};

// Checks the game rules of each level scene as the loader's check builds it, in build order.
class RulesPass {
 public:
  explicit RulesPass(const LevelLibrary& library) : library_(library) {}

  void Inspect(int buildIndex, const Scene& scene) {
    Inspect(buildIndex, scene, scene.AllComponents());
  }
  void Inspect(int buildIndex, const Scene& scene, const std::vector<Component*>& components) {
    if (buildIndex == 0) return;  // the start-up scene holds no level
    LevelChecker checker(
        library_.Folder() + "/" + library_.SceneFiles()[static_cast<std::size_t>(buildIndex)],
        problems);
    if (reach_) std::tie(checker.power, checker.money) = *reach_;
    checker.Check(scene, components);
    reach_.emplace(checker.power, checker.money);
  }

  std::vector<std::string> problems;

 private:
  const LevelLibrary& library_;
  // What a player can have grows from level to level; the first level starts from the defaults.
  // A scene that does not load is reported by the loader's check and skipped here.
  std::optional<std::pair<long long, long long>> reach_;
};

}  // namespace

std::vector<std::string> CheckLevelRules(LevelLibrary& library) {
  RulesPass rules(library);
  library.Validate([&](int buildIndex, const Scene& scene) { rules.Inspect(buildIndex, scene); });
  return std::move(rules.problems);
}

std::vector<std::string> CheckLevelFolder(LevelLibrary& library) {
  RulesPass rules(library);
  std::vector<std::string> names;
  // One walk over each scene's components serves both checks; the scenes are inspected one at a
  // time, so one list serves every scene.
  std::vector<Component*> components;
  std::vector<std::string> problems = library.Validate([&](int buildIndex, const Scene& scene) {
    scene.AllComponents(components);
    rules.Inspect(buildIndex, scene, components);
    CheckSceneNames(library, buildIndex, components, AllTypes(), names);
  });
  problems.insert(problems.end(), rules.problems.begin(), rules.problems.end());
  problems.insert(problems.end(), names.begin(), names.end());
  return problems;
}

}  // namespace dt
