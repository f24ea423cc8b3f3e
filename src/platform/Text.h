#pragma once
// A text label: screen-space under a Canvas, or world-space text in the 3D scene otherwise.

#include <string>

#include "platform/Widget.h"

namespace dt {

class Text : public Widget {
 public:
  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }

  static void Describe(TypeBuilder<Text>& type);

  std::string _text;
  float _fontSize = 40.0f;  // reference pixels (world-space: hundredths of a unit)
  float _outline = 0;       // dark rim around the glyphs, in the units of _fontSize
};

// Text standing in the 3D scene (amounts on reward tiles, health labels). A badge is drawn at
// one size on screen whatever its distance, on a pill of its colour, over the scene; otherwise
// the text has a size in the world (the timing meter's captions).
class WorldText : public Text {
 public:
  static void Describe(TypeBuilder<WorldText>& type);

  bool _badge = false;
};

}  // namespace dt
