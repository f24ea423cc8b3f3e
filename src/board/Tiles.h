#pragma once
// The board: collects the track's tiles in order when loaded and hands each tile kind the
// dialog, HUD or camera it needs; moves the character tile by tile and lets the tile where the
// walk ends react; owns the end-of-track rule and turns a bought train ticket into a walk to
// the end.

#include <string>
#include <vector>

#include "board/CameraMain.h"
#include "board/TileBase.h"
#include "board/TileContext.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"

namespace dt {

class Character;
class Tile;

class Tiles : public Component {
 public:
  void Awake() override;

  [[nodiscard]] Task<TileBase::ResultType> MoveCharacter(Character& character, int stepsCount);
  // Authoring: straightens the track along the world z axis, one unit between tiles.
  void ReorderTiles();
  // Moves every second figure of a run of tiles with figures further out from the track.
  void SpreadFiguresInARow();

  int PlayerTile() const { return _playerTile; }
  // The track as the rest of the game reads it: the same tiles, in the same order, as `_tiles`.
  const std::vector<TileBase*>& Track() const { return _track; }

  // The board needs a track: at least one tile below it that is active along with it.
  [[nodiscard]] static std::string Validate(const Tiles& board);
  // What the board hands its tiles: its dialogs, the HUD it found and the camera's transform.
  TileContext Context() const;

  // A template so that the dialog types need to be complete only where the type list registers
  // the board, and the board's files need none of the layers above it.
  template <class Builder>
  static void Describe(Builder& type) {
    type.Field("_boutiqueView", &Tiles::_boutiqueView)
        .Field("_barbershopView", &Tiles::_barbershopView)
        .Field("_bankView", &Tiles::_bankView)
        .Field("_gymView", &Tiles::_gymView)
        .Field("_trainWinView", &Tiles::_trainWinView)
        .Field("_spinnerView", &Tiles::_spinnerView)
        .Field("_cameraMain", &Tiles::_cameraMain);
  }

  Ref<BoutiqueView> _boutiqueView;
  Ref<BarbershopView> _barbershopView;
  Ref<BankView> _bankView;
  Ref<GymView> _gymView;
  Ref<TrainWinView> _trainWinView;
  Ref<SpinnerView> _spinnerView;
  Ref<CameraMain> _cameraMain;
  std::vector<Tile*> _tiles;  // the tiles the board plays, in track order
  int _playerTile = 0;
  Ref<InGameView> _inGameView;

 private:
  // The active tiles below the board in hierarchy order, into `_tiles` and `_track`.
  void CollectTrack();

  std::vector<TileBase*> _track;
};

}  // namespace dt
