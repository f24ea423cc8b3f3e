#pragma once
// The list of every component type a level file may name: the engine's and the game's. A new
// component or tile kind is one line in RegisterGameTypes; everything else about it lives in its
// own files.

namespace dt {
class TypeRegistry;
void RegisterGameTypes(TypeRegistry& registry);
// The process-wide registry with every type added (once).
TypeRegistry& AllTypes();
}  // namespace dt
