#pragma once
// What the board hands every tile of its track when it is loaded: the level's shared dialogs,
// the HUD and the camera. A field the level leaves empty is null; a kind that needs it keeps its
// own reference empty, and its reaction fails when it uses it.

namespace dt {

class InGameView;
class BoutiqueView;
class BarbershopView;
class BankView;
class GymView;
class TrainWinView;
class SpinnerView;
class Transform;

struct TileContext {
  InGameView* inGameView = nullptr;
  BoutiqueView* boutiqueView = nullptr;
  BarbershopView* barbershopView = nullptr;
  BankView* bankView = nullptr;
  GymView* gymView = nullptr;
  TrainWinView* trainWinView = nullptr;
  SpinnerView* spinnerView = nullptr;
  Transform* cameraTransform = nullptr;
};

}  // namespace dt
