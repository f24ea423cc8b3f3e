#include "flow/LevelLoader.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/Store.h"

namespace dt {

void LevelLoader::Start() {
  SceneManager::LoadScene(_currentSceneIndex());
}

int LevelLoader::CurrentLevelIndex() {
  const int stored = Store::Current()->GetInt(kCurrentLevelIndexKey, 0);
  if (stored >= 0) return stored;
  // The index only ever grows from 0, so a negative one comes from a damaged or foreign save:
  // the game plays from the first level (and a win stores 1) rather than show "LEVEL 0".
  static bool reported = false;
  if (!reported) {
    reported = true;
    Log::Warning(
        Format("The stored level index {} is below 0; the game plays from the first "
               "level.",
               stored));
  }
  return 0;
}

void LevelLoader::SetCurrentLevelIndex(int index) {
  Store::Current()->SetInt(kCurrentLevelIndexKey, index);
}

int LevelLoader::_maxLevels() {
  return SceneManager::SceneCountInBuildSettings() - 1;
}

int LevelLoader::_currentSceneIndex() {
  const int level = CurrentLevelIndex();
  const int scene = SceneIndexOf(level, SceneManager::SceneCountInBuildSettings());
  Log::Info("_currentLevel {0} , _currentSceneIndex {1}", level, scene);
  return scene;
}

int LevelLoader::SceneIndexOf(int level, int sceneCount) {
  const int levels = sceneCount - 1;
  // A build always has a level scene (the level folder is checked when loaded); should it
  // not, stay on the first level scene rather than divide by zero.
  return levels > 0 ? level % levels + 1 : 1;
}

void LevelLoader::LoadNextLevel() {
  SetCurrentLevelIndex(SaturatingAdd(CurrentLevelIndex(), 1));
  SceneManager::LoadScene(_currentSceneIndex());
}

void LevelLoader::RestartLevel() {
  SceneManager::LoadScene(_currentSceneIndex());
}

}  // namespace dt
