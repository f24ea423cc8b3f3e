/*
 * Builds scenery meshes out of simple shapes and registers them by name. A builder appends
 * coloured shapes to one MeshData, placing them with PartTransform (position, then scale, then
 * degrees), and AddSceneryMeshes runs the builders and stores the results. House is the common
 * body of the gym, boutique, barbershop and station, which add their signs to it, and Cottage
 * serves two entries with different roofs. The builders share no state; what ties them together is
 * the agreement on y = 0 as the ground and -z as the front of buildings.
 */
#include "render/SceneryMeshes.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "render/ArtPalette.h"
#include "render/MeshShapes.h"
#include "render/ThemedTreeMeshes.h"

namespace dt {
namespace {
using namespace palette;

// The three balls reach 0.03 to 0.05 below y = 0 (0.25 - 0.3 for the big one), so no gap shows
// between the bush and the ground.
MeshData Bush() {
  MeshData m;
  m.Append(shapes::Sphere(0.3f, 6, 10, kLeaf), PartTransform({0, 0.25f, 0}));
  m.Append(shapes::Sphere(0.22f, 6, 10, kLeafDark), PartTransform({0.26f, 0.18f, 0.05f}));
  m.Append(shapes::Sphere(0.2f, 6, 10, kLeaf), PartTransform({-0.24f, 0.17f, -0.04f}));
  return m;
}

MeshData Rock() {
  MeshData m;
  // Flattened to 0.6 of its height, the ball is about 0.21 high on either side of its centre at
  // 0.18, so its underside dips just below the ground. The few segments give the rock its facets.
  m.Append(shapes::Sphere(0.35f, 5, 7, kGrey),
           PartTransform({0, 0.18f, 0}, {1, 0.6f, 0.85f}, {0, 20, 8}));
  m.Append(shapes::Sphere(0.2f, 4, 6, kGrey), PartTransform({0.28f, 0.1f, 0.1f}, {1, 0.7f, 1}));
  return m;
}

// Built around the origin instead of standing on it: the side balls reach from x = -0.89 to x =
// 0.93.
MeshData Cloud() {
  MeshData m;
  m.Append(shapes::Sphere(0.5f, 6, 10, kWhite), PartTransform({0, 0, 0}));
  m.Append(shapes::Sphere(0.38f, 6, 10, kWhite), PartTransform({0.55f, -0.1f, 0}));
  m.Append(shapes::Sphere(0.34f, 6, 10, kWhite), PartTransform({-0.55f, -0.12f, 0}));
  m.Append(shapes::Sphere(0.3f, 6, 10, kWhite), PartTransform({0.2f, 0.3f, 0.1f}));
  return m;
}

MeshData Train() {
  MeshData m;
  m.Append(shapes::Box({1.0f, 0.16f, 3.0f}, kCharcoal), PartTransform({0, 0.3f, 0}));
  // A quarter turn about x lays the upright cylinder along z. With length 1.8 and centre 0.5 it
  // runs from z = -0.4 to 1.4, where the dark disc at 1.42 covers its end.
  m.Append(shapes::Cylinder(0.4f, 1.8f, 16, kRed),
           PartTransform({0, 0.78f, 0.5f}, glm::vec3(1), {90, 0, 0}));
  // The bands are 0.02 wider in radius than the boiler; at the same radius the two surfaces would
  // coincide and flicker.
  m.Append(shapes::Cylinder(0.42f, 0.08f, 16, kGold),
           PartTransform({0, 0.78f, 1.0f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Cylinder(0.42f, 0.08f, 16, kGold),
           PartTransform({0, 0.78f, 0.2f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Cylinder(0.3f, 0.06f, 16, kCharcoal),
           PartTransform({0, 0.78f, 1.42f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Sphere(0.1f, 8, 12, Fixed({1.0f, 0.95f, 0.6f})),
           PartTransform({0, 0.85f, 1.45f}));
  m.Append(shapes::Frustum(0.1f, 0.17f, 0.45f, 12, kCharcoal), PartTransform({0, 1.35f, 1.05f}));
  m.Append(shapes::RoundedBox({1.0f, 1.1f, 1.0f}, 0.05f, 1, kRed),
           PartTransform({0, 0.93f, -0.95f}));
  m.Append(shapes::RoundedBox({1.16f, 0.1f, 1.16f}, 0.04f, 1, kCharcoal),
           PartTransform({0, 1.52f, -0.95f}));
  for (float side : {-1.0f, 1.0f}) {
    // The pane is 0.04 thick and centred on the cab's side wall at x = 0.5, so it stands out by
    // 0.02.
    m.Append(shapes::Box({0.04f, 0.36f, 0.5f}, kGlass), PartTransform({side * 0.5f, 1.1f, -0.95f}));
    for (float z : {-1.0f, 0.0f, 1.0f}) {
      // The wheel's centre height equals its radius, 0.24, so it touches y = 0. The turn about z
      // points the axle along x, and the red hub, 0.02 thicker than the wheel, shows by 0.01 on
      // both faces.
      m.Append(shapes::Cylinder(0.24f, 0.1f, 16, kCharcoal),
               PartTransform({side * 0.5f, 0.24f, z}, glm::vec3(1), {0, 0, 90}));
      m.Append(shapes::Cylinder(0.1f, 0.12f, 12, kRed),
               PartTransform({side * 0.5f, 0.24f, z}, glm::vec3(1), {0, 0, 90}));
    }
  }
  // The same pane as at the sides, turned about y so that its thin side points along z.
  m.Append(shapes::Box({0.04f, 0.36f, 0.5f}, kGlass),
           PartTransform({0, 1.1f, -0.44f}, glm::vec3(1), {0, 90, 0}));
  // Cow-catcher at the front.
  m.Append(shapes::Wedge(kGrey), PartTransform({0, 0.3f, 1.6f}, {0.9f, 0.3f, 0.3f}, {0, 180, 0}));
  return m;
}

// A level crossing as it lies over the tops of the tiles the railway passes under: planks along
// the rails fill between and beside them, level with the rails' feet, so the track runs on over
// the railway.
MeshData Rails() {
  MeshData m;
  constexpr float kLength = 1.6f;
  const VertexColor plank = Fixed({0.66f, 0.5f, 0.32f});
  // Planks 0.23 wide at steps of 0.25 leave gaps of 0.02. The outermost ends at 0.25 + 0.115 =
  // 0.365, just where the rail's inner side begins (0.4 - 0.035); keep these numbers in step.
  for (float x : {-0.25f, 0.0f, 0.25f})
    m.Append(shapes::Box({0.23f, 0.04f, kLength}, plank), PartTransform({x, 0.02f, 0}));
  for (float side : {-1.0f, 1.0f}) {
    m.Append(shapes::Box({0.14f, 0.04f, kLength}, plank), PartTransform({side * 0.5f, 0.02f, 0}));
    // The rails lie at x = 0.4 on both sides as in Railway, so the two line up. Their tops at 0.07
    // stand 0.03 above the planks.
    m.Append(shapes::Box({0.07f, 0.07f, kLength}, kSteel), PartTransform({side * 0.4f, 0.035f, 0}));
  }
  return m;
}

// A little building: a box with a door and two windows on its -z front and a flat roof.
MeshData House(glm::vec3 size, VertexColor wall, VertexColor roof) {
  // Heights stack from the ground: base 0 to 0.1, walls up to 0.1 + size.y, then a roof slab 0.12
  // thick. For size.y = 1 the roof's top is at 1.22, the height that signs added by callers have
  // to clear.
  MeshData m;
  m.Append(shapes::RoundedBox({size.x + 0.2f, 0.1f, size.z + 0.2f}, 0.03f, 1, kGrey),
           PartTransform({0, 0.05f, 0}));
  m.Append(shapes::Box(size, wall), PartTransform({0, 0.1f + size.y / 2, 0}));
  m.Append(shapes::RoundedBox({size.x + 0.16f, 0.12f, size.z + 0.16f}, 0.04f, 2, roof),
           PartTransform({0, 0.16f + size.y, 0}));
  // Door and panes are 0.04 thick and centred 0.01 outside the wall, so they reach 0.01 into it
  // and 0.03 out of it and never share its surface.
  const float front = -size.z / 2 - 0.01f;
  m.Append(shapes::Box({0.32f, 0.55f, 0.04f}, kWoodDark), PartTransform({0, 0.1f + 0.275f, front}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Box({0.3f, 0.28f, 0.04f}, kGlass),
             PartTransform({side * size.x * 0.3f, 0.1f + size.y * 0.58f, front}));
  return m;
}

MeshData Bank() {
  MeshData m;
  const glm::vec3 size{1.7f, 1.0f, 1.1f};
  m.Append(shapes::RoundedBox({2.0f, 0.16f, 1.5f}, 0.03f, 1, kGrey), PartTransform({0, 0.08f, 0}));
  // Moved back by 0.1 to leave a porch: the wall's front is at z = -0.45 and the columns, centred
  // at -0.58 with radius 0.08, stand clear of it on the base.
  m.Append(shapes::Box(size, kCream), PartTransform({0, 0.16f + size.y / 2, 0.1f}));
  for (int i = 0; i < 4; ++i) {
    // Gives x = -0.66, -0.22, 0.22 and 0.66, even steps about the middle that leave the door free.
    float x = -0.66f + 0.44f * i;
    m.Append(shapes::Cylinder(0.08f, 0.95f, 14, kWhite),
             PartTransform({x, 0.16f + 0.475f, -0.58f}));
  }
  m.Append(shapes::Box({1.9f, 0.12f, 1.4f}, kWhite), PartTransform({0, 1.2f, 0}));
  // A triangular pediment made of two wedges back to back.
  m.Append(shapes::Wedge(kCream), PartTransform({0, 1.46f, -0.35f}, {1.9f, 0.4f, 0.7f}));
  m.Append(shapes::Wedge(kCream),
           PartTransform({0, 1.46f, 0.35f}, {1.9f, 0.4f, 0.7f}, {0, 180, 0}));
  m.Append(shapes::Cylinder(0.13f, 0.04f, 16, kGold),
           PartTransform({0, 1.4f, -0.62f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Box({0.36f, 0.6f, 0.04f}, kWoodDark), PartTransform({0, 0.46f, -0.46f}));
  return m;
}

MeshData Gym() {
  MeshData m = House({1.7f, 1.0f, 1.2f}, kOrange, kCharcoal);
  // A dumbbell sign on the roof.
  m.Append(shapes::Cylinder(0.035f, 0.9f, 12, kSteel),
           PartTransform({0, 1.55f, 0}, glm::vec3(1), {0, 0, 90}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Cylinder(0.2f, 0.12f, 16, kCharcoal),
             PartTransform({side * 0.3f, 1.55f, 0}, glm::vec3(1), {0, 0, 90}));
  return m;
}

MeshData Boutique() {
  MeshData m = House({1.6f, 1.0f, 1.1f}, kPink, kPurple);
  // A striped awning over the front.
  for (int i = 0; i < 6; ++i) {
    VertexColor c = i % 2 ? kWhite : kRed;
    m.Append(shapes::Wedge(c),
             PartTransform({-0.75f + 0.3f * i + 0.15f, 0.95f, -0.72f}, {0.3f, 0.2f, 0.35f}));
  }
  // Turned upright to face the street. Its lowest point, 1.35 - 0.12 - 0.03 = 1.2, lies within the
  // roof slab, whose top is at 1.22, so the ring stands on the roof.
  m.Append(shapes::Torus(0.12f, 0.03f, 16, 8, kGold),
           PartTransform({0, 1.35f, -0.56f}, glm::vec3(1), {90, 0, 0}));
  return m;
}
}  // namespace

// A stretch of railway along z, six units long: sleepers every half unit on a bed of ballast
// under two steel rails, 0.14 high in all, so that laid a little into the ground it passes under
// a tile's slab without its rails showing through the slab's top.
// A track lays several end to end, so that the stretches off the screen are left out of a frame
// (and far ones are drawn coarser) instead of one long mesh being drawn whole.
MeshData Railway() {
  MeshData m;
  constexpr float kLength = 6;
  m.Append(shapes::Box({1.3f, 0.06f, kLength}, Fixed({0.55f, 0.5f, 0.46f})),
           PartTransform({0, 0.03f, 0}));
  // Twelve sleepers, from z = -2.75 to 2.75. The quarter unit left at both ends keeps the
  // half-unit spacing across the joint when two stretches are laid end to end. Both 0.25 and 0.5
  // are exact in a float, so the sum does not drift and the count is certain.
  for (float z = -kLength / 2 + 0.25f; z < kLength / 2; z += 0.5f)
    m.Append(shapes::Box({1.1f, 0.05f, 0.18f}, Fixed({0.42f, 0.28f, 0.16f})),
             PartTransform({0, 0.075f, z}));
  // The rails reach from 0.06, the top of the ballast, to 0.14 and so pass through the sleepers,
  // which end at 0.1.
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Box({0.07f, 0.08f, kLength}, Fixed({0.78f, 0.8f, 0.85f})),
             PartTransform({side * 0.4f, 0.1f, 0}));
  return m;
}

// A railway crossing sign: a striped post with a red and white cross and a red lamp.
MeshData CrossingSign() {
  MeshData m;
  // Four pieces of 0.25 make a post one unit high, red at the foot and white at the top.
  for (int i = 0; i < 4; ++i)
    m.Append(shapes::Cylinder(0.035f, 0.25f, 8, i % 2 ? kWhite : kRed),
             PartTransform({0, 0.125f + 0.25f * i, 0}));
  for (float a : {40.0f, -40.0f}) {
    m.Append(shapes::Box({0.62f, 0.1f, 0.03f}, kWhite),
             PartTransform({0, 1.05f, -0.03f}, glm::vec3(1), {0, 0, a}));
    // Shares its centre and tilt with the white board but is 0.005 thicker, so the red shows on
    // both faces; being shorter and narrower, it leaves a white border.
    m.Append(shapes::Box({0.5f, 0.05f, 0.035f}, kRed),
             PartTransform({0, 1.05f, -0.03f}, glm::vec3(1), {0, 0, a}));
  }
  m.Append(shapes::Sphere(0.07f, 5, 8, Fixed({1.0f, 0.2f, 0.15f})),
           PartTransform({0, 0.82f, -0.05f}));
  return m;
}

// A shop with a striped pole by its door.
MeshData Barbershop() {
  // The walls go through Tinted, so they follow the object's colour where a Fixed part would not.
  MeshData m = House({1.5f, 1.0f, 1.1f}, Tinted({0.55f, 0.82f, 0.95f}), kRed);
  for (int i = 0; i < 5; ++i) {
    m.Append(shapes::Cylinder(0.1f, 0.16f, 10, i % 2 ? kWhite : kRed),
             PartTransform({0.5f, 0.3f + 0.16f * i, -0.68f}));
    // A blue ring over the upper end of a pole piece, 0.002 wider in radius so that it is not
    // buried. The last one reaches 1.045 and meets the ball on top, which starts at 1.03.
    m.Append(shapes::Cylinder(0.102f, 0.05f, 10, kBlue),
             PartTransform({0.5f, 0.3f + 0.16f * i + 0.08f, -0.68f}));
  }
  m.Append(shapes::Sphere(0.12f, 6, 10, kSteel), PartTransform({0.5f, 1.15f, -0.68f}));
  // Scissors sign on the roof.
  for (float a : {30.0f, -30.0f})
    m.Append(shapes::Box({0.06f, 0.5f, 0.04f}, kSteel),
             PartTransform({-0.1f, 1.45f, 0}, glm::vec3(1), {0, 0, a}));
  // The handles sit 0.14 to either side of the blades' crossing at x = -0.1. A blade's lower end,
  // 0.25 along a tilt of 30 degrees, lies 0.125 aside at y = 1.23, inside its ring.
  for (float x : {-0.24f, 0.04f})
    m.Append(shapes::Torus(0.08f, 0.025f, 10, 5, kRed),
             PartTransform({x, 1.26f, 0}, glm::vec3(1), {90, 0, 0}));
  return m;
}

// A little station with a clock and a platform.
MeshData Station() {
  MeshData m = House({1.6f, 0.9f, 1.0f}, kCream, Tinted({0.2f, 0.55f, 0.45f}));
  // The platform's back edge, -0.85 + 0.25 = -0.6, meets the front of the house's base, which is
  // 1.2 deep.
  m.Append(shapes::RoundedBox({2.2f, 0.14f, 0.5f}, 0.03f, 1, kGrey),
           PartTransform({0, 0.07f, -0.85f}));
  m.Append(shapes::Cylinder(0.2f, 0.06f, 14, kWhite),
           PartTransform({0, 1.3f, -0.42f}, glm::vec3(1), {90, 0, 0}));
  // The hands fill z = -0.47 to -0.45, directly in front of the clock face, whose front is at
  // -0.45.
  m.Append(shapes::Box({0.03f, 0.14f, 0.02f}, kCharcoal), PartTransform({0, 1.34f, -0.46f}));
  m.Append(shapes::Box({0.1f, 0.03f, 0.02f}, kCharcoal), PartTransform({0.04f, 1.3f, -0.46f}));
  m.Append(shapes::Box({0.5f, 0.5f, 0.4f}, kCream), PartTransform({0, 1.15f, 0}));
  return m;
}

// Scenery that a world's theme colours: the parts painted white take the object's colour, the
// others keep their own.
MeshData RoundTree() {
  MeshData m;
  m.Append(shapes::Frustum(0.14f, 0.09f, 0.9f, 6, Fixed({0.5f, 0.33f, 0.2f})),
           PartTransform({0, 0.45f, 0}));
  // The three tints differ in brightness only, so the balls of the crown can be told apart in
  // whatever colour the object has. The crown starts at 0.65 and hides the top of the trunk at
  // 0.9.
  m.Append(shapes::Sphere(0.5f, 5, 8, Tinted(glm::vec3(1))), PartTransform({0, 1.15f, 0}));
  m.Append(shapes::Sphere(0.36f, 5, 8, Tinted(glm::vec3(0.85f))),
           PartTransform({0.3f, 0.98f, 0.12f}));
  m.Append(shapes::Sphere(0.32f, 5, 8, Tinted(glm::vec3(0.95f))),
           PartTransform({-0.22f, 1.48f, -0.08f}));
  return m;
}

MeshData Pine() {
  MeshData m;
  m.Append(shapes::Cylinder(0.1f, 0.4f, 6, Fixed({0.45f, 0.3f, 0.18f})),
           PartTransform({0, 0.2f, 0}));
  // Radius, height and foot of a tier. The tiers span 0.35 to 1.05, 0.8 to 1.4 and 1.2 to 1.7, so
  // a cone's foot lies below the tip of the one under it.
  const float sizes[3][3] = {{0.55f, 0.7f, 0.35f}, {0.42f, 0.6f, 0.8f}, {0.3f, 0.5f, 1.2f}};
  for (int i = 0; i < 3; ++i)
    m.Append(shapes::Cone(sizes[i][0], sizes[i][1], 7, Tinted(glm::vec3(1 - 0.06f * i))),
             PartTransform({0, sizes[i][2] + sizes[i][1] / 2, 0}));
  return m;
}

// Bush's arrangement with fewer segments, sunk slightly deeper, and in tints that follow the
// object's colour.
MeshData Shrub() {
  MeshData m;
  m.Append(shapes::Sphere(0.3f, 4, 7, Tinted(glm::vec3(1))), PartTransform({0, 0.22f, 0}));
  m.Append(shapes::Sphere(0.22f, 4, 7, Tinted(glm::vec3(0.85f))),
           PartTransform({0.26f, 0.16f, 0.05f}));
  m.Append(shapes::Sphere(0.2f, 4, 7, Tinted(glm::vec3(0.93f))),
           PartTransform({-0.24f, 0.15f, -0.04f}));
  return m;
}

MeshData Flowers() {
  MeshData m;
  const VertexColor heads[] = {Fixed({1.0f, 0.35f, 0.45f}), Fixed({1.0f, 0.85f, 0.2f}),
                               Fixed({1.0f, 1.0f, 1.0f}), Fixed({0.65f, 0.45f, 1.0f})};
  const glm::vec2 spots[] = {
      {0, 0}, {0.18f, 0.1f}, {-0.15f, 0.12f}, {0.05f, -0.17f}, {-0.2f, -0.1f}};
  // The loop's bound must match the five spots. There are only four head colours, so i % 4 gives
  // the fifth flower the first one again.
  for (int i = 0; i < 5; ++i) {
    m.Append(shapes::Box({0.02f, 0.16f, 0.02f}, Fixed({0.25f, 0.6f, 0.25f})),
             PartTransform({spots[i].x, 0.08f, spots[i].y}));
    m.Append(shapes::Sphere(0.055f, 3, 5, heads[i % 4]),
             PartTransform({spots[i].x, 0.18f, spots[i].y}));
  }
  return m;
}

MeshData Cactus() {
  MeshData m;
  const VertexColor green = Fixed({0.3f, 0.65f, 0.35f});
  m.Append(shapes::Capsule(0.14f, 1.1f, 7, green), PartTransform({0, 0.55f, 0}));
  m.Append(shapes::Capsule(0.08f, 0.4f, 6, green), PartTransform({0.2f, 0.7f, 0}));
  m.Append(shapes::Capsule(0.08f, 0.3f, 6, green), PartTransform({-0.19f, 0.55f, 0}));
  // The short bars join the arms to the trunk: this one runs from x = 0.02, inside the trunk, to
  // 0.22, past the arm's middle at 0.2.
  m.Append(shapes::Box({0.2f, 0.06f, 0.08f}, green), PartTransform({0.12f, 0.52f, 0}));
  m.Append(shapes::Box({0.2f, 0.06f, 0.08f}, green), PartTransform({-0.11f, 0.42f, 0}));
  m.Append(shapes::Sphere(0.05f, 3, 5, Fixed({1.0f, 0.45f, 0.6f})), PartTransform({0, 1.12f, 0}));
  return m;
}

MeshData Palm() {
  MeshData m;
  // Piece i starts with the radius at which the one below ends (0.09 for i = 1) and overlaps it by
  // 0.01. The shift 0.01 * i * i and the lean of 4 degrees per piece bend the trunk towards +x, to
  // 0.16 at the last piece.
  for (int i = 0; i < 5; ++i)
    m.Append(shapes::Frustum(0.1f - 0.01f * i, 0.09f - 0.01f * i, 0.34f, 6,
                             Fixed({0.62f - 0.03f * (i % 2), 0.45f, 0.28f})),
             PartTransform({0.04f * i * i * 0.25f, 0.17f + 0.33f * i, 0}, glm::vec3(1),
                           {0, 0, -4.0f * i}));
  const glm::vec3 top{0.26f, 1.72f, 0};
  for (int i = 0; i < 6; ++i) {
    float yaw = 60.0f * i;
    // The right-hand transform acts first: it pushes the leaf out along z and tips its outer end
    // down, and the left one then swings it round the trunk's top. In the other order the leaves
    // would not spread from one point.
    m.Append(shapes::Box({0.16f, 0.03f, 0.8f}, Fixed({0.3f, 0.72f, 0.3f})),
             PartTransform(top, glm::vec3(1), {0, yaw, 0}) *
                 PartTransform({0, -0.12f, 0.38f}, glm::vec3(1), {25, 0, 0}));
  }
  m.Append(shapes::Sphere(0.08f, 3, 5, Fixed({0.45f, 0.3f, 0.15f})),
           PartTransform(top + glm::vec3(0.05f, -0.1f, 0.05f)));
  return m;
}

MeshData Snowman() {
  MeshData m;
  m.Append(shapes::Sphere(0.3f, 5, 8, kWhite), PartTransform({0, 0.28f, 0}));
  m.Append(shapes::Sphere(0.22f, 5, 8, kWhite), PartTransform({0, 0.7f, 0}));
  m.Append(shapes::Sphere(0.16f, 5, 8, kWhite), PartTransform({0, 1.0f, 0}));
  // The turn of -90 degrees points the cone's tip to -z. It runs from z = -0.14 to -0.3, so its
  // base is hidden inside the head, which has radius 0.16.
  m.Append(shapes::Cone(0.035f, 0.16f, 6, Fixed({1.0f, 0.5f, 0.1f})),
           PartTransform({0, 1.0f, -0.22f}, glm::vec3(1), {-90, 0, 0}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Sphere(0.025f, 3, 4, kEye), PartTransform({side * 0.06f, 1.05f, -0.14f}));
  m.Append(shapes::Cylinder(0.14f, 0.16f, 8, Fixed({0.2f, 0.2f, 0.25f})),
           PartTransform({0, 1.2f, 0}));
  m.Append(shapes::Box({0.46f, 0.07f, 0.1f}, Fixed({0.9f, 0.25f, 0.25f})),
           PartTransform({0, 0.84f, 0}));
  return m;
}

MeshData Parasol() {
  MeshData m;
  m.Append(shapes::Cylinder(0.025f, 1.3f, 6, kWhite), PartTransform({0, 0.65f, 0}));
  for (int i = 0; i < 8; ++i) {
    // Odd slices stay white while even ones take the object's colour.
    VertexColor c = i % 2 ? Fixed({1, 1, 1}) : Tinted(glm::vec3(1));
    MeshData slice;
    const float a0 = glm::radians(45.0f * i), a1 = glm::radians(45.0f * (i + 1));
    const glm::vec3 apex{0, 1.45f, 0};
    const glm::vec3 p0{std::cos(a0) * 0.75f, 1.18f, std::sin(a0) * 0.75f};
    const glm::vec3 p1{std::cos(a1) * 0.75f, 1.18f, std::sin(a1) * 0.75f};
    // Points up and outwards. All three corners share it, which keeps the slice flat-shaded;
    // neighbours differ in colour and normal, so they cannot share vertices.
    const glm::vec3 n = glm::normalize(glm::cross(p1 - apex, p0 - apex));
    std::uint32_t v = slice.AddVertex(apex, n, c);
    (void)slice.AddVertex(p0, n, c);
    (void)slice.AddVertex(p1, n, c);
    // Relies on the three vertices having consecutive indices. In the order apex, p0, p1 the
    // triangle winds against n, so OrientTriangles has to run before the slice is appended.
    slice.AddTriangle(v, v + 1, v + 2);
    shapes::OrientTriangles(slice);
    m.Append(slice, glm::mat4(1));
  }
  return m;
}

MeshData Lamp() {
  MeshData m;
  m.Append(shapes::Cylinder(0.04f, 1.5f, 6, kCharcoal), PartTransform({0, 0.75f, 0}));
  m.Append(shapes::Cylinder(0.1f, 0.08f, 8, kCharcoal), PartTransform({0, 0.04f, 0}));
  // The globe spans 1.46 to 1.74, swallowing the post's end at 1.5 and the foot of the cap at
  // 1.71.
  m.Append(shapes::Sphere(0.14f, 5, 8, Fixed({1.0f, 0.92f, 0.55f})), PartTransform({0, 1.6f, 0}));
  m.Append(shapes::Cone(0.16f, 0.1f, 8, kCharcoal), PartTransform({0, 1.76f, 0}));
  return m;
}

// A cottage with a pitched roof: walls take the object's colour, the roof keeps its own.
MeshData Cottage(VertexColor roof) {
  MeshData m;
  const glm::vec3 size{1.2f, 0.8f, 1.0f};
  m.Append(shapes::Box(size, Tinted(glm::vec3(1))), PartTransform({0, size.y / 2, 0}));
  // The halves meet in a ridge at z = 0, 1.3 high, and overhang the walls by 0.06 at front and
  // back and 0.075 at the sides.
  m.Append(shapes::Wedge(roof), PartTransform({0, size.y + 0.25f, -0.28f}, {1.35f, 0.5f, 0.56f}));
  m.Append(shapes::Wedge(roof),
           PartTransform({0, size.y + 0.25f, 0.28f}, {1.35f, 0.5f, 0.56f}, {0, 180, 0}));
  const float front = -size.z / 2 - 0.01f;
  m.Append(shapes::Box({0.26f, 0.45f, 0.04f}, Fixed({0.45f, 0.3f, 0.2f})),
           PartTransform({-0.25f, 0.225f, front}));
  m.Append(shapes::Box({0.26f, 0.24f, 0.04f}, Fixed({0.55f, 0.8f, 0.95f})),
           PartTransform({0.25f, 0.48f, front}));
  // Reaches from 0.95, hidden inside the roof, to 1.35, just above the ridge.
  m.Append(shapes::Box({0.16f, 0.4f, 0.16f}, Fixed({0.6f, 0.35f, 0.3f})),
           PartTransform({0.35f, size.y + 0.35f, 0.2f}));
  return m;
}

// Far hills: a flattened dome.
MeshData Hill() {
  MeshData m;
  // Centred on the origin, so only the upper half shows above the ground: a dome 0.5 high and 2
  // across.
  m.Append(shapes::Sphere(1.0f, 5, 10, Tinted(glm::vec3(1))),
           PartTransform({0, 0, 0}, {1, 0.5f, 1}));
  return m;
}

// Appends without clearing, so entries already in out stay. A further mesh needs its builder and a
// line here.
void AddSceneryMeshes(NamedMeshes& out) {
  out.push_back({"tree", MeadowTree()});
  out.push_back({"branch", MeadowBranch()});
  out.push_back({"bush", Bush()});
  out.push_back({"rock", Rock()});
  out.push_back({"cloud", Cloud()});
  out.push_back({"train", Train()});
  out.push_back({"rails", Rails()});
  out.push_back({"bank", Bank()});
  out.push_back({"gym", Gym()});
  out.push_back({"boutique", Boutique()});
  out.push_back({"barbershop", Barbershop()});
  out.push_back({"station", Station()});
  out.push_back({"railway", Railway()});
  out.push_back({"crossing_sign", CrossingSign()});
  out.push_back({"round_tree", RoundTree()});
  out.push_back({"pine", Pine()});
  out.push_back({"shrub", Shrub()});
  out.push_back({"flowers", Flowers()});
  out.push_back({"cactus", Cactus()});
  out.push_back({"palm", Palm()});
  out.push_back({"snowman", Snowman()});
  out.push_back({"parasol", Parasol()});
  out.push_back({"lamp", Lamp()});
  out.push_back({"cottage", Cottage(Fixed({0.85f, 0.35f, 0.25f}))});
  out.push_back({"cottage_blue", Cottage(Fixed({0.3f, 0.45f, 0.75f}))});
  out.push_back({"hill", Hill()});
}

}  // namespace dt
