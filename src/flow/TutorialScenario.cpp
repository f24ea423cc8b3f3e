/*
 * Plays two turns strictly in sequence: each awaits a move count from the view, then the walk of
 * that many moves, so the second throw is not asked for until the first walk is over.
 */
#include "flow/TutorialScenario.h"

#include "board/Tiles.h"
#include "dice/InGameView.h"

namespace dt {

Task<TileBase::ResultType> TutorialScenario::ShowTutorial(Tiles& tiles, Character& character,
                                                          InGameView& inGameView) {
  inGameView.SetThrowTutorialEnabled(true);
  inGameView.SetPickLeftDiceTutorialEnabled(true);
  int firstCount = co_await inGameView.GetNumberOfMoves(2, 6, true);
  // Only the throw hint goes off for this walk; the pick-left hint stays on into the second turn.
  inGameView.SetThrowTutorialEnabled(false);
  // The walks' results are not looked at: the tutorial never ends the level.
  (void)co_await tiles.MoveCharacter(character, firstCount);

  inGameView.SetThrowTutorialEnabled(true);
  inGameView.SetPickLeftDiceTutorialEnabled(true);
  int secondCount = co_await inGameView.GetNumberOfMoves(3, 5, true);
  (void)co_await tiles.MoveCharacter(character, secondCount);

  inGameView.SetThrowTutorialEnabled(false);
  inGameView.SetPickLeftDiceTutorialEnabled(false);
  co_return TileBase::ResultType::Null;
}

}  // namespace dt
