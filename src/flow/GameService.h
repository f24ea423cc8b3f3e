#pragma once
// The level's driver: when the scene starts it places the camera and runs the endless level
// loop (start report, menu, progress into the character, tutorial, then turns until a win
// loads the next level or a loss reloads this one).

#include "flow/LoseView.h"
#include "flow/MenuView.h"
#include "flow/PlayerData.h"
#include "flow/TutorialScenario.h"
#include "flow/WinView.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"

namespace dt {

class Tiles;
class Character;
class InGameView;

class GameService : public Component {
 public:
  void Start() override;
  // Starts the level loop and returns at once; nothing awaits it.
  void GameLoop();

  static void Describe(TypeBuilder<GameService>& type);

  Ref<Tiles> _tiles;
  Ref<Character> _character;
  Ref<MenuView> _menuView;
  Ref<InGameView> _inGameView;
  Ref<WinView> _winView;
  Ref<LoseView> _loseView;
  int _levelReward = 0;
  Ref<TutorialScenario> _tutorialScenario;
  PlayerData _playerData;

 private:
  [[nodiscard]] Task<> RunLevelLoop();
  // Reports the finish of a won level and waits, briefly, until the report is durable.
  void ReportWin(int wonLevel);
  // Stores the progress of a won level and the next level's index in one group.
  void StoreWin(int wonLevel);
};

}  // namespace dt
