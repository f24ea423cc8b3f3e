/*
 * Finds the ground rectangle of a mesh by name, lays it in the world as a turned rectangle, and
 * tests two of those for overlap. MeshFootprint gives the rectangle at scale 1, PlaceFootprint
 * carries it through a transform into a Footprint, and Overlap compares two Footprints. Nothing
 * here keeps state between calls.
 */
#include "board/SceneryFootprint.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/Transform.h"

namespace dt {

namespace {
struct Entry {
  std::string_view mesh;
  GroundRect rect;
};

// Rounded up a little from the meshes' own bounds.
constexpr std::array kFootprints = {
    Entry{"tile", {{-0.5f, -0.5f}, {0.5f, 0.5f}}},
    Entry{"bank", {{-1.0f, -0.76f}, {1.0f, 0.76f}}},
    Entry{"gym", {{-0.96f, -0.71f}, {0.96f, 0.71f}}},
    Entry{"boutique", {{-0.91f, -0.91f}, {1.06f, 0.66f}}},
    Entry{"barbershop", {{-0.86f, -0.8f}, {0.86f, 0.66f}}},
    Entry{"station", {{-1.11f, -1.11f}, {1.11f, 0.61f}}},
    Entry{"wheel", {{-0.81f, -0.15f}, {0.81f, 0.33f}}},
    Entry{"crossing_sign", {{-0.28f, -0.13f}, {0.28f, 0.05f}}},
    Entry{"railway", {{-0.66f, -3.0f}, {0.66f, 3.0f}}},
    Entry{"rails", {{-0.57f, -0.81f}, {0.57f, 0.81f}}},
    Entry{"tree", {{-0.57f, -0.49f}, {0.65f, 0.49f}}},
    Entry{"tree_snow", {{-0.57f, -0.49f}, {0.65f, 0.49f}}},
    Entry{"tree_autumn", {{-0.57f, -0.49f}, {0.65f, 0.49f}}},
    Entry{"tree_tropical", {{-0.65f, -0.61f}, {0.74f, 0.61f}}},
    Entry{"round_tree", {{-0.53f, -0.49f}, {0.65f, 0.49f}}},
    Entry{"pine", {{-0.51f, -0.55f}, {0.56f, 0.55f}}},
    Entry{"cottage", {{-0.69f, -0.57f}, {0.69f, 0.57f}}},
    Entry{"cottage_blue", {{-0.69f, -0.57f}, {0.69f, 0.57f}}},
    Entry{"palm", {{-0.44f, -0.76f}, {0.96f, 0.76f}}},
    Entry{"cactus", {{-0.28f, -0.15f}, {0.29f, 0.15f}}},
    Entry{"rock", {{-0.34f, -0.29f}, {0.49f, 0.3f}}},
    Entry{"lamp", {{-0.17f, -0.17f}, {0.17f, 0.17f}}},
    Entry{"parasol", {{-0.76f, -0.76f}, {0.76f, 0.76f}}},
    Entry{"snowman", {{-0.3f, -0.31f}, {0.3f, 0.3f}}},
    Entry{"shrub", {{-0.43f, -0.3f}, {0.49f, 0.3f}}},
    Entry{"flowers", {{-0.25f, -0.23f}, {0.24f, 0.18f}}},
};
}  // namespace

std::optional<GroundRect> MeshFootprint(std::string_view mesh) {
  // The whole name must match, so "tree" does not stand for "tree_snow".
  for (const Entry& e : kFootprints)
    if (e.mesh == mesh) return e.rect;
  return std::nullopt;
}

Footprint PlaceFootprint(const GroundRect& rect, const Transform& transform) {
  const glm::vec3 scale = transform.LossyScale();
  const glm::vec3 right = transform.Right();
  glm::vec2 axis(right.x, right.z);
  const float length = glm::length(axis);
  // A right vector that points almost straight up has no direction on the ground; dividing by its
  // near-zero length would spoil the axis, so world x stands in.
  axis = length > 1e-4f ? axis / length : glm::vec2(1, 0);
  // The mesh's z on the ground: its x turned a quarter, as the transform's forward lies.
  const glm::vec2 along(-axis.y, axis.x);
  const glm::vec2 size(std::abs(scale.x), std::abs(scale.z));
  // A rectangle need not be centred on the mesh's origin: "boutique" runs from -0.91 to 0.66 in z,
  // so at scale 1 its middle is at -0.125 and its half size 0.785.
  const glm::vec2 middle = (rect.min + rect.max) * 0.5f * size;
  const glm::vec3 at = transform.Position();
  return {glm::vec2(at.x, at.z) + axis * middle.x + along * middle.y, axis,
          (rect.max - rect.min) * 0.5f * size};
}

Footprint DiscFootprint(glm::vec2 centre, float radius) {
  return {centre, {1, 0}, {radius, radius}};
}

bool Overlap(const Footprint& a, const Footprint& b, float gap) {
  // Separating axes: the two axes of each rectangle.
  auto along = [](const Footprint& f) { return glm::vec2(-f.axis.y, f.axis.x); };
  // Half the length of the rectangle's shadow on a unit axis: a tile turned 45 degrees to it
  // reaches about 0.71, not 0.5.
  auto reach = [&](const Footprint& f, glm::vec2 on) {
    return f.half.x * std::abs(glm::dot(f.axis, on)) + f.half.y * std::abs(glm::dot(along(f), on));
  };
  const glm::vec2 d = b.centre - a.centre;
  // One axis that parts them is enough. Tiles side by side at distance 1 only touch (1 >= 0.5 +
  // 0.5), so they overlap only with a gap above 0.
  for (const glm::vec2& on : {a.axis, along(a), b.axis, along(b)})
    if (std::abs(glm::dot(d, on)) >= reach(a, on) + reach(b, on) + gap) return false;
  return true;
}

}  // namespace dt
