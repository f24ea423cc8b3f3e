#pragma once
// Owns the stored level index and turns it into the scene to load: level index L plays build
// index (L mod N) + 1, N being the number of level scenes, so the scenes repeat after the last
// while the index keeps counting. The start-up scene holds it and loads the current level.

#include "platform/Component.h"

namespace dt {

class LevelLoader : public Component {
 public:
  static constexpr const char* kCurrentLevelIndexKey = "LevelLoaderCurrentLevelIndex";

  void Start() override;

  static int CurrentLevelIndex();
  static void SetCurrentLevelIndex(int index);
  // Number of level scenes: the scenes in the build minus the start-up scene.
  static int _maxLevels();
  // Build index of the current level's scene; writes one debug line per read.
  static int _currentSceneIndex();
  // Build index of level `level`'s scene in a build of `sceneCount` scenes.
  static int SceneIndexOf(int level, int sceneCount);
  static void LoadNextLevel();
  static void RestartLevel();
};

}  // namespace dt
