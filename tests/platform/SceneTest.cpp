// Copies of templates: a copy is made with the template's state, disabled components included.

#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

using test::GameFixture;

class SceneTest : public GameFixture {
 protected:
  // A component made the way the level loader makes it, so copies can be made of it.
  static Component& AddFromRegistry(GameObject& object, const std::string& type) {
    return object.Attach(AllTypes().Create(type));
  }
};

TEST_F(SceneTest, ACopyOfATemplateKeepsItsDisabledComponentsDisabled) {
  GameObject* templ = nullptr;
  Transform* canvas = nullptr;
  LoadCodeScene([&](Scene& s) {
    auto& root = s.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    canvas = &root.transform();
    templ = &s.CreateObject("Template", canvas);
    templ->transform().SetLocalPosition({100, 100, 0});
    AddFromRegistry(*templ, "Button").SetEnabled(false);
    AddFromRegistry(*templ, "Text");
  });
  StepFrames(1);

  GameObject& copy = scene().Instantiate(*templ, canvas);
  Button* button = copy.GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->Enabled());
  EXPECT_TRUE(copy.GetComponent<Text>()->Enabled());
  // What the player sees: the copy's button takes no click.
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  Click(*button);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace dt
