#include "flow/LevelMapView.h"

#include <algorithm>
#include <string>

#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Saturating.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace {
// The current dot is drawn this much larger than the others.
constexpr float kCurrentScale = 1.35f;
}  // namespace

void LevelMapView::Describe(TypeBuilder<LevelMapView>& type) {
  type.Field("_dots", &LevelMapView::_dots)
      .Field("_numbers", &LevelMapView::_numbers)
      .Field("_ring", &LevelMapView::_ring)
      .Field("_doneColor", &LevelMapView::_doneColor)
      .Field("_currentColor", &LevelMapView::_currentColor)
      .Field("_aheadColor", &LevelMapView::_aheadColor);
}

std::vector<int> LevelMapView::DotLevels(int currentLevel, int dots) {
  std::vector<int> levels;
  if (dots <= 0) return levels;
  currentLevel = std::max(currentLevel, 1);
  const int first = std::max(1, SaturatingSub(currentLevel, (dots - 1) / 2));
  for (int i = 0; i < dots; ++i) levels.push_back(SaturatingAdd(first, i));
  return levels;
}

void LevelMapView::OnEnable() {
  const int current = SaturatingAdd(LevelLoader::CurrentLevelIndex(), 1);
  const std::vector<int> levels = DotLevels(current, static_cast<int>(_dots.size()));
  for (std::size_t i = 0; i < _dots.size(); ++i) {
    Image* dot = _dots[i].Get();
    if (!dot) continue;
    const int level = levels[i];
    dot->SetColor(level < current ? _doneColor : level == current ? _currentColor : _aheadColor);
    dot->transform().SetLocalScale(glm::vec3(level == current ? kCurrentScale : 1.0f));
    if (level == current && _ring) {
      glm::vec3 at = _ring->transform().LocalPosition();
      at.x = dot->transform().LocalPosition().x;
      at.y = dot->transform().LocalPosition().y;
      _ring->transform().SetLocalPosition(at);
    }
    if (i < _numbers.size() && _numbers[i]) {
      Text& number = *_numbers[i];
      number.SetText(std::to_string(level));
      number.SetColor(level == current ? glm::vec4(0.08f, 0.14f, 0.4f, 1) : glm::vec4(1));
    }
  }
}

}  // namespace dt
