#include "app/GameTypes.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/CharacterViewElement.h"
#include "board/SmoothDampTransform.h"
#include "board/Tile.h"
#include "board/Tiles.h"
#include "flow/GameService.h"
#include "flow/LevelLoader.h"
#include "flow/LoseView.h"
#include "flow/MenuView.h"
#include "flow/TutorialScenario.h"
#include "flow/WinView.h"
#include "platform/PlatformTypes.h"
#include "services/SocialSdkWrapper.h"
#include "platform/TypeRegistry.h"

namespace dt {

void RegisterGameTypes(TypeRegistry& registry) {
  RegisterPlatformTypes(registry);
  registry.Add<GameService>("GameService");
  registry.Add<LevelLoader>("LevelLoader");
  registry.Add<MenuView>("MenuView");
  registry.Add<WinView>("WinView");
  registry.Add<LoseView>("LoseView");
  registry.Add<TutorialScenario>("TutorialScenario");
  registry.Add<SocialSdkWrapper>("SocialSdkWrapper");
  registry.Add<CameraMain>("CameraMain");
  registry.Add<Character>("Character");
  registry.Add<CharacterView>("CharacterView");
  registry.Add<CharacterViewElement>("CharacterViewElement");
  registry.Add<SmoothDampTransform>("SmoothDampTransform");
  registry.Add<Tile>("Tile");
  registry.Add<Tiles>("Tiles");
}

TypeRegistry& AllTypes() {
  static bool registered = false;
  TypeRegistry& registry = TypeRegistry::Global();
  if (!registered) {
    registered = true;
    RegisterGameTypes(registry);
  }
  return registry;
}

}  // namespace dt
