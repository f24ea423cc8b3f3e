#pragma once
// The list of every component type a level file may name: the engine's and the game's.

namespace dt {
class TypeRegistry;
void RegisterGameTypes(TypeRegistry& registry);
// The process-wide registry with every type added (once).
TypeRegistry& AllTypes();
}  // namespace dt
