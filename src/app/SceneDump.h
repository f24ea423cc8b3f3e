#pragma once
// A plain-text picture of a built scene, before any of its components has run: every object in
// hierarchy order with its pose and activation, every component with its level-data fields, and
// every reference written as the path of the object it points at. Two scenes that dump the
// same are the same scene to the game, whatever the files that made them looked like.

#include <string>

namespace dt {

class Scene;
class LevelLibrary;

std::string DumpScene(const Scene& scene);
// Builds scene `buildIndex` of the library and dumps it. Throws LoadError.
std::string DumpBuiltScene(LevelLibrary& library, int buildIndex);

}  // namespace dt
