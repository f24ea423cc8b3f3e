#pragma once
// The ground a standing mesh covers, so that the world's dressing can keep buildings, props,
// railways and tiles off one another: a rectangle over the ground (x and z) around the mesh's
// origin, at scale 1. Each value encloses the mesh as the renderer builds it (a render test
// holds the two together).

#include <glm/glm.hpp>
#include <optional>
#include <string_view>

namespace dt {

class Transform;

struct GroundRect {
  glm::vec2 min, max;
};

// The rectangle of a mesh that stands on the ground, or nothing for one that does not (a pickup,
// a cloud, the ground itself) or that the dressing need not keep apart.
[[nodiscard]] std::optional<GroundRect> MeshFootprint(std::string_view mesh);

// A rectangle laid on the ground in the world: its centre, its unit x axis and its half sizes.
struct Footprint {
  glm::vec2 centre;
  glm::vec2 axis;  // the rectangle's own x on the ground; its z is this turned a quarter
  glm::vec2 half;
};

// The footprint of a mesh drawn with a transform (its world position, turn about y and scale).
[[nodiscard]] Footprint PlaceFootprint(const GroundRect& rect, const Transform& transform);

// A disc as a footprint (its square).
[[nodiscard]] Footprint DiscFootprint(glm::vec2 centre, float radius);

// Whether two footprints overlap, or come nearer than `gap` to each other.
[[nodiscard]] bool Overlap(const Footprint& a, const Footprint& b, float gap = 0);

}  // namespace dt
