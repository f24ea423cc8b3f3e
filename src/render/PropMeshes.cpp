/*
 * Builds small props in code, each as one mesh made of coloured parts. A builder starts from an
 * empty MeshData and appends primitives, placed by PartTransform with a position, a scale and a
 * rotation in degrees. Wheel and BarberPole also write vertices of their own, where one surface
 * carries several colours. The builders share no state, and AddPropMeshes runs them and stores
 * each result under its name.
 */
#include "render/PropMeshes.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "render/ArtPalette.h"
#include "render/MeshShapes.h"

namespace dt {
namespace {
using namespace palette;
constexpr float kPi = glm::pi<float>();

// The HUD's coin in 3D: a gold disc with a raised rim and a "$" on both faces.
MeshData Coin() {
  MeshData m;
  // The quarter turn about x takes the cylinder's axis from y to z, so its flat faces look along
  // z. It is wider than the gold discs (0.36 against 0.29), and the uncovered ring is the rim.
  m.Append(shapes::Cylinder(0.36f, 0.08f, 18, kGoldDark),
           PartTransform({0, 0, 0}, glm::vec3(1), {90, 0, 0}));
  const VertexColor deep = Tinted({0.8f, 0.48f, 0.05f});
  for (float side : {-1.0f, 1.0f}) {
    m.Append(shapes::Cylinder(0.29f, 0.03f, 18, kGold),
             PartTransform({0, 0, side * 0.04f}, glm::vec3(1), {90, 0, 0}));
    // The dollar sign: an S of three bars and two uprights, and a stroke through it.
    const float z = side * 0.058f;
    for (float y : {0.11f, 0.0f, -0.11f})
      m.Append(shapes::Box({0.17f, 0.045f, 0.02f}, deep), PartTransform({0, y, z}));
    // Multiplying x by side swaps the uprights on the other face, so the sign reads the same from
    // both sides instead of mirrored. Their outer edges end flush with the bars: 0.0625 + 0.0225 =
    // 0.085, half of 0.17.
    m.Append(shapes::Box({0.045f, 0.11f, 0.02f}, deep), PartTransform({0.0625f * side, 0.055f, z}));
    m.Append(shapes::Box({0.045f, 0.11f, 0.02f}, deep),
             PartTransform({-0.0625f * side, -0.055f, z}));
    // Slightly thinner than the bars: its outer face lies at 0.067 against their 0.068, so the two
    // don't flicker where they cross.
    m.Append(shapes::Box({0.035f, 0.32f, 0.018f}, deep), PartTransform({0, 0, z}));
  }
  return m;
}

// Stacked upward from the origin: the base ends at 0.12, the stem at 0.32 and the cup at 0.64. A
// change to one height means moving the parts above it.
MeshData Trophy() {
  MeshData m;
  m.Append(shapes::RoundedBox({0.36f, 0.12f, 0.36f}, 0.03f, 1, kWoodDark),
           PartTransform({0, 0.06f, 0}));
  m.Append(shapes::Cylinder(0.05f, 0.2f, 10, kGoldDark), PartTransform({0, 0.22f, 0}));
  m.Append(shapes::Frustum(0.1f, 0.22f, 0.32f, 14, kGold), PartTransform({0, 0.48f, 0}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Torus(0.08f, 0.022f, 10, 5, kGold),
             PartTransform({side * 0.22f, 0.5f, 0}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Box({0.12f, 0.12f, 0.02f}, kWhite),
           PartTransform({0, 0.5f, -0.19f}, glm::vec3(1), {0, 0, 45}));
  return m;
}

MeshData Dumbbell() {
  MeshData m;
  m.Append(shapes::Cylinder(0.04f, 0.8f, 14, kSteel),
           PartTransform({0, 0, 0}, glm::vec3(1), {0, 0, 90}));
  for (float side : {-1.0f, 1.0f}) {
    // As on the HUD's icon: big red plates inside, small dark ones outside.
    m.Append(shapes::Cylinder(0.17f, 0.1f, 16, kRed),
             PartTransform({side * 0.24f, 0, 0}, glm::vec3(1), {0, 0, 90}));
    // The plates touch without overlapping: the red one spans 0.19 to 0.29 along x and this one
    // 0.29 to 0.37, which leaves 0.03 of the bar showing.
    m.Append(shapes::Cylinder(0.12f, 0.08f, 16, kCharcoal),
             PartTransform({side * 0.33f, 0, 0}, glm::vec3(1), {0, 0, 90}));
  }
  return m;
}

MeshData Ticket() {
  MeshData m;
  m.Append(shapes::RoundedBox({0.8f, 0.44f, 0.03f}, 0.012f, 1, kGold), PartTransform({0, 0, 0}));
  // The printed marks are boxes 0.04 deep through a body 0.03 deep, so each stands out 0.005 on
  // both faces and one box serves front and back.
  m.Append(shapes::Box({0.02f, 0.38f, 0.04f}, kGoldDark), PartTransform({0.2f, 0, 0}));
  m.Append(shapes::Box({0.4f, 0.06f, 0.04f}, kRed), PartTransform({-0.1f, 0.08f, 0}));
  m.Append(shapes::Box({0.3f, 0.04f, 0.04f}, kGoldDark), PartTransform({-0.15f, -0.06f, 0}));
  return m;
}

MeshData Gift() {
  MeshData m;
  m.Append(shapes::RoundedBox({0.6f, 0.45f, 0.6f}, 0.03f, 1, kRed), PartTransform({0, 0.225f, 0}));
  m.Append(shapes::RoundedBox({0.66f, 0.1f, 0.66f}, 0.03f, 1, kRed), PartTransform({0, 0.47f, 0}));
  // The ribbons are larger than the lid, 0.68 against 0.66 across and reaching y 0.54 against
  // 0.52, so they show on the sides and on top.
  m.Append(shapes::Box({0.12f, 0.56f, 0.68f}, kGold), PartTransform({0, 0.26f, 0}));
  m.Append(shapes::Box({0.68f, 0.56f, 0.12f}, kGold), PartTransform({0, 0.26f, 0}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Torus(0.09f, 0.035f, 12, 6, kGold),
             PartTransform({side * 0.09f, 0.58f, 0}, glm::vec3(1), {0, 0, 90 + side * 35}));
  return m;
}

MeshData GoalFlag() {
  MeshData m;
  m.Append(shapes::Cylinder(0.25f, 0.08f, 16, kGrey), PartTransform({0, 0.04f, 0}));
  m.Append(shapes::Cylinder(0.035f, 2.0f, 12, kWhite), PartTransform({0, 1.0f, 0}));
  m.Append(shapes::Sphere(0.07f, 8, 12, kGold), PartTransform({0, 2.03f, 0}));
  // A chequered flag, 4 x 3 squares.
  const float cell = 0.2f;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      VertexColor c = (i + j) % 2 ? Tinted({0.12f, 0.12f, 0.14f}) : kWhite;
      // The offset depends on the column alone, so each column stays flat and steps in z: about 0,
      // 0.040, 0.006 and -0.039.
      float wave = 0.04f * std::sin(i * 1.5f);
      m.Append(shapes::Box({cell, cell, 0.02f}, c),
               PartTransform({0.04f + cell * (i + 0.5f), 1.9f - cell * (j + 0.5f), wave}));
    }
  }
  return m;
}

MeshData Wheel() {
  MeshData m;
  const float cy = 1.1f, r = 0.75f;
  const VertexColor colors[] = {kRed,    kGold,   kBlue, kGreen,
                                kOrange, kPurple, kPink, Tinted({0.2f, 0.8f, 0.85f})};
  m.Append(shapes::Cylinder(r + 0.02f, 0.1f, 16, kCream),
           PartTransform({0, cy, 0.04f}, glm::vec3(1), {90, 0, 0}));
  for (int s = 0; s < 8; ++s) {
    // Each segment is a fan of thin triangles on the front (-z) face.
    const glm::vec3 n(0, 0, -1);
    // Each segment has its own centre and edge vertices, because sharing them would blend
    // neighbouring colours. They lie at z -0.02, just in front of the cream disc's face at -0.01.
    std::uint32_t c = m.AddVertex({0, cy, -0.02f}, n, colors[s]);
    const int steps = 6;
    for (int k = 0; k <= steps; ++k) {
      float a = (s + static_cast<float>(k) / steps) * kPi / 4;
      (void)m.AddVertex({std::cos(a) * r, cy + std::sin(a) * r, -0.02f}, n, colors[s]);
    }
    // Seven edge vertices follow the centre, so the last triangle uses c + 6 and c + 7. This order
    // winds against the -z normal, which is why OrientTriangles must run after the loop.
    for (int k = 0; k < steps; ++k) m.AddTriangle(c, c + 1 + k, c + 2 + k);
  }
  m.Append(shapes::Torus(r, 0.05f, 24, 8, kGold),
           PartTransform({0, cy, -0.02f}, glm::vec3(1), {90, 0, 0}));
  m.Append(shapes::Sphere(0.1f, 8, 12, kGold), PartTransform({0, cy, -0.04f}));
  // Turned over to point down: its tip is at y 1.85, overlapping the gold rim, whose top is at
  // 1.9.
  m.Append(shapes::Cone(0.08f, 0.2f, 12, kRed),
           PartTransform({0, cy + r + 0.1f, -0.06f}, glm::vec3(1), {0, 0, 180}));
  for (float side : {-1.0f, 1.0f})
    m.Append(shapes::Box({0.08f, 1.2f, 0.08f}, kWood),
             PartTransform({side * 0.35f, 0.55f, 0.12f}, glm::vec3(1), {0, 0, side * -14}));
  m.Append(shapes::RoundedBox({1.1f, 0.1f, 0.4f}, 0.03f, 2, kWoodDark),
           PartTransform({0, 0.05f, 0.12f}));
  shapes::OrientTriangles(m);
  return m;
}

MeshData BarberPole() {
  MeshData m;
  const float radius = 0.12f, height = 1.2f, base = 0.1f;
  const int segments = 16, rings = 12;
  const VertexColor stripes[] = {kRed, kWhite, kBlue, kWhite};
  for (int j = 0; j < rings; ++j) {
    for (int i = 0; i < segments; ++i) {
      float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
      float y0 = base + height * j / rings, y1 = base + height * (j + 1) / rings;
      // The stripe index climbs with height and turns with the angle: a spiral.
      int stripe = static_cast<int>(std::floor(i * 4.0f / segments + j * 12.0f / rings)) % 4;
      // For i = 5, j = 2 the sum is 1.25 + 2 = 3.25, giving stripe 3, white. A full turn adds
      // exactly 4, so the pattern closes at the seam; other stripe counts must keep that.
      VertexColor c = stripes[stripe];
      glm::vec3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
      std::uint32_t v = m.AddVertex(n0 * radius + glm::vec3(0, y0, 0), n0, c);
      (void)m.AddVertex(n1 * radius + glm::vec3(0, y0, 0), n1, c);
      (void)m.AddVertex(n1 * radius + glm::vec3(0, y1, 0), n1, c);
      (void)m.AddVertex(n0 * radius + glm::vec3(0, y1, 0), n0, c);
      m.AddQuad(v, v + 1, v + 2, v + 3);
    }
  }
  // The quads above are listed facing inward, against their outward normals, so this has to come
  // after them.
  shapes::OrientTriangles(m);
  // The striped tube has no end faces; this foot and the wider cap above close it.
  m.Append(shapes::Cylinder(0.17f, base, 16, kSteel), PartTransform({0, base / 2, 0}));
  m.Append(shapes::Cylinder(0.16f, 0.06f, 16, kSteel),
           PartTransform({0, base + height + 0.03f, 0}));
  m.Append(shapes::Sphere(0.13f, 8, 12, kSteel),
           PartTransform({0, base + height + 0.08f, 0}, {1, 0.7f, 1}));
  return m;
}

MeshData Arrow() {
  MeshData m;
  // The head is turned over so the arrow points down. Its top at -0.145 overlaps the shaft's end
  // at -0.15, leaving no gap.
  m.Append(shapes::Cone(0.25f, 0.35f, 16, kOrange),
           PartTransform({0, -0.32f, 0}, glm::vec3(1), {180, 0, 0}));
  m.Append(shapes::Cylinder(0.1f, 0.5f, 14, kOrange), PartTransform({0, 0.1f, 0}));
  return m;
}
}  // namespace

// Appends to whatever the list already holds without checking for a name in use, so a new prop
// needs a name of its own.
void AddPropMeshes(NamedMeshes& out) {
  out.push_back({"coin", Coin()});
  out.push_back({"dumbbell", Dumbbell()});
  out.push_back({"ticket", Ticket()});
  out.push_back({"gift", Gift()});
  out.push_back({"goal_flag", GoalFlag()});
  out.push_back({"wheel", Wheel()});
  out.push_back({"barber_pole", BarberPole()});
  out.push_back({"arrow", Arrow()});
  out.push_back({"trophy", Trophy()});
}

}  // namespace dt
