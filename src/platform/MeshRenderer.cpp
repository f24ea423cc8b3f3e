/*
 * Lists the mesh name, colour and shadow flag as described fields; only the mesh comes with
 * MeshNames().
 */
#include "platform/MeshRenderer.h"

#include "platform/AssetNames.h"
#include "platform/TypeRegistry.h"

namespace dt {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
  type.Field("_mesh", &MeshRenderer::_mesh, MeshNames())
      .Field("_color", &MeshRenderer::_color)
      .Field("_shadow", &MeshRenderer::_shadow);
}

}  // namespace dt
