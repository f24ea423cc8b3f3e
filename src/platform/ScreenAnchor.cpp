/*
 * Places an object relative to a point of the visible screen area and resizes it as the window's
 * shape changes. The first Apply records the position, scale and widget sizes; every Apply
 * computes from that record, so repeated window changes do not add up. Update reapplies only when
 * the screen generation differs from the one last applied.
 */
#include "platform/ScreenAnchor.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/TypeRegistry.h"
#include "platform/Widget.h"

namespace dt {

void ScreenAnchor::Describe(TypeBuilder<ScreenAnchor>& type) {
  type.Field("_anchor", &ScreenAnchor::_anchor)
      .Field("_stretch", &ScreenAnchor::_stretch)
      .Field("_wideScale", &ScreenAnchor::_wideScale)
      .Field("_wideShift", &ScreenAnchor::_wideShift);
}

void ScreenAnchor::Awake() {
  Apply();
}

void ScreenAnchor::OnEnable() {
  Apply();
}

void ScreenAnchor::Update() {
  if (appliedGeneration_ != Screen::Generation()) Apply();
}

void ScreenAnchor::Apply() {
  if (!recorded_) {
    // The level data's place and sizes are those of the reference screen.
    recorded_ = true;
    basePosition_ = transform().LocalPosition();
    baseScale_ = transform().LocalScale();
    // Widgets attached after this first pass are not recorded and keep their size.
    for (const auto& component : gameObject().Components())
      if (auto* widget = dynamic_cast<Widget*>(component.get()))
        baseSizes_.emplace_back(widget, widget->_size);
  }
  appliedGeneration_ = Screen::Generation();
  const glm::vec4 bounds = Screen::Bounds();
  const glm::vec2 reference(Input::kReferenceWidth, Input::kReferenceHeight);
  const glm::vec2 low(bounds.x, bounds.y), shown(bounds.z - bounds.x, bounds.w - bounds.y);
  const float wideness = Screen::Wideness();
  const float scale = 1 + (_wideScale - 1) * wideness;
  // The object keeps its offset from the anchor point, grown with the object.
  const glm::vec2 anchorOnWindow = low + _anchor * shown, anchorOnReference = _anchor * reference;
  // With _anchor.x 1, base x 700, bounds x from -100 to 820 and wideness 0, x becomes 820 + (700 -
  // 720) = 800.
  const glm::vec2 place = anchorOnWindow + (glm::vec2(basePosition_) - anchorOnReference) * scale +
                          _wideShift * wideness;
  transform().SetLocalPosition(glm::vec3(place, basePosition_.z));
  if (_wideScale != 1) transform().SetLocalScale(baseScale_ * glm::vec3(scale, scale, 1));
  // At those bounds a _stretch.x of 1 widens each widget by 920 - 720 = 200.
  const glm::vec2 grow = (shown - reference) * _stretch;
  for (auto& [widget, size] : baseSizes_) widget->_size = size + grow;
}

}  // namespace dt
