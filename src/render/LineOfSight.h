#pragma once
// Keeps a watched figure in sight: while the camera is near the figure it watches, the meshes of
// other tiles and of the scenery that stand between the camera and the figure are left out of
// the frame (a roof under the camera, a tree or a neighbour's sign in front of the hero); from
// afar, other figures in the way are (the policemen on the tile just passed), each with the
// figures of its group. The figure itself, everything of the tile it stands on and what the
// camera carries (the timing meter) always stay.

#include <glm/glm.hpp>
#include <vector>

#include "render/SceneSnapshot.h"

namespace dt {

class MeshLibrary;
class Transform;

// The camera counts as close within this distance of the watched figure.
inline constexpr float kCloseCameraDistance = 5.7f;

// Removes the blocking items from meshes, keeping the order of the rest; no allocation.
void ClearLineOfSight(std::vector<MeshItem>& meshes, const MeshLibrary& library,
                      const Transform& camera, const Transform& watched);

// A small prop (a flower, a stone) that the bottom edge of the view cuts through shows only as
// a stray blob of colour at the edge; such props are left out of the view.
// Flat pieces (tile slabs, ground patches) stay: the track runs on past the edge.
// So is a figure nearer than the watched one (an enemy on a tile already passed) of which only
// its top shows in the lower part of the view, behind the throw button; the watched figure and
// anything under it stay.
inline constexpr float kSmallPropSize = 1.2f;     // the longest side of a small prop's box
inline constexpr float kFlatPieceHeight = 0.2f;   // the height of the tallest flat piece
inline constexpr float kFigureSliverTop = -0.4f;  // a cut figure's top below this (clip space)
void DropPropsCutByBottomEdge(std::vector<MeshItem>& meshes, const MeshLibrary& library,
                              const glm::mat4& viewProjection, const Transform* watched = nullptr);

}  // namespace dt
