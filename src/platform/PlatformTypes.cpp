/*
 * Ties engine component classes to the names by which level files ask for them, in the registry
 * the caller passes in. The strings are a contract with level data: a class can be renamed freely,
 * but changing its string breaks levels that use it.
 */
#include "platform/PlatformTypes.h"

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/DeveloperOnly.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/LandscapePlace.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/ScreenAnchor.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace dt {

void RegisterPlatformTypes(TypeRegistry& registry) {
  registry.Add<Canvas>("Canvas");
  registry.Add<Text>("Text");
  // Unlike the other entries, this one also passes a second name, that of the Text entry above.
  registry.Add<WorldText>("WorldText", "Text");
  registry.Add<Image>("Image");
  registry.Add<Button>("Button");
  registry.Add<InputField>("InputField");
  registry.Add<Animator>("Animator");
  registry.Add<ParticleSystem>("ParticleSystem");
  registry.Add<Camera>("Camera");
  registry.Add<MeshRenderer>("MeshRenderer");
  registry.Add<ScreenAnchor>("ScreenAnchor");
  registry.Add<LandscapePlace>("LandscapePlace");
  registry.Add<DeveloperOnly>("DeveloperOnly");
}

}  // namespace dt
