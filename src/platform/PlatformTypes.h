#pragma once
// Registers the engine's own component types (widgets, canvas, physics, animator...) so that
// level files can name them.

namespace dt {
class TypeRegistry;
void RegisterPlatformTypes(TypeRegistry& registry);
}  // namespace dt
