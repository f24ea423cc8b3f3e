/*
 * Finds a widget's canvas by searching from its own object upwards, and tests points against an
 * axis-aligned rectangle that ignores rotation.
 */
#include "platform/Widget.h"

#include "platform/Canvas.h"
#include "platform/GameObject.h"

namespace dt {

Canvas* Widget::OwningCanvas() const {
  for (const GameObject* o = &gameObject(); o; o = o->Parent())
    if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

glm::vec4 Widget::ScreenRect() const {
  glm::vec3 p = transform().Position();
  glm::vec3 scale = transform().LossyScale();
  // A 200 by 80 widget at (100, 50) with scale 1 covers (0, 10) to (200, 90).
  glm::vec2 half = _size * 0.5f * glm::vec2(scale.x, scale.y);
  return {p.x - half.x, p.y - half.y, p.x + half.x, p.y + half.y};
}

bool Widget::ContainsScreenPoint(glm::vec2 point) const {
  glm::vec4 r = ScreenRect();
  return point.x >= r.x && point.x <= r.z && point.y >= r.y && point.y <= r.w;
}

}  // namespace dt
