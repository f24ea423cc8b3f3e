// One save serves one game, whatever the path looks like: while a game holds its save, a second
// real game that reaches the same file by any path is refused, and a save path that names no
// usable file stops the game without touching anything.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/Store.h"
#include "robustness/ChildProcess.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMenuScript = "until MenuView\nprint MenuView._levelCounter\nquit\n";
constexpr const char* kMenuShown = "> MenuView._levelCounter:";
constexpr const char* kMoneyKey = "PlayerDataTotalMoney";
constexpr int kHeldMoney = 40;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets an environment variable for the scope, as the game started from the test will see it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SaveLockTest : public ::testing::Test {
 protected:
  SaveLockTest() {
    dir_ = fs::temp_directory_path() /
           ("dicetrail-lock-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "menu.txt") << kMenuScript;
  }
  ~SaveLockTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  test::ChildProcess::Result RunToMenu(const std::string& save) {
    return test::ChildProcess::Run(
        DICETRAIL_BINARY, {"--headless", "--no-analytics", "--seed", "7", "--levels",
                           std::string(DICETRAIL_SOURCE_DIR) + "/levels", "--save", save, "--input",
                           (dir_ / "menu.txt").string()});
  }

  // Every name in the folder tree, with the bytes of each regular file.
  std::vector<std::string> Listing() const {
    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(dir_); it != fs::end(it); ++it) {
      std::string entry = it->path().string();
      std::error_code ignored;
      if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) {
        entry += " " + std::to_string(ReadBytes(it->path()).size());
      }
      entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  fs::path dir_;
};

TEST_F(SaveLockTest, EveryWayToTheHeldSaveOrToNoFileRefusesTheSecondGame) {
  const fs::path save = dir_ / "save.db";
  struct Case {
    const char* name;
    // Prepares the folder and gives the --save argument of the second game.
    std::function<std::string()> prepare;
    int exitCode;
    std::string message;  // a part of the second game's output
  };
  const std::string inUse = "is in use by another running game";
  const std::vector<Case> cases = {
      {"the same path", [&] { return save.string(); }, 1, inUse},
      {"a folder where a lock file used to be",
       [&] {
         fs::create_directory(dir_ / "save.db.lock");
         return save.string();
       },
       1, inUse},
      {"an old lock file nobody may open",
       [&] {
         std::ofstream(dir_ / "save.db.lock") << "";
         fs::permissions(dir_ / "save.db.lock", fs::perms::none);
         return save.string();
       },
       1, inUse},
      {"a dangling symlink where a lock file used to be",
       [&] {
         fs::create_symlink(dir_ / "nowhere" / "lock", dir_ / "save.db.lock");
         return save.string();
       },
       1, inUse},
      {"a symlink to the save",
       [&] {
         fs::create_symlink(save, dir_ / "link.db");
         return (dir_ / "link.db").string();
       },
       1, inUse},
      {"a hard link to the save",
       [&] {
         fs::create_hard_link(save, dir_ / "hard.db");
         return (dir_ / "hard.db").string();
       },
       1, inUse},
      {"a symlinked folder",
       [&] {
         fs::create_directory_symlink(dir_, dir_ / "alias");
         return (dir_ / "alias" / "save.db").string();
       },
       1, inUse},
      {"another spelling of the path",
       [&] {
         fs::create_directory(dir_ / "sub");
         return (dir_ / "sub" / ".." / "." / "save.db").string();
       },
       1, inUse},
      {"a path ending in a slash", [&] { return save.string() + "/"; }, 2,
       "--save: the save must name a file, not the folder"},
      {"an empty path", [&] { return std::string(); }, 2, "--save: the save must name a file"},
      {"a folder at the save path",
       [&] {
         fs::create_directory(dir_ / "folder.db");
         return (dir_ / "folder.db").string();
       },
       1, "is not a file"},
      {"a save nobody may read",
       [&] {
         std::ofstream(dir_ / "closed.db") << "progress";
         fs::permissions(dir_ / "closed.db", fs::perms::none);
         return (dir_ / "closed.db").string();
       },
       1, "cannot be read"},
  };
  // An empty --save must not fall back to the player's own save: that would be this folder.
  ScopedEnv data("XDG_DATA_HOME", (dir_ / "home").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "a save nobody may read" && geteuid() == 0) {
      continue;  // permissions do not stop root
    }
    auto running = Store::Open(save.string());  // the game already playing on this save
    ASSERT_FALSE(running->Refused()) << running->LastProblem();
    running->SetInt(kMoneyKey, kHeldMoney);
    const std::string path = c.prepare();
    const std::vector<std::string> before = Listing();

    auto second = RunToMenu(path);

    EXPECT_EQ(second.exitCode, c.exitCode) << second.output;
    EXPECT_NE(second.output.find(c.message), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find(kMenuShown), std::string::npos) << "the second game played";
    EXPECT_EQ(Listing(), before) << "the refused game changed a file";
    EXPECT_EQ(running->GetInt(kMoneyKey, 0), kHeldMoney);
    running.reset();
    std::error_code ignored;
    fs::permissions(dir_ / "save.db.lock", fs::perms::owner_all, ignored);
    for (const char* name :
         {"save.db.lock", "link.db", "hard.db", "alias", "sub", "folder.db", "closed.db", "home"}) {
      fs::remove_all(dir_ / name, ignored);
    }
  }
  // With the first game gone, the save plays again.
  auto after = RunToMenu(save.string());
  EXPECT_EQ(after.exitCode, 0) << after.output;
  EXPECT_NE(after.output.find(kMenuShown), std::string::npos) << after.output;
}

TEST_F(SaveLockTest, OneGameMayReachItsOwnSaveByAnyPath) {
  const fs::path save = dir_ / "save.db";
  auto first = Store::Open(save.string());
  fs::create_symlink(save, dir_ / "link.db");
  fs::create_hard_link(save, dir_ / "hard.db");
  for (const fs::path& path : {dir_ / "link.db", dir_ / "hard.db", dir_ / "." / "save.db"}) {
    auto again = Store::Open(path.string());
    EXPECT_FALSE(again->Refused()) << path << ": " << again->LastProblem();
  }
  // A symlink to a save not made yet: the save is made where it leads, and locked there.
  fs::create_symlink(dir_ / "later.db", dir_ / "ahead.db");
  auto ahead = Store::Open((dir_ / "ahead.db").string());
  EXPECT_FALSE(ahead->Refused()) << ahead->LastProblem();
  EXPECT_FALSE(ahead->InMemory());
  EXPECT_TRUE(fs::is_regular_file(dir_ / "later.db"));
  auto second = RunToMenu((dir_ / "later.db").string());
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_NE(second.output.find("is in use by another running game"), std::string::npos)
      << second.output;
}

}  // namespace
}  // namespace dt
