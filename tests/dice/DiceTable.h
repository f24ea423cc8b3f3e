#pragma once
// A fixture on the dice sandbox level: the real dice tray and HUD prefabs under a camera, the
// HUD shown and the picker wired to the tray's two dice.

#include <string>

#include "dice/DiceCube.h"
#include "dice/DicePicker.h"
#include "dice/InGameView.h"
#include "support/GameFixture.h"

namespace dt::test {

class DiceTable : public GameFixture {
 protected:
  DiceTable();

  // Numbers written by the steering: log lines that are nothing but a number.
  [[nodiscard]] int SteeringLineCount() const;
  // Runs one frame in which the given key goes down.
  void StepFrameWithKey(Key key);
  [[nodiscard]] static bool IsStill(const DiceCube& die);

  GameObject& Object(const std::string& path);

  DiceCube* die1_ = nullptr;
  DiceCube* die2_ = nullptr;
  DicePicker* picker_ = nullptr;
  InGameView* hud_ = nullptr;
};

}  // namespace dt::test
