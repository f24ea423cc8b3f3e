#pragma once
// Figures: the player's outfits "person_body_0".."person_body_3" (a whole figure with head and
// face) and hair styles "hair_0".."hair_3" that sit on that head, and the enemies "bandit",
// "police" and "dog". All stand on their origin facing +z, about one unit tall.
//
// The player's figure is also cut into parts that move on their own: "person_torso_N" (body,
// head and face, without limbs), "person_leg_N" and "person_arm_N" (one limb, hanging down from
// its joint at the origin; the hip sits at kHipY and the shoulders at kShoulderY of the figure,
// kLimbX to each side).

#include "render/NamedMesh.h"

namespace dt {

namespace figure {
inline constexpr float kHipY = 0.44f;
inline constexpr float kLegX = 0.085f;
inline constexpr float kShoulderY = 0.68f;
inline constexpr float kArmX = 0.235f;
}  // namespace figure

void AddPeopleMeshes(NamedMeshes& out);

}  // namespace dt
