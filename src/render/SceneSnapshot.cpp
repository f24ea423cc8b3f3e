/*
 * Flattens the active objects of a scene into the lists that a frame is drawn from. Collect
 * empties the lists, sends Visit down from the roots and sorts the canvases and cameras at the
 * end. Visit hands the motion matrix, the canvas flag and the clip down by value, so what one
 * branch sets never reaches its siblings. The items keep raw pointers into the scene and are good
 * only while those objects live.
 */
#include "render/SceneSnapshot.h"

#include <algorithm>
#include <string>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "render/AmbientMotion.h"
#include "render/MeshLibrary.h"
#include "render/ProceduralMotion.h"

namespace dt {
namespace {
template <class T, class Less>
void InsertionSort(std::vector<T>& items, Less less) {
  // less must be strict: with sort orders 2, 1, 1 the 2 moves to the end and the two 1s keep their
  // order, because the shift stops at an equal item.
  for (std::size_t i = 1; i < items.size(); ++i) {
    T item = items[i];
    std::size_t j = i;
    for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = item;
  }
}
}  // namespace

void SceneSnapshot::Collect(const Scene& scene, const MeshLibrary& meshes) {
  library_ = &meshes;
  // A negative id means an unknown name, so without a "cube" the fallback becomes mesh 0. warned_
  // is not cleared with the lists below, so a name is warned about once per snapshot object, not
  // once per frame.
  fallbackMesh_ = std::max(meshes.Find("cube"), 0);
  camera = nullptr;
  cameras.clear();
  this->meshes.clear();
  texts.clear();
  particles.clear();
  canvases.clear();
  canvasCounter_ = 0;
  for (const Transform* root : scene.Roots())
    Visit(root->gameObject(), glm::mat4(1), false, Clip{});
  // Insertion sorts: stable, and unlike std::stable_sort they never allocate; the lists are short.
  InsertionSort(canvases, [](const CanvasItem& a, const CanvasItem& b) {
    return a.canvas->_sortOrder < b.canvas->_sortOrder;
  });
  InsertionSort(cameras, [](const Camera* a, const Camera* b) { return a->_depth < b->_depth; });
  camera = cameras.empty() ? nullptr : cameras.front();
}

void SceneSnapshot::Visit(const GameObject& object, const glm::mat4& parentMotion, bool underCanvas,
                          Clip clip) {
  if (!object.ActiveInHierarchy()) return;
  glm::mat4 motion = parentMotion;
  const MeshRenderer* renderer = nullptr;
  const Animator* animator = nullptr;
  // Marks where this object's own texts and particles begin, so that the code below can fill in or
  // cut off just those. It must be read before the loop adds any.
  const std::size_t firstText = texts.size(), firstParticle = particles.size();
  for (const auto& component : object.Components()) {
    const Component* c = component.get();
    if (!c->Enabled()) continue;
    if (auto* r = dynamic_cast<const MeshRenderer*>(c)) {
      renderer = r;
    } else if (auto* text = dynamic_cast<const Text*>(c)) {
      const auto* worldText = dynamic_cast<const WorldText*>(text);
      texts.push_back({text, glm::mat4(1), worldText && worldText->_badge});
    } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
      if (ps->IsPlaying()) particles.push_back({ps, glm::vec3(0), false});
    } else if (auto* a = dynamic_cast<const Animator*>(c)) {
      animator = a;
    } else if (auto* canvas = dynamic_cast<const Canvas*>(c)) {
      canvases.push_back({canvas, &object, canvasCounter_++});
      underCanvas = true;
    } else if (auto* cam = dynamic_cast<const Camera*>(c)) {
      cameras.push_back(cam);
    }
  }

  // Tested after the loop, so a Canvas also claims the texts of components listed before it. Mesh
  // renderers and animators have no effect in this branch.
  if (underCanvas) {
    // Screen-space: texts are the UI pass's; particles burst in reference pixels.
    texts.resize(firstText);
    for (std::size_t i = firstParticle; i < particles.size(); ++i) {
      particles[i].screenSpace = true;
      particles[i].position = object.transform().Position();
    }
  } else {
    if (animator) {
      MotionKind kind = MotionForState(animator->CurrentState());
      float seconds = animator->StateTime();
      // A hover starts where the thing stands, so pickups in a row do not bob in step.
      if (kind == MotionKind::Hover) seconds += 3 * PlacePhase(object.transform().Position());
      if (MotionHides(kind, seconds)) {
        texts.resize(firstText);
        particles.resize(firstParticle);
        return;
      }
      // Set even for MotionKind::None, which stops limbs below from following an animator further
      // up.
      clip = {static_cast<int>(kind), seconds};
      if (kind != MotionKind::None) {
        // The motion turns the whole subtree about this object's own origin and axes.
        glm::mat4 own = object.transform().LocalToWorld();
        // Read from right to left: into the object's own space, move there, back to the world,
        // then the motion from above. An object at x = 5 thus turns about x = 5 and not about the
        // world's origin.
        motion = motion * own * MotionTransform(kind, seconds) * glm::inverse(own);
      }
    } else if (clip.kind != static_cast<int>(MotionKind::None)) {
      if (Limb limb = LimbForName(object.Name()); limb != Limb::None) {
        glm::mat4 own = object.transform().LocalToWorld();
        motion = motion * own *
                 LimbTransform(static_cast<MotionKind>(clip.kind), clip.seconds, limb) *
                 glm::inverse(own);
      }
    }
    if (renderer || texts.size() > firstText || particles.size() > firstParticle) {
      const glm::mat4 world = motion * object.transform().LocalToWorld();
      if (renderer) {
        // life stands to the right of world and is not passed on, so it moves this mesh alone and
        // not the object's texts, particles or children.
        const glm::mat4 life = AmbientTransform(renderer->_mesh, Time::UnscaledTimeExact(),
                                                PlacePhase(object.transform().Position()),
                                                clip.kind == static_cast<int>(MotionKind::Idle));
        meshes.push_back({MeshId(*renderer, object), world * life, renderer->_color,
                          renderer->_shadow, &object});
      }
      const bool shout = clip.kind == static_cast<int>(MotionKind::Shout) ||
                         clip.kind == static_cast<int>(MotionKind::ShoutOnImpact);
      for (std::size_t i = firstText; i < texts.size(); ++i) {
        texts[i].world = world;
        texts[i].shout = shout;
      }
      for (std::size_t i = firstParticle; i < particles.size(); ++i)
        particles[i].position = glm::vec3(world[3]);
    }
  }
  for (const Transform* child : object.transform().Children())
    Visit(child->gameObject(), motion, underCanvas, clip);
}

int SceneSnapshot::MeshId(const MeshRenderer& renderer, const GameObject& object) {
  int id = library_->Find(renderer._mesh);
  if (id >= 0) return id;
  // A name is remembered at its first miss, so the warning names only the first object that used
  // it.
  if (std::find(warned_.begin(), warned_.end(), renderer._mesh) == warned_.end()) {
    warned_.push_back(renderer._mesh);
    Log::Warning("no mesh named '" + renderer._mesh + "' (drawn as a cube) on '" + object.Name() +
                 "'");
  }
  return fallbackMesh_;
}

}  // namespace dt
