#include "platform/ParticleSystem.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace dt {

void ParticleSystem::OnEnable() {
  Play();
}

void ParticleSystem::Play() {
  startedAt_ = Time::GameTimeExact();
  ++playCount_;
  Trace::Event("particles", {{"object", gameObject().Name()}});
}

bool ParticleSystem::IsPlaying() const {
  return startedAt_ >= 0 && (_loop || Age() < _delay + _lifetime);
}

float ParticleSystem::Age() const {
  return startedAt_ < 0 ? -1.0f : static_cast<float>(Time::GameTimeExact() - startedAt_);
}

}  // namespace dt
