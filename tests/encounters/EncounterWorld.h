#pragma once
// A small level for the encounter and offer tests, built in code: the player figure with its
// camera points, animator, effects and looks, the camera rig, the main camera and the HUD.

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "board/CameraMain.h"
#include "board/Character.h"
#include "board/CharacterView.h"
#include "board/CharacterViewElement.h"
#include "board/SmoothDampTransform.h"
#include "dice/InGameView.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"
#include "support/GameFixture.h"

namespace dt::test {

// A component made through the type registry, so that template copies can clone it.
template <class T>
T& AddRegistered(GameObject& object, const std::string& type) {
  return static_cast<T&>(object.Attach(AllTypes().Create(type)));
}

struct EncounterWorld {
  Character* character = nullptr;
  Animator* characterAnimator = nullptr;
  CameraMain* cameraMain = nullptr;
  SmoothDampTransform* rig = nullptr;
  InGameView* hud = nullptr;
  Text* hudMoney = nullptr;
  Text* hudPower = nullptr;
  std::vector<CharacterViewElement*> hairs;
  std::vector<CharacterViewElement*> bodies;

  // Hair and body looks are given as (price, additional power); look 0 of each is worn.
  void Build(Scene& scene, const std::vector<std::pair<int, int>>& hairLooks = {},
             const std::vector<std::pair<int, int>>& bodyLooks = {});
  // Binds the HUD and sets the starting numbers, as the level loop does.
  void Start(int money, int power);

  bool CameraTargetIs(const Transform& point) const;
  bool CameraNear() const { return CameraTargetIs(character->CameraPosition()); }
  bool CameraFar() const { return CameraTargetIs(character->FarCameraPosition()); }
};

// A screen-space canvas root for dialogs, and a button on it at a reference-screen point.
GameObject& AddCanvas(Scene& scene, const std::string& name);
Button& AddButton(Scene& scene, const std::string& name, Transform& parent, glm::vec2 at);
Text& AddText(Scene& scene, const std::string& name, Transform& parent);
// How many objects of the scene carry this name, inactive ones included.
int CountObjectsNamed(const Scene& scene, const std::string& name);

// Since the trace was last cleared, in order: the animator triggers set ("object:trigger") and,
// with withEffects, the particle effects played ("object"), leaving out the ignored objects.
std::vector<std::string> TriggersAndEffects(const std::vector<std::string>& ignoredObjects = {},
                                            bool withEffects = true);

}  // namespace dt::test
