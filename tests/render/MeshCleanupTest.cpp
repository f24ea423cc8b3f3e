// Tests of the build-time mesh clean-up: buried triangles go, visible ones stay, and welding keeps
// every triangle's corners as they were.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <string>

#include "render/MeshCleanup.h"
#include "render/MeshLibrary.h"
#include "render/MeshShapes.h"

namespace dt {
namespace {

// Judges the mesh clean-up by setting each cleaned mesh against an untouched copy of the same
// data. Triangle counts show how much was removed, and rays cast at both copies show whether the
// visible surface moved. Composite joins shapes into one mesh so that a test knows beforehand
// which part is buried, and FirstHit reports where a ray meets a mesh. The hand-made cases cover
// removal and welding separately; the last test runs the complete clean-up on the meshes from
// BuildGameMeshes.
std::size_t Triangles(const MeshData& mesh) {
  return mesh.indices.size() / 3;
}

// The list holds copies of the shapes, so a caller can place the same box or ball in several cases
// without one case changing another.
MeshData Composite(std::initializer_list<std::pair<MeshData, glm::mat4>> parts) {
  MeshData mesh;
  for (const auto& [part, placement] : parts) mesh.Append(part, placement);
  return mesh;
}

// The distance along the ray to the nearest triangle, either side facing; nullopt on a miss.
std::optional<float> FirstHit(const MeshData& mesh, glm::vec3 origin, glm::vec3 direction) {
  std::optional<float> nearest;
  // The bound i + 2 skips an incomplete last triangle, and a mesh without indices falls through to
  // nullopt.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
    const glm::vec3 e1 = mesh.vertices[mesh.indices[i + 1]].position - a;
    const glm::vec3 e2 = mesh.vertices[mesh.indices[i + 2]].position - a;
    // This is the Möller-Trumbore intersection: it solves origin + t * direction = a + u * e1 + v
    // * e2 by Cramer's rule, with det as the shared denominator.
    const glm::vec3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    // A det near zero means that the ray runs parallel to the triangle or that the triangle has no
    // area; dividing by it would give meaningless u, v and t. Taking the absolute value keeps
    // triangles seen from behind, whose det has the other sign.
    if (std::abs(det) < 1e-12f) continue;
    const glm::vec3 s = origin - a;
    const float u = glm::dot(s, p) / det;
    if (u < 0 || u > 1) continue;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) / det;
    if (v < 0 || u + v > 1) continue;
    const float t = glm::dot(e2, q) / det;
    // Hits behind the origin have a negative t and are dropped. The value is a true distance only
    // for a direction of length 1, which both callers pass.
    if (t > 0 && (!nearest || t < *nearest)) nearest = t;
  }
  return nearest;
}

TEST(MeshCleanupTest, DropsWhatLiesWhollyInsideAConvexPartAndNothingElse) {
  const MeshData box = shapes::Box({1, 1, 1});
  const MeshData rounded = shapes::RoundedBox({1, 1, 1}, 0.2f, 2);
  const MeshData ball = shapes::Sphere(0.2f);
  const MeshData torus = shapes::Torus(0.5f, 0.2f);
  struct Case {
    const char* what;
    MeshData mesh;
    std::size_t trianglesLeft;
  };
  // The counts rely on the container surviving whole: only the buried part's triangles may go. In
  // the last case the scale of -2 on x mirrors the box and so reverses its winding, and the ball
  // must still be recognised as inside.
  const Case cases[] = {
      {"a ball inside a box", Composite({{box, glm::mat4(1)}, {ball, glm::mat4(1)}}),
       Triangles(box)},
      {"a ball inside a rounded box, off centre",
       Composite({{rounded, glm::mat4(1)}, {ball, PartTransform({0.2f, -0.2f, 0.1f})}}),
       Triangles(rounded)},
      {"a flat disc inside a box",
       Composite({{box, glm::mat4(1)}, {shapes::Disc(0.3f), glm::mat4(1)}}), Triangles(box)},
      {"a box standing on a box (faces touch, neither inside)",
       Composite({{box, glm::mat4(1)}, {box, PartTransform({0, 1, 0})}}), 2 * Triangles(box)},
      {"a ball inside the tube of a torus (not convex, so no container)",
       Composite({{torus, glm::mat4(1)}, {shapes::Sphere(0.1f), PartTransform({0.5f, 0, 0})}}),
       Triangles(torus) + Triangles(shapes::Sphere(0.1f))},
      {"a mirrored, stretched box around a ball",
       Composite({{box, PartTransform({0, 0, 0}, {-2, 1, 3})}, {ball, glm::mat4(1)}}),
       Triangles(box)},
  };
  for (const Case& c : cases) {
    MeshData mesh = c.mesh;
    RemoveBuriedTriangles(mesh);
    EXPECT_EQ(Triangles(mesh), c.trianglesLeft) << c.what;
    EXPECT_TRUE(mesh.convexParts.empty()) << c.what;
    // Indices must still point into the vertex array after triangles are dropped, whatever happens
    // to the vertices they used.
    for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size()) << c.what;
  }
}

// A ball half sunk into a box keeps the half that shows, and only the triangles of that half
// that reach outside.
TEST(MeshCleanupTest, APartThatPokesOutKeepsWhatShows) {
  const MeshData box = shapes::Box({1, 1, 1});
  const MeshData ball = shapes::Sphere(0.3f, 8, 12);
  MeshData mesh = Composite({{box, glm::mat4(1)}, {ball, PartTransform({0, 0.5f, 0})}});
  const MeshData raw = mesh;
  RemoveBuriedTriangles(mesh);
  EXPECT_LT(Triangles(mesh), Triangles(raw));
  // The lower bound guards against removing too much: the box must stay and more than a third of
  // the ball with it, since triangles that cross the box's surface still show in part.
  EXPECT_GT(Triangles(mesh), Triangles(box) + Triangles(ball) / 3);
  for (float x : {-0.25f, 0.0f, 0.1f, 0.25f}) {
    const glm::vec3 from(x, 3, 0.05f);
    // The two fallbacks differ on purpose. If both rays missed, -1 against -2 would still fail, so
    // a miss on both sides cannot pass as agreement.
    EXPECT_NEAR(FirstHit(mesh, from, {0, -1, 0}).value_or(-1),
                FirstHit(raw, from, {0, -1, 0}).value_or(-2), 1e-5f)
        << x;
  }
}

TEST(MeshCleanupTest, WeldingMergesOnlyVerticesThatAreTheSameAndKeepsEveryCorner) {
  struct Case {
    const char* what;
    MeshData mesh;
    bool merges;
  };
  const Case cases[] = {
      {"sphere (its seam)", shapes::Sphere(0.5f), true},
      {"rounded box (its faces' shared edges)", shapes::RoundedBox({1, 2, 1}, 0.2f, 2), true},
      {"sharp box (corners differ in normal)", shapes::Box({1, 1, 1}), false},
      {"two colours on one spot",
       Composite({{shapes::Box({1, 1, 1}, Tinted({1, 0, 0})), glm::mat4(1)},
                  {shapes::Box({1, 1, 1}, Tinted({0, 0, 1})), glm::mat4(1)}}),
       false},
  };
  for (const Case& c : cases) {
    MeshData mesh = c.mesh;
    WeldVertices(mesh);
    ASSERT_EQ(mesh.indices.size(), c.mesh.indices.size()) << c.what;
    // Both directions are checked: where merges is false, the vertex count must not shrink at all.
    EXPECT_EQ(mesh.vertices.size() < c.mesh.vertices.size(), c.merges) << c.what;
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
      // Welding renumbers vertices, so corners are compared through the indices: entry i must lead
      // to the same position, normal and colour as before. This also requires the triangles to
      // keep their order.
      const MeshVertex& was = c.mesh.vertices[c.mesh.indices[i]];
      const MeshVertex& now = mesh.vertices[mesh.indices[i]];
      ASSERT_LT(glm::length(now.position - was.position), 1e-4f) << c.what;
      ASSERT_LT(glm::length(now.normal - was.normal), 1e-3f) << c.what;
      ASSERT_EQ(now.color, was.color) << c.what;
    }
  }
}

// Every art mesh at both details, cleaned as the library cleans it, looks the same from all
// around: rays from outside meet it at the same distance as they meet the raw mesh.
TEST(MeshCleanupTest, NoMeshOfTheGameLosesAnythingThatCanBeSeen) {
  std::size_t rawTriangles = 0, cleanTriangles = 0;
  for (bool far : {false, true}) {
    std::mt19937 random(17);
    for (const NamedMesh& named : BuildGameMeshes(far)) {
      MeshData clean = named.data;
      CleanUp(clean);
      rawTriangles += Triangles(named.data);
      cleanTriangles += Triangles(clean);
      const glm::vec3 low = named.data.BoundsMin(), high = named.data.BoundsMax();
      const glm::vec3 centre = (low + high) * 0.5f;
      // Half the diagonal already reaches the corners of the bounds, so a start point a full
      // diagonal and 0.1 from the centre lies outside them. For a unit cube that is 1.83 against
      // 0.87.
      const float reach = glm::length(high - low) + 0.1f;
      std::uniform_real_distribution<float> unit(0, 1);
      std::normal_distribution<float> gauss;
      int differing = 0;
      for (int ray = 0; ray < 160; ++ray) {
        // Three normally distributed values, normalized, give directions spread evenly over the
        // sphere, without crowding towards a cube's corners.
        const glm::vec3 from =
            centre + glm::normalize(glm::vec3(gauss(random), gauss(random), gauss(random))) * reach;
        const glm::vec3 to =
            low + (high - low) * glm::vec3(unit(random), unit(random), unit(random));
        const glm::vec3 direction = glm::normalize(to - from);
        const std::optional<float> before = FirstHit(named.data, from, direction);
        const std::optional<float> after = FirstHit(clean, from, direction);
        // A ray differs if only one mesh is hit or if the distances disagree. The first half
        // guarantees that after has a value whenever before is read in the second, and the
        // tolerance grows with the mesh's size.
        if (before.has_value() != after.has_value() ||
            (before && std::abs(*before - *after) > 1e-4f * reach))
          ++differing;
      }
      EXPECT_EQ(differing, 0) << named.name << (far ? " (far)" : "");
    }
  }
  // Composed figures and buildings bury part of what they are made of.
  EXPECT_LT(cleanTriangles, rawTriangles);
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
