#include "render/PeopleMeshes.h"

#include "render/ArtPalette.h"
#include "render/MeshShapes.h"

namespace dt {
namespace {
using namespace palette;

constexpr float kHeadY = 0.86f;
constexpr float kHeadRadius = 0.16f;

struct Outfit {
  VertexColor shirt, pants, shoes;
  bool longSleeves;
};

MeshData Figure(const Outfit& outfit) {
  MeshData m;
  // Legs, shoes, body, arms and hands.
  for (float side : {-1.0f, 1.0f}) {
    m.Append(shapes::Capsule(0.075f, 0.42f, 8, outfit.pants),
             PartTransform({side * 0.085f, 0.24f, 0}));
    m.Append(shapes::RoundedBox({0.13f, 0.08f, 0.2f}, 0.035f, 1, outfit.shoes),
             PartTransform({side * 0.085f, 0.04f, 0.03f}));
    VertexColor sleeve = outfit.longSleeves ? outfit.shirt : kSkin;
    m.Append(shapes::Capsule(0.055f, 0.34f, 8, sleeve),
             PartTransform({side * 0.24f, 0.53f, 0}, glm::vec3(1), {0, 0, side * 12.0f}));
    m.Append(shapes::Sphere(0.06f, 4, 8, kSkin), PartTransform({side * 0.275f, 0.37f, 0}));
  }
  m.Append(shapes::RoundedBox({0.38f, 0.38f, 0.24f}, 0.1f, 1, outfit.shirt),
           PartTransform({0, 0.56f, 0}));
  m.Append(shapes::Cylinder(0.06f, 0.08f, 8, kSkin), PartTransform({0, 0.75f, 0}));
  // Head with a friendly face looking along +z.
  m.Append(shapes::Sphere(kHeadRadius, 9, 14, kSkin), PartTransform({0, kHeadY, 0}));
  for (float side : {-1.0f, 1.0f}) {
    m.Append(shapes::Sphere(0.024f, 4, 6, kEye),
             PartTransform({side * 0.055f, kHeadY + 0.02f, 0.145f}));
    m.Append(shapes::Sphere(0.03f, 4, 6, kSkin), PartTransform({side * 0.16f, kHeadY, 0}));
  }
  m.Append(shapes::Box({0.07f, 0.018f, 0.02f}, Fixed({0.75f, 0.3f, 0.3f})),
           PartTransform({0, kHeadY - 0.06f, 0.148f}));
  return m;
}

MeshData Hair(int style) {
  MeshData m;
  const VertexColor colors[] = {Tinted({0.42f, 0.26f, 0.14f}), Tinted({0.14f, 0.13f, 0.16f}),
                                Tinted({0.98f, 0.82f, 0.38f}), Tinted({0.86f, 0.38f, 0.16f})};
  const VertexColor c = colors[style];
  // A cap over the top and back of the head, shared by every style.
  m.Append(shapes::Sphere(kHeadRadius * 1.08f, 9, 14, c),
           PartTransform({0, kHeadY + 0.035f, -0.02f}, {1, 0.78f, 1}));
  switch (style) {
    case 0:  // short with a fringe
      m.Append(shapes::RoundedBox({0.26f, 0.06f, 0.08f}, 0.03f, 1, c),
               PartTransform({0.02f, kHeadY + 0.12f, 0.1f}, glm::vec3(1), {-20, 0, -8}));
      break;
    case 1:  // spikes
      for (int i = 0; i < 5; ++i) {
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
      m.Append(shapes::Sphere(0.08f, 8, 12, c), PartTransform({0, kHeadY + 0.2f, -0.05f}));
      break;
  }
  return m;
}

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

void AddPeopleMeshes(NamedMeshes& out) {
  const Outfit outfits[] = {{kBlue, Tinted({0.25f, 0.32f, 0.55f}), kWhite, false},
                            {kRed, kCharcoal, kCharcoal, true},
                            {kGreen, kGreen, kWhite, true},
                            {kPurple, kCharcoal, Tinted({0.45f, 0.25f, 0.15f}), true}};
  for (int i = 0; i < 4; ++i)
    out.push_back({"person_body_" + std::to_string(i), Figure(outfits[i])});
  for (int i = 0; i < 4; ++i) out.push_back({"hair_" + std::to_string(i), Hair(i)});

  MeshData bandit = Figure({kCharcoal, Tinted({0.3f, 0.3f, 0.36f}), kCharcoal, true});
  AddMask(bandit);
  bandit.Append(shapes::Sphere(kHeadRadius * 1.08f, 8, 12, kRed),
                PartTransform({0, kHeadY + 0.05f, 0}, {1, 0.75f, 1}));
  bandit.Append(shapes::Sphere(0.18f, 8, 12, Tinted({0.55f, 0.42f, 0.25f})),
                PartTransform({0, 0.5f, -0.2f}, {1, 1.2f, 0.7f}));  // loot bag on the back
  out.push_back({"bandit", std::move(bandit)});

  MeshData police = Figure({kBlue, kNavy, kCharcoal, true});
  police.Append(shapes::Cylinder(kHeadRadius * 1.05f, 0.1f, 16, kNavy),
                PartTransform({0, kHeadY + 0.12f, 0}));
  police.Append(shapes::Cylinder(kHeadRadius * 1.2f, 0.03f, 16, kNavy),
                PartTransform({0, kHeadY + 0.18f, 0.0f}, {1, 1, 1}));
  police.Append(shapes::RoundedBox({0.2f, 0.02f, 0.1f}, 0.01f, 1, kCharcoal),
                PartTransform({0, kHeadY + 0.07f, 0.16f}));
  police.Append(shapes::Sphere(0.035f, 4, 6, kGold),
                PartTransform({0.09f, 0.64f, 0.12f}, {1, 1, 0.4f}));
  police.Append(shapes::Sphere(0.03f, 4, 6, kGold),
                PartTransform({0, kHeadY + 0.13f, 0.165f}, {1, 1, 0.4f}));
  out.push_back({"police", std::move(police)});

  out.push_back({"dog", Dog()});
}

}  // namespace dt
