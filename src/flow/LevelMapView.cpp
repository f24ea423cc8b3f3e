#include "flow/LevelMapView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/TrackScenery.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace {
// The current level's node is drawn this much larger than the others.
constexpr float kCurrentScale = 1.3f;
}  // namespace

void LevelMapView::Describe(TypeBuilder<LevelMapView>& type) {
  type.Field("_dots", &LevelMapView::_dots)
      .Field("_numbers", &LevelMapView::_numbers)
      .Field("_stars", &LevelMapView::_stars)
      .Field("_pin", &LevelMapView::_pin)
      .Field("_pinLift", &LevelMapView::_pinLift)
      .Field("_ground", &LevelMapView::_ground)
      .Field("_trail", &LevelMapView::_trail)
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

void LevelMapView::TakeWorldColours() {
  const TrackScenery* world = gameObject().scene().FindObjectOfType<TrackScenery>(true);
  if (!world) return;
  // The ground a touch darker than the world's, so the white rims and the trail stand out.
  if (Image* ground = _ground.Get())
    ground->SetColor({world->_groundColor.x * 0.9f, world->_groundColor.y * 0.9f,
                      world->_groundColor.z * 0.9f, ground->Color().w});
  for (const Ref<Image>& step : _trail)
    if (Image* image = step.Get())
      image->SetColor(
          {world->_pathColor.x, world->_pathColor.y, world->_pathColor.z, image->Color().w});
}

void LevelMapView::OnEnable() {
  TakeWorldColours();
  const int current = SaturatingAdd(LevelLoader::CurrentLevelIndex(), 1);
  const std::vector<int> levels = DotLevels(current, static_cast<int>(_dots.size()));
  for (std::size_t i = 0; i < _dots.size(); ++i) {
    Image* dot = _dots[i].Get();
    if (!dot) continue;
    const int level = levels[i];
    dot->SetColor(level < current ? _doneColor : level == current ? _currentColor : _aheadColor);
    // The node (the fill's parent with its rim) grows, so fill, rim, number and star grow as one.
    Transform* node = dot->transform().Parent();
    if (!node) node = &dot->transform();
    node->SetLocalScale(glm::vec3(level == current ? kCurrentScale : 1.0f));
    if (level == current && _pin) {
      // The pin and the nodes share the map as their parent.
      pinRest_ = node->LocalPosition() + glm::vec3(0, _pinLift, 0);
      _pin->SetLocalPosition(pinRest_);
    }
    if (i < _stars.size() && _stars[i]) _stars[i]->gameObject().SetActive(level < current);
    if (i < _numbers.size() && _numbers[i]) {
      Text& number = *_numbers[i];
      number.SetText(std::to_string(level));
      number.SetColor(level == current ? glm::vec4(0.08f, 0.14f, 0.4f, 1) : glm::vec4(1));
    }
  }
  seconds_ = 0;
}

void LevelMapView::Update() {
  if (!_pin) return;
  // The pin bobs gently over its node: you are here.
  constexpr float kPeriod = 1.1f, kHeight = 7;
  seconds_ = std::fmod(seconds_ + Time::UnscaledDeltaTime(), kPeriod);
  const float lift = kHeight * (0.5f - 0.5f * std::cos(6.2831853f * seconds_ / kPeriod));
  _pin->SetLocalPosition(pinRest_ + glm::vec3(0, lift, 0));
}

}  // namespace dt
