#include "platform/LevelLibrary.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#ifdef __GLIBC__
#include <malloc.h>  // malloc_trim
#endif

#include "platform/JsonFields.h"
#include "platform/JsonText.h"
#include "platform/MathUtil.h"
#include "platform/Task.h"
#include "platform/TextFile.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace fs = std::filesystem;

class DocumentCache {
 public:
  explicit DocumentCache(std::string folder) : folder_(std::move(folder)) {}
  // The parsed JSON of a file of the folder (cached; safe to call from several threads).
  // Throws LoadError.
  const nlohmann::json& Document(const std::string& relativePath);
  // The same, read and parsed afresh and not kept: for scene files, each built only now and
  // then, so the parsed copies of every level need not stay in memory.
  [[nodiscard]] nlohmann::json Read(const std::string& relativePath) const;
  // Every file asked for so far with the digest of what it read; false when one did not read, or
  // read different bytes at different times.
  bool FilesRead(std::vector<LevelLibrary::FileRead>& files) const;

 private:
  std::string folder_;
  std::mutex mutex_;
  mutable std::mutex readMutex_;
  // The digest of each file's bytes as read; no value for a file that could not be read, and
  // none either for one that read different bytes at different times.
  mutable std::map<std::string, std::optional<std::uint64_t>> read_;
  // A map: references to its values stay valid while other files are added.
  std::map<std::string, nlohmann::json> documents_;
};

// A prefab built once on its own for the check of a whole build, its own fields set, so that
// each further instance is a copy of it rather than a build from its file again: the level frame
// alone is most of every level's objects. Only the check uses copies; a scene that is played is
// always built from its files.
struct PrefabTemplate {
  std::unique_ptr<Scene> scene;  // its objects; the prefab's first objects are the roots
  std::string file;              // the prefab's path as first written, named in messages
  std::string scope;             // the id prefix it was built under
  // Its objects in hierarchy order, each with the registered types of its components.
  struct Object {
    const GameObject* object;
    std::vector<const TypeInfo*> types;
  };
  std::vector<Object> objects;
  // Its components in the order they were made: the object (by its place in `objects`), the
  // component's place on it and the file that lists it.
  struct Made {
    std::size_t object;
    std::size_t component;
    const std::string* file;
  };
  std::vector<Made> made;
  std::vector<std::string> groups;  // group instances inside it, by id without the prefix
  std::size_t objectCount = 0;
};

// The templates of a check, by prefab file and depth; null where the prefab does not build on
// its own (its instances are then built from the file, and fail there if they do). The checking
// threads share them: a template is made under the lock (a prefab inside it takes the lock
// again), and never changes once made.
class PrefabTemplates {
 public:
  std::recursive_mutex mutex;
  std::map<std::pair<std::string, int>, std::unique_ptr<PrefabTemplate>> byPrefab;
};

namespace {

constexpr int kMaxPrefabDepth = 16;
// Prefabs that include each other many times over could make a scene without end.
constexpr std::size_t kMaxObjects = 100000;
// Every scene is checked at start; far more than a game ships, and few enough to check quickly.
constexpr std::size_t kMaxScenes = 1000;

// Level files may only name files of their own folder.
bool IsInsideFolder(const std::string& path) {
  fs::path p(path);
  if (p.is_absolute() || path.empty()) return false;
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

// Where an entry was written, for messages: the file and the object's id, and for an override
// its key and the prefab it changes. It points into the parsed files and the builder's own
// strings, so nothing is put together unless something fails.
struct Site {
  const std::string* file = nullptr;
  const std::string* id = nullptr;
  const std::string* overrideKey = nullptr;
  const std::string* overridePath = nullptr;

  [[nodiscard]] std::string Text() const {
    std::string text = *file + ": object '" + *id + "'";
    if (overrideKey) text += " (override of '" + *overrideKey + "' in " + *overridePath + ")";
    return text;
  }
};

// One field value waiting for every object to exist before it is set.
struct PendingField {
  Component* component;
  const FieldInfo* field;
  const nlohmann::json* value;
  const std::string* scope;  // id prefix of the file the value was written in
  Site where;
  const std::string* typeName;
};

// A component made from a file, to be checked once every field is set.
struct MadeComponent {
  Component* component;
  const std::string* file;  // the file that lists it (a prefab's own file for its objects)
};

class Builder : public RefResolver {
 public:
  Builder(LevelLibrary& library, const TypeRegistry& registry, Scene& scene,
          PrefabTemplates* templates = nullptr)
      : library_(library), registry_(registry), scene_(scene), templates_(templates) {}

  void BuildFile(const std::string& file) {
    const nlohmann::json doc = library_.Documents().Read(file);
    file_ = file;
    including_.push_back(fs::path(file).lexically_normal().string());
    BuildObjects(file_, doc, kNoScope, nullptr, 0, nullptr);
    for (auto& pending : pending_) Apply(pending);
    for (auto& made : made_) Check(made);
  }

  GameObject* FindObject(const std::string& id) const override {
    auto it = objects_.find(*currentScope_ + id);
    return it == objects_.end() ? nullptr : it->second;
  }

 private:
  [[noreturn]] static void Fail(const std::string& where, const std::string& what) {
    throw LoadError(where + ": " + what);
  }
  [[noreturn]] static void Fail(const Site& where, const std::string& what) {
    Fail(where.Text(), what);
  }

  static std::string Where(const std::string& file, const std::string& id) {
    return file + ": object '" + id + "'";
  }

  // Builds the objects of one file under `parent`. For a prefab, `root` receives its root.
  void BuildObjects(const std::string& file, const nlohmann::json& doc, const std::string& scope,
                    Transform* parent, int depth, GameObject** root) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      Fail(file, "expected an object with an \"objects\" array");
    const auto& list = doc["objects"];
    if (root && list.empty()) Fail(file, "a prefab needs at least one object");
    // The ids listed so far; they point into the parsed file.
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& entry = list[i];
      if (!entry.is_object())
        Fail(file, "entry " + std::to_string(i) + " of \"objects\" is not an object");
      const std::string& id = ReadId(file, entry, i);
      const Site where{&file, &id};
      if (!seen.insert(id).second) Fail(where, "the id is used twice in this file");

      Transform* under = parent;
      if (entry.contains("parent") && !entry["parent"].is_null()) {
        under = ResolveParent(where, entry["parent"], scope, seen);
      } else if (root && i > 0 && !IsGroup(doc)) {
        Fail(where, "only the first object of a prefab may be without a parent");
      }

      GameObject* object;
      if (entry.contains("prefab")) {
        object = BuildPrefab(file, where, entry, scope, id, under, depth);
        if (!object && root && i == 0) Fail(where, "a prefab may not begin with a group");
      } else {
        CheckKeys(
            where, entry,
            {"id", "name", "parent", "active", "position", "rotation", "scale", "components"});
        if (++objectCount_ > kMaxObjects)
          Fail(where, "the scene makes more than " + std::to_string(kMaxObjects) + " objects");
        std::string name = entry.contains("name") ? ReadString(where, entry, "name") : id;
        object = &scene_.CreateObject(std::move(name), under);
        std::string fullId = scope + id;
        object->SetId(fullId);
        objects_[std::move(fullId)] = object;
        ApplyPose(where, *object, entry);
        if (entry.contains("components"))
          AddComponents(file, where, *object, entry["components"], scope);
      }
      if (root && i == 0) *root = object;
    }
  }

  GameObject* BuildPrefab(const std::string& file, const Site& where, const nlohmann::json& entry,
                          const std::string& scope, const std::string& id, Transform* under,
                          int depth) {
    if (depth >= kMaxPrefabDepth)
      Fail(where, "prefabs are nested too deeply (a prefab that includes itself?)");
    if (!entry["prefab"].is_string()) Fail(where, "field 'prefab': expected a path");
    const std::string& path = entry["prefab"].get_ref<const std::string&>();
    const std::string& normal = NormalPrefabPath(where, path);
    for (const std::string& outer : including_)
      if (outer == normal) Fail(where, "field 'prefab': " + path + " includes itself");
    const nlohmann::json* prefabDoc;
    try {
      prefabDoc = &library_.Documents().Document(path);
    } catch (const LoadError& e) {
      Fail(where, std::string("field 'prefab': ") + e.what());
    }
    const nlohmann::json& prefab = *prefabDoc;
    if (IsGroup(prefab))
      return BuildGroup(where, entry, path, normal, prefab, scope, id, under, depth);
    CheckKeys(where, entry,
              {"id", "name", "parent", "active", "position", "rotation", "scale", "prefab",
               "fields", "overrides"});
    // The prefab's own ids live under "<instance id>/"; its root takes the instance's id.
    const std::string& inner = Intern(scope + id + "/");
    GameObject* root = nullptr;
    if (!CopyTemplate(path, normal, prefab, inner, under, depth + 1, &root)) {
      including_.push_back(normal);
      BuildObjects(path, prefab, inner, under, depth + 1, &root);
      including_.pop_back();
    }
    std::string rootInnerId = prefab["objects"][0].value("id", "");
    objects_[scope + id] = root;
    root->SetId(scope + id);
    if (entry.contains("name")) root->SetName(ReadString(where, entry, "name"));
    ApplyPose(where, *root, entry);
    if (entry.contains("fields")) QueueFields(where, *root, entry["fields"], scope);
    if (entry.contains("overrides")) {
      const auto& overrides = entry["overrides"];
      if (!overrides.is_object()) Fail(where, "field 'overrides': expected an object");
      for (auto& [innerId, change] : overrides.items()) {
        std::string target =
            innerId.empty() || innerId == rootInnerId ? scope + id : inner + innerId;
        auto it = objects_.find(target);
        Site overrideWhere = where;
        overrideWhere.overrideKey = &innerId;
        overrideWhere.overridePath = &path;
        if (it == objects_.end()) Fail(overrideWhere, "the prefab has no object with this id");
        if (!change.is_object()) Fail(overrideWhere, "expected an object");
        CheckKeys(overrideWhere, change,
                  {"active", "name", "position", "rotation", "scale", "fields"});
        if (change.contains("name")) it->second->SetName(ReadString(overrideWhere, change, "name"));
        ApplyPose(overrideWhere, *it->second, change);
        if (change.contains("fields"))
          QueueFields(overrideWhere, *it->second, change["fields"], scope);
      }
    }
    (void)file;
    return root;
  }

  // A group prefab ("group": true) lays several objects side by side where it is instanced,
  // under the instance's parent; the instance adds no object of its own. Its objects are named
  // by path from the instance ("frame/board"), as parents and as reference targets.
  GameObject* BuildGroup(const Site& where, const nlohmann::json& entry, const std::string& path,
                         const std::string& normal, const nlohmann::json& prefab,
                         const std::string& scope, const std::string& id, Transform* under,
                         int depth) {
    CheckKeys(where, entry, {"id", "parent", "prefab", "overrides"});
    const std::string& inner = Intern(scope + id + "/");
    if (!CopyTemplate(path, normal, prefab, inner, under, depth + 1, nullptr)) {
      including_.push_back(normal);
      BuildObjects(path, prefab, inner, under, depth + 1, nullptr);
      including_.pop_back();
    }
    groups_.insert(scope + id);
    if (!entry.contains("overrides")) return nullptr;
    const auto& overrides = entry["overrides"];
    if (!overrides.is_object()) Fail(where, "field 'overrides': expected an object");
    for (auto& [innerPath, change] : overrides.items()) {
      Site overrideWhere = where;
      overrideWhere.overrideKey = &innerPath;
      overrideWhere.overridePath = &path;
      auto it = objects_.find(inner + innerPath);
      if (innerPath.empty() || it == objects_.end())
        Fail(overrideWhere, "the group has no object with this path");
      if (!change.is_object()) Fail(overrideWhere, "expected an object");
      CheckKeys(overrideWhere, change,
                {"active", "name", "position", "rotation", "scale", "fields"});
      if (change.contains("name")) it->second->SetName(ReadString(overrideWhere, change, "name"));
      ApplyPose(overrideWhere, *it->second, change);
      if (change.contains("fields"))
        QueueFields(overrideWhere, *it->second, change["fields"], scope);
    }
    return nullptr;
  }

  // Makes the objects of a prefab instance as copies of the prefab's template (made now if this
  // is its first instance), with their ids under `inner`, as BuildObjects would have made them:
  // the same hierarchy, names, poses, components and field values, the prefab's own references
  // pointing at the copies. False where there are no templates or the prefab does not build on
  // its own; the caller then builds it from its file.
  bool CopyTemplate(const std::string& path, const std::string& normal,
                    const nlohmann::json& prefab, const std::string& inner, Transform* under,
                    int depth, GameObject** root) {
    if (!templates_) return false;
    const PrefabTemplate* found = nullptr;
    {
      const std::lock_guard lock(templates_->mutex);
      const std::pair<std::string, int> key{normal, depth};
      auto it = templates_->byPrefab.find(key);
      if (it == templates_->byPrefab.end()) {
        std::unique_ptr<PrefabTemplate> made =
            MakeTemplate(path, normal, prefab, inner, depth, root != nullptr);
        it = templates_->byPrefab.emplace(key, std::move(made)).first;
      }
      found = it->second.get();
    }
    if (!found) return false;
    const PrefabTemplate& made = *found;
    // Past the limit, the build from the file says where.
    if (objectCount_ + made.objectCount > kMaxObjects) return false;
    objectCount_ += made.objectCount;
    // The copies in the template's hierarchy order: a parent always before its children.
    ObjectMap copies;
    std::vector<GameObject*> copied;
    copied.reserve(made.objects.size());
    for (const PrefabTemplate::Object& from : made.objects) {
      const GameObject& original = *from.object;
      Transform* parent = original.Parent() ? &copies.at(original.Parent())->transform() : under;
      GameObject& to = scene_.CreateObject(original.Name(), parent);
      std::string id = inner;
      id.append(original.Id(), made.scope.size());
      to.SetId(id);
      objects_[std::move(id)] = &to;
      to.SetActive(original.ActiveSelf());
      to.transform().SetLocalPosition(original.transform().LocalPosition());
      to.transform().SetLocalRotation(original.transform().LocalRotation());
      to.transform().SetLocalScale(original.transform().LocalScale());
      to.ReserveComponents(original.Components().size());
      for (std::size_t c = 0; c < from.types.size(); ++c) {
        auto copy = registry_.Create(*from.types[c]);
        copy->SetEnabled(original.Components()[c]->Enabled());
        to.Attach(std::move(copy));
      }
      copies.emplace(&original, &to);
      copied.push_back(&to);
      if (root && !*root) *root = &to;
    }
    for (std::size_t i = 0; i < made.objects.size(); ++i) {
      const PrefabTemplate::Object& from = made.objects[i];
      for (std::size_t c = 0; c < from.types.size(); ++c)
        for (const FieldInfo& field : from.types[c]->fields)
          field.Copy(*from.object->Components()[c], *copied[i]->Components()[c], copies);
    }
    for (const PrefabTemplate::Made& component : made.made)
      made_.push_back(
          {copied[component.object]->Components()[component.component].get(), component.file});
    for (const std::string& group : made.groups) groups_.insert(inner + group);
    (void)path;
    (void)prefab;
    return true;
  }

  // Builds a prefab alone into a scene of its own and sets its fields; null where that fails.
  std::unique_ptr<PrefabTemplate> MakeTemplate(const std::string& path, const std::string& normal,
                                               const nlohmann::json& prefab,
                                               const std::string& inner, int depth, bool single) {
    auto made = std::make_unique<PrefabTemplate>();
    made->scene = std::make_unique<Scene>();
    // The path is kept here: the file that named it first may be gone by the next instance.
    made->file = path;
    made->scope = inner;
    Builder alone(library_, registry_, *made->scene, templates_);
    alone.file_ = file_;
    alone.including_ = including_;
    alone.including_.push_back(normal);
    try {
      GameObject* first = nullptr;
      alone.BuildObjects(made->file, prefab, made->scope, nullptr, depth,
                         single ? &first : nullptr);
      for (auto& pending : alone.pending_) alone.Apply(pending);
    } catch (const LoadError&) {
      return nullptr;
    }
    // Hierarchy order, from the roots down.
    std::unordered_map<const Component*, std::pair<std::size_t, std::size_t>> places;
    auto walk = [&](auto& self, const GameObject& object) -> void {
      PrefabTemplate::Object entry{&object, {}};
      for (std::size_t c = 0; c < object.Components().size(); ++c) {
        const Component& component = *object.Components()[c];
        entry.types.push_back(registry_.Find(component.TypeName()));
        places[&component] = {made->objects.size(), c};
      }
      made->objects.push_back(std::move(entry));
      for (Transform* child : object.transform().Children()) self(self, child->gameObject());
    };
    for (Transform* root : made->scene->Roots()) walk(walk, root->gameObject());
    for (const MadeComponent& component : alone.made_) {
      const auto [object, index] = places.at(component.component);
      made->made.push_back({object, index, component.file});
    }
    for (const std::string& group : alone.groups_)
      made->groups.push_back(group.substr(made->scope.size()));
    made->objectCount = alone.objectCount_;
    return made;
  }

  static bool IsGroup(const nlohmann::json& doc) {
    return doc.is_object() && doc.contains("group") && doc["group"] == true;
  }

  // "parent" names an object listed earlier in this file, or an object inside an instance
  // listed earlier, by path ("frame/board", "hud/picker").
  Transform* ResolveParent(const Site& where, const nlohmann::json& value, const std::string& scope,
                           const std::unordered_set<std::string_view>& seen) {
    if (!value.is_string()) Fail(where, "field 'parent': expected an id");
    const std::string& parentPath = value.get_ref<const std::string&>();
    const std::string_view first = std::string_view(parentPath).substr(0, parentPath.find('/'));
    if (!seen.count(first))
      Fail(where, "field 'parent': '" + parentPath + "' is not an object listed before it");
    const std::string key = scope + parentPath;
    if (groups_.count(key))
      Fail(where, "field 'parent': '" + parentPath +
                      "' is a group of objects; name one of them by its path, as in '" +
                      parentPath + "/board'");
    auto it = objects_.find(key);
    if (it == objects_.end())
      Fail(where, "field 'parent': '" + std::string(first) + "' has no object at the path '" +
                      parentPath + "'");
    return &it->second->transform();
  }

  // The prefab path checked to lie inside the folder, made normal; each path is worked out once
  // per build, however many instances name it.
  const std::string& NormalPrefabPath(const Site& where, const std::string& path) {
    auto found = normalPaths_.find(path);
    if (found != normalPaths_.end()) return found->second;
    CheckInsideFolder(where, path);
    return normalPaths_.emplace(path, fs::path(path).lexically_normal().string()).first->second;
  }

  void CheckInsideFolder(const Site& where, const std::string& path) {
    if (!IsInsideFolder(path))
      Fail(where, "field 'prefab': '" + path + "' must be a relative path inside the level folder");
  }

  static void CheckKeys(const Site& where, const nlohmann::json& entry,
                        std::initializer_list<const char*> allowed) {
    if (!entry.is_object()) return;
    for (const auto& [key, value] : entry.get_ref<const nlohmann::json::object_t&>()) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) Fail(where, "field '" + key + "' is not known here");
    }
  }

  static const std::string& ReadId(const std::string& file, const nlohmann::json& entry,
                                   std::size_t index) {
    const auto found = entry.find("id");
    if (found == entry.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
      Fail(file, "object " + std::to_string(index) + ": field 'id': expected a non-empty string");
    const std::string& id = found->get_ref<const std::string&>();
    if (id.find('/') != std::string::npos) Fail(Where(file, id), "field 'id': may not contain '/'");
    return id;
  }

  static std::string ReadString(const Site& where, const nlohmann::json& entry, const char* key) {
    if (!entry[key].is_string()) Fail(where, std::string("field '") + key + "': expected a string");
    return entry[key].get<std::string>();
  }

  void ApplyPose(const Site& where, GameObject& object, const nlohmann::json& entry) {
    struct NoRefs : RefResolver {
      GameObject* FindObject(const std::string&) const override { return nullptr; }
    } none;
    using registry_detail::Codec;
    try {
      if (entry.contains("active"))
        object.SetActive(Codec<bool>::Read(JsonFieldReader(entry["active"]), none));
    } catch (const FieldError& e) {
      Fail(where, std::string("field 'active': ") + e.what());
    }
    auto readVec = [&](const char* key) {
      try {
        return Codec<glm::vec3>::Read(JsonFieldReader(entry[key]), none);
      } catch (const FieldError& e) {
        Fail(where, std::string("field '") + key + "': " + e.what());
      }
    };
    if (entry.contains("position")) object.transform().SetLocalPosition(readVec("position"));
    if (entry.contains("rotation"))
      object.transform().SetLocalRotation(math::Euler(readVec("rotation")));
    if (entry.contains("scale")) object.transform().SetLocalScale(readVec("scale"));
  }

  void AddComponents(const std::string& file, const Site& where, GameObject& object,
                     const nlohmann::json& list, const std::string& scope) {
    if (!list.is_array()) Fail(where, "field 'components': expected an array");
    for (auto& entry : list) {
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        Fail(where, "field 'components': each entry needs a \"type\"");
      CheckKeys(where, entry, {"type", "fields", "enabled"});
      const std::string& type = entry["type"].get_ref<const std::string&>();
      auto component = registry_.Create(type);
      if (!component) Fail(where, "component type '" + type + "' is not known");
      if (entry.contains("enabled")) {
        if (!entry["enabled"].is_boolean())
          Fail(where, "field '" + type + ".enabled': expected true or false");
        component->SetEnabled(entry["enabled"].get<bool>());
      }
      Component& added = object.Attach(std::move(component));
      made_.push_back({&added, &file});
      if (entry.contains("fields"))
        QueueComponentFields(where, added, type, entry["fields"], scope);
    }
  }

  void QueueFields(const Site& where, GameObject& object, const nlohmann::json& byType,
                   const std::string& scope) {
    if (!byType.is_object()) Fail(where, "field 'fields': expected an object of component types");
    for (auto& [type, fields] : byType.items()) {
      Component* target = nullptr;
      for (auto& c : object.Components())
        if (c->TypeName() == type) {
          target = c.get();
          break;
        }
      if (!target) Fail(where, "field 'fields': the object has no component '" + type + "'");
      QueueComponentFields(where, *target, type, fields, scope);
    }
  }

  void QueueComponentFields(const Site& where, Component& component, const std::string& type,
                            const nlohmann::json& fields, const std::string& scope) {
    if (!fields.is_object()) Fail(where, "fields of '" + type + "': expected an object");
    const TypeInfo* info = registry_.Find(type);
    for (auto& [name, value] : fields.items()) {
      const FieldInfo* field = info->FindField(name);
      if (!field) Fail(where, "field '" + type + "." + name + "' is not a field of " + type);
      pending_.push_back({&component, field, &value, &scope, where, &info->name});
    }
  }

  void Apply(const PendingField& p) {
    currentScope_ = p.scope;
    try {
      p.field->Read(*p.component, JsonFieldReader(*p.value), *this);
    } catch (const FieldError& e) {
      Fail(p.where, "field '" + *p.typeName + "." + p.field->name + "': " + e.what());
    }
  }

  // The type's own check of values that load but would fault later (a count too short, a time
  // that is not positive). The object is named by its id in the scene file being built, so an
  // instance's values are found where they were overridden; the prefab that made it is named too.
  void Check(const MadeComponent& made) {
    const TypeInfo* info = registry_.Find(made.component->TypeName());
    if (!info) return;
    std::string problem;
    for (const FieldInfo& field : info->fields) {
      if (field.required && field.IsReference() && !field.Target(*made.component)) {
        problem = "field '" + info->name + "." + field.name + "': must refer to an object";
        break;
      }
    }
    if (problem.empty() && info->validate) problem = info->validate(*made.component);
    if (problem.empty()) return;
    std::string where = Where(file_, made.component->gameObject().Id());
    if (*made.file != file_) where += " (made by " + *made.file + ")";
    Fail(where, problem);
  }

  LevelLibrary& library_;
  const TypeRegistry& registry_;
  Scene& scene_;
  PrefabTemplates* templates_;  // none: every prefab instance is built from its file
  std::string file_;
  std::unordered_map<std::string, GameObject*> objects_;
  std::unordered_set<std::string>
      groups_;  // instances of group prefabs, which are no object themselves
  std::vector<PendingField> pending_;
  std::vector<MadeComponent> made_;
  std::vector<std::string> including_;  // the file being built and the prefabs it is inside
  std::unordered_map<std::string, std::string> normalPaths_;  // see NormalPrefabPath
  std::size_t objectCount_ = 0;
  const std::string* currentScope_ = &kNoScope;
  // The id prefixes of the instances built, kept while their fields wait to be set.
  std::deque<std::string> scopes_;
  static inline const std::string kNoScope;

  const std::string& Intern(std::string scope) { return scopes_.emplace_back(std::move(scope)); }
};

}  // namespace

LevelLibrary::LevelLibrary(std::string folder, const TypeRegistry& registry)
    : folder_(std::move(folder)),
      registry_(registry),
      documents_(std::make_unique<DocumentCache>(folder_)) {
  const nlohmann::json* buildDoc;
  try {
    buildDoc = &documents_->Document("build.json");
  } catch (const LoadError& e) {
    throw LoadError(folder_ + "/" + e.what());
  }
  const nlohmann::json& build = *buildDoc;
  if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array())
    throw LoadError(folder_ + "/build.json: expected {\"scenes\": [file, ...]}");
  if (build["scenes"].size() > kMaxScenes) {
    throw LoadError(folder_ +
                    "/build.json: field 'scenes': " + std::to_string(build["scenes"].size()) +
                    " scenes, more than the " + std::to_string(kMaxScenes) + " a build may hold");
  }
  for (auto& entry : build["scenes"]) {
    if (!entry.is_string())
      throw LoadError(folder_ + "/build.json: field 'scenes': expected file names");
    std::string file = entry.get<std::string>();
    if (!IsInsideFolder(file)) {
      throw LoadError(folder_ + "/build.json: field 'scenes': '" + file +
                      "' must be a relative path inside the level folder");
    }
    scenes_.push_back(std::move(file));
  }
  // Index 0 is the start-up scene; a build needs at least one level scene after it.
  if (scenes_.size() < 2)
    throw LoadError(folder_ +
                    "/build.json: field 'scenes': the build needs the start-up scene and at least "
                    "one level scene");
}

LevelLibrary::~LevelLibrary() = default;

const nlohmann::json& DocumentCache::Document(const std::string& relativePath) {
  // Parsed under the lock: threads building scenes that share a prefab wait for its one parse
  // instead of each parsing it.
  const std::lock_guard lock(mutex_);
  auto it = documents_.find(relativePath);
  if (it != documents_.end()) return it->second;
  return documents_.emplace(relativePath, Read(relativePath)).first->second;
}

bool DocumentCache::FilesRead(std::vector<LevelLibrary::FileRead>& files) const {
  const std::lock_guard lock(readMutex_);
  files.clear();
  for (const auto& [path, digest] : read_) {
    if (!digest) return false;
    files.push_back({path, *digest});
  }
  return true;
}

nlohmann::json DocumentCache::Read(const std::string& relativePath) const {
  fs::path path = fs::path(folder_) / relativePath;
  // One buffer per thread, kept for the next file: a check reads every file of the folder, and a
  // fresh buffer of a file's size for each is a large allocation every time.
  thread_local std::string text;
  std::string error;
  const bool read = ReadTextFile(path.string(), kMaxTextFileBytes, text, error);
  {
    const std::lock_guard lock(readMutex_);
    std::optional<std::uint64_t> digest;
    if (read) digest = ContentDigest(text);
    auto [it, first] = read_.try_emplace(relativePath, digest);
    if (!first && it->second != digest) it->second.reset();
  }
  if (!read) throw LoadError(relativePath + ": the file cannot be read (" + error + ")");
  std::string jsonError;
  nlohmann::json doc = ParseJson(text, jsonError);
  if (!jsonError.empty()) throw LoadError(relativePath + ": not valid JSON (" + jsonError + ")");
  return doc;
}

void LevelLibrary::Build(int buildIndex, Scene& scene) {
  if (buildIndex < 0 || buildIndex >= SceneCount())
    throw LoadError("there is no scene with build index " + std::to_string(buildIndex));
  BuildFile(scenes_[buildIndex], scene);
}

void LevelLibrary::BuildFile(const std::string& file, Scene& scene) {
  BuildFile(file, scene, nullptr);
}

void LevelLibrary::BuildFile(const std::string& file, Scene& scene, PrefabTemplates* templates) {
  ++scenesBuilt_;
  Builder builder(*this, registry_, scene, templates);
  try {
    builder.BuildFile(file);
  } catch (const LoadError& e) {
    std::string message = e.what();
    // Messages carry the path inside the level folder; prefix the folder for the reader.
    throw LoadError(folder_ + "/" + message);
  }
}

bool LevelLibrary::FilesRead(std::vector<FileRead>& files) const {
  return documents_->FilesRead(files);
}

std::vector<std::string> LevelLibrary::Validate(const SceneInspector& inspect) {
  // The scenes are built apart from each other, on several threads at once: the wait before the
  // menu shrinks with the cores. Problems are reported in build order all the same, and each
  // built scene is shown to `inspect` in build order: a thread that built a scene waits for the
  // one before it to be inspected. Where no thread can be started, this thread builds them all.
  // Each thread holds a scene under construction in an allocator arena of its own, which the
  // peak memory pays for: four threads take the check from about 100 ms to 30, and what their
  // arenas keep afterwards is handed back below, so the levels played next find the process no
  // bigger.
  constexpr int kMostThreads = 4;
  const int count = SceneCount();
  std::vector<std::optional<std::string>> found(static_cast<std::size_t>(count));
  std::atomic<int> next{0};
  std::mutex failureMutex;
  std::exception_ptr failure;
  // The build index whose turn it is to be inspected; scenes are taken in rising order, so the
  // scene whose turn it is is always held by a thread that is not waiting.
  std::mutex turnMutex;
  std::condition_variable turnChanged;
  int turn = 0;
  auto inspectInTurn = [&](int i, const Scene* scene) {
    std::unique_lock lock(turnMutex);
    turnChanged.wait(lock, [&] { return turn >= i; });
    if (turn > i) return;  // the check was abandoned
    try {
      if (scene && inspect) inspect(i, *scene);
    } catch (...) {
      ++turn;
      turnChanged.notify_all();
      throw;
    }
    ++turn;
    turnChanged.notify_all();
  };
  // Each prefab is built once for the whole check; its instances are copies of it.
  auto templates = std::make_unique<PrefabTemplates>();
  // The scenes the start loads first stay built; each slot is written by one thread only.
  kept_.clear();
  std::vector<std::unique_ptr<Scene>> kept(keep_.size());
  auto buildScenes = [&](bool helper) {
    try {
      for (int i = next++; i < count; i = next++) {
        auto scene = std::make_unique<Scene>(i);
        bool built = false;
        try {
          BuildFile(scenes_[static_cast<std::size_t>(i)], *scene, templates.get());
          built = true;
        } catch (const LoadError& e) {
          found[static_cast<std::size_t>(i)] = e.what();
        }
        inspectInTurn(i, built ? scene.get() : nullptr);
        const auto slot = std::find(keep_.begin(), keep_.end(), i);
        if (built && slot != keep_.end())
          kept[static_cast<std::size_t>(slot - keep_.begin())] = std::move(scene);
      }
    } catch (...) {
      const std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
      next = count;
      // The turns of scenes nobody will take now: the threads waiting for them go on.
      const std::lock_guard turnLock(turnMutex);
      turn = count;
      turnChanged.notify_all();
    }
    if (helper) ReleaseThreadTaskBlocks();
  };
  {
#ifdef __EMSCRIPTEN__
    const int helpers = 0;  // the browser build is made without threads
#else
    const int helpers =
        std::min({static_cast<int>(std::thread::hardware_concurrency()), kMostThreads, count}) - 1;
#endif
    std::vector<std::thread> threads;
    try {
      for (int t = 0; t < helpers; ++t) threads.emplace_back(buildScenes, true);
    } catch (const std::system_error&) {
    }
    buildScenes(false);
    for (std::thread& thread : threads) thread.join();
    templates.reset();
#ifdef __GLIBC__
    if (helpers > 0) malloc_trim(0);
#endif
  }
  if (failure) std::rethrow_exception(failure);
  std::vector<std::string> problems;
  for (std::optional<std::string>& problem : found)
    if (problem) problems.push_back(std::move(*problem));
  // A build with a problem is not started: nothing of it is kept.
  if (problems.empty()) kept_ = std::move(kept);
  return problems;
}

void LevelLibrary::KeepCheckedScenes(std::vector<int> buildIndices) {
  keep_ = std::move(buildIndices);
}

std::unique_ptr<Scene> LevelLibrary::TakeBuiltScene(int buildIndex) {
  std::unique_ptr<Scene> taken;
  if (!kept_.empty() && kept_.front() && kept_.front()->BuildIndex() == buildIndex) {
    taken = std::move(kept_.front());
    kept_.erase(kept_.begin());
  } else {
    kept_.clear();
  }
  return taken;
}

}  // namespace dt
