#include "app/GameTypes.h"

#include "platform/PlatformTypes.h"
#include "platform/TypeRegistry.h"

namespace dt {

void RegisterGameTypes(TypeRegistry& registry) {
  RegisterPlatformTypes(registry);
}

TypeRegistry& AllTypes() {
  static bool registered = false;
  TypeRegistry& registry = TypeRegistry::Global();
  if (!registered) {
    registered = true;
    RegisterGameTypes(registry);
  }
  return registry;
}

}  // namespace dt
