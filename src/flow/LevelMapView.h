#pragma once
// The start menu's map of the levels: a winding trail of numbered nodes around the current
// level, the levels behind it done (filled, with a star), the current one large with the
// hero's pin bobbing over it, the ones ahead still to come. The trail and the ground under it
// take the colours of the level's world when the scene has one.

#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/Transform.h"

namespace dt {

class LevelMapView : public Component {
 public:
  void OnEnable() override;
  void Update() override;

  // The level number of each dot, for a current level number (from 1) and dot count: the
  // current one as central as it can be without going below level 1.
  [[nodiscard]] static std::vector<int> DotLevels(int currentLevel, int dots);

  static void Describe(TypeBuilder<LevelMapView>& type);

  // One per node: its fill (a child of the node, which grows for the current level), its
  // number and the star shown once the level is done.
  std::vector<Ref<Image>> _dots;
  std::vector<Ref<Text>> _numbers;
  std::vector<Ref<Image>> _stars;
  // Stands over the current level's node; a child of the nodes' parent.
  Ref<Transform> _pin;
  float _pinLift = 62;
  // Tinted with the world's ground and path colours, when the scene has a world.
  Ref<Image> _ground;
  std::vector<Ref<Image>> _trail;
  glm::vec4 _doneColor{0.3f, 0.8f, 0.36f, 1};
  glm::vec4 _currentColor{1, 0.86f, 0.22f, 1};
  glm::vec4 _aheadColor{0.08f, 0.14f, 0.4f, 1};

 private:
  void TakeWorldColours();

  glm::vec3 pinRest_{0};
  float seconds_ = 0;
};

}  // namespace dt
