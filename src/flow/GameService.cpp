#include "flow/GameService.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/Tiles.h"
#include "dice/InGameView.h"
#include "flow/LevelLoader.h"
#include "platform/AnalyticsClient.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "services/AnalyticsExtension.h"

namespace dt {
namespace {
// Keeps a store group open until Commit; dropped uncommitted (the loop's frame destroyed, a
// fault), it is cancelled and none of its writes land.
class WinTransaction {
 public:
  explicit WinTransaction(Store& store) : store_(store) { store_.BeginGroup(); }
  WinTransaction(const WinTransaction&) = delete;
  WinTransaction& operator=(const WinTransaction&) = delete;
  ~WinTransaction() {
    if (!committed_) store_.CancelGroup();
  }
  void Commit() {
    committed_ = true;
    store_.CommitGroup();
  }

 private:
  Store& store_;
  bool committed_ = false;
};
}  // namespace

void GameService::Describe(TypeBuilder<GameService>& type) {
  type.Field("_tiles", &GameService::_tiles)
      .Field("_character", &GameService::_character)
      .Field("_menuView", &GameService::_menuView)
      .Field("_inGameView", &GameService::_inGameView)
      .Field("_winView", &GameService::_winView)
      .Field("_loseView", &GameService::_loseView)
      .Field("_levelReward", &GameService::_levelReward)
      .Field("_tutorialScenario", &GameService::_tutorialScenario);
}

void GameService::Start() {
  CameraMain* cameraMain = scene().FindObjectOfType<CameraMain>();
  if (!cameraMain) throw MissingReferenceError("the level has no CameraMain");
  // The first frame already shows the overview, with no glide.
  cameraMain->SetPosition(_character->FarCameraPosition());
  cameraMain->ForceApply();
  GameLoop();
}

void GameService::GameLoop() {
  RunLevelLoop().Detach();
}

Task<> GameService::RunLevelLoop() {
  AnalyticsExtension::ReportStartLevel(AnalyticsClient::Instance(),
                                       LevelLoader::CurrentLevelIndex());
  co_await _menuView->RunRoutine(_menuView->ShowMenu());

  // The HUD binds first, so it hears the stored values through the change notifications.
  _inGameView->Initalize(*_character);
  _inGameView->gameObject().SetActive(true);
  _character->SetTotalPower(_playerData.TotalPower());
  _character->SetMoney(_playerData.TotalMoney());
  _character->GetCharacterView().SetSelectedBodyIndex(_playerData.SelectedBodyIndex());
  _character->GetCharacterView().SetSelectedHairIndex(_playerData.SelectedHairIndex());

  if (TutorialScenario* tutorial = _tutorialScenario.Get()) {
    (void)co_await tutorial->ShowTutorial(*_tiles, *_character, *_inGameView);
  }

  for (;;) {
    int moves = co_await _inGameView->GetNumberOfMoves();
    Log::Info("Chosed digit {0} .", moves);
    Tile::ResultType result = co_await _tiles->MoveCharacter(*_character, moves);
    if (result == Tile::ResultType::Lose) {
      co_await _loseView->ShowLoseView();
      Log::Info("{0}", result);
      AnalyticsExtension::ReportFinishLevel(AnalyticsClient::Instance(),
                                            LevelLoader::CurrentLevelIndex(), false, 0);
      SceneManager::LoadScene(LevelLoader::_currentSceneIndex());
    } else if (result == Tile::ResultType::Win) {
      // One win's values, the reward and the next level index included, land together or not at
      // all: the group stays open over the win screen, and a loop ended before the reward rolls it
      // back.
      WinTransaction transaction(*Store::Current());
      _playerData.SetTotalPower(_character->TotalPower());
      _playerData.SetTotalMoney(_character->Money());
      _playerData.SetSelectedBodyIndex(_character->GetCharacterView().SelectedBodyIndex());
      _playerData.SetSelectedHairIndex(_character->GetCharacterView().SelectedHairIndex());
      _winView->SetReward(_levelReward);
      co_await _winView->ShowWinView();
      _character->SetMoney(_character->Money() + _levelReward);
      _playerData.SetTotalMoney(_character->Money());
      Log::Info("{0}", result);
      AnalyticsExtension::ReportFinishLevel(AnalyticsClient::Instance(),
                                            LevelLoader::CurrentLevelIndex(), true, 100);
      LevelLoader::LoadNextLevel();
      transaction.Commit();
    }
  }
}

}  // namespace dt
