// How an input script names an object: a path of names, or a component selector with an index
// and a reference field. What names nothing says why; malformed selectors name nothing.

#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "app/ObjectPath.h"
#include "flow/WinView.h"
#include "platform/Button.h"
#include "support/GameFixture.h"

namespace dt {
namespace {

class ObjectPathTest : public test::GameFixture {};

TEST_F(ObjectPathTest, SelectorsFindTheirObjectOrSayWhyNot) {
  LoadLevels("tests/levels/win", 1);  // two tiles: a plain one and the goal
  WinView* win = scene().FindObjectOfType<WinView>(true);
  ASSERT_NE(win, nullptr);
  auto find = [&](const std::string& path, std::string* why) {
    return FindObjectByPath(scene(), AllTypes(), path, why);
  };
  std::string why;
  GameObject* first = find("Tile", &why);
  ASSERT_NE(first, nullptr) << why;
  GameObject* second = find("Tile[1]", &why);
  ASSERT_NE(second, nullptr) << why;
  EXPECT_NE(first, second);
  EXPECT_EQ(find("Tile[0]", &why), first);
  EXPECT_EQ(find("WinTile", &why), second) << "a goal is the second tile";
  EXPECT_EQ(find("WinView._next", &why), &win->_next->gameObject());
  EXPECT_EQ(find("WinView[0]._next", &why), &win->_next->gameObject());

  struct Miss {
    const char* path;
    const char* why;
  };
  const Miss misses[] = {
      {"Tile[2]", "the scene has no Tile number 2"},
      {"Tile[99999999999]", "the scene has no Tile number beyond the int range"},
      {"WinView._nothing", "WinView has no field _nothing"},
      {"WinView._startShowDelay", "WinView._startShowDelay is not a reference to an object"},
      {"Tile[]", "no object at 'Tile[]'"},
      {"Tile[x]", "no object at 'Tile[x]'"},
      {"Tile[1", "no object at 'Tile[1'"},
      {"Tile.", "no object at 'Tile.'"},
      {"Tile[1]x", "no object at 'Tile[1]x'"},
      {"NoSuchType", "no object at 'NoSuchType'"},
  };
  for (const Miss& m : misses) {
    SCOPED_TRACE(m.path);
    why.clear();
    EXPECT_EQ(find(m.path, &why), nullptr);
    EXPECT_EQ(why, m.why);
  }
}

}  // namespace
}  // namespace dt
