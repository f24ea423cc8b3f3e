#pragma once
// The sprites of a particle effect at a moment of its play: a burst of particles thrown from
// the effect's position with the effect's speed, size, colour and lifetime, the same every time
// the same play is drawn (seeded from the effect, never from the game's random generator).

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace dt {

class ParticleSystem;

struct ParticleSprite {
  glm::vec3 position;
  float size;  // radius
  glm::vec4 color;
};

struct ParticleSettings {
  int count = 16;
  glm::vec4 color{1};
  float speed = 2;
  float lifetime = 0.8f;
  float size = 0.15f;
  bool loop = false;
  float gravity = -3.0f;  // down is -y
  glm::vec2 area{0, 0};   // the rectangle (x, y) the particles start in, centred on the origin
  float delay = 0;        // seconds after the play before the burst shows
};

[[nodiscard]] ParticleSettings SettingsOf(const ParticleSystem& system);
// A seed from the effect's name and how many times it has played.
[[nodiscard]] std::uint32_t ParticleSeed(std::string_view name, int playCount);
// Appends the sprites alive at age seconds after the play began.
void EmitParticles(const ParticleSettings& settings, glm::vec3 origin, float age,
                   std::uint32_t seed, std::vector<ParticleSprite>& out);

}  // namespace dt
