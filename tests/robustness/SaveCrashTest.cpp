// The save survives the game being killed at any moment: the real binary plays the win_loop
// sandbox (every level a win worth 5) and is killed with SIGKILL at a random moment, over and
// over on the same file; after every kill the file is a healthy database holding the values of
// exactly the wins that completed, and never fewer than before.
//
// Durability: the store runs SQLite in WAL mode with synchronous=NORMAL. A commit is one append
// to the WAL, and the write has reached the kernel when COMMIT returns, so a killed process
// (unlike a power cut, which may lose the last few commits) loses no committed win and never
// leaves half of one: a win's values are one transaction, and recovery drops a WAL frame set
// without its commit record. That is why k may never go down between kills.
//
// DICETRAIL_CRASH_KILLS sets the number of kills (the sanitizer run uses fewer).

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/Store.h"
#include "robustness/ChildProcess.h"

namespace dt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kLevelKey = "LevelLoaderCurrentLevelIndex";
constexpr const char* kMoneyKey = "PlayerDataTotalMoney";
constexpr const char* kPowerKey = "PlayerDataTotalPower";
constexpr int kDefaultMoney = 3;
constexpr int kReward = 5;  // the win_loop level's _levelReward

// What a look at the save file finds, opened as the game opens it.
struct SaveSnapshot {
  bool exists = false;
  std::string integrity;  // PRAGMA integrity_check's first row
  std::map<std::string, long long> values;
  std::string error;
};

SaveSnapshot ReadSave(const fs::path& path) {
  SaveSnapshot snapshot;
  std::error_code ignored;
  if (!fs::exists(path, ignored)) return snapshot;
  snapshot.exists = true;
  sqlite3* db = nullptr;
  // Read-write, as the game opens it: a kill during the very first start (before the store
  // switched to WAL) leaves a rollback journal, and only a connection that may write can roll it
  // back; a read-only one fails with "attempt to write a readonly database". Recovering is what
  // the next start does anyway. The look never checkpoints on close, so a WAL the kill left
  // stays for the next game start to recover.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    snapshot.error = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close_v2(db);
    return snapshot;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 2000);
  auto query = [&](const char* sql, auto&& row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
      snapshot.error = sqlite3_errmsg(db);
      return;
    }
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    if (code != SQLITE_DONE) snapshot.error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
  };
  query("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
    if (snapshot.integrity.empty())
      snapshot.integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  });
  bool hasTable = false;
  query("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv'",
        [&](sqlite3_stmt*) { hasTable = true; });
  // A kill during the very first start may come before the table exists.
  if (hasTable) {
    query("SELECT key, value FROM kv", [&](sqlite3_stmt* s) {
      snapshot.values[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
          sqlite3_column_int64(s, 1);
    });
  }
  sqlite3_close_v2(db);
  return snapshot;
}

long long ValueOr(const SaveSnapshot& s, const std::string& key, long long fallback) {
  auto it = s.values.find(key);
  return it == s.values.end() ? fallback : it->second;
}

// "" when the snapshot holds the values of exactly k completed wins; what is wrong otherwise.
std::string CheckOneWinState(const SaveSnapshot& s, long long& k) {
  if (!s.exists) {
    k = 0;
    return "";
  }
  if (!s.error.empty()) return "the file cannot be read: " + s.error;
  if (s.integrity != "ok") return "integrity_check says: " + s.integrity;
  const std::set<std::string> known = {kLevelKey, kMoneyKey, kPowerKey,
                                       "PlayerDataSelectedBodyIndex",
                                       "PlayerDataSelectedHairIndex"};
  for (auto& [key, value] : s.values) {
    if (!known.count(key)) return "unexpected key " + key;
  }
  k = ValueOr(s, kLevelKey, 0);
  const long long money = ValueOr(s, kMoneyKey, kDefaultMoney);
  if (money != kDefaultMoney + kReward * k) {
    return "level index " + std::to_string(k) + " with money " + std::to_string(money) +
           " (a mix of two wins?)";
  }
  if (k == 0) {
    if (s.values.size() > 0) return "values stored before any win";
  } else if (ValueOr(s, kPowerKey, -1) != 3) {
    return "power " + std::to_string(ValueOr(s, kPowerKey, -1)) + " after " + std::to_string(k) +
           " wins";
  }
  for (const char* look : {"PlayerDataSelectedBodyIndex", "PlayerDataSelectedHairIndex"}) {
    if (ValueOr(s, look, 0) != 0) return std::string(look) + " changed without a shop";
  }
  return "";
}

int KillCount() {
  const char* text = std::getenv("DICETRAIL_CRASH_KILLS");
  if (!text) return 200;
  const int kills = std::atoi(text);
  return kills > 0 ? kills : 200;
}

class SaveCrashTest : public ::testing::Test {
 protected:
  SaveCrashTest() {
    dir_ = fs::temp_directory_path() / ("dicetrail-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    save_ = dir_ / "save.db";
  }
  ~SaveCrashTest() override { fs::remove_all(dir_); }

  test::ChildProcess StartGame(unsigned seed) {
    return test::ChildProcess::Start(
        DICETRAIL_BINARY, {"--headless", "--no-analytics", "--levels",
                           std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/win_loop", "--save",
                           save_.string(), "--autoplay", "100000", "--seed", std::to_string(seed)});
  }

  // How long a start takes to commit its first win on this machine and build (a sanitizer
  // build is many times slower), so the kill moments reach into the winning.
  milliseconds TimeToFirstWin() {
    const Clock::time_point start = Clock::now();
    test::ChildProcess game = StartGame(1);
    while (Clock::now() - start < std::chrono::seconds(60)) {
      long long k = 0;
      if (CheckOneWinState(ReadSave(save_), k).empty() && k >= 1) break;
      std::this_thread::sleep_for(milliseconds(1));
    }
    const auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    (void)game.KillAndWait();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    return elapsed;
  }

  fs::path dir_;
  fs::path save_;
};

TEST_F(SaveCrashTest, AKilledGameNeverLosesOrMixesAWin) {
  const int kills = KillCount();
  const milliseconds firstWin = TimeToFirstWin();
  // A few ms to ~60 ms after the start; longer where a start alone takes that long. Should the
  // machine get busier after the measurement, so that many starts in a row win nothing, the
  // window widens.
  long long latest = std::max<long long>(60, firstWin.count() * 3 / 2);
  constexpr int kRunsWithoutAWin = 15;
  int runsWithoutAWin = 0;
  std::mt19937 random(20240611u);
  long long before = 0;
  for (int kill = 0; kill < kills; ++kill) {
    if (runsWithoutAWin >= kRunsWithoutAWin) {
      latest = std::min<long long>(latest * 3 / 2, 10000);
      runsWithoutAWin = 0;
    }
    const long long delay =
        2 + static_cast<long long>(random() % static_cast<unsigned>(latest - 1));
    SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay) + " ms");
    test::ChildProcess game = StartGame(random());
    // Sleeping picks the kill moment; nothing is asserted about time.
    std::this_thread::sleep_for(milliseconds(delay));
    const int status = game.KillAndWait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game ended on its own, exit status " << status;

    long long k = -1;
    const std::string problem = CheckOneWinState(ReadSave(save_), k);
    ASSERT_EQ(problem, "");
    ASSERT_GE(k, before) << "a completed win was lost";
    runsWithoutAWin = k > before ? 0 : runsWithoutAWin + 1;
    before = k;

    // Now and then the store itself opens the file, as the next start would; the other kills
    // leave the WAL to the next game start.
    if (kill % 10 == 9) {
      auto store = Store::Open(save_.string());
      EXPECT_EQ(store->LastProblem(), "");
      EXPECT_FALSE(store->InMemory());
      EXPECT_EQ(store->GetInt(kLevelKey, 0), k);
      EXPECT_EQ(store->GetInt(kMoneyKey, kDefaultMoney), kDefaultMoney + kReward * k);
    }
  }
  EXPECT_GT(before, 0) << "no win completed in " << kills << " runs";
  for (auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos)
        << "the store found a damaged file: " << entry.path();
  }
  RecordProperty("kills", kills);
  RecordProperty("wins", static_cast<int>(before));
  RecordProperty("latestKillMs", static_cast<int>(latest));
}

TEST_F(SaveCrashTest, AKillOnTheWinScreenKeepsTheWholeWin) {
  // A player who closes the game while the win screen shows: the win, its reward and the next
  // level are already in the save.
  const fs::path script = dir_ / "to-the-win-screen.txt";
  std::ofstream(script) << "until MenuView\n"
                           "tap 360 640\n"
                           "until InGameView._throwDicesButton\n"
                           "click InGameView._throwDicesButton\n"
                           "until DicePicker\n"
                           "type DicePicker._cheatInputField 5\n"
                           "click DicePicker._dieceCheat\n"
                           "until WinView._next\n"
                           "print WinView._levelIndex\n"
                           "wait 3600\n";
  const fs::path output = dir_ / "output.txt";
  test::ChildProcess game = test::ChildProcess::Start(
      DICETRAIL_BINARY,
      {"--headless", "--no-analytics", "--levels",
       std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/win_loop", "--save", save_.string(),
       "--seed", "5", "--input", script.string()},
      output.string());
  // Polling only waits for the screen to show; nothing is asserted about time.
  const std::string shown = "> WinView._levelIndex: active \"Level 1\"";
  std::string text;
  const Clock::time_point start = Clock::now();
  while (text.find(shown) == std::string::npos &&
         Clock::now() - start < std::chrono::seconds(120)) {
    std::this_thread::sleep_for(milliseconds(5));
    std::ifstream in(output);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_NE(text.find(shown), std::string::npos) << text;
  const int status = game.KillAndWait();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << text;

  long long k = -1;
  ASSERT_EQ(CheckOneWinState(ReadSave(save_), k), "");
  EXPECT_EQ(k, 1) << "the win on the screen is not in the save";
  auto store = Store::Open(save_.string());
  EXPECT_EQ(store->GetInt(kMoneyKey, 0), kDefaultMoney + kReward);
}

}  // namespace
}  // namespace dt
