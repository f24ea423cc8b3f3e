// The board's set-up, the walk of the character along the track and the authoring command that
// straightens the track.
#include "board/Tiles.h"

#include <algorithm>
#include <cstdint>

#include "board/Character.h"
#include "board/HudMarks.h"
#include "board/Tile.h"
#include "board/TileContext.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Sound.h"
#include "platform/Text.h"

namespace dt {
namespace {

// A ticket walk goes on "to the end": more steps than any track has tiles.
constexpr int kTrainSteps = 999;

// Whether the object or one below it that is active whenever it is holds a tile.
bool HoldsATile(const GameObject& object) {
  if (object.GetComponent<Tile>()) return true;
  for (const Transform* child : object.transform().Children()) {
    const GameObject& below = child->gameObject();
    if (below.ActiveSelf() && HoldsATile(below)) return true;
  }
  return false;
}

// The labels of a tile the figure has walked past would only crowd the screen behind it.
// Visits the tile's objects in place: a step of the walk allocates nothing.
void HideLabels(const Tile& tile) {
  tile.gameObject().Visit(true, [](const GameObject& object) {
    if (WorldText* label = object.GetComponent<WorldText>()) label->SetEnabled(false);
    return true;
  });
}

Ref<InGameView> FindInGameView(const Scene& scene) {
  // The menu may be hidden when the level loads, so inactive objects count too.
  StartMenuMark* menu = scene.FindObjectOfType<StartMenuMark>(true);
  if (!menu) return {};
  GameObject* parent = dynamic_cast<Component&>(*menu).gameObject().Parent();
  if (!parent) return {};
  HudMark* hud = parent->GetComponentInChildren<HudMark>(true);
  return hud ? hud->HudView() : Ref<InGameView>();
}

}  // namespace

void Tiles::Awake() {
  _inGameView = FindInGameView(scene());
  CollectTrack();

  // Every tile takes what its kind needs; the track is exactly the tiles handed out to.
  TileContext context = Context();
  for (Tile* tile : _tiles) tile->Initialize(context);
  SpreadFiguresInARow();
}

void Tiles::CollectTrack() {
  _tiles = gameObject().GetComponentsInChildren<Tile>();
  _track.assign(_tiles.begin(), _tiles.end());
}

void Tiles::SpreadFiguresInARow() {
  // Figures on tiles in a row stand in one line beside the track, the nearer one's head over
  // the further one's body as the camera behind sees them: every second one of a run steps
  // further out, so each reads on its own.
  constexpr float kStepOut = 0.6f;
  Transform* previous = nullptr;
  bool previousSteppedOut = false;
  for (Tile* tile : _tiles) {
    Transform* figure = tile->StandingFigure();
    const bool stepOut = figure && previous && !previousSteppedOut;
    if (stepOut) figure->SetLocalPosition(figure->LocalPosition() + glm::vec3(kStepOut, 0, 0));
    previous = figure;
    previousSteppedOut = stepOut;
  }
}

TileContext Tiles::Context() const {
  TileContext context;
  context.inGameView = _inGameView.Get();
  context.boutiqueView = _boutiqueView.Get();
  context.barbershopView = _barbershopView.Get();
  context.bankView = _bankView.Get();
  context.gymView = _gymView.Get();
  context.trainWinView = _trainWinView.Get();
  context.spinnerView = _spinnerView.Get();
  context.cameraTransform = _cameraMain ? &_cameraMain->transform() : nullptr;
  return context;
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
        if (!last || !last->IsGoal()) co_return Tile::ResultType::Win;
        const Tile::ResultType goal = co_await last->ReactTile(character, *_cameraMain);
        co_return goal;
      }
      co_await character.RunRoutine(
          character.MoveAtTileRoutine(*_tiles[static_cast<std::size_t>(i + 1)], *_cameraMain));
      HideLabels(*_tiles[static_cast<std::size_t>(i)]);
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
  CollectTrack();
  const glm::vec3 origin = transform().Position();
  for (std::size_t i = 0; i < _tiles.size(); ++i) {
    Transform& tile = _tiles[i]->transform();
    tile.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    tile.SetPosition(origin + glm::vec3(0.0f, 0.0f, 1.0f) * static_cast<float>(i));
  }
}

std::string Tiles::Validate(const Tiles& board) {
  if (HoldsATile(board.gameObject())) return "";
  return "field 'Tiles._tiles': the board has no tile below it, so the track is empty";
}

}  // namespace dt
