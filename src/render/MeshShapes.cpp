/*
 * Generates vertices, normals and triangle indices for simple solids and flat shapes. The curved
 * ones step through angles, add a vertex at each step and join neighbours by index, while boxes
 * are put together from six face grids. The builders list corners without regard to winding and
 * leave that to OrientTriangles, which therefore has to run after the last triangle is added. The
 * far detail flag, raised while a FarDetail lives, lowers the counts used by Segments and
 * RoundedBox. Closed convex solids are also marked convex.
 */
#include "render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace dt::shapes {
namespace {
constexpr float kPi = glm::pi<float>();

// One flag per thread, so building far copies on one thread does not coarsen shapes built on
// another.
thread_local bool farDetail = false;

// A segment count for the current detail: halved for far copies, never below the minimum.
int Segments(int count, int minimum) {
  // With a minimum of 6, 12 becomes 6 and 20 becomes 10. The inner min leaves a count already
  // under the minimum alone: 4 stays 4.
  return farDetail ? std::max(std::min(count, minimum), count / 2) : count;
}

// One face of a box: a grid of (n x n) points spanning the face, pushed out to a rounded box.
void AddRoundedFace(MeshData& mesh, glm::vec3 half, float radius, const std::vector<float>& us,
                    const std::vector<float>& vs, int axis, float sign, VertexColor color) {
  // The cyclic order makes u cross v point along +axis, so one corner order faces outwards for
  // sign +1 and inwards for -1, until OrientTriangles turns the latter.
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  const glm::vec3 inner = half - glm::vec3(radius);
  for (float b : vs) {
    for (float a : us) {
      glm::vec3 p;
      p[axis] = sign * half[axis];
      p[u] = a;
      p[v] = b;
      // The nearest point of the box shrunk by the radius. Going from it towards p by exactly the
      // radius lands on the rounded surface, and that direction is the normal.
      glm::vec3 core = glm::clamp(p, -inner, inner);
      glm::vec3 offset = p - core;
      glm::vec3 normal = glm::length(offset) > 1e-6f ? glm::normalize(offset) : glm::vec3(0);
      // Without a radius p and core coincide and give no direction, so the face's own axis serves
      // as a flat normal.
      if (radius <= 0) {
        normal = glm::vec3(0);
        normal[axis] = sign;
      }
      (void)mesh.AddVertex(core + normal * radius, normal, color);
    }
  }
  const auto nu = static_cast<std::uint32_t>(us.size());
  for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
    for (std::uint32_t i = 0; i + 1 < nu; ++i) {
      std::uint32_t a = base + j * nu + i;
      mesh.AddQuad(a, a + 1, a + nu + 1, a + nu);
    }
  }
}

// Grid coordinates across one axis of a rounded box: the bend is split at even angles.
std::vector<float> BendCoordinates(float half, float radius, int segments) {
  std::vector<float> out;
  const float inner = half - radius;
  if (radius <= 0 || segments <= 0) return {-half, half};
  // AddRoundedFace pulls these points onto the arc, so a tangent here becomes an even angle there.
  // Half 0.5, radius 0.1 and 2 segments give -0.5, -0.441, -0.4, then 0.4, 0.441, 0.5.
  for (int k = segments; k >= 1; --k)
    out.push_back(-inner - radius * std::tan(kPi / 4 * static_cast<float>(k) / segments));
  out.push_back(-inner);
  // When the radius takes up the whole half size both inner edges meet at 0, and a second point
  // there would make a strip of no width.
  if (inner > 1e-6f) out.push_back(inner);
  for (int k = 1; k <= segments; ++k)
    out.push_back(inner + radius * std::tan(kPi / 4 * static_cast<float>(k) / segments));
  return out;
}
}  // namespace

// The earlier value is kept so that these can nest: when an inner one ends the flag stays up, and
// the outermost puts it back down. Create and destroy them on the same thread, in reverse order.
FarDetail::FarDetail() : previous_(farDetail) {
  farDetail = true;
}
FarDetail::~FarDetail() {
  farDetail = previous_;
}

// A triangle whose cross product points against the sum of its corner normals gets two indices
// swapped, so it runs counter-clockwise seen from the side the normals point to. Triangles without
// area give 0 and stay as they are.
void OrientTriangles(MeshData& mesh) {
  auto& idx = mesh.indices;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const MeshVertex& a = mesh.vertices[idx[i]];
    const MeshVertex& b = mesh.vertices[idx[i + 1]];
    const MeshVertex& c = mesh.vertices[idx[i + 2]];
    glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(idx[i + 1], idx[i + 2]);
  }
}

MeshData Box(glm::vec3 size, VertexColor color) {
  return RoundedBox(size, 0, 0, color);
}

MeshData RoundedBox(glm::vec3 size, float radius, int segments, VertexColor color) {
  MeshData mesh;
  const glm::vec3 half = size * 0.5f;
  // A box with one segment loses its rounding altogether in a far copy: 1 becomes 0, which drops
  // the radius below.
  if (farDetail) segments -= 1;
  // Without segments to bend along, the edges stay sharp (and the faces flat).
  if (segments <= 0) radius = 0;
  // A radius above the smallest half size would turn the inner box inside out; a plate 0.02 thick
  // can take at most 0.01.
  radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  std::vector<float> coords[3];
  for (int a = 0; a < 3; ++a) coords[a] = BendCoordinates(half[a], radius, segments);
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      AddRoundedFace(mesh, half, radius, coords[(axis + 1) % 3], coords[(axis + 2) % 3], axis, sign,
                     color);
    }
  }
  OrientTriangles(mesh);
  mesh.MarkConvex();
  return mesh;
}

// Rows run from the top pole to the bottom one, and the last column repeats the first so that s +
// 1 needs no wrap. The default 8 by 12 gives 117 vertices and 168 triangles; its far copy is 4 by
// 6 with 36 triangles.
MeshData Sphere(float radius, int rings, int segments, VertexColor color) {
  MeshData mesh;
  rings = Segments(rings, 3);
  segments = Segments(segments, 6);
  for (int r = 0; r <= rings; ++r) {
    float theta = kPi * static_cast<float>(r) / rings;
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * static_cast<float>(s) / segments;
      glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                  std::sin(theta) * std::sin(phi));
      (void)mesh.AddVertex(n * radius, n, color);
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t a = r * row + s;
      // In the first row a and a + 1 both lie on the pole, in the last a + row and a + row + 1 do,
      // so the triangle without area is left out.
      if (r > 0) mesh.AddTriangle(a, a + 1, a + row);
      if (r + 1 < static_cast<std::uint32_t>(rings)) mesh.AddTriangle(a + 1, a + row + 1, a + row);
    }
  }
  OrientTriangles(mesh);
  mesh.MarkConvex();
  return mesh;
}

MeshData Frustum(float bottomRadius, float topRadius, float height, int segments,
                 VertexColor color) {
  MeshData mesh;
  // A flat one (a coin, a plate, a wheel) shows its round outline face on; a tall one (a post,
  // a limb) mostly its side.
  const bool flat = height < std::max(bottomRadius, topRadius);
  // In a far copy a flat shape of 14 segments keeps 12, a tall one drops to 7.
  segments = Segments(segments, flat ? 12 : 5);
  const float h = height * 0.5f;
  // The side's normal leans by the slope of the profile.
  const float slope = (bottomRadius - topRadius) / std::max(height, 1e-6f);
  const auto side = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float phi = 2 * kPi * static_cast<float>(s) / segments;
    glm::vec3 dir(std::cos(phi), 0, std::sin(phi));
    // A cone of radius 0.05 and height 0.16 has slope 0.31, which tips its normals up; a shape
    // wider at the top gets a negative slope.
    glm::vec3 normal = glm::normalize(dir + glm::vec3(0, slope, 0));
    (void)mesh.AddVertex(dir * bottomRadius + glm::vec3(0, -h, 0), normal, color);
    (void)mesh.AddVertex(dir * topRadius + glm::vec3(0, h, 0), normal, color);
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    // Vertices come in pairs, bottom first, so a + 1 and a + 3 are the upper corners of this
    // strip.
    std::uint32_t a = side + 2 * s;
    mesh.AddQuad(a, a + 1, a + 3, a + 2);
  }
  for (float sign : {-1.0f, 1.0f}) {
    float r = sign < 0 ? bottomRadius : topRadius;
    // A cone has no top cap. Caps add their own rim vertices because their normals point straight
    // up or down, unlike the side's.
    if (r <= 1e-6f) continue;
    const glm::vec3 n(0, sign, 0);
    std::uint32_t centre = mesh.AddVertex(glm::vec3(0, sign * h, 0), n, color);
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * static_cast<float>(s) / segments;
      (void)mesh.AddVertex(glm::vec3(std::cos(phi) * r, sign * h, std::sin(phi) * r), n, color);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
      mesh.AddTriangle(centre, centre + 1 + s, centre + 2 + s);
  }
  OrientTriangles(mesh);
  mesh.MarkConvex();
  return mesh;
}

MeshData Cylinder(float radius, float height, int segments, VertexColor color) {
  return Frustum(radius, radius, height, segments, color);
}

MeshData Cone(float radius, float height, int segments, VertexColor color) {
  return Frustum(radius, 0, height, segments, color);
}

MeshData Capsule(float radius, float height, int segments, VertexColor color) {
  MeshData mesh;
  segments = Segments(segments, 6);
  // Radius 0.075 and height 0.42 leave 0.135 each way from the middle. A height under two radii
  // gives 0, and the result is a plain sphere taller than asked.
  const float straight = std::max(height * 0.5f - radius, 0.0f);
  const int half = std::max(segments / 4, 2);
  const int rings = 2 * half + 1;  // the equator ring appears twice: top and bottom of the straight
  for (int r = 0; r <= rings; ++r) {
    // With 10 segments half is 2 and rows 0 to 5 use k = 0, 1, 2, 2, 3, 4. Rows 2 and 3 share an
    // angle but sit at +straight and -straight, so the strip between them is the straight wall.
    int k = r <= half ? r : r - 1;
    float theta = kPi * static_cast<float>(k) / (2 * half);
    float y = r <= half ? straight : -straight;
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * static_cast<float>(s) / segments;
      glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                  std::sin(theta) * std::sin(phi));
      (void)mesh.AddVertex(n * radius + glm::vec3(0, y, 0), n, color);
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t a = r * row + s;
      if (r > 0) mesh.AddTriangle(a, a + 1, a + row);
      if (r + 1 < static_cast<std::uint32_t>(rings)) mesh.AddTriangle(a + 1, a + row + 1, a + row);
    }
  }
  OrientTriangles(mesh);
  mesh.MarkConvex();
  return mesh;
}

MeshData Torus(float majorRadius, float minorRadius, int segments, int sides, VertexColor color) {
  MeshData mesh;
  segments = Segments(segments, 6);
  sides = Segments(sides, 3);
  for (int s = 0; s <= segments; ++s) {
    float phi = 2 * kPi * static_cast<float>(s) / segments;
    glm::vec3 dir(std::cos(phi), 0, std::sin(phi));
    for (int k = 0; k <= sides; ++k) {
      float theta = 2 * kPi * static_cast<float>(k) / sides;
      // majorRadius runs to the middle of the tube, so the ring reaches majorRadius + minorRadius
      // outwards.
      glm::vec3 n = dir * std::cos(theta) + glm::vec3(0, std::sin(theta), 0);
      (void)mesh.AddVertex(dir * majorRadius + n * minorRadius, n, color);
    }
  }
  const auto row = static_cast<std::uint32_t>(sides + 1);
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(sides); ++k) {
      std::uint32_t a = s * row + k;
      mesh.AddQuad(a, a + 1, a + row + 1, a + row);
    }
  }
  // The hole makes a ring non-convex, so the convex mark is left off.
  OrientTriangles(mesh);
  return mesh;
}

MeshData Wedge(VertexColor color) {
  MeshData mesh;
  const glm::vec3 p[6] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
                          {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
  // Corners have to be named in order round the edge, in either direction. They are added afresh
  // for each face, 18 vertices from 6 points, so that every face keeps its flat normal.
  auto face = [&](std::initializer_list<int> corners, glm::vec3 normal) {
    std::vector<std::uint32_t> ids;
    for (int c : corners) ids.push_back(mesh.AddVertex(p[c], glm::normalize(normal), color));
    if (ids.size() == 3)
      mesh.AddTriangle(ids[0], ids[1], ids[2]);
    else
      mesh.AddQuad(ids[0], ids[1], ids[2], ids[3]);
  };
  face({0, 1, 3, 2}, {0, -1, 0});
  face({2, 3, 5, 4}, {0, 0, 1});
  face({0, 1, 5, 4}, {0, 1, -1});
  face({0, 2, 4}, {-1, 0, 0});
  face({1, 3, 5}, {1, 0, 0});
  OrientTriangles(mesh);
  mesh.MarkConvex();
  return mesh;
}

// Two layers in one place with opposite normals, which OrientTriangles winds opposite ways.
MeshData Quad(VertexColor color) {
  MeshData mesh;
  for (float sign : {-1.0f, 1.0f}) {
    glm::vec3 n(0, 0, sign);
    std::uint32_t a = mesh.AddVertex({-0.5f, -0.5f, 0}, n, color);
    (void)mesh.AddVertex({0.5f, -0.5f, 0}, n, color);
    (void)mesh.AddVertex({0.5f, 0.5f, 0}, n, color);
    (void)mesh.AddVertex({-0.5f, 0.5f, 0}, n, color);
    mesh.AddQuad(a, a + 1, a + 2, a + 3);
  }
  OrientTriangles(mesh);
  return mesh;
}

MeshData Plane(VertexColor color) {
  MeshData mesh;
  glm::vec3 n(0, 1, 0);
  std::uint32_t a = mesh.AddVertex({-0.5f, 0, -0.5f}, n, color);
  (void)mesh.AddVertex({0.5f, 0, -0.5f}, n, color);
  (void)mesh.AddVertex({0.5f, 0, 0.5f}, n, color);
  (void)mesh.AddVertex({-0.5f, 0, 0.5f}, n, color);
  // Going along x and then z winds the square facing down; OrientTriangles turns it up to match n.
  mesh.AddQuad(a, a + 1, a + 2, a + 3);
  OrientTriangles(mesh);
  return mesh;
}

MeshData Disc(float radius, int segments, VertexColor color) {
  MeshData mesh;
  segments = Segments(segments, 12);  // seen face on
  glm::vec3 n(0, 1, 0);
  std::uint32_t centre = mesh.AddVertex(glm::vec3(0), n, color);
  for (int s = 0; s <= segments; ++s) {
    float phi = 2 * kPi * static_cast<float>(s) / segments;
    (void)mesh.AddVertex({std::cos(phi) * radius, 0, std::sin(phi) * radius}, n, color);
  }
  // The rim holds segments + 1 points, so centre + 2 + s exists for the last slice too.
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
    mesh.AddTriangle(centre, centre + 1 + s, centre + 2 + s);
  OrientTriangles(mesh);
  return mesh;
}

}  // namespace dt::shapes
