#pragma once
// Small props: "coin", "dumbbell", "ticket", "gift", "goal_flag", "wheel", "barber_pole" and
// "arrow". Props that float (coin, dumbbell, ticket, arrow) are centred on their origin; the
// others stand on it. Upright props face -z, toward a camera looking along +z.

#include "render/NamedMesh.h"

namespace dt {

void AddPropMeshes(NamedMeshes& out);

}  // namespace dt
