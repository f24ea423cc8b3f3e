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
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/TypeRegistry.h"
#include "services/AnalyticsExtension.h"

namespace dt {

void GameService::Describe(TypeBuilder<GameService>& type) {
  // The level loop needs every one of these; only the tutorial may be left out.
  type.Field("_tiles", &GameService::_tiles, kRequired)
      .Field("_character", &GameService::_character, kRequired)
      .Field("_menuView", &GameService::_menuView, kRequired)
      .Field("_inGameView", &GameService::_inGameView, kRequired)
      .Field("_winView", &GameService::_winView, kRequired)
      .Field("_loseView", &GameService::_loseView, kRequired)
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
    TileBase::ResultType result = co_await _tiles->MoveCharacter(*_character, moves);
    if (result == TileBase::ResultType::Lose) {
      // The screen says what lost the level: the tile the character stands on.
      const std::vector<TileBase*>& track = _tiles->Track();
      const int at = _tiles->PlayerTile();
      if (at >= 0 && at < static_cast<int>(track.size()))
        _loseView->SetReason(track[static_cast<std::size_t>(at)]->LossLine());
      co_await _loseView->ShowLoseView();
      Log::Info("{0}", result);
      AnalyticsExtension::ReportFinishLevel(AnalyticsClient::Instance(),
                                            LevelLoader::CurrentLevelIndex(), false, 0);
      SceneManager::LoadScene(LevelLoader::_currentSceneIndex());
    } else if (result == TileBase::ResultType::Win) {
      const int wonLevel = LevelLoader::CurrentLevelIndex();
      // The win is stored before its screen shows, so its finish report goes with it: a player
      // who leaves on the win screen has finished the level, for the analytics too. The report
      // is in the durable queue before the win is stored; "time" ends at the win.
      ReportWin(wonLevel);
      StoreWin(wonLevel);
      _winView->SetReward(_levelReward);
      co_await _winView->ShowWinView(wonLevel);
      // The stored money already holds the reward; the HUD shows it only now.
      _character->SetMoney(SaturatingAdd(_character->Money(), _levelReward));
      Log::Info("{0}", result);
      // The stored index already names the next level.
      SceneManager::LoadScene(LevelLoader::_currentSceneIndex());
    }
  }
}

void GameService::ReportWin(int wonLevel) {
  // Writing one event to a local file takes a moment; only another program holding that file
  // makes this wait long, and then the event follows later (it is not lost, only not yet safe
  // from a kill).
  constexpr std::chrono::milliseconds kDurableWait{200};
  AnalyticsClient* client = AnalyticsClient::Instance();
  AnalyticsExtension::ReportFinishLevel(client, wonLevel, true, 100);
  if (client) (void)client->WaitUntilStored(kDurableWait);
}

void GameService::StoreWin(int wonLevel) {
  // The whole win lands in one group before the win screen shows, so a player who leaves the
  // game on that screen finds the next level, reward included, when coming back.
  StoreGroup group(*Store::Current());
  _playerData.SetTotalPower(_character->TotalPower());
  _playerData.SetTotalMoney(SaturatingAdd(_character->Money(), _levelReward));
  _playerData.SetSelectedBodyIndex(_character->GetCharacterView().SelectedBodyIndex());
  _playerData.SetSelectedHairIndex(_character->GetCharacterView().SelectedHairIndex());
  LevelLoader::SetCurrentLevelIndex(SaturatingAdd(wonLevel, 1));
}

}  // namespace dt
