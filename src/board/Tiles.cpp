// The board's set-up, the walk of the character along the track and the authoring command that
// straightens the track.
#include "board/Tiles.h"

#include <algorithm>
#include <cstdint>

#include "board/Character.h"
#include "dice/InGameView.h"
#include "encounters/BanditTile.h"
#include "encounters/DogTile.h"
#include "encounters/MoneyTile.h"
#include "encounters/PolicemenTile.h"
#include "encounters/PowerUpTile.h"
#include "encounters/WinTile.h"
#include "flow/MenuView.h"
#include "offers/BankTile.h"
#include "offers/BankView.h"
#include "offers/BarbershopTile.h"
#include "offers/BarbershopView.h"
#include "offers/BoutiqueTile.h"
#include "offers/BoutiqueView.h"
#include "offers/GymTile.h"
#include "offers/GymView.h"
#include "offers/SpinnerTile.h"
#include "offers/SpinnerView.h"
#include "offers/TrainWinTile.h"
#include "offers/TrainWinView.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Sound.h"

namespace dt {
namespace {

// A ticket walk goes on "to the end": more steps than any track has tiles.
constexpr int kTrainSteps = 999;

// Hands the dependency to every tile of the kind under the board (active objects only). A
// dependency the level data leaves empty is not handed out, so the tile's own reference stays
// empty and its reaction fails when it uses it.
template <class TileKind, class Dependency>
void HandOut(const GameObject& board, Dependency* dependency) {
  if (!dependency) return;
  for (TileKind* tile : board.GetComponentsInChildren<TileKind>()) tile->Initialize(*dependency);
}

// Whether the object or one below it that is active whenever it is holds a tile.
bool HoldsATile(const GameObject& object) {
  if (object.GetComponent<Tile>()) return true;
  for (const Transform* child : object.transform().Children()) {
    const GameObject& below = child->gameObject();
    if (below.ActiveSelf() && HoldsATile(below)) return true;
  }
  return false;
}

InGameView* FindInGameView(const Scene& scene) {
  // The menu may be hidden when the level loads, so inactive objects count too.
  MenuView* menu = scene.FindObjectOfType<MenuView>(true);
  if (!menu) return nullptr;
  GameObject* parent = menu->gameObject().Parent();
  if (!parent) return nullptr;
  return parent->GetComponentInChildren<InGameView>(true);
}

}  // namespace

void Tiles::Awake() {
  _inGameView = FindInGameView(scene());
  _tiles = gameObject().GetComponentsInChildren<Tile>();

  const GameObject& board = gameObject();
  Transform* cameraTransform = _cameraMain ? &_cameraMain->transform() : nullptr;
  HandOut<PowerUpTile>(board, _inGameView.Get());
  HandOut<MoneyTile>(board, _inGameView.Get());
  HandOut<BoutiqueTile>(board, _boutiqueView.Get());
  HandOut<BarbershopTile>(board, _barbershopView.Get());
  HandOut<BankTile>(board, _bankView.Get());
  HandOut<GymTile>(board, _gymView.Get());
  HandOut<TrainWinTile>(board, _trainWinView.Get());
  HandOut<SpinnerTile>(board, _spinnerView.Get());
  HandOut<DogTile>(board, cameraTransform);
  HandOut<BanditTile>(board, cameraTransform);
  HandOut<PolicemenTile>(board, cameraTransform);
}

Task<Tile::ResultType> Tiles::MoveCharacter(Character& character, int stepsCount) {
  // A bought ticket turns into a walk on to the end of the track; a loop rather than a nested
  // call keeps the await chain flat.
  while (true) {
    character.SetAnimation(Character::Animations::Walk);
    // A negative count walks nothing (the dice never give one, the developer entry may).
    const std::int64_t steps = std::max(stepsCount, 0);
    const std::int64_t tileCount = static_cast<std::int64_t>(_tiles.size());
    // 64-bit bound: a huge count just walks to the end of the track.
    for (std::int64_t i = _playerTile; i < _playerTile + steps; ++i) {
      if (i + 1 >= tileCount) {
        // The figure stands on the last tile and still has steps to go; the walk ends here,
        // still walking, and the player tile stays where it was.
        Tile* last = _tiles.empty() ? nullptr : _tiles.back();
        if (dynamic_cast<WinTile*>(last) == nullptr) co_return Tile::ResultType::Win;
        const Tile::ResultType goal = co_await last->ReactTile(character, *_cameraMain);
        co_return goal;
      }
      co_await character.RunRoutine(
          character.MoveAtTileRoutine(*_tiles[static_cast<std::size_t>(i + 1)], *_cameraMain));
      Haptics::Play(HapticPattern::Light);
      Sound::Play("step");
    }
    // A track without tiles has nowhere to stand: the level is over as at the end of a track.
    if (_tiles.empty()) co_return Tile::ResultType::Win;
    _playerTile += static_cast<int>(steps);
    character.SetAnimation(Character::Animations::Idle);
    const Tile::ResultType result =
        co_await _tiles[static_cast<std::size_t>(_playerTile)]->ReactTile(character, *_cameraMain);
    if (result != Tile::ResultType::TrainWin) co_return result;
    stepsCount = kTrainSteps;
  }
}

void Tiles::ReorderTiles() {
  _tiles = gameObject().GetComponentsInChildren<Tile>();
  const glm::vec3 origin = transform().Position();
  for (std::size_t i = 0; i < _tiles.size(); ++i) {
    Transform& tile = _tiles[i]->transform();
    tile.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    tile.SetPosition(origin + glm::vec3(0.0f, 0.0f, 1.0f) * static_cast<float>(i));
  }
}

void Tiles::Describe(TypeBuilder<Tiles>& type) {
  type.Field("_boutiqueView", &Tiles::_boutiqueView)
      .Field("_barbershopView", &Tiles::_barbershopView)
      .Field("_bankView", &Tiles::_bankView)
      .Field("_gymView", &Tiles::_gymView)
      .Field("_trainWinView", &Tiles::_trainWinView)
      .Field("_spinnerView", &Tiles::_spinnerView)
      .Field("_cameraMain", &Tiles::_cameraMain);
}

std::string Tiles::Validate(const Tiles& board) {
  if (HoldsATile(board.gameObject())) return "";
  return "field 'Tiles._tiles': the board has no tile below it, so the track is empty";
}

}  // namespace dt
