// A group prefab (a level's standard frame): its objects are laid side by side where it is
// instanced, and a level names them by path as parents, reference targets and override keys.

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

// Writes a small level folder to disk and checks how a group prefab is built into a scene and how
// wrong paths into it are reported. The constructor lays down the build list, an empty start scene
// and two prefabs, where the frame group nests the label prefab. Each test then writes its own
// level.json and only afterwards creates a LevelLibrary on the folder. Successful levels are built
// into a Scene and inspected, while broken ones go through LoadError. The destructor deletes the
// folder.
class LevelFrameTest : public ::testing::Test {
 protected:
  LevelFrameTest() {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folder.
    folder = fs::temp_directory_path() /
             ("dicetrail-frame-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left. The directories must
    // exist before the first Write, because an ofstream creates no folders.
    fs::remove_all(folder);
    fs::create_directories(folder / "prefabs");
    // The position in this list is the scene's index, so level.json is scene 1, the number the
    // test passes to Build.
    Write("build.json", R"({"scenes": ["start.json", "level.json"]})");
    Write("start.json", R"({"objects": []})");
    Write("prefabs/label.json", R"({"objects": [
      {"id": "root", "components": [{"type": "Button"}]},
      {"id": "caption", "parent": "root", "components": [{"type": "Text", "fields": {"_text": "hello"}}]}
    ]})");
    // Two roots, one holding a prefab instance, and a reference inside the group.
    Write("prefabs/frame.json", R"({"group": true, "objects": [
      {"id": "board", "name": "Board"},
      {"id": "ui", "name": "UI"},
      {"id": "label", "prefab": "prefabs/label.json", "parent": "ui"},
      {"id": "link", "parent": "ui", "components": [{"type": "Button", "fields": {"_onClickShow": ["board"]}}]}
    ]})");
  }
  ~LevelFrameTest() override { fs::remove_all(folder); }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // library reads it. Writing the same name again replaces the old content.
    std::ofstream(folder / name) << text;
  }
  std::string LoadError(const std::string& level) {
    Write("level.json", level);
    LevelLibrary library(folder.string(), AllTypes());
    auto problems = library.Validate();
    // Only the first problem is returned, and an empty string means that the level is valid.
    // start.json holds no objects, so the problem comes from the level under test.
    return problems.empty() ? "" : problems[0];
  }
  fs::path folder;
};

TEST_F(LevelFrameTest, AGroupLaysItsObjectsSideBySideAndTheLevelNamesThemByPath) {
  // Override keys start inside the group, as in "label/caption", while parents and references in
  // the level put the instance's id in front, as in "frame/label/caption".
  Write("level.json", R"({"objects": [
    {"id": "frame", "prefab": "prefabs/frame.json",
     "overrides": {"label/caption": {"fields": {"Text": {"_text": "level one"}}}, "board": {"position": [0, 0, 5]}}},
    {"id": "t0", "name": "Tile0", "parent": "frame/board"},
    {"id": "t1", "name": "Tile1", "parent": "frame/board"},
    {"id": "deep", "name": "Deep", "parent": "frame/label/caption"},
    {"id": "game", "components": [{"type": "Button", "fields": {"_onClickShow": ["frame/label/caption", "t1"]}}]}
  ]})");
  LevelLibrary library(folder.string(), AllTypes());
  Scene scene(1);
  library.Build(1, scene);
  // This must stop the test on failure, since the lines below index the roots up to 2.
  ASSERT_EQ(scene.Roots().size(), 3u) << "board, ui, game: the instance adds no object";
  GameObject& board = scene.Roots()[0]->gameObject();
  EXPECT_EQ(board.Name(), "Board");
  EXPECT_EQ(board.transform().Position(), glm::vec3(0, 0, 5));
  ASSERT_EQ(board.transform().Children().size(), 2u);
  EXPECT_EQ(board.transform().Children()[1]->gameObject().Name(), "Tile1");
  EXPECT_EQ(scene.Roots()[1]->gameObject().Name(), "UI");

  // This lookup goes by object names and not by level ids. The label instance appears under its
  // root object's name, so the id path "frame/label/caption" becomes "UI/root/caption" here.
  GameObject* caption = scene.FindByPath("UI/root/caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponent<Text>()->GetText(), "level one");
  EXPECT_EQ(caption->transform().Children()[0]->gameObject().Name(), "Deep");
  // The group's own reference keeps pointing inside the group.
  Button* link = scene.FindByPath("UI/link")->GetComponent<Button>();
  // Comparing addresses shows that the reference leads to this very board object and not to
  // another one of the same name.
  EXPECT_EQ(link->_onClickShow[0].Get(), &board);
  Button* game = scene.Roots()[2]->gameObject().GetComponent<Button>();
  ASSERT_EQ(game->_onClickShow.size(), 2u);
  EXPECT_EQ(game->_onClickShow[0].Get(), caption);
  // "t1" was listed after "t0" under the same parent, so it is the board's child 1.
  EXPECT_EQ(game->_onClickShow[1].Get(), &board.transform().Children()[1]->gameObject());
}

TEST_F(LevelFrameTest, BadPathsIntoAGroupAreNamed) {
  // The parent cases differ in small ways: an unknown path, an empty rest after the slash, the
  // group itself, and a group listed too late. The others cover an override key, a position on the
  // group instance, which has no single object to move, and a reference to the whole group.
  struct Case {
    const char* level;
    const char* expected;
  } cases[] = {
      {R"({"objects": [{"id": "frame", "prefab": "prefabs/frame.json"}, {"id": "t", "parent": "frame/nope"}]})",
       "level.json: object 't': field 'parent': 'frame' has no object at the path 'frame/nope'"},
      {R"({"objects": [{"id": "frame", "prefab": "prefabs/frame.json"}, {"id": "t", "parent": "frame/"}]})",
       "level.json: object 't': field 'parent': 'frame' has no object at the path 'frame/'"},
      {R"({"objects": [{"id": "frame", "prefab": "prefabs/frame.json"}, {"id": "t", "parent": "frame"}]})",
       "level.json: object 't': field 'parent': 'frame' is a group of objects; name one of them"},
      {R"({"objects": [{"id": "t", "parent": "frame/board"}, {"id": "frame", "prefab": "prefabs/frame.json"}]})",
       "level.json: object 't': field 'parent': 'frame/board' is not an object listed before it"},
      {R"({"objects": [{"id": "frame", "prefab": "prefabs/frame.json", "overrides": {"board/x": {"active": false}}}]})",
       "level.json: object 'frame' (override of 'board/x' in prefabs/frame.json): the group has no "
       "object with this path"},
      {R"({"objects": [{"id": "frame", "prefab": "prefabs/frame.json", "position": [1, 0, 0]}]})",
       "level.json: object 'frame': field 'position' is not known here"},
      {R"({"objects": [{"id": "frame", "prefab": "prefabs/frame.json"},
          {"id": "x", "components": [{"type": "Button", "fields": {"_onClickShow": ["frame"]}}]}]})",
       "level.json: object 'x': field 'Button._onClickShow': entry 0: refers to 'frame', which is "
       "not "
       "an object of this scene"},
  };
  for (const Case& c : cases) {
    std::string problem = LoadError(c.level);
    // The search accepts the text anywhere in the problem, because the message may begin with the
    // temporary folder's path.
    EXPECT_NE(problem.find(c.expected), std::string::npos)
        << "expected: " << c.expected << "\ngot: " << problem;
  }
}

}  // namespace
}  // namespace dt
