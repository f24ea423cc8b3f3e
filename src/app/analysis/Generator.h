#pragma once
// `dicetrail generate`: a level file whose analysed chance to win (best pick, at the given
// skill and start) is near a target. A seeded layout of the kinds asked for is made harder or
// easier by one knob (more hazards, stronger enemies, dearer offers) until the chain's figure
// meets the target; the file is the standard level frame plus that track.

#include <cstdint>
#include <string>
#include <vector>

namespace dt {

struct GeneratorOptions {
  double win = 0.8;
  int length = 20;
  std::uint64_t seed = 1;
  std::vector<std::string> kinds;  // kind names ("bandit"); empty: every kind of the folder
  std::string folder = "levels";
  int power = 3;  // stored at the start, unless startAfter is set
  int money = 3;
  int startAfter = 0;  // start as a winner of this build index of `folder` (with its reward)
  float skill = 0.5f;
  int reward = 5;
  std::string theme = "meadow";
  bool tutorial = false;
  int number = 0;
};

struct GeneratedLevel {
  std::string text;  // the level file
  std::size_t tiles = 0;
  double win = 0, randomWin = 0;
  bool withinTarget = false;  // |win - target| <= 0.05
};

// "money,bandit,..." to kinds; false with a message for a name that is no registered tile kind
// the generator places, or one that does not say what landing on it does.
bool ParseKinds(const std::string& text, std::vector<std::string>* kinds, std::string* error);
// Every registered tile kind the generator can place (not the goal; each says what landing on
// it does), by name: what --kinds accepts.
std::vector<std::string> PlacedKinds();

// Where tile i of a track stands on the board: a straight line along z, one unit apart (the
// board's own ReorderTiles lays tracks the same way).
struct TilePose {
  float x = 0, y = 0, z = 0;
  float yaw = 0;
};
TilePose TrackLayout(int index);

// Throws LoadError or std::runtime_error.
GeneratedLevel GenerateLevel(const GeneratorOptions& options);

}  // namespace dt
