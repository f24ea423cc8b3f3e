#pragma once
// Lays out the buildings that tiles put beside themselves (a bank, a shop, the wheel, a
// station) so that the street reads tidily: no building stands on a tile, on a railway, on a
// crossing sign or on another building; a run of tiles of one kind shares one building; and a
// building of a kind seen a few tiles before stands across the track and takes a colour of its
// own (the wheel, whose colours hardly change, is shown once in a view). A building with no clear
// place left is not shown. Only the look changes: every tile keeps
// its kind, its place and what it does.

#include <vector>

#include "board/SceneryFootprint.h"

namespace dt {

class TileBase;

// Lays the buildings out and returns the ground that the tiles and what they put down cover
// (slabs, railways, signs, trees and the buildings as placed), for the scenery to keep off.
std::vector<Footprint> LayOutTileBuildings(const std::vector<TileBase*>& track);

}  // namespace dt
