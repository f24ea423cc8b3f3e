/*
 * Turns trigger names into the current clip name and counts how long it has run. Awake picks the
 * starting state, SetTrigger replaces it and restarts the clock, and Update advances the clock by
 * the frame's game time.
 */
#include "platform/Animator.h"

#include "platform/AssetNames.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/TypeRegistry.h"

namespace dt {

void Animator::Describe(TypeBuilder<Animator>& type) {
  type.Field("_triggers", &Animator::_triggers)
      .Field("_clips", &Animator::_clips, AnimationStateNames())
      .Field("_initialState", &Animator::_initialState, AnimationStateNames());
}

void Animator::Awake() {
  state_ = _initialState;
}

void Animator::SetTrigger(std::string_view trigger) {
  for (std::size_t i = 0; i < _triggers.size(); ++i) {
    if (_triggers[i] != trigger) continue;
    // With triggers {go, hit} and clips {Walk}, hit has index 1, past the clips, so the state
    // becomes hit.
    state_ = i < _clips.size() && !_clips[i].empty() ? _clips[i] : _triggers[i];
    stateTime_ = 0;
    Trace::Event("animator_trigger",
                 {{"object", gameObject().Name()}, {"trigger", std::string(trigger)}});
    return;
  }
  Log::Warning("Animator on '" + gameObject().Name() + "' has no trigger '" + std::string(trigger) +
               "'");
}

void Animator::Update() {
  stateTime_ += Time::DeltaTime();
}

}  // namespace dt
