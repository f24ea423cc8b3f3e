#pragma once
// Base of every tile of the track. The board moves the character and then asks the tile it
// stopped on to react; the result decides whether the level goes on, is won or is lost. A plain
// Tile is a valid tile on which nothing happens.

#include <string_view>

#include "platform/Component.h"
#include "platform/Task.h"
#include "platform/TypeRegistry.h"

namespace dt {

class Character;
class CameraMain;

class Tile : public Component {
 public:
  enum class ResultType : int { Null = 0, Win = 1, Lose = 2, TrainWin = 3 };

  // Completes exactly once, on the main thread. The plain tile points the camera at the
  // character's overview and yields Null with no frame passing.
  [[nodiscard]] virtual Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain);
};

std::string_view EnumName(Tile::ResultType result);

}  // namespace dt
