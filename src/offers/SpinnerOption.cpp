/*
 * Shows one wheel segment's icon and amount and keeps its prize as a callback, to be run when the
 * wheel stops there.
 */
#include "offers/SpinnerOption.h"

#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace dt {

void SpinnerOption::Describe(TypeBuilder<SpinnerOption>& type) {
  type.Field("_icon", &SpinnerOption::_icon).Field("_text", &SpinnerOption::_text);
}

void SpinnerOption::LateUpdate() {
  // glm::quat takes w first, so this is the identity rotation, which cancels the wheel's turn for
  // the label.
  if (Text* text = _text.Get()) text->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void SpinnerOption::UpdateView(const Sprite& icon, const std::string& text,
                               std::function<void()> onSelectAction) {
  _icon->SetSprite(icon);
  _text->SetText(text);
  _onSelectedAction = std::move(onSelectAction);
}

void SpinnerOption::ExecuteSelected() {
  if (_onSelectedAction) _onSelectedAction();
}

}  // namespace dt
