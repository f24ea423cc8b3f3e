#pragma once
// `dicetrail reorder-tiles FILE`: straightens the board of a level file along the world z axis
// (the board's ReorderTiles) and writes the tiles' new transforms back into the file through its
// JSON, in the level file layout. The new file replaces the old only once it is fully written.

#include <string>

namespace dt {

// Returns the exit code; messages go to stderr.
int ReorderTilesInFile(const std::string& file);

}  // namespace dt
