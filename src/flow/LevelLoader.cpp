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
  return Store::Current()->GetInt(kCurrentLevelIndexKey, 0);
}

void LevelLoader::SetCurrentLevelIndex(int index) {
  Store::Current()->SetInt(kCurrentLevelIndexKey, index);
}

int LevelLoader::_maxLevels() {
  return SceneManager::SceneCountInBuildSettings() - 1;
}

int LevelLoader::_currentSceneIndex() {
  const int level = CurrentLevelIndex();
  const int levels = _maxLevels();
  // A build always has a level scene (the level folder is checked when loaded); should it
  // not, and for a damaged negative index, stay on the first level scene rather than divide
  // by zero or index before it.
  int scene = 1;
  if (levels > 0) {
    int remainder = level % levels;
    if (remainder < 0) remainder += levels;
    scene = remainder + 1;
  }
  Log::Info("_currentLevel {0} , _currentSceneIndex {1}", level, scene);
  return scene;
}

void LevelLoader::LoadNextLevel() {
  SetCurrentLevelIndex(SaturatingAdd(CurrentLevelIndex(), 1));
  SceneManager::LoadScene(_currentSceneIndex());
}

void LevelLoader::RestartLevel() {
  SceneManager::LoadScene(_currentSceneIndex());
}

}  // namespace dt
