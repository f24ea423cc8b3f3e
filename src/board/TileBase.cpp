/*
 * Holds the do-nothing defaults a tile kind may override and the names of reaction results.
 */
#include "board/TileBase.h"

namespace dt {

void TileBase::CheckRules(TileRules&) const {}

void TileBase::Tune(TileTuning&) {}

std::string_view EnumName(TileBase::ResultType result) {
  switch (result) {
    case TileBase::ResultType::Null:
      return "Null";
    case TileBase::ResultType::Win:
      return "Win";
    case TileBase::ResultType::Lose:
      return "Lose";
    case TileBase::ResultType::TrainWin:
      return "TrainWin";
  }
  // Reached only by a value outside the four enumerators, such as a cast int.
  return "Unknown";
}

}  // namespace dt
