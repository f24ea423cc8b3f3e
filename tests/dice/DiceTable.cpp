/*
 * Loads the dice level and looks up its dice, picker and HUD once, so that tests can drive them
 * and read their state.
 */
#include "dice/DiceTable.h"

#include <cstdlib>
#include <regex>

namespace dt::test {

DiceTable::DiceTable() {
  LoadLevels("tests/levels/dice", 1);
  die1_ = Object("DiceTray/Dice1").GetComponent<DiceCube>();
  die2_ = Object("DiceTray/Dice2").GetComponent<DiceCube>();
  // The picker starts inactive, so the search has to include inactive objects.
  picker_ = scene().FindObjectOfType<DicePicker>(true);
  hud_ = scene().FindObjectOfType<InGameView>(true);
}

GameObject& DiceTable::Object(const std::string& path) {
  GameObject* object = scene().FindByPath(path);
  if (!object) throw std::runtime_error("the dice table has no object " + path);
  return *object;
}

int DiceTable::SteeringLineCount() const {
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?)");
  int count = 0;
  // The whole line must match: "-0.5" and "1e-05" count, "speed 3" does not.
  for (const std::string& line : log_.Lines())
    if (std::regex_match(line, number)) ++count;
  return count;
}

void DiceTable::StepFrameWithKey(Key key) {
  Input::BeginFrame();
  Input::KeyDown(key);
  engine().Frame(kFrame);
}

bool DiceTable::IsStill(const DiceCube& die) {
  const glm::vec3 v = die._rb->Velocity();
  // The comparison is exact, so even a slow creep counts as rolling.
  return v.x == 0.f && v.y == 0.f && v.z == 0.f;
}

}  // namespace dt::test
