#pragma once
// Build-time clean-up of meshes composed of parts: what costs a software rasteriser work without
// changing a pixel.

#include "render/MeshData.h"

namespace dt {

// Drops every triangle that lies wholly inside one of the mesh's convex parts (a hub inside its
// tyre, the end of an arm inside the shoulder it joins), and the vertices no triangle uses any
// more. The depth test would hide those triangles anyway, but a software rasteriser still sets up
// each one that faces the camera. Afterwards the mesh has no convex parts: a part that lost
// triangles is no longer closed.
void RemoveBuriedTriangles(MeshData& mesh);

// Merges vertices that are the same in place, normal and colour (the seams of a sphere, the
// shared edges of a rounded box's faces), so each is shaded once.
void WeldVertices(MeshData& mesh);

// Both, as the mesh library applies them to every mesh: welding first, so that the buried
// triangles' vertices are dropped once.
void CleanUp(MeshData& mesh);

}  // namespace dt
