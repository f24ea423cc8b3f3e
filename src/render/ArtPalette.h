/*
 * Defines shared vertex colours as red, green and blue parts from 0 to 1, each wrapped by Tinted
 * or Fixed to settle whether an object's own colour may alter it. The constants are inline, so the
 * files that include this header share one object for each. Changing a value recolours whatever
 * mesh uses it.
 */
#pragma once
// The colours the built-in art meshes are painted in: bright, saturated toy colours.

#include "render/MeshData.h"

namespace dt::palette {

inline const VertexColor kSkin = Tinted({1.0f, 0.8f, 0.64f});
inline const VertexColor kGold = Tinted({1.0f, 0.78f, 0.16f});
// The Dark variants are lower in all three channels than their base colour, so they stay distinct
// beside it.
inline const VertexColor kGoldDark = Tinted({0.93f, 0.6f, 0.08f});
inline const VertexColor kWood = Tinted({0.58f, 0.37f, 0.2f});
inline const VertexColor kWoodDark = Tinted({0.42f, 0.26f, 0.14f});
inline const VertexColor kLeaf = Tinted({0.36f, 0.78f, 0.3f});
inline const VertexColor kLeafDark = Tinted({0.24f, 0.62f, 0.26f});
inline const VertexColor kRed = Tinted({0.92f, 0.26f, 0.24f});
inline const VertexColor kBlue = Tinted({0.24f, 0.5f, 0.92f});
inline const VertexColor kNavy = Tinted({0.16f, 0.22f, 0.45f});
inline const VertexColor kGreen = Tinted({0.2f, 0.72f, 0.42f});
inline const VertexColor kOrange = Tinted({1.0f, 0.55f, 0.15f});
inline const VertexColor kPink = Tinted({1.0f, 0.55f, 0.72f});
inline const VertexColor kPurple = Tinted({0.58f, 0.36f, 0.86f});
inline const VertexColor kCream = Tinted({0.98f, 0.93f, 0.8f});
inline const VertexColor kWhite = Tinted({1.0f, 1.0f, 1.0f});
// The greys lean slightly towards blue, their strongest channel.
inline const VertexColor kGrey = Tinted({0.62f, 0.64f, 0.68f});
inline const VertexColor kSteel = Tinted({0.76f, 0.79f, 0.84f});
inline const VertexColor kCharcoal = Tinted({0.22f, 0.23f, 0.27f});
inline const VertexColor kGlass = Tinted({0.45f, 0.75f, 0.95f});
// Never tinted: details that keep their colour whatever the object is coloured.
inline const VertexColor kEye = Fixed({0.08f, 0.08f, 0.12f});
inline const VertexColor kPip = Fixed({0.12f, 0.13f, 0.2f});

}  // namespace dt::palette
