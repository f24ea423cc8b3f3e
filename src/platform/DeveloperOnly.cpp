/*
 * Both halves ask DeveloperMode: Awake once, as the object wakes, and HidesPressAt anew on each
 * call, so a later change of mode reaches only the second.
 */
#include "platform/DeveloperOnly.h"

#include "platform/Button.h"
#include "platform/DeveloperMode.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TypeRegistry.h"

namespace dt {

void DeveloperOnly::Describe(TypeBuilder<DeveloperOnly>&) {}

void DeveloperOnly::Awake() {
  if (!DeveloperMode::Enabled()) gameObject().SetActive(false);
}

bool DeveloperOnly::HidesPressAt(glm::vec2 point) {
  if (!DeveloperMode::Enabled() || DeveloperMode::Shown()) return false;
  const Engine* engine = Engine::Current();
  const Button* button = engine ? engine->ButtonAt(point) : nullptr;
  // Walks up from the button, so a mark on a panel covers the buttons inside it.
  for (const GameObject* o = button ? &button->gameObject() : nullptr; o; o = o->Parent())
    if (o->GetComponent<DeveloperOnly>()) return true;
  return false;
}

}  // namespace dt
