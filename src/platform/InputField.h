#pragma once
// A text input field; the front end types into the focused one (and input scripts set it).

#include <string>

#include "platform/Widget.h"

namespace dt {

class InputField : public Widget {
 public:
  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }

  static void Describe(TypeBuilder<InputField>& type);

  std::string _text;
  std::string _placeholder;
};

}  // namespace dt
