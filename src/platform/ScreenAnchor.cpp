#include "platform/ScreenAnchor.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Widget.h"

namespace dt {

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
    for (const auto& component : gameObject().Components())
      if (auto* widget = dynamic_cast<Widget*>(component.get()))
        baseSizes_.emplace_back(widget, widget->_size);
  }
  appliedGeneration_ = Screen::Generation();
  const glm::vec4 bounds = Screen::Bounds();
  const glm::vec2 reference(Input::kReferenceWidth, Input::kReferenceHeight);
  const glm::vec2 low(bounds.x, bounds.y), shown(bounds.z - bounds.x, bounds.w - bounds.y);
  // The anchor point's place on the window minus its place on the reference screen.
  const glm::vec2 shift = low + _anchor * shown - _anchor * reference;
  transform().SetLocalPosition(basePosition_ + glm::vec3(shift, 0));
  const glm::vec2 grow = (shown - reference) * _stretch;
  for (auto& [widget, size] : baseSizes_) widget->_size = size + grow;
}

}  // namespace dt
