/*
 * Playing an effect only stamps the current game time and raises a counter; age and playing state
 * are worked out from that stamp when asked for.
 */
#include "platform/ParticleSystem.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/TypeRegistry.h"

namespace dt {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& type) {
  type.Field("_count", &ParticleSystem::_count)
      .Field("_color", &ParticleSystem::_color)
      .Field("_speed", &ParticleSystem::_speed)
      .Field("_lifetime", &ParticleSystem::_lifetime)
      .Field("_size", &ParticleSystem::_size)
      .Field("_loop", &ParticleSystem::_loop)
      .Field("_gravity", &ParticleSystem::_gravity)
      .Field("_area", &ParticleSystem::_area)
      .Field("_delay", &ParticleSystem::_delay);
}

void ParticleSystem::OnEnable() {
  Play();
}

void ParticleSystem::Play() {
  startedAt_ = Time::GameTimeExact();
  ++playCount_;
  Trace::Event("particles", {{"object", gameObject().Name()}});
}

bool ParticleSystem::IsPlaying() const {
  // With delay 0.5 and lifetime 0.8 a burst counts as playing until age 1.3; a loop, once started,
  // has no end.
  return startedAt_ >= 0 && (_loop || Age() < _delay + _lifetime);
}

float ParticleSystem::Age() const {
  // Subtracts in double and narrows afterwards, so small ages stay precise late in a long run.
  return startedAt_ < 0 ? -1.0f : static_cast<float>(Time::GameTimeExact() - startedAt_);
}

}  // namespace dt
