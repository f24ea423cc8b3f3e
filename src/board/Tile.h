#pragma once
// Base of every tile of the track. The board moves the character and then asks the tile it
// stopped on to react; the result decides whether the level goes on, is won or is lost. A plain
// Tile is a valid tile on which nothing happens.

#include <string_view>

#include "platform/Component.h"
#include "platform/Task.h"

namespace dt {

class Character;
class CameraMain;
class Landing;
class TileRules;
struct TileContext;
struct TileTuning;

class Tile : public Component {
 public:
  enum class ResultType : int { Null = 0, Win = 1, Lose = 2, TrainWin = 3 };

  // Completes exactly once, on the main thread. The plain tile points the camera at the
  // character's overview and yields Null with no frame passing.
  [[nodiscard]] virtual Task<ResultType> ReactTile(Character& character, CameraMain& cameraMain);

  // A tile kind's whole story beside its reaction, so that adding a kind touches only its own
  // files and the type list:
  // - what it takes from the board when the board is loaded (the kinds that need a dialog, the
  //   HUD or the camera store it through their own Initialize);
  virtual void Initialize(const TileContext& board);
  // - what the level check reports on it (the reach it adds follows from its Model);
  virtual void CheckRules(TileRules& rules) const;
  // - what landing on it does, for every tool that plans or analyses (board/Landing.h); false
  //   when a kind says nothing, which the tools refuse rather than guess. The plain tile says
  //   that nothing happens; a kind derived from it must say its own;
  [[nodiscard]] virtual bool Model(Landing& landing) const;
  // - its numbers in a level the generator makes (board/TileTuning.h), if it has any;
  virtual void Tune(TileTuning& tuning);
  // - whether it is the goal that reacts when a walk runs past the end of the track;
  [[nodiscard]] virtual bool IsGoal() const { return false; }
  // - the lose screen's short line when a level is lost on it (empty: the screen's own words).
  [[nodiscard]] virtual std::string_view LossLine() const { return {}; }
  // - the figure standing on it beside the track (an enemy), if any; the board moves it apart
  //   from a figure on the tile before.
  [[nodiscard]] virtual Transform* StandingFigure() { return nullptr; }
};

std::string_view EnumName(Tile::ResultType result);

}  // namespace dt
