#pragma once
// The HUD's sense of progress: the level's number and a bar that fills as the figure goes from
// where it stands on the first tile to where it stands on the goal, with a marker at the
// figure's place and a pop of the goal's star when the bar is full. It only reads the board and
// the figure; nothing it does changes the game.

#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/Transform.h"

namespace dt {

class Character;

class TrackProgressView : public Component {
 public:
  void Start() override;
  void Update() override;

  // How far a point is along the polyline through the points, from 0 at the first to 1 at the
  // last: the nearest point on the line, by the length walked to it. A line of one point or
  // none is done as soon as it is reached (1).
  [[nodiscard]] static float Along(const std::vector<glm::vec3>& points, glm::vec3 at);

  static void Describe(TypeBuilder<TrackProgressView>& type);

  Ref<Text> _levelText;
  // The fill grows rightward from the left end of the bar, whose length is _length.
  Ref<Image> _fill;
  Ref<Transform> _marker;
  // Optional: the goal's picture at the bar's end, which pops once as the bar fills.
  Ref<Transform> _goal;
  float _length = 300;

  // The bar's share shown now, from 0 to 1.
  [[nodiscard]] float Shown() const { return shown_; }

 private:
  void PlacePop(float dt);

  Character* character_ = nullptr;
  std::vector<glm::vec3> track_;
  float shown_ = 0;
  // Seconds into the goal's pop, or below 0 while none plays; it plays once per level.
  float pop_ = -1;
  bool popped_ = false;
  glm::vec3 goalScale_{1};
};

}  // namespace dt
