#pragma once
// `dicetrail reorder-tiles FILE`: straightens the board of a level file along the world z axis
// (the board's ReorderTiles) and writes the tiles' new transforms back into the file, leaving
// every other line as it was.

#include <string>

namespace dt {

// Returns the exit code; messages go to stderr.
int ReorderTilesInFile(const std::string& file);

}  // namespace dt
