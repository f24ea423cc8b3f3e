#pragma once
// Scenery and buildings: "tree", "branch", "bush", "rock", "cloud", "train", "rails", "bank",
// "gym" and "boutique". They stand on their origin (branch, cloud: centred) and buildings and
// the train face -z with their fronts; the train drives along +z.

#include "render/NamedMesh.h"

namespace dt {

void AddSceneryMeshes(NamedMeshes& out);

}  // namespace dt
