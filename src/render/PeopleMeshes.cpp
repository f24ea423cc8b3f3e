/*
 * Builds the people and the dog out of simple shapes, each appended to one mesh with its own
 * placement. Limbs are modelled around their joint at the origin, while torso, head, hair and
 * headgear are modelled at their final height. Figure can therefore add limbs to a Torso with the
 * offsets in the figure namespace, and hair or a cap fits without being moved. AddPeopleMeshes
 * runs the builders and appends the results under their names, leaving what the list already
 * holds.
 */
#include "render/PeopleMeshes.h"

#include "render/ArtPalette.h"
#include "render/MeshShapes.h"

namespace dt {
namespace {
using namespace palette;

// Centre of the head, which spans y 0.70 to 1.02. Face, hair, mask and caps are placed relative to
// it, but the neck and torso use fixed heights and do not follow a change here.
constexpr float kHeadY = 0.86f;
constexpr float kHeadRadius = 0.16f;
// From the hip down to the middle of the shoe.
constexpr float kHipShoe = figure::kHipY - 0.04f;

// The looks of the four outfits follow their shop icons: a blue tee with a light chest patch, a
// red hoodie, a green tracksuit with white stripes and a purple suit with a white shirt and tie.
struct Outfit {
  VertexColor shirt, pants, shoes;
  // When false, the arm is skin coloured and gets a short, slightly wider sleeve at the shoulder.
  bool longSleeves;
  // Torso reads this for the chest, and Leg also reads it: 2 adds a stripe to the trousers.
  int detail;  // 0 chest patch, 1 hood, 2 stripes, 3 shirt and tie, -1 none
};

// The origin is the hip, so the leg can swing by turning the mesh about its own origin.
MeshData Leg(const Outfit& outfit) {
  MeshData m;
  m.Append(shapes::Capsule(0.075f, 0.42f, 6, outfit.pants), PartTransform({0, -0.2f, 0}));
  if (outfit.detail == 2)
    m.Append(shapes::Box({0.02f, 0.3f, 0.03f}, kWhite), PartTransform({0.07f, -0.2f, 0}));
  // The shoe is 0.08 high and centred 0.4 below the hip, so its sole is at -0.44; a hip at height
  // 0.44 puts it exactly on the ground.
  m.Append(shapes::RoundedBox({0.13f, 0.08f, 0.2f}, 0.035f, 1, outfit.shoes),
           PartTransform({0, -kHipShoe, 0.03f}));
  return m;
}

// The origin is the shoulder, and the arm hangs straight down; Figure adds the outward tilt.
MeshData Arm(const Outfit& outfit) {
  MeshData m;
  VertexColor sleeve = outfit.longSleeves ? outfit.shirt : kSkin;
  m.Append(shapes::Capsule(0.055f, 0.34f, 6, sleeve), PartTransform({0, -0.15f, 0}));
  // The radius of 0.062 against the arm's 0.055 keeps the sleeve outside the skin, so the two
  // surfaces do not coincide.
  if (!outfit.longSleeves)
    m.Append(shapes::Capsule(0.062f, 0.14f, 6, outfit.shirt), PartTransform({0, -0.04f, 0}));
  m.Append(shapes::Sphere(0.06f, 4, 8, kSkin), PartTransform({0, -0.31f, 0}));
  return m;
}

// Body, neck, head and face, without the limbs.
MeshData Torso(const Outfit& outfit) {
  MeshData m;
  m.Append(shapes::RoundedBox({0.38f, 0.38f, 0.24f}, 0.1f, 1, outfit.shirt),
           PartTransform({0, 0.56f, 0}));
  m.Append(shapes::RoundedBox({0.3f, 0.08f, 0.2f}, 0.03f, 1, outfit.pants),
           PartTransform({0, 0.42f, 0}));
  // The front of the shirt is at z 0.12. Flat details are centred at or near that depth, so they
  // are half sunk in and their faces stand a little proud instead of flickering against the cloth.
  switch (outfit.detail) {
    case 0:
      m.Append(shapes::RoundedBox({0.16f, 0.14f, 0.02f}, 0.01f, 1, Fixed({0.95f, 0.97f, 1.0f})),
               PartTransform({0, 0.6f, 0.12f}));
      break;
    case 1:
      m.Append(shapes::Torus(0.13f, 0.045f, 14, 6, outfit.shirt),
               PartTransform({0, 0.75f, -0.02f}, {1, 1, 0.9f}, {-12, 0, 0}));
      m.Append(shapes::Box({0.12f, 0.06f, 0.02f}, Fixed({0.75f, 0.18f, 0.18f})),
               PartTransform({0, 0.5f, 0.12f}));
      break;
    case 2:
      for (float side : {-1.0f, 1.0f})
        m.Append(shapes::Box({0.03f, 0.34f, 0.02f}, kWhite),
                 PartTransform({side * 0.1f, 0.56f, 0.12f}));
      break;
    case 3:
      // Turned by 45 degrees, the square becomes a diamond whose lower corner forms the shirt's V.
      // Its face is at z 0.126 and the tie's at 0.1375, which keeps the tie in front.
      m.Append(shapes::Box({0.12f, 0.12f, 0.02f}, Fixed({0.97f, 0.97f, 0.97f})),
               PartTransform({0, 0.7f, 0.116f}, glm::vec3(1), {0, 0, 45}));
      m.Append(shapes::Box({0.04f, 0.16f, 0.025f}, Fixed({0.86f, 0.2f, 0.2f})),
               PartTransform({0, 0.62f, 0.125f}));
      break;
    // The police figure passes -1 and lands here, which leaves its chest free for a badge.
    default:
      break;
  }
  // Reaches from 0.71 to 0.79, overlapping both the torso's top at 0.75 and the head's bottom at
  // 0.70, so no gap shows.
  m.Append(shapes::Cylinder(0.06f, 0.08f, 8, kSkin), PartTransform({0, 0.75f, 0}));
  // Head with a friendly face looking along +z: the look icons' dark eyes, rosy cheeks, smile.
  m.Append(shapes::Sphere(kHeadRadius, 8, 12, kSkin), PartTransform({0, kHeadY, 0}));
  for (float side : {-1.0f, 1.0f}) {
    m.Append(shapes::Sphere(0.026f, 4, 6, kEye),
             PartTransform({side * 0.055f, kHeadY + 0.02f, 0.143f}, {1, 1.25f, 0.6f}));
    // The 0.008 shift is not multiplied by side, so both glints sit on the same side of their
    // eyes, as from a single light.
    m.Append(shapes::Sphere(0.008f, 3, 4, Fixed({1, 1, 1})),
             PartTransform({side * 0.055f + 0.008f, kHeadY + 0.032f, 0.158f}));
    m.Append(shapes::Sphere(0.028f, 4, 6, Fixed({1.0f, 0.62f, 0.58f})),
             PartTransform({side * 0.095f, kHeadY - 0.035f, 0.128f}, {1, 0.7f, 0.4f}));
    m.Append(shapes::Sphere(0.03f, 4, 6, kSkin), PartTransform({side * 0.16f, kHeadY, 0}));
  }
  // At this height the head's surface is at about z 0.148, so half the mouth's depth stands out of
  // it.
  m.Append(shapes::Box({0.07f, 0.018f, 0.02f}, Fixed({0.75f, 0.3f, 0.3f})),
           PartTransform({0, kHeadY - 0.06f, 0.148f}));
  return m;
}

// The whole figure: the parts above put together at their joints.
MeshData Figure(const Outfit& outfit) {
  // Torso is already at figure height and needs no offset. Separately drawn limbs match this
  // figure when placed with the same offsets.
  MeshData m = Torso(outfit);
  for (float side : {-1.0f, 1.0f}) {
    m.Append(Leg(outfit), PartTransform({side * figure::kLegX, figure::kHipY, 0}));
    m.Append(Arm(outfit), PartTransform({side * figure::kArmX, figure::kShoulderY, 0}, glm::vec3(1),
                                        {0, 0, side * 12.0f}));
  }
  return m;
}

// Modelled in the figure's coordinates, around kHeadY. The style must be 0 to 3 because it indexes
// the colour table before the switch is reached.
MeshData Hair(int style) {
  MeshData m;
  const VertexColor colors[] = {Tinted({0.42f, 0.26f, 0.14f}), Tinted({0.14f, 0.13f, 0.16f}),
                                Tinted({0.98f, 0.82f, 0.38f}), Tinted({0.86f, 0.38f, 0.16f})};
  // The cap below tops out at 1.03, just over the head's 1.02. Set back by 0.02, its front ends at
  // z 0.153, inside the head, so the face stays clear.
  const VertexColor c = colors[style];
  // A cap over the top and back of the head, shared by every style.
  m.Append(shapes::Sphere(kHeadRadius * 1.08f, 8, 12, c),
           PartTransform({0, kHeadY + 0.035f, -0.02f}, {1, 0.78f, 1}));
  switch (style) {
    case 0:  // short with a fringe
      m.Append(shapes::RoundedBox({0.26f, 0.06f, 0.08f}, 0.03f, 1, c),
               PartTransform({0.02f, kHeadY + 0.12f, 0.1f}, glm::vec3(1), {-20, 0, -8}));
      break;
    case 1:  // spikes
      for (int i = 0; i < 5; ++i) {
        // The five spikes take the angles -40, -20, 0, 20 and 40 while their x runs from -0.06 to
        // 0.06.
        float a = -40.0f + 20.0f * i;
        m.Append(
            shapes::Cone(0.05f, 0.16f, 6, c),
            PartTransform({0.03f * (i - 2), kHeadY + 0.17f, -0.02f}, glm::vec3(1), {-15, 0, a}));
      }
      break;
    case 2:  // long, down to the shoulders
      m.Append(shapes::RoundedBox({0.34f, 0.3f, 0.1f}, 0.05f, 1, c),
               PartTransform({0, kHeadY - 0.06f, -0.11f}));
      for (float side : {-1.0f, 1.0f})
        m.Append(shapes::RoundedBox({0.06f, 0.22f, 0.14f}, 0.03f, 1, c),
                 PartTransform({side * 0.15f, kHeadY - 0.04f, -0.02f}));
      break;
    default:  // a bun on top
      // The bun spans 0.98 to 1.14, so its lower part sinks into the cap.
      m.Append(shapes::Sphere(0.08f, 8, 12, c), PartTransform({0, kHeadY + 0.2f, -0.05f}));
      break;
  }
  return m;
}

// Adds to a mesh that already has Torso's head. The band is 3% wider than the head and sits at eye
// height; the whites share the eyes' x and y and reach just past the band.
void AddMask(MeshData& m) {
  m.Append(shapes::Cylinder(kHeadRadius * 1.03f, 0.06f, 16, Fixed({0.1f, 0.1f, 0.12f})),
           PartTransform({0, kHeadY + 0.02f, 0}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Sphere(0.03f, 4, 6, Fixed({1, 1, 1})),
             PartTransform({side * 0.055f, kHeadY + 0.02f, 0.145f}, {1, 0.8f, 0.5f}));
}

MeshData Dog() {
  MeshData m;
  const VertexColor fur = Tinted({0.72f, 0.5f, 0.3f});
  const VertexColor dark = Tinted({0.36f, 0.22f, 0.12f});
  // The capsule is built along y; the quarter turn about x lays it along z, the way the dog faces.
  m.Append(shapes::Capsule(0.15f, 0.62f, 12, fur),
           PartTransform({0, 0.36f, 0}, glm::vec3(1), {90, 0, 0}));
  for (float x : {-0.09f, 0.09f})
    for (float z : {-0.18f, 0.18f})
      m.Append(shapes::Capsule(0.045f, 0.3f, 6, fur), PartTransform({x, 0.15f, z}));
  m.Append(shapes::Sphere(0.15f, 8, 12, fur), PartTransform({0, 0.55f, 0.3f}));
  m.Append(shapes::RoundedBox({0.14f, 0.1f, 0.14f}, 0.04f, 1, fur),
           PartTransform({0, 0.5f, 0.44f}));
  m.Append(shapes::Sphere(0.035f, 4, 6, kEye), PartTransform({0, 0.53f, 0.515f}));
  for (float side : {-1.0f, 1.0f}) {
    m.Append(shapes::Sphere(0.022f, 4, 6, kEye), PartTransform({side * 0.06f, 0.6f, 0.43f}));
    m.Append(shapes::RoundedBox({0.05f, 0.16f, 0.08f}, 0.02f, 1, dark),
             PartTransform({side * 0.14f, 0.56f, 0.27f}, glm::vec3(1), {0, 0, side * 15.0f}));
  }
  m.Append(shapes::Capsule(0.03f, 0.22f, 6, fur),
           PartTransform({0, 0.48f, -0.36f}, glm::vec3(1), {-40, 0, 0}));
  m.Append(shapes::Cylinder(0.1f, 0.03f, 14, kRed),
           PartTransform({0, 0.46f, 0.25f}, glm::vec3(1), {70, 0, 0}));
  return m;
}
}  // namespace

// The position in the outfit table becomes the number in the mesh names, so reordering rows
// changes which outfit a name gives. Whole figure and loose parts come from the same row and so
// match.
void AddPeopleMeshes(NamedMeshes& out) {
  const Outfit outfits[] = {{kBlue, Tinted({0.25f, 0.32f, 0.55f}), kWhite, false, 0},
                            {kRed, kCharcoal, kCharcoal, true, 1},
                            {kGreen, kGreen, kWhite, true, 2},
                            {kPurple, kCharcoal, Tinted({0.45f, 0.25f, 0.15f}), true, 3}};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    out.push_back({"person_body_" + n, Figure(outfits[i])});
    out.push_back({"person_torso_" + n, Torso(outfits[i])});
    out.push_back({"person_leg_" + n, Leg(outfits[i])});
    out.push_back({"person_arm_" + n, Arm(outfits[i])});
  }
  // The limit must match the styles Hair has colours for.
  for (int i = 0; i < 4; ++i) out.push_back({"hair_" + std::to_string(i), Hair(i)});

  MeshData bandit = Figure({kCharcoal, Tinted({0.3f, 0.3f, 0.36f}), kCharcoal, true, 2});
  AddMask(bandit);
  bandit.Append(shapes::Sphere(kHeadRadius * 1.08f, 8, 12, kRed),
                PartTransform({0, kHeadY + 0.05f, 0}, {1, 0.75f, 1}));
  // The bag's near side reaches z -0.074, well inside the back at -0.12, so it looks attached.
  bandit.Append(shapes::Sphere(0.18f, 8, 12, Tinted({0.55f, 0.42f, 0.25f})),
                PartTransform({0, 0.5f, -0.2f}, {1, 1.2f, 0.7f}));  // loot bag on the back
  out.push_back({"bandit", std::move(bandit)});

  // A pale uniform shirt under a navy cap, never the hero's bright blue tee.
  MeshData police = Figure({Tinted({0.68f, 0.76f, 0.86f}), kNavy, kCharcoal, true, -1});
  // The crown covers 0.93 to 1.03, hiding the head's top at 1.02; the wider plate above starts at
  // 1.025, so the two overlap.
  police.Append(shapes::Cylinder(kHeadRadius * 1.05f, 0.1f, 16, kNavy),
                PartTransform({0, kHeadY + 0.12f, 0}));
  police.Append(shapes::Cylinder(kHeadRadius * 1.2f, 0.03f, 16, kNavy),
                PartTransform({0, kHeadY + 0.18f, 0.0f}, {1, 1, 1}));
  police.Append(shapes::RoundedBox({0.2f, 0.02f, 0.1f}, 0.01f, 1, kCharcoal),
                PartTransform({0, kHeadY + 0.07f, 0.16f}));
  police.Append(shapes::Sphere(0.035f, 4, 6, kGold),
                PartTransform({0.09f, 0.64f, 0.12f}, {1, 1, 0.4f}));
  // The crown's radius is 0.168, and the flattened badge reaches z 0.177, so only a thin front
  // part shows.
  police.Append(shapes::Sphere(0.03f, 4, 6, kGold),
                PartTransform({0, kHeadY + 0.13f, 0.165f}, {1, 1, 0.4f}));
  out.push_back({"police", std::move(police)});

  out.push_back({"dog", Dog()});
}

}  // namespace dt
