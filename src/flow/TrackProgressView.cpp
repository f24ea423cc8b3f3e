#include "flow/TrackProgressView.h"

#include <algorithm>
#include <cmath>

#include "board/Character.h"
#include "board/TileBase.h"
#include "board/Tiles.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace dt {

void TrackProgressView::Describe(TypeBuilder<TrackProgressView>& type) {
  type.Field("_levelText", &TrackProgressView::_levelText)
      .Field("_fill", &TrackProgressView::_fill)
      .Field("_marker", &TrackProgressView::_marker)
      .Field("_goal", &TrackProgressView::_goal)
      .Field("_length", &TrackProgressView::_length);
}

float TrackProgressView::Along(const std::vector<glm::vec3>& points, glm::vec3 at) {
  if (points.size() < 2) return 1;
  float total = 0, best = 0, bestDistance = -1;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec3 a = points[i], b = points[i + 1];
    const glm::vec3 d = b - a;
    const float length = glm::length(d);
    const float t =
        length > 1e-5f ? std::clamp(glm::dot(at - a, d) / (length * length), 0.0f, 1.0f) : 0.0f;
    const float distance = glm::distance(a + d * t, at);
    if (bestDistance < 0 || distance < bestDistance - 1e-5f) {
      bestDistance = distance;
      best = total + t * length;
    }
    total += length;
  }
  return total > 1e-5f ? std::clamp(best / total, 0.0f, 1.0f) : 1.0f;
}

void TrackProgressView::Start() {
  Scene& scene = gameObject().scene();
  character_ = scene.FindObjectOfType<Character>(true);
  track_.clear();
  if (const Tiles* board = scene.FindObjectOfType<Tiles>(true))
    for (const TileBase* tile : board->Track()) track_.push_back(Character::StandPoint(*tile));
  if (_levelText)
    _levelText->SetText(Format("LEVEL {0}", SaturatingAdd(LevelLoader::CurrentLevelIndex(), 1)));
  shown_ = character_ ? Along(track_, character_->transform().Position()) : 0;
  // A level that starts done (a one-tile track) has nothing to celebrate.
  popped_ = shown_ >= 1;
  if (_goal) goalScale_ = _goal->LocalScale();
}

void TrackProgressView::PlacePop(float dt) {
  constexpr float kPopSeconds = 0.45f;
  if (!popped_ && shown_ >= 1) {
    popped_ = true;
    pop_ = 0;
  }
  if (pop_ < 0 || !_goal) return;
  pop_ += dt;
  const float t = std::min(pop_ / kPopSeconds, 1.0f);
  // Swells to 1.8 and settles back with a little overshoot.
  const float swell = std::sin(t * 3.14159265f) * (1 - 0.35f * t);
  _goal->SetLocalScale(goalScale_ * (1 + 0.8f * swell));
  if (t >= 1) {
    _goal->SetLocalScale(goalScale_);
    pop_ = -1;
  }
}

void TrackProgressView::Update() {
  if (!character_ || !_fill) return;
  const float target = Along(track_, character_->transform().Position());
  // The bar glides after the figure instead of jumping a tile at a time.
  const float dt = Time::UnscaledDeltaTime();
  const float step = std::min(1.0f, dt * 8);
  shown_ += (target - shown_) * step;
  // The glide would only ever near the figure's place: close enough, it is there, so a figure
  // on the goal fills the bar.
  if (std::abs(target - shown_) < 0.002f) shown_ = target;
  PlacePop(dt);
  // A fill never narrower than it is tall keeps its rounded ends.
  const float height = _fill->_size.y;
  const float width = std::max(height, _length * shown_);
  _fill->_size.x = width;
  glm::vec3 place = _fill->transform().LocalPosition();
  place.x = -_length / 2 + width / 2;
  _fill->transform().SetLocalPosition(place);
  if (_marker) {
    glm::vec3 m = _marker->LocalPosition();
    m.x = -_length / 2 + std::max(height / 2, _length * shown_ - height / 2);
    _marker->SetLocalPosition(m);
  }
}

}  // namespace dt
