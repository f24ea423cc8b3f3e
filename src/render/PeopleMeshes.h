#pragma once
// Figures: the player's outfits "person_body_0".."person_body_3" (a whole figure with head and
// face) and hair styles "hair_0".."hair_3" that sit on that head, and the enemies "bandit",
// "police" and "dog". All stand on their origin facing +z, about one unit tall.

#include "render/NamedMesh.h"

namespace dt {

void AddPeopleMeshes(NamedMeshes& out);

}  // namespace dt
