#pragma once
// The game rules a level folder must satisfy beyond loading: the track ends in a goal, every
// tile kind finds its dialog, HUD or meter, the tutorial's two walks cannot end the level, and
// every price and every enemy's health is within what a player can have by then.

#include <string>
#include <vector>

namespace dt {

class LevelLibrary;

// One message per broken rule, naming the file, the object and the field.
std::vector<std::string> CheckLevelRules(LevelLibrary& library);

// The whole check of a level folder, as `validate` and every start run it: each scene of the
// build loads (LevelLibrary::Validate), the game rules hold, and every art and sound name is
// declared (LevelNames.h); one message per problem, in that order. Each scene is built once for
// all three.
std::vector<std::string> CheckLevelFolder(LevelLibrary& library);

}  // namespace dt
