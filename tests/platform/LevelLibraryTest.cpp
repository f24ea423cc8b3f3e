// Level files: prefabs with overrides and references by id, and bad files rejected with a
// message that names the file, the object and the field.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameTypes.h"
#include "platform/Button.h"
#include "platform/LevelLibrary.h"
#include "platform/Text.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// Checks how level files become scenes and how faulty ones are reported, using real files in a
// temporary folder. The constructor writes a valid base of a build list, an empty start scene and
// a label prefab, and a test overwrites or adds what it needs. The library is created after those
// writes, then either builds a scene or validates the whole build. LoadError shortens the second
// path to one level and its first problem.
class LevelLibraryTest : public ::testing::Test {
 protected:
  LevelLibraryTest() {
    // The prefix differs from the one in the group prefab tests, and the process id and test name
    // separate the rest, so no two running tests share files.
    folder = fs::temp_directory_path() /
             ("dicetrail-levels-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "prefabs");
    // Tests that write only level.json rely on this list, where it is scene 1.
    Write("build.json", R"({"scenes": ["start.json", "level.json"]})");
    Write("start.json", R"({"objects": []})");
    Write("prefabs/label.json", R"({"objects": [
      {"id": "root", "components": [{"type": "Button"}]},
      {"id": "caption", "parent": "root", "components": [{"type": "Text", "fields": {"_text": "hello"}}]}
    ]})");
  }
  ~LevelLibraryTest() override { fs::remove_all(folder); }
  void Write(const std::string& name, const std::string& text) {
    // Opening the stream truncates an existing file, which lets a test replace build.json or
    // level.json as a whole.
    std::ofstream(folder / name) << text;
  }
  std::string LoadError(const std::string& level) {
    Write("level.json", level);
    LevelLibrary library(folder.string(), AllTypes());
    auto problems = library.Validate();
    // An empty result stands for a level without problems, which the nesting test uses as its
    // success case.
    return problems.empty() ? "" : problems[0];
  }
  fs::path folder;
};

TEST_F(LevelLibraryTest, APrefabInstanceTakesItsOverridesAndKeepsItsInnerReferences) {
  // Both instances come from one prefab, but only "a" changes the caption, so "b" must still say
  // "hello". The holder names an object inside an instance by path and a whole instance by its id
  // alone.
  Write("level.json", R"({"objects": [
    {"id": "a", "prefab": "prefabs/label.json", "position": [1, 2, 3],
     "overrides": {"caption": {"fields": {"Text": {"_text": "changed"}}}}},
    {"id": "b", "prefab": "prefabs/label.json", "overrides": {"root": {"active": false}}},
    {"id": "holder", "components": [{"type": "Button", "fields": {"_onClickShow": ["a/caption", "b"]}}]}
  ]})");
  LevelLibrary library(folder.string(), AllTypes());
  Scene scene(1);
  library.Build(1, scene);
  ASSERT_EQ(scene.Roots().size(), 3u);
  GameObject& a = scene.Roots()[0]->gameObject();
  EXPECT_EQ(a.transform().Position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(a.GetComponentInChildren<Text>(true)->GetText(), "changed");
  // This instance was switched off by its override, and its text must still be found.
  EXPECT_EQ(scene.Roots()[1]->gameObject().GetComponentInChildren<Text>(true)->GetText(), "hello");
  EXPECT_FALSE(scene.Roots()[1]->gameObject().ActiveSelf());
  Button* holder = scene.Roots()[2]->gameObject().GetComponent<Button>();
  ASSERT_EQ(holder->_onClickShow.size(), 2u);
  EXPECT_EQ(holder->_onClickShow[0].Get(), &a.transform().Children()[0]->gameObject());
}

// Scenes are checked side by side, many sharing one prefab: every broken one is named, in the
// build's order, and the good ones leave no word.
TEST_F(LevelLibraryTest, ValidateNamesEveryBrokenSceneInBuildOrder) {
  // The JSON is left open on purpose; the loop appends names and the closing brackets follow when
  // the file is written.
  std::string build = R"({"scenes": ["start.json")";
  for (int i = 1; i <= 24; ++i) {
    const std::string name = "level" + std::to_string(i) + ".json";
    build += ", \"" + name + "\"";
    // True for 2, 7, 12, 17 and 22, the numbers listed again in the expected messages below.
    const bool broken = i % 5 == 2;
    Write(name, broken ? R"({"objects": [{"id": "x", "components": [{"type": "Nope"}]}]})"
                       : R"({"objects": [{"id": "a", "prefab": "prefabs/label.json"}]})");
  }
  Write("build.json", build + "]}");
  LevelLibrary library(folder.string(), AllTypes());
  std::vector<std::string> expected;
  for (int i : {2, 7, 12, 17, 22})
    expected.push_back(folder.string() + "/level" + std::to_string(i) +
                       ".json: object 'x': component type 'Nope' is not known");
  // Comparing whole vectors also catches an extra message, a missing one or a wrong order.
  EXPECT_EQ(library.Validate(), expected);
}

TEST_F(LevelLibraryTest, BadFilesNameTheFileTheObjectAndTheField) {
  // Each level has one fault. The last is cut off in the middle of the JSON, so its message can
  // name only the file and no object.
  struct Case {
    const char* level;
    const char* expected;
  } cases[] = {
      {R"({"objects": [{"id": "x", "components": [{"type": "Button", "fields": {"_onClickShow": ["nobody"]}}]}]})",
       "level.json: object 'x': field 'Button._onClickShow': entry 0: refers to 'nobody', which is "
       "not an object of this scene"},
      {R"({"objects": [{"id": "x", "components": [{"type": "Text", "fields": {"_fontSize": "big"}}]}]})",
       "level.json: object 'x': field 'Text._fontSize': expected a number"},
      {R"({"objects": [{"id": "x", "components": [{"type": "Nope"}]}]})",
       "level.json: object 'x': component type 'Nope' is not known"},
      {R"({"objects": [{"id": "x", "components": [{"type": "Text", "fields": {"_txt": "a"}}]}]})",
       "level.json: object 'x': field 'Text._txt' is not a field of Text"},
      {R"({"objects": [{"id": "x", "prefab": "../outside.json"}]})",
       "level.json: object 'x': field 'prefab': '../outside.json' must be a relative path inside "
       "the level folder"},
      {R"({"objects": [{"id": "x", "parent": "y"}]})",
       "level.json: object 'x': field 'parent': 'y' is not an object listed before it"},
      {R"({"objects": [{"id": "x", "position": [1, 2]}]})",
       "level.json: object 'x': field 'position': expected an array of 3 numbers"},
      {R"({"objects": [)", "level.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string message = LoadError(c.level);
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    // A search backwards from position 0 can match only at the start, so this checks that the
    // message begins with the folder's path.
    EXPECT_EQ(message.rfind(folder.string(), 0), 0u) << message;
  }
}

TEST_F(LevelLibraryTest, PrefabsNestSixteenDeepAndNoDeeper) {
  // A chain of distinct prefab files, each holding the next: no prefab includes itself.
  auto chain = [&](int files) {
    // With 3 files, chain1 holds chain2, chain2 holds chain3, and chain3 has only its root. A
    // longer chain rewrites the earlier files, so the former last one gains an inner prefab.
    for (int i = 1; i <= files; ++i) {
      std::string objects = R"({"id": "root"})";
      if (i < files)
        objects += R"(, {"id": "inner", "parent": "root", "prefab": "prefabs/chain)" +
                   std::to_string(i + 1) + R"(.json"})";
      Write("prefabs/chain" + std::to_string(i) + ".json", R"({"objects": [)" + objects + "]}");
    }
    // The level's own instance of chain1 is the first of the nested prefabs, so the number of
    // files equals the depth: 16 loads and 17 is refused.
    return LoadError(R"({"objects": [{"id": "top", "prefab": "prefabs/chain1.json"}]})");
  };
  EXPECT_EQ(chain(16), "");
  EXPECT_NE(chain(17).find("prefabs are nested too deeply"), std::string::npos);
}

TEST_F(LevelLibraryTest, ABuildWithoutALevelSceneIsRejected) {
  Write("build.json", R"({"scenes": ["start.json"]})");
  // The constructor itself throws here, before any call to Validate.
  EXPECT_THROW(LevelLibrary(folder.string(), AllTypes()), dt::LoadError);
}

}  // namespace
}  // namespace dt
