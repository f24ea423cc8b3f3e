#pragma once
// The hazard's tree and its falling branch dressed for a world: "tree_snow"/"branch_snow" (dark
// firs' green under caps of snow), "tree_tropical"/"branch_tropical" (a bright, flat crown with
// coconuts) and "tree_autumn"/"branch_autumn" (orange leaves). Each has the shape and the
// origin of "tree" and "branch", so the branch still leaves the crown where it hung.

#include "render/NamedMesh.h"

namespace dt {

// The plain "tree" and "branch" of the meadow worlds, from the same shapes.
[[nodiscard]] MeshData MeadowTree();
[[nodiscard]] MeshData MeadowBranch();
void AddThemedTreeMeshes(NamedMeshes& out);

}  // namespace dt
