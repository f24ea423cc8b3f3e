#pragma once
// What the rest of the game and the tools read of a tile, apart from how it reacts: its place
// on the track (it is a component), the result type a reaction yields, what landing on it does
// (its Model), what the level check and the level generator ask of it, whether it is the goal.
// The screens, the dice, the bot and the analyser need no more than this; only the board, which
// plays the reactions, and the tile kinds themselves see board/Tile.h.

#include <string_view>

#include "platform/Component.h"

namespace dt {

class Landing;
class TileRules;
struct TileTuning;

class TileBase : public Component {
 public:
  enum class ResultType : int { Null = 0, Win = 1, Lose = 2, TrainWin = 3 };

  // - what the level check reports on it (the reach it adds follows from its Model);
  virtual void CheckRules(TileRules& rules) const;
  // - what landing on it does, for every tool that plans or analyses (board/Landing.h); false
  //   when a kind says nothing, which the tools refuse rather than guess;
  [[nodiscard]] virtual bool Model(Landing& landing) const = 0;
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

std::string_view EnumName(TileBase::ResultType result);

}  // namespace dt
