/*
 * Computes an effect's sprites afresh from its age, keeping no particle between calls. SettingsOf
 * copies the system's values, ParticleSeed names one play, and EmitParticles rebuilds each
 * particle from that seed and its index. The seed must stay the same throughout a play, or the
 * particles jump.
 */
#include "render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/Motion.h"
#include "platform/ParticleSystem.h"

namespace dt {
namespace {
// A small integer hash (from the "lowbias32" family): good enough for scattering particles.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float NextUnit(std::uint32_t& state) {
  state = Hash(state + 0x9e3779b9U);
  // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
  return static_cast<float>(state >> 8) / 16777216.0f;
}
}  // namespace

ParticleSettings SettingsOf(const ParticleSystem& system) {
  // The reduced count rounds up: 16 becomes 4, and 1 stays 1.
  ParticleSettings s;
  // With reduced motion a burst is a few slow particles.
  s.count = Motion::Reduced() ? (system._count + 3) / 4 : system._count;
  s.color = system._color;
  s.speed = Motion::Reduced() ? system._speed * 0.5f : system._speed;
  s.lifetime = system._lifetime;
  s.size = system._size;
  s.loop = system._loop;
  s.gravity = system._gravity;
  s.area = system._area;
  s.delay = system._delay;
  return s;
}

std::uint32_t ParticleSeed(std::string_view name, int playCount) {
  std::uint32_t h = 2166136261U;  // FNV-1a
  // Without the unsigned cast, bytes above 127 would hash differently where char is signed.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619U;
  return Hash(h ^ Hash(static_cast<std::uint32_t>(playCount)));
}

void EmitParticles(const ParticleSettings& s, glm::vec3 origin, float age, std::uint32_t seed,
                   std::vector<ParticleSprite>& out) {
  age -= s.delay;
  if (s.count <= 0 || s.lifetime <= 0 || age < 0) return;
  const int count = std::min(s.count, 2000);
  for (int i = 0; i < count; ++i) {
    float life = age;
    std::uint32_t cycle = 0;
    if (s.loop) {
      // Looping effects stagger their particles over one lifetime and respawn them.
      float shifted = age + s.lifetime * static_cast<float>(i) / static_cast<float>(count);
      // With lifetime 0.8, count 4, i 2 and age 0.6, shifted is 1.0, so cycle is 1 and life 0.2.
      // The cycle enters the seed below, so a respawned particle takes a new path.
      cycle = static_cast<std::uint32_t>(shifted / s.lifetime);
      life = std::fmod(shifted, s.lifetime);
    }
    if (life >= s.lifetime) continue;
    // The order of the draws fixes the look; the area draws come last, so they leave direction,
    // speed and size alone.
    std::uint32_t state =
        Hash(seed ^ Hash(static_cast<std::uint32_t>(i) * 7919U + cycle * 104729U));
    float azimuth = NextUnit(state) * 6.2831853f;
    float up = 0.25f + 0.75f * NextUnit(state);
    // Keeps dir at unit length: up 0.6 gives flat 0.8.
    float flat = std::sqrt(std::max(0.0f, 1 - up * up));
    glm::vec3 dir(flat * std::cos(azimuth), up, flat * std::sin(azimuth));
    float speed = s.speed * (0.45f + 0.55f * NextUnit(state));
    float size = s.size * (0.7f + 0.6f * NextUnit(state));
    float k = life / s.lifetime;
    glm::vec3 start = origin;
    const bool fromArea = s.area.x > 0 || s.area.y > 0;
    if (fromArea) {
      start.x += (NextUnit(state) - 0.5f) * s.area.x;
      start.y += (NextUnit(state) - 0.5f) * s.area.y;
    }
    glm::vec3 p = start + dir * speed * life + glm::vec3(0, 0.5f * s.gravity * life * life, 0);
    glm::vec4 color = s.color;
    // Opacity falls slowly at first: halfway through life 0.75 of it is left.
    color.w *= 1 - k * k;
    if (fromArea) color.w *= std::min(k * 8, 1.0f);
    out.push_back({p, size * (1 - 0.5f * k), color});
  }
}

}  // namespace dt
