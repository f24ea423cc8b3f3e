#pragma once
// What the level generator asks of a tile kind: its numbers in a level of some hardness, from
// what a player has by the time they reach the tile. The kind sets its own fields and names
// them for the level file.

#include <string>
#include <utility>
#include <vector>

namespace dt {

struct TileTuning {
  double hardness = 0;                     // 0 easy to 1 hard
  double power = 0, money = 0;             // what a player has here on average
  long long mostPower = 0, mostMoney = 0;  // and at most

  // Sets a number of the kind and writes it into the level file.
  void Set(const char* field, int& member, int value) {
    member = value;
    numbers.emplace_back(field, value);
  }
  // The field refers to the level's timing meter.
  void UseMeter(const char* field) { meters.emplace_back(field); }

  std::vector<std::pair<std::string, int>> numbers;
  std::vector<std::string> meters;
};

}  // namespace dt
