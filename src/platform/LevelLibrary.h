#pragma once
// The level folder: build.json lists the scene files in build order (index 0 the start-up
// scene, then the level scenes); each scene file lists objects with their components, and
// may instance prefab files with overrides. Files are parsed once and cached.
//
// Object entry keys: "id" (unique in its file), "name", "parent" (an id listed earlier),
// "active", "position", "rotation" (Euler degrees), "scale", "components"
// ([{"type": T, "fields": {...}}]), or "prefab" (a path inside the level folder) with
// "fields" ({T: {...}} for the prefab's root) and "overrides" ({innerId: {"active", "name",
// "position", "rotation", "scale", "fields"}}). References are object ids; inside a prefab
// they name the prefab's own objects, in overrides the objects of the file holding the instance.
// Objects inside an instance are named by path from it ("hud/picker"), as references, parents
// and override keys. A prefab file with "group": true lays its objects side by side where it is
// instanced (a level's standard frame), under the instance's "parent"; the instance itself is no
// object and takes only "id", "parent", "prefab" and "overrides" (keyed by path in the group).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace dt {

class TypeRegistry;
// The parsed files of a level folder; what is in them stays inside the engine layer.
class DocumentCache;
// Prefabs built once during a check, copied for their further instances.
class PrefabTemplates;

class LevelLibrary : public SceneProvider {
 public:
  // Reads build.json in folder. Throws LoadError.
  LevelLibrary(std::string folder, const TypeRegistry& registry);
  ~LevelLibrary() override;

  int SceneCount() const override { return static_cast<int>(scenes_.size()); }
  void Build(int buildIndex, Scene& scene) override;
  // Builds any scene file of the folder (authoring tools). Throws LoadError.
  void BuildFile(const std::string& relativePath, Scene& scene);

  const std::string& Folder() const { return folder_; }
  const std::vector<std::string>& SceneFiles() const { return scenes_; }
  // Called with each scene of the build that built, in build order, before it is torn down.
  using SceneInspector = std::function<void(int buildIndex, const Scene& scene)>;
  // Builds every scene of the build into throwaway scenes; returns one message per problem.
  // `inspect` sees each scene that built, one at a time and in build order.
  std::vector<std::string> Validate(const SceneInspector& inspect = {});
  // The scenes a start loads first, in the order it loads them. The next Validate that finds no
  // problem keeps these scenes as it built them, instead of tearing them down, and hands each
  // over once (TakeBuiltScene), so a checked start builds no scene twice.
  void KeepCheckedScenes(std::vector<int> buildIndices);
  // The next kept scene, when it is of this index; asking for any other index lets go of the
  // kept scenes (the start went another way).
  std::unique_ptr<Scene> TakeBuiltScene(int buildIndex) override;
  // Scenes built so far (by checks, and to be played).
  [[nodiscard]] int ScenesBuilt() const { return scenesBuilt_; }
  // A file of the folder that was read, with the digest of the bytes read (ContentDigest).
  struct FileRead {
    std::string path;  // inside the folder
    std::uint64_t digest = 0;
  };
  // Every file read so far (build.json, scene files, prefabs), sorted by path; false when one
  // of them could not be read, or read different bytes at different times.
  bool FilesRead(std::vector<FileRead>& files) const;
  // Each file of the folder is parsed once, when a build first needs it.
  DocumentCache& Documents() { return *documents_; }

 private:
  void BuildFile(const std::string& relativePath, Scene& scene, PrefabTemplates* templates);

  std::string folder_;
  const TypeRegistry& registry_;
  std::vector<std::string> scenes_;
  std::unique_ptr<DocumentCache> documents_;
  std::vector<int> keep_;  // see KeepCheckedScenes
  // Built by the last clean check, in the order they will be asked for.
  std::vector<std::unique_ptr<Scene>> kept_;
  std::atomic<int> scenesBuilt_{0};
};

}  // namespace dt
