#pragma once
// The check that every name a level file gives to art or sound is declared
// (platform/AssetNames.h): meshes, animation states, icons. A field that names one says so where
// its type lists its fields; this walks every scene of the build and reports each other name.

#include <string>
#include <vector>

namespace dt {

class Component;
class LevelLibrary;
class Scene;
class TypeRegistry;

// One message per undeclared name, naming the file, the object and the field.
std::vector<std::string> CheckLevelNames(LevelLibrary& library, const TypeRegistry& registry);
// The same for one built scene of the library's build (as the whole check sees each scene).
void CheckSceneNames(const LevelLibrary& library, int buildIndex, const Scene& scene,
                     const TypeRegistry& registry, std::vector<std::string>& problems);
// The same over the scene's components (Scene::AllComponents), for a caller that has them.
void CheckSceneNames(const LevelLibrary& library, int buildIndex,
                     const std::vector<Component*>& components, const TypeRegistry& registry,
                     std::vector<std::string>& problems);

}  // namespace dt
