#pragma once
// The start menu's map of the levels: a path of numbered dots around the current level, the
// levels behind it done (ticked colour), the current one large and ringed, the ones ahead
// still to come.

#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace dt {

class LevelMapView : public Component {
 public:
  void OnEnable() override;

  // The level number of each dot, for a current level number (from 1) and dot count: the
  // current one as central as it can be without going below level 1.
  [[nodiscard]] static std::vector<int> DotLevels(int currentLevel, int dots);

  static void Describe(TypeBuilder<LevelMapView>& type);

  std::vector<Ref<Image>> _dots;
  std::vector<Ref<Text>> _numbers;
  // Drawn around the current level's dot.
  Ref<Image> _ring;
  glm::vec4 _doneColor{0.3f, 0.8f, 0.36f, 1};
  glm::vec4 _currentColor{1, 0.86f, 0.22f, 1};
  glm::vec4 _aheadColor{0.08f, 0.14f, 0.4f, 1};
};

}  // namespace dt
