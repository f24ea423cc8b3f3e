#include "platform/DeveloperOnly.h"

#include "platform/DeveloperMode.h"
#include "platform/GameObject.h"

namespace dt {

void DeveloperOnly::Awake() {
  if (!DeveloperMode::Enabled()) gameObject().SetActive(false);
}

}  // namespace dt
