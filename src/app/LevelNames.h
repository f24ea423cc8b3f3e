#pragma once
// The check that every name a level file gives to art or sound is declared
// (platform/AssetNames.h): meshes, animation states, icons. A field that names one says so where
// its type lists its fields; this walks every scene of the build and reports each other name.

#include <string>
#include <vector>

namespace dt {

class LevelLibrary;
class TypeRegistry;

// One message per undeclared name, naming the file, the object and the field.
std::vector<std::string> CheckLevelNames(LevelLibrary& library, const TypeRegistry& registry);

}  // namespace dt
