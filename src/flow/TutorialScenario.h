#pragma once
// Two scripted turns at the start of a tutorial level: forced dice (2 then 3 on the left) that
// only the left button may pick, with the throw and pick-left hints switched on and off.

#include "board/TileBase.h"
#include "platform/Component.h"
#include "platform/Task.h"

namespace dt {

class Tiles;
class Character;
class InGameView;

class TutorialScenario : public Component {
 public:
  [[nodiscard]] Task<TileBase::ResultType> ShowTutorial(Tiles& tiles, Character& character,
                                                        InGameView& inGameView);
};

}  // namespace dt
