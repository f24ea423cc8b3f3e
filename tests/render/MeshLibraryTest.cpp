// Tests of the built-in meshes: the names level data uses, sound geometry, sizes and the dice's
// numbering.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/AssetNames.h"
#include "render/DiceFaces.h"
#include "render/MeshLibrary.h"
#include "render/PrimitiveMeshes.h"

namespace dt {
namespace {

const MeshLibrary& Library() {
  static const MeshLibrary library;
  return library;
}

glm::vec3 Position(const MeshLibrary& lib, std::uint32_t index) {
  return lib.Vertices()[index].position;
}

TEST(MeshLibraryTest, HasEveryNameTheLevelsUse) {
  const char* names[] = {
      "cube",     "sphere",      "cylinder",      "cone",          "capsule",       "torus",
      "wedge",    "quad",        "plane",         "tile",          "dice",          "coin",
      "dumbbell", "tree",        "branch",        "train",         "rails",         "bank",
      "gym",      "barber_pole", "boutique",      "wheel",         "ticket",        "goal_flag",
      "bandit",   "dog",         "police",        "gift",          "arrow",         "bush",
      "rock",     "cloud",       "person_body_0", "person_body_1", "person_body_2", "person_body_3",
      "hair_0",   "hair_1",      "hair_2",        "hair_3"};
  for (const char* name : names) EXPECT_GE(Library().Find(name), 0) << name;
  EXPECT_EQ(Library().Find("no_such_mesh"), -1);
  EXPECT_EQ(Library().Names().size(), static_cast<std::size_t>(Library().Count()));
}

// The names a level may give (platform/AssetNames.h) are exactly the meshes built here, besides
// the far copies, which no level names.
TEST(MeshLibraryTest, BuildsExactlyTheDeclaredMeshes) {
  std::set<std::string> built;
  for (const std::string& name : Library().Names())
    if (!name.ends_with(" (far)")) built.insert(name);
  const std::set<std::string> declared(MeshNames().names.begin(), MeshNames().names.end());
  EXPECT_EQ(built, declared);
}

TEST(MeshLibraryTest, EveryMeshIsWellFormed) {
  const MeshLibrary& lib = Library();
  for (int id = 0; id < lib.Count(); ++id) {
    const MeshLibrary::Mesh& mesh = lib.Get(id);
    ASSERT_GT(mesh.indexCount, 0u) << mesh.name;
    ASSERT_EQ(mesh.indexCount % 3, 0u) << mesh.name;
    ASSERT_LE(mesh.firstIndex + mesh.indexCount, lib.Indices().size()) << mesh.name;
    for (std::uint32_t i = mesh.firstIndex; i < mesh.firstIndex + mesh.indexCount; ++i) {
      const std::uint32_t v = lib.Indices()[i];
      ASSERT_LT(v, lib.Vertices().size()) << mesh.name;
      ASSERT_NEAR(glm::length(lib.Vertices()[v].normal), 1.0f, 1e-3f) << mesh.name;
      glm::vec3 p = lib.Vertices()[v].position;
      ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, mesh.boundsMin - 1e-5f)) &&
                  glm::all(glm::lessThanEqual(p, mesh.boundsMax + 1e-5f)))
          << mesh.name;
    }
  }
}

// For shapes that are convex around their centre every triangle must face outward, or the
// renderer's back-face culling would hollow them out.
TEST(MeshLibraryTest, ConvexPrimitivesFaceOutward) {
  const MeshLibrary& lib = Library();
  for (const char* name : {"cube", "sphere", "cylinder", "cone", "capsule", "wedge", "dice"}) {
    const MeshLibrary::Mesh& mesh = lib.Get(lib.Find(name));
    const glm::vec3 centre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    int inward = 0;
    for (std::uint32_t i = mesh.firstIndex; i < mesh.firstIndex + mesh.indexCount; i += 3) {
      glm::vec3 a = Position(lib, lib.Indices()[i]), b = Position(lib, lib.Indices()[i + 1]),
                c = Position(lib, lib.Indices()[i + 2]);
      glm::vec3 face = glm::cross(b - a, c - a);
      if (glm::length(face) < 1e-9f) continue;
      if (glm::dot(face, (a + b + c) / 3.0f - centre) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << name;
  }
}

TEST(MeshLibraryTest, PrimitivesFillTheUnitBox) {
  struct Case {
    const char* name;
    glm::vec3 size;
  };
  const Case cases[] = {{"cube", {1, 1, 1}},          {"sphere", {1, 1, 1}},
                        {"cylinder", {1, 1, 1}},      {"cone", {1, 1, 1}},
                        {"capsule", {0.5f, 1, 0.5f}}, {"wedge", {1, 1, 1}},
                        {"tile", {1, 0.2f, 1}},       {"dice", {1, 1, 1}},
                        {"quad", {1, 1, 0}},          {"plane", {1, 0, 1}}};
  for (const Case& c : cases) {
    const MeshLibrary::Mesh& mesh = Library().Get(Library().Find(c.name));
    glm::vec3 size = mesh.boundsMax - mesh.boundsMin;
    glm::vec3 mid = (mesh.boundsMax + mesh.boundsMin) * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(size[axis], c.size[axis], 0.02f) << c.name << " axis " << axis;
      EXPECT_NEAR(mid[axis], 0, 0.02f) << c.name << " axis " << axis;
    }
  }
}

TEST(MeshLibraryTest, FiguresStandOnTheirOrigin) {
  for (const char* name : {"person_body_0", "bandit", "police", "dog", "tree", "bank", "train"}) {
    const MeshLibrary::Mesh& mesh = Library().Get(Library().Find(name));
    EXPECT_NEAR(mesh.boundsMin.y, 0, 0.02f) << name;
  }
}

// A far copy stands in for its mesh where the object covers few pixels: clearly lighter, in the
// same place at about the same size, of the same kind, and never reached by a level's mesh name.
TEST(MeshLibraryTest, FarCopiesAreLighterStandInsOfTheirMesh) {
  const MeshLibrary& lib = Library();
  for (int id = 0; id < lib.Count(); ++id) {
    const MeshLibrary::Mesh& mesh = lib.Get(id);
    if (mesh.far < 0) continue;
    const MeshLibrary::Mesh& far = lib.Get(mesh.far);
    EXPECT_LE(far.indexCount * 4, mesh.indexCount * 3) << mesh.name;
    EXPECT_EQ(far.far, -1) << mesh.name;
    EXPECT_EQ(far.figure, mesh.figure) << mesh.name;
    EXPECT_EQ(lib.Find(far.name), -1) << far.name;
    const glm::vec3 slack = (mesh.boundsMax - mesh.boundsMin) * 0.15f + 1e-4f;
    EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(far.boundsMin - mesh.boundsMin), slack)) &&
                glm::all(glm::lessThanEqual(glm::abs(far.boundsMax - mesh.boundsMax), slack)))
        << mesh.name;
  }
  // The meshes a track shows many of, far down the view.
  for (const char* name : {"tile", "bandit", "police", "train", "tree", "bush", "person_body_0"})
    EXPECT_GE(lib.Get(lib.Find(name)).far, 0) << name;
}

TEST(DiceFacesTest, OppositeFacesSumToSevenAndEveryNumberAppearsOnce) {
  int seen = 0;
  for (const DiceFace& a : kDiceFaces) {
    seen |= 1 << a.number;
    for (const DiceFace& b : kDiceFaces) {
      if (glm::dot(a.normal, b.normal) < -0.99f) {
        EXPECT_EQ(a.number + b.number, 7);
      }
    }
  }
  EXPECT_EQ(seen, 0b1111110);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(PipLayout(n).size(), static_cast<std::size_t>(n));
  EXPECT_TRUE(PipLayout(0).empty());
  EXPECT_TRUE(PipLayout(7).empty());
}

// The dice prefab reads the number from markers placed by the same table, so the pips drawn on
// each face must match it: +y shows one pip, -z two, and so on.
TEST(DiceFacesTest, TheDiceMeshShowsEachFacesNumberInPips) {
  MeshData dice = DiceMesh();
  for (const DiceFace& face : kDiceFaces) {
    int pipVertices = 0;
    for (const MeshVertex& v : dice.vertices)
      if (v.color.w == 0 && glm::dot(v.position, face.normal) > 0.49f) ++pipVertices;
    // Each pip is a disc of a centre and 11 rim vertices (10 segments, the seam repeated).
    EXPECT_EQ(pipVertices, face.number * 12) << "face +" << face.number;
  }
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
