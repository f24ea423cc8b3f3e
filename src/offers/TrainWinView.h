#pragma once
// The ticket dialog: buying the ticket (at least its price in money) yields TrainWin, closing
// yields Null. No icon flies.

#include "board/TileBase.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/Text.h"

namespace dt {

class Character;

class TrainWinView : public Component {
 public:
  [[nodiscard]] Task<TileBase::ResultType> ShowTrainView(Character& _character, int ticketCost);
  // Removes the run-time click listeners of both buttons.
  void Clear();

  static void Describe(TypeBuilder<TrainWinView>& type);

  Ref<Text> _trainPriceText;
  Ref<Button> _close;
  Ref<Button> _claim;

 private:
  TaskCompletionSource<TileBase::ResultType> _source;
};

}  // namespace dt
