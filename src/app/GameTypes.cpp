/*
 * Fills a TypeRegistry with the platform's types and then the game's, each under a string name, so
 * that a type can be looked up by the name a level file gives. RegisterGameTypes does the adding
 * and works on whatever registry it is handed. AllTypes wraps it for the global registry and fills
 * that one on its first call, so callers that want the shared list go through AllTypes. The
 * includes are this long because each Add is a template call on a concrete class.
 */
#include "app/GameTypes.h"

#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/CharacterViewElement.h"
#include "board/SmoothDampTransform.h"
#include "board/Tile.h"
#include "board/Tiles.h"
#include "board/TrackScenery.h"
#include "dice/DiceCube.h"
#include "dice/DicePicker.h"
#include "dice/HintPointer.h"
#include "dice/InGameView.h"
#include "encounters/BanditTile.h"
#include "encounters/DogTile.h"
#include "encounters/MoneyTile.h"
#include "encounters/PolicemenTile.h"
#include "encounters/PowerUpTile.h"
#include "encounters/TapToTime.h"
#include "encounters/TrainKillerTile.h"
#include "encounters/TrainView.h"
#include "encounters/TreeKillerTile.h"
#include "encounters/WinTile.h"
#include "flow/GameService.h"
#include "flow/LevelLoader.h"
#include "flow/LevelMapView.h"
#include "flow/LoseView.h"
#include "flow/MenuView.h"
#include "flow/SettingsView.h"
#include "flow/TrackProgressView.h"
#include "flow/TutorialScenario.h"
#include "flow/WinView.h"
#include "offers/BankTile.h"
#include "offers/BankView.h"
#include "offers/BarbershopTile.h"
#include "offers/BarbershopView.h"
#include "offers/BoutiqueTile.h"
#include "offers/BoutiqueView.h"
#include "offers/GymTile.h"
#include "offers/GymView.h"
#include "offers/ProductElement.h"
#include "offers/RowLayout.h"
#include "offers/SpinnerOption.h"
#include "offers/SpinnerTile.h"
#include "offers/SpinnerView.h"
#include "offers/TrainWinTile.h"
#include "offers/TrainWinView.h"
#include "platform/BoxCollider.h"
#include "platform/PlatformTypes.h"
#include "platform/RigidBody.h"
#include "platform/TypeRegistry.h"
#include "services/SocialSdkWrapper.h"

namespace dt {

// Keeps no record of having run: a second call on the same registry repeats each Add. For the
// global registry the guard is in AllTypes.
void RegisterGameTypes(TypeRegistry& registry) {
  RegisterPlatformTypes(registry);
  // These two classes come from the platform headers but are added here, next to the game's types.
  registry.Add<RigidBody>("RigidBody");
  registry.Add<BoxCollider>("BoxCollider");
  // The string is separate from the class name, even though the two match on each line here.
  // Renaming a class leaves its string alone, while changing a string leaves level files that use
  // the old one without an entry.
  registry.Add<GameService>("GameService");
  registry.Add<LevelLoader>("LevelLoader");
  registry.Add<MenuView>("MenuView");
  registry.Add<LevelMapView>("LevelMapView");
  registry.Add<TrackProgressView>("TrackProgressView");
  registry.Add<WinView>("WinView");
  registry.Add<LoseView>("LoseView");
  registry.Add<SettingsView>("SettingsView");
  registry.Add<TutorialScenario>("TutorialScenario");
  registry.Add<SocialSdkWrapper>("SocialSdkWrapper");
  registry.Add<CameraMain>("CameraMain");
  registry.Add<Character>("Character");
  registry.Add<CharacterView>("CharacterView");
  registry.Add<CharacterViewElement>("CharacterViewElement");
  registry.Add<SmoothDampTransform>("SmoothDampTransform");
  registry.Add<Tile>("Tile");
  registry.Add<Tiles>("Tiles");
  registry.Add<TrackScenery>("TrackScenery");
  registry.Add<DiceCube>("DiceCube");
  registry.Add<DicePicker>("DicePicker");
  registry.Add<InGameView>("InGameView");
  registry.Add<HintPointer>("HintPointer");
  // The tile kinds pass a second name, "Tile", which is itself added further up. Views and helpers
  // among them, such as TapToTime and TrainView, pass only their own name.
  registry.Add<BanditTile>("BanditTile", "Tile");
  registry.Add<DogTile>("DogTile", "Tile");
  registry.Add<MoneyTile>("MoneyTile", "Tile");
  registry.Add<PolicemenTile>("PolicemenTile", "Tile");
  registry.Add<PowerUpTile>("PowerUpTile", "Tile");
  registry.Add<TapToTime>("TapToTime");
  registry.Add<TrainKillerTile>("TrainKillerTile", "Tile");
  registry.Add<TrainView>("TrainView");
  registry.Add<TreeKillerTile>("TreeKillerTile", "Tile");
  registry.Add<WinTile>("WinTile", "Tile");
  registry.Add<BankTile>("BankTile", "Tile");
  registry.Add<BankView>("BankView");
  registry.Add<BarbershopTile>("BarbershopTile", "Tile");
  registry.Add<BarbershopView>("BarbershopView");
  registry.Add<BoutiqueTile>("BoutiqueTile", "Tile");
  registry.Add<BoutiqueView>("BoutiqueView");
  registry.Add<GymTile>("GymTile", "Tile");
  registry.Add<GymView>("GymView");
  registry.Add<ProductElement>("ProductElement");
  registry.Add<RowLayout>("RowLayout");
  registry.Add<SpinnerOption>("SpinnerOption");
  registry.Add<SpinnerTile>("SpinnerTile", "Tile");
  registry.Add<SpinnerView>("SpinnerView");
  registry.Add<TrainWinTile>("TrainWinTile", "Tile");
  registry.Add<TrainWinView>("TrainWinView");
}

TypeRegistry& AllTypes() {
  static bool registered = false;
  TypeRegistry& registry = TypeRegistry::Global();
  if (!registered) {
    // Set before the types are added, so a call back into AllTypes during registration would
    // return the registry as filled so far instead of starting over.
    registered = true;
    RegisterGameTypes(registry);
  }
  return registry;
}

}  // namespace dt
