#pragma once
// Base of the user-interface widgets: a rectangle in reference-screen pixels centred on the
// object's position (for screen-space widgets under a Canvas) and a tint colour.

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/FieldBounds.h"

namespace dt {

class Canvas;

class Widget : public Component {
 public:
  glm::vec2 Size() const { return _size; }
  glm::vec4 Color() const { return _color; }
  void SetColor(glm::vec4 color) { _color = color; }
  // The canvas this widget is drawn on (nearest ancestor), or null for a world-space widget.
  Canvas* OwningCanvas() const;
  // Screen rectangle (min, max) in reference pixels, y up.
  glm::vec4 ScreenRect() const;
  bool ContainsScreenPoint(glm::vec2 point) const;

  template <class T>
  static void DescribeWidget(TypeBuilder<T>& type) {
    type.Field("_size", &T::_size, kWidgetSizeBounds).Field("_color", &T::_color);
  }

  glm::vec2 _size{200.0f, 80.0f};
  glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace dt
