#pragma once
// One segment of the prize wheel: its picture, its amount label (kept upright while the wheel
// turns) and the prize it pays when the wheel stops on it.

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace dt {

class SpinnerOption : public Component {
 public:
  // After the wheel has turned this frame, so the label is upright when drawn.
  void LateUpdate() override;

  void UpdateView(const Sprite& icon, const std::string& text,
                  std::function<void()> onSelectAction);
  // Pays the stored prize, if there is one.
  void ExecuteSelected();

  static void Describe(TypeBuilder<SpinnerOption>& type);

  Ref<Image> _icon;
  Ref<Text> _text;
  std::function<void()> _onSelectedAction;
};

}  // namespace dt
