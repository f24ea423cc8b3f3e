// The save's fallbacks, seen as the player's values: when writing to the file starts to fail
// (the disk fills up, another program holds the write lock) the session goes on in memory with
// everything saved so far, and every group, before or after the failure, lands whole or not at
// all: a cancelled group leaves nothing, a committed one all of its values.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/Log.h"
#include "platform/Store.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// The body's result as the exit code of a child process (a full disk is set per process).
int RunInChild(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) {
    Log::SetStdout(false);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int SaveProblems(const LogCapture& log) {
  int count = 0;
  for (const std::string& line : log.Lines()) count += line.rfind("Save file", 0) == 0;
  return count;
}

class StoreFallbackTest : public ::testing::Test {
 protected:
  StoreFallbackTest() {
    dir_ = fs::temp_directory_path() / ("dicetrail-fallback-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    save_ = (dir_ / "save.db").string();
  }
  ~StoreFallbackTest() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string save_;
};

// The values after each step, as one string: "power level money hair".
std::string Values(Store& store) {
  std::string out;
  for (const char* key : {"power", "level", "money", "hair"})
    out += std::to_string(store.GetInt(key, -1)) + " ";
  return out;
}

TEST_F(StoreFallbackTest, AfterAFailedWriteEveryGroupLandsWholeOrNotAtAll) {
  sqlite3* holder = nullptr;
  struct Case {
    const char* name;
    std::function<void()> block;  // makes the next write to the file fail
  };
  const Case cases[] = {
      {"the disk fills up",
       [] {
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{0, 0};
         setrlimit(RLIMIT_FSIZE, &limit);
       }},
      {"another program holds the write lock",
       [&] {
         if (sqlite3_open(save_.c_str(), &holder) != SQLITE_OK ||
             sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
           _exit(9);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const int code = RunInChild([&] {
      auto store = Store::Open(save_);
      store->SetInt("power", 7);
      store->SetInt("level", 1);
      c.block();
      LogCapture log;
      // A group cancelled after the failure (or the group in which it happens).
      store->BeginGroup();
      store->SetInt("level", 2);
      store->SetInt("money", 8);
      store->CancelGroup();
      if (Values(*store) != "7 1 -1 -1 ") return 10;
      // A committed group, nested.
      store->BeginGroup();
      store->SetInt("level", 3);
      store->BeginGroup();
      store->SetInt("money", 9);
      store->CommitGroup();
      store->CommitGroup();
      if (Values(*store) != "7 3 9 -1 ") return 11;
      // An inner group committed inside a cancelled one leaves nothing either.
      store->BeginGroup();
      store->BeginGroup();
      store->SetInt("hair", 2);
      store->CommitGroup();
      store->SetInt("level", 4);
      store->CancelGroup();
      if (Values(*store) != "7 3 9 -1 ") return 12;
      store->SetInt("hair", 1);
      if (Values(*store) != "7 3 9 1 ") return 13;
      if (!store->InMemory()) return 14;
      if (SaveProblems(log) != 1) return 15;
      return 0;
    });
    EXPECT_EQ(code, 0) << "10-13: the values after a step are wrong; 14: not in memory; 15: not "
                          "reported once";
    sqlite3_close(holder);
    holder = nullptr;
    // The file holds what was saved before the failure, and no part of a later group.
    auto reopened = Store::Open(save_);
    EXPECT_EQ(Values(*reopened), "7 1 -1 -1 ");
  }
}

TEST_F(StoreFallbackTest, AnInMemorySessionKeepsGroupsWholeToo) {
  auto store = Store::Open(":memory:");
  store->SetInt("level", 1);
  store->BeginGroup();
  store->SetInt("level", 2);
  store->SetInt("money", 8);
  store->CancelGroup();
  EXPECT_EQ(Values(*store), "-1 1 -1 -1 ");
  try {
    StoreGroup group(*store);
    store->SetInt("level", 5);
    throw std::runtime_error("the win screen failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Values(*store), "-1 1 -1 -1 ");
  {
    StoreGroup group(*store);
    store->SetInt("level", 6);
    store->SetInt("money", 3);
  }
  EXPECT_EQ(Values(*store), "-1 6 3 -1 ");
  EXPECT_EQ(store->GroupDepth(), 0);
}

}  // namespace
}  // namespace dt
