#pragma once
// A particle effect that plays when its object is shown (and on Play). The renderer draws the
// burst from the play time, the count, colour, speed and lifetime.

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace dt {

class ParticleSystem : public Component {
 public:
  void Play();
  bool IsPlaying() const;
  int PlayCount() const { return playCount_; }
  // Game seconds since the last Play (negative if never played).
  float Age() const;

  void OnEnable() override;

  static void Describe(TypeBuilder<ParticleSystem>& type);

  int _count = 16;
  glm::vec4 _color{1, 1, 1, 1};
  float _speed = 2.0f;
  float _lifetime = 0.8f;
  float _size = 0.15f;
  bool _loop = false;
  float _gravity = -3.0f;  // units per second squared, down is negative
  // Width and height of the rectangle around the object the particles start in (0: a point).
  // Particles from a rectangle fade in, so a shower never pops up.
  glm::vec2 _area{0, 0};
  // Seconds from the play to the first particle drawn (an impact's burst waits for the blow).
  float _delay = 0;

 private:
  double startedAt_ = -1;
  int playCount_ = 0;
};

}  // namespace dt
