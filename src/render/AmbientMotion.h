#pragma once
// The world's small life, drawn on top of what the scene says and never fed back into it: clouds
// drift, goal flags swing in the wind, trees sway, and enemies waiting on their tiles look
// about. Everything is a function of the frame's clock and of where the thing stands (so
// neighbours do not move in step).

#include <glm/glm.hpp>
#include <string_view>

namespace dt {

// A number in [0, 1) fixed for a place on the ground: the phase of things standing there.
[[nodiscard]] float PlacePhase(glm::vec3 position);

// The extra transform in a mesh's own frame (its origin the pivot) after seconds of the clock,
// for a mesh by name standing at a place's phase; the identity for a mesh that stays still.
// waiting says whether the figure's animator is in its idle state (an enemy looks about only
// then).
[[nodiscard]] glm::mat4 AmbientTransform(std::string_view mesh, double seconds, float phase,
                                         bool waiting);

}  // namespace dt
