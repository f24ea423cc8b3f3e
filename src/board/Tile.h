#pragma once
// Base of every tile of the track. The board moves the character and then asks the tile it
// stopped on to react; the result decides whether the level goes on, is won or is lost. A plain
// Tile is a valid tile on which nothing happens. What the rest of the game reads of a tile
// (its result type, its Model, its rules) is board/TileBase.h; this is what the board plays.

#include "board/TileBase.h"
#include "platform/Task.h"

namespace dt {

class Character;
class CameraMain;
struct TileContext;

class Tile : public TileBase {
 public:
  // Completes exactly once, on the main thread. The plain tile points the camera at the
  // character's overview and yields Null with no frame passing.
  [[nodiscard]] virtual Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain);

  // A tile kind's whole story beside its reaction, so that adding a kind touches only its own
  // files and the type list: what it takes from the board when the board is loaded (the kinds
  // that need a dialog, the HUD or the camera store it through their own Initialize), and the
  // rest in TileBase: its rules, its Model, its tuning, whether it is the goal, its loss line,
  // the figure standing on it.
  virtual void Initialize(const TileContext& board);
  // The plain tile says that nothing happens; a kind derived from it must say its own.
  [[nodiscard]] bool Model(Landing& landing) const override;
};

}  // namespace dt
