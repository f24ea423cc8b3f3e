/*
 * Builds a small scene in code, with a camera rig, a character with looks and a HUD, and gives
 * tests helpers to extend and inspect it. Build comes first, since it sets the pointers that Start
 * and CameraTargetIs use. Start then binds the HUD, sets the numbers and clears the trace, so
 * TriggersAndEffects reports only what happens afterwards. The objects belong to the scene, so the
 * stored pointers are valid only as long as it keeps them.
 */
#include "encounters/EncounterWorld.h"

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/TraceRecording.h"

namespace dt::test {
namespace {

ParticleSystem& AddEffect(Scene& scene, const std::string& name, Transform& parent) {
  GameObject& effect = scene.CreateObject(name, &parent);
  // The object is switched off before the effect is added, so the effect is never active while the
  // scene is being set up.
  effect.SetActive(false);
  return effect.AddComponent<ParticleSystem>();
}

// Each pair holds a price and the additional power, in that order. The position in the list gives
// the names, so the second hair look is "Hair1" with the icon "Hair-icon-1". The looks are also
// appended to the caller's list in the same order, so one index finds the same look in both.
std::vector<Ref<CharacterViewElement>> AddLooks(Scene& scene, const std::string& kind,
                                                Transform& parent,
                                                const std::vector<std::pair<int, int>>& looks,
                                                std::vector<CharacterViewElement*>& made) {
  std::vector<Ref<CharacterViewElement>> refs;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    GameObject& object = scene.CreateObject(kind + std::to_string(i), &parent);
    auto& look = object.AddComponent<CharacterViewElement>();
    look._price = looks[i].first;
    look._additionalPower = looks[i].second;
    look._icon = kind + "-icon-" + std::to_string(i);
    made.push_back(&look);
    refs.emplace_back(&look);
  }
  return refs;
}

}  // namespace

void EncounterWorld::Build(Scene& scene, const std::vector<std::pair<int, int>>& hairLooks,
                           const std::vector<std::pair<int, int>>& bodyLooks) {
  AllTypes();  // template copies clone through the registry

  GameObject& rigObject = scene.CreateObject("CameraRig");
  rigObject.transform().SetPosition({0, 20, -20});
  rig = &rigObject.AddComponent<SmoothDampTransform>();
  cameraMain = &rigObject.AddComponent<CameraMain>();
  cameraMain->_smoothDampTransform = rig;
  rigObject.AddComponent<Camera>();

  GameObject& figure = scene.CreateObject("Hero");
  character = &figure.AddComponent<Character>();
  characterAnimator = &figure.AddComponent<Animator>();
  characterAnimator->_triggers = {"Idle", "Walk", "Win", "Kick", "Fall"};
  // Both camera points are children of the figure and move along with it. With the hero unrotated
  // at (5, 0, 0), the near point is at (5, 2, -3) and the far one at (5, 9, -12).
  Transform& near = scene.CreateObject("HeroNear", &figure.transform()).transform();
  near.SetLocalPosition({0, 2, -3});
  Transform& far = scene.CreateObject("HeroFar", &figure.transform()).transform();
  far.SetLocalPosition({0, 9, -12});
  character->_cameraPosition = &near;
  character->_farCameraPosition = &far;
  character->_animator = characterAnimator;
  character->_hitParticleSystem = &AddEffect(scene, "HeroHit", figure.transform());
  character->_fallParticleSystem = &AddEffect(scene, "HeroFall", figure.transform());
  character->_powerUpParticleSystem = &AddEffect(scene, "HeroPowerUp", figure.transform());
  GameObject& looks = scene.CreateObject("HeroLooks", &figure.transform());
  auto& view = looks.AddComponent<CharacterView>();
  // The same call fills the view's list and this object's own, so tests can reach a look directly
  // by its index.
  view._hairViews = AddLooks(scene, "Hair", looks.transform(), hairLooks, hairs);
  view._bodyViews = AddLooks(scene, "Body", looks.transform(), bodyLooks, bodies);
  character->_characterView = &view;

  GameObject& canvas = scene.CreateObject("Hud");
  canvas.AddComponent<Canvas>();
  hud = &canvas.AddComponent<InGameView>();
  // The two counters stand far apart, so the place where a flight ends tells which of them it was
  // meant for.
  GameObject& money = scene.CreateObject("MoneyText", &canvas.transform());
  money.transform().SetPosition({600, 1200, 0});
  hudMoney = &money.AddComponent<Text>();
  GameObject& power = scene.CreateObject("PowerText", &canvas.transform());
  power.transform().SetPosition({120, 1200, 0});
  hudPower = &power.AddComponent<Text>();
  hud->_moneyText = hudMoney;
  hud->_powerText = hudPower;
  GameObject& moneyIcon = scene.CreateObject("MoneyIconTemplate", &canvas.transform());
  // The template stays hidden, and only its copies are meant to be seen.
  moneyIcon.SetActive(false);
  // The image is added under its registered name, because a copy of the template is made through
  // the registry.
  AddRegistered<Image>(moneyIcon, "Image");
  GameObject& powerIcon = scene.CreateObject("PowerIconTemplate", &canvas.transform());
  powerIcon.SetActive(false);
  AddRegistered<Image>(powerIcon, "Image");
  hud->_moneyIconTemplate = &moneyIcon;
  hud->_powerIconTemplate = &powerIcon;
  // Copies appear directly under the canvas, next to the templates they are made from.
  hud->_position = &canvas.transform();
}

// The HUD is bound first, so the counters follow both changes. The trace is cleared last, which
// drops whatever the setup itself recorded.
void EncounterWorld::Start(int money, int power) {
  hud->Initalize(*character);
  character->SetTotalPower(power);
  character->SetMoney(money);
  Trace::ClearRecorded();
}

bool EncounterWorld::CameraTargetIs(const Transform& point) const {
  // This compares where the rig is heading, not where it is, so it holds as soon as the target is
  // set and before the camera arrives. The match is exact, so a point that has moved since then no
  // longer counts.
  return rig->TargetPosition() == point.Position();
}

GameObject& AddCanvas(Scene& scene, const std::string& name) {
  GameObject& canvas = scene.CreateObject(name);
  canvas.AddComponent<Canvas>();
  return canvas;
}

Button& AddButton(Scene& scene, const std::string& name, Transform& parent, glm::vec2 at) {
  GameObject& object = scene.CreateObject(name, &parent);
  object.transform().SetPosition({at.x, at.y, 0});
  return object.AddComponent<Button>();
}

Text& AddText(Scene& scene, const std::string& name, Transform& parent) {
  return scene.CreateObject(name, &parent).AddComponent<Text>();
}

int CountObjectsNamed(const Scene& scene, const std::string& name) {
  int count = 0;
  // The walk starts from every root, so copies are counted wherever they hang in the scene.
  for (Transform* root : scene.Roots()) {
    root->gameObject().Visit(true, [&](const GameObject& object) {
      if (object.Name() == name && !object.IsDestroyed()) ++count;
      return true;
    });
  }
  return count;
}

// The result keeps the recorded order. A trigger appears as "Hero:Kick" and an effect as its
// object's name alone, such as "HeroHit". Without effects, only the triggers remain.
std::vector<std::string> TriggersAndEffects(const std::vector<std::string>& ignoredObjects,
                                            bool withEffects) {
  std::vector<std::string> seen;
  for (const auto& e : Trace::Recorded()) {
    // An event without an object gets an empty name instead of raising an error.
    const std::string object = e.value("object", "");
    bool ignored = false;
    // Names must match in full: ignoring "Hero" still lets "HeroHit" through.
    for (auto& name : ignoredObjects) ignored = ignored || name == object;
    if (ignored) continue;
    if (e["event"] == "animator_trigger") {
      seen.push_back(object + ":" + e["trigger"].get<std::string>());
    } else if (e["event"] == "particles" && withEffects) {
      seen.push_back(object);
    }
  }
  return seen;
}

}  // namespace dt::test
