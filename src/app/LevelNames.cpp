/*
 * Compares the names held in a scene's components with the lists of declared names and adds a
 * message for each one not found. CheckLevelNames has LevelLibrary::Validate hand over the built
 * scenes, and both forms of CheckSceneNames end in a NameChecker made for that one scene. Messages
 * are appended to the caller's vector, so the results of several scenes gather in order.
 */
#include "app/LevelNames.h"

#include "platform/Animator.h"
#include "platform/AssetNames.h"
#include "platform/ComponentCast.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/LevelLibrary.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace {

class NameChecker {
 public:
  NameChecker(const std::string& file, const TypeRegistry& registry,
              std::vector<std::string>& problems)
      : file_(file), registry_(registry), problems_(problems) {}

  void Check(const std::vector<Component*>& components) {
    ComponentCast<Animator> asAnimator;
    for (const Component* component : components) {
      const TypeInfo* info = registry_.Find(component->TypeName());
      // A type the registry does not know is passed over whole, its triggers included.
      if (!info) continue;
      // Only fields with a name list are checked; Strings gives the field's values as text, and
      // each is looked up on its own.
      for (const FieldInfo& field : info->fields)
        if (field.names)
          for (const std::string& name : field.Strings(*component))
            Expect(*component, field.name, name, *field.names);
      if (auto* animator = asAnimator(component)) CheckTriggers(*animator);
    }
  }

 private:
  // A trigger without a clip of its own enters the state of its name.
  void CheckTriggers(const Animator& animator) {
    // The clip list may be shorter than the trigger list. With triggers "a", "b", "c" and clips
    // "x", "", the first is skipped for its clip, while "b" (empty clip) and "c" (no clip) must be
    // declared states.
    for (std::size_t i = 0; i < animator._triggers.size(); ++i)
      if (i >= animator._clips.size() || animator._clips[i].empty())
        Expect(animator, "_triggers", animator._triggers[i], AnimationStateNames());
  }

  void Expect(const Component& c, const std::string& field, const std::string& name,
              const NameList& list) {
    if (list.Holds(name)) return;
    problems_.push_back(file_ + ": object '" + c.gameObject().Id() + "': field '" + c.TypeName() +
                        "." + field + "': '" + name + "' is not a declared " +
                        std::string(list.what));
  }

  std::string file_;
  const TypeRegistry& registry_;
  std::vector<std::string>& problems_;
};

}  // namespace

void CheckSceneNames(const LevelLibrary& library, int buildIndex, const Scene& scene,
                     const TypeRegistry& registry, std::vector<std::string>& problems) {
  CheckSceneNames(library, buildIndex, scene.AllComponents(), registry, problems);
}

void CheckSceneNames(const LevelLibrary& library, int buildIndex,
                     const std::vector<Component*>& components, const TypeRegistry& registry,
                     std::vector<std::string>& problems) {
  // The index is used unchecked, so it must be a valid position in SceneFiles.
  NameChecker(library.Folder() + "/" + library.SceneFiles()[static_cast<std::size_t>(buildIndex)],
              registry, problems)
      .Check(components);
}

std::vector<std::string> CheckLevelNames(LevelLibrary& library, const TypeRegistry& registry) {
  // A scene that does not load is reported by the loader's own check.
  std::vector<std::string> problems;
  library.Validate([&](int buildIndex, const Scene& scene) {
    CheckSceneNames(library, buildIndex, scene, registry, problems);
  });
  return problems;
}

}  // namespace dt
