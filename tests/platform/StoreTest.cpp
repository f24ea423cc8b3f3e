// Tests of the save store: values, groups, crash safety and recovery from damaged files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Store.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode through raw stream iterators, so null bytes and line ends survive and two
// results can be compared byte for byte. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the next call can open the file with its full content.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Lines of the capture that start with "Save file".
std::vector<std::string> SaveLines(const LogCapture& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log.Lines()) {
    // With a position of 0, rfind can match at the start of the line and nowhere else, so a line
    // that has these words further on is not counted.
    if (line.rfind("Save file", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// Runs body in a child process that dies without any cleanup, as a crash would.
void RunAndCrash(const std::function<void()>& body) {
  // Nothing the child changes in memory reaches the parent, so what body did can be judged
  // afterwards only by the files it left. The function returns void because the ASSERT macros need
  // that.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    Log::SetStdout(false);
    body();
    // _exit skips exit handlers and the destructors of static objects. Locals of body are still
    // destroyed when body returns, so a body that wants its store to die open has to release() it
    // first.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Status 0 shows that body ran to its end. A child killed by a signal fails here, so a real
  // crash inside body cannot pass for the staged one.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Runs body in a child process and gives the exit code it returns (the body's result).
int RunInChild(const std::function<int()>& body) {
  // Only the low eight bits of the result come back, so body should return 0 to 255: a result of
  // 256 would arrive as 0. A failed fork or wait, or a child killed by a signal, gives -1.
  pid_t child = fork();
  if (child == 0) {
    Log::SetStdout(false);
    _exit(body());
  }
  int status = 0;
  // The test of child comes first because waitpid with -1 would wait for any child of this
  // process.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Files may grow no further than bytes in this process from now on, as on a full disk; a write
// past the limit fails instead of raising SIGXFSZ.
void LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  // Both the soft and the hard limit are lowered, and an unprivileged process cannot raise the
  // hard one again. Call this in a child process, or the tests that follow could not write their
  // files.
  rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs one or more statements through plain SQLite, without the store, to prepare files the store
// would not write itself. The database is closed on return, so the file can then be read or
// changed as bytes.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // EXPECT rather than ASSERT lets the function go on after an error, so the message is freed and
  // the database closed.
  EXPECT_EQ(code, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Gives each test an empty folder of its own and a save path inside it. The process id and the
// test name in the folder's name keep test processes that run side by side apart.
class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("dicetrail-store-" + std::to_string(getpid()) + "-" + info->name());
    // Process ids are reused, so a folder left behind by an earlier run may have the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    save_ = (dir_ / "save.db").string();
  }
  void TearDown() override {
    std::error_code ignored;
    // Some tests take write permission from the folder, and its entries cannot be deleted until
    // that is given back. The error_code overloads keep a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  // Files in the folder that were put aside as damaged copies of save.db (main files only).
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      // The side files of a database moved aside share its prefix. Leaving them out makes one
      // damaged save count as one name.
      if (name.rfind("save.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        names.push_back(entry.path().string());
      }
    }
    // A directory is listed in no particular order. Sorted, a plain name comes before the same
    // name with "-2" or "-3" added, which lets tests address the copies by index.
    std::sort(names.begin(), names.end());
    return names;
  }

  // A real save with enough keys to span several pages.
  void WriteRealSave(int keys) {
    // The group makes all the keys one commit. It is declared after the store, so it is destroyed
    // first and commits while the store is still open. Key i holds the value i, which is why later
    // tests expect 2 under "level.2.stars".
    auto store = Store::Open(save_);
    StoreGroup group(*store);
    for (int i = 0; i < keys; ++i) store->SetInt("level." + std::to_string(i) + ".stars", i);
  }

  fs::path dir_;
  std::string save_;
};

TEST_F(StoreTest, AbsentKeysGiveTheDefault) {
  LogCapture log;
  auto store = Store::Open(":memory:");
  // The ends of the int range are among the fallbacks, so an implementation that used one of them
  // as its mark for "absent" would be noticed.
  for (int fallback : {0, -1, 42, INT_MIN, INT_MAX}) {
    EXPECT_EQ(store->GetInt("missing", fallback), fallback);
  }
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_TRUE(store->LastProblem().empty());
  EXPECT_TRUE(SaveLines(log).empty());
}

TEST_F(StoreTest, ValuesRoundTripUnderAnyKey) {
  auto store = Store::Open(":memory:");
  const std::pair<std::string, int> entries[] = {
      {"coins", 250},
      {"", -7},
      {"it's; DROP TABLE kv; --", INT_MIN},
      {"\xc3\xa9tage \xe2\x98\x85", INT_MAX},
      {std::string("a\0b", 3), 3},
      {"a", 1},
  };
  // All entries are written before any is read, so that keys which collide show up. If "a\0b" were
  // cut at its null byte it would become "a", and the 1 written last would replace its 3.
  for (const auto& [key, value] : entries) store->SetInt(key, value);
  for (const auto& [key, value] : entries) {
    EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt(key, 12345), value) << key;
  }
  // A stored 0 has to differ from an absent key: with a fallback of 99, a store that confused the
  // two would return 99.
  store->SetInt("coins", 0);
  EXPECT_EQ(store->GetInt("coins", 99), 0);
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_EQ(store->GetInt("a", -1), -1);
}

TEST_F(StoreTest, SurvivesCloseAndReopen) {
  {
    auto store = Store::Open(save_);
    EXPECT_FALSE(store->InMemory());
    store->SetInt("coins", 31);
    store->SetInt("best", -2);
  }
  {
    auto store = Store::Open(save_);
    EXPECT_EQ(store->GetInt("coins", 0), 31);
    EXPECT_EQ(store->GetInt("best", 0), -2);
    store->DeleteAll();
  }
  // The capture begins after the two earlier sessions, so it covers this open alone: a save that
  // DeleteAll emptied must open without a report.
  LogCapture log;
  auto store = Store::Open(save_);
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_TRUE(SaveLines(log).empty());
}

TEST_F(StoreTest, GroupLandsOnlyWhenTheOutermostCommits) {
  // The second store on the same file is the witness. The writer can read its own uncommitted
  // values, so only another connection can show when they land.
  auto writer = Store::Open(save_);
  auto reader = Store::Open(save_);
  writer->BeginGroup();
  writer->SetInt("coins", 10);
  writer->BeginGroup();
  writer->SetInt("gems", 2);
  writer->CommitGroup();  // inner: nothing lands yet
  writer->SetInt("stars", 3);
  // The depth went 1, 2 and back to 1, so the outer group is still open and "gems" must stay
  // hidden from the reader although its own group was committed.
  EXPECT_EQ(writer->GroupDepth(), 1);
  EXPECT_EQ(writer->GetInt("gems", 0), 2);  // the writer sees its own group
  EXPECT_FALSE(reader->HasKey("coins"));
  EXPECT_FALSE(reader->HasKey("gems"));
  writer->CommitGroup();
  EXPECT_EQ(reader->GetInt("coins", 0), 10);
  EXPECT_EQ(reader->GetInt("gems", 0), 2);
  EXPECT_EQ(reader->GetInt("stars", 0), 3);
}

TEST_F(StoreTest, ScopedGroupCommitsNormallyAndCancelsOnException) {
  auto store = Store::Open(save_);
  {
    StoreGroup group(*store);
    store->SetInt("coins", 5);
  }
  EXPECT_EQ(store->GroupDepth(), 0);
  // Unwinding destroys the group before the exception leaves the block, and that drops both
  // writes: "coins" goes from 6 back to the committed 5, and "gems" never comes to exist.
  EXPECT_THROW(
      {
        StoreGroup group(*store);
        store->SetInt("coins", 6);
        store->SetInt("gems", 1);
        throw std::runtime_error("shop failed halfway");
      },
      std::runtime_error);
  EXPECT_EQ(store->GroupDepth(), 0);
  EXPECT_EQ(store->GetInt("coins", 0), 5);
  EXPECT_FALSE(store->HasKey("gems"));
}

TEST_F(StoreTest, CrashKeepsCommittedGroupsAndDropsOpenOnes) {
  RunAndCrash([&] {
    auto store = Store::Open(save_);
    store->SetInt("before", 1);
    store->BeginGroup();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->CommitGroup();
    store->BeginGroup();
    store->SetInt("c", 3);
    store->SetInt("a", 100);
    // Giving up ownership means the destructor never runs, so the store gets no chance to close
    // the file or end the group in good order.
    store.release();  // crash in the middle of the second group
  });
  LogCapture log;
  auto store = Store::Open(save_);
  EXPECT_TRUE(SaveLines(log).empty());
  EXPECT_EQ(store->GetInt("before", 0), 1);
  // The committed group stored 1 and the open one 100. Reading 1 shows that an overwrite is undone
  // too, not just a newly added key.
  EXPECT_EQ(store->GetInt("a", 0), 1);
  EXPECT_EQ(store->GetInt("b", 0), 2);
  EXPECT_FALSE(store->HasKey("c"));
}

// One way to spoil a save. The function is called with the save path in an empty folder and has to
// leave a file there, since the test reads its bytes before opening it.
struct DamageCase {
  const char* name;
  std::function<void(const std::string&)> damage;
};

TEST_F(StoreTest, DamagedFilesAreKeptAsideAndDefaultsComeBack) {
  const DamageCase cases[] = {
      {"garbage bytes",
       [](const std::string& path) {
         std::string bytes;
         // A fixed formula gives the same bytes on each run, from 0 to 250: i = 0 gives 0 and i =
         // 1 gives 7919 % 251 = 138. The file thus does not begin with SQLite's signature text.
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
         WriteBytes(path, bytes);
       }},
      {"plain text", [](const std::string& path) { WriteBytes(path, "coins=5\n"); }},
      {"truncated to half",
       [this](const std::string& path) {
         WriteRealSave(2000);
         fs::resize_file(path, fs::file_size(path) / 2);
       }},
      {"truncated inside the header",
       [this](const std::string& path) {
         WriteRealSave(10);
         // The header of an SQLite file is 100 bytes long, so 60 bytes keep its signature but lose
         // the rest.
         fs::resize_file(path, 60);
       }},
      {"a page in the middle overwritten",
       [this](const std::string& path) {
         WriteRealSave(2000);
         std::string bytes = ReadBytes(path);
         ASSERT_GT(bytes.size(), 6U * 4096U);
         // The range covers bytes 12296 to 13287, inside the fourth 4096-byte page. The file's
         // header and size stay right, so the damage shows only when that page is looked into.
         for (std::size_t i = 3 * 4096 + 8; i < 3 * 4096 + 1000; ++i) bytes[i] = '\xA5';
         WriteBytes(path, bytes);
       }},
      {"the key index points at the wrong rows",
       [](const std::string& path) {
         // Two files with the same keys stored in opposite order: the second file's index page
         // put into the first makes every lookup find another key's row, yet every page on its
         // own is well formed.
         const std::string other = path + ".other";
         for (const std::string& file : {path, other}) {
           const bool reversed = file == other;
           RunSql(file, reversed ? "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                                   "INSERT INTO kv VALUES('c', 9), ('b', 120), ('a', 4);"
                                 : "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                                   "INSERT INTO kv VALUES('a', 4), ('b', 120), ('c', 9);");
         }
         std::string bytes = ReadBytes(path);
         const std::string otherBytes = ReadBytes(other);
         ASSERT_EQ(bytes.size(), otherBytes.size());
         ASSERT_GE(bytes.size(), 3U * 4096U);
         // In the first file "a" is row 1 and "c" row 3; in the other it is the reverse. With the
         // other's index, a lookup of "a" goes to row 3, which holds "c", and would give 9 instead
         // of 4.
         bytes.replace(2 * 4096, 4096, otherBytes.substr(2 * 4096, 4096));  // page 3: the index
         WriteBytes(path, bytes);
         fs::remove(other);
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         sqlite3_stmt* check = nullptr;
         // quick_check does not compare an index with its table. The "ok" expected here proves
         // that this case needs a deeper check to be found, and so keeps the case meaningful.
         ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr), SQLITE_OK);
         ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
         EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok")
             << "a quick check alone should not see this damage";
         sqlite3_finalize(check);
         sqlite3_close(db);
       }},
      {"a WAL of another save beside it",
       [this](const std::string& path) {
         // Both saves hold the same keys, stored in opposite order; the other save's WAL holds
         // only its table page, which puts its rows under this save's index.
         const std::string other = (dir_ / "other.db").string();
         for (const std::string& file : {path, other}) {
           auto store = Store::Open(file);
           const bool reversed = file == other;
           for (const char* key : {"a", "b", "c"}) store->SetInt(reversed ? key : key, 1);
           if (reversed) {
             store->DeleteAll();
             for (const char* key : {"c", "b", "a"}) store->SetInt(key, 1);
           }
         }
         // These writes give new values to keys that are already there, so no key is added. The
         // process has to die with the store open, because SQLite folds the WAL into the main file
         // and removes it when the last connection closes.
         RunAndCrash([&] {
           auto store = Store::Open(other);
           store->SetInt("a", 4);
           store->SetInt("b", 120);
           store->SetInt("c", 9);
           store.release();  // the changes live only in other.db-wal
         });
         fs::copy_file(other + "-wal", path + "-wal");
         for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(other + suffix);
       }},
      {"foreign table of another shape",
       [](const std::string& path) {
         // This is a valid SQLite file whose one table has the right name but other columns. It
         // counts as damaged, whereas a database with further tables is treated as another
         // program's and left in place.
         RunSql(path, "CREATE TABLE kv(name TEXT, amount REAL); INSERT INTO kv VALUES('x', 1);");
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.damage(save_);
    // Read before the open, which moves the file away and starts a new one under the same name.
    const std::string damagedBytes = ReadBytes(save_);

    // The capture starts after the damage is done, because some cases open stores of their own and
    // their lines must not be counted.
    LogCapture log;
    auto store = Store::Open(save_);
    std::vector<std::string> lines = SaveLines(log);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], store->LastProblem());
    EXPECT_EQ(lines[0].rfind("Save file " + save_ + " is damaged (", 0), 0U) << lines[0];

    std::vector<std::string> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1U);
    // The space after the name makes the match exact: a longer name, such as one ending in "-2",
    // would not fit.
    EXPECT_NE(lines[0].find("kept as " + aside[0] + " "), std::string::npos) << lines[0];
    EXPECT_TRUE(ReadBytes(aside[0]) == damagedBytes);

    EXPECT_FALSE(store->InMemory());
    // The cases built with WriteRealSave had stored 1 under this key, so its absence shows that
    // the new save starts empty.
    EXPECT_FALSE(store->HasKey("level.1.stars"));
    EXPECT_EQ(store->GetInt("level.1.stars", -1), -1);
    store->SetInt("coins", 8);
    // Closing first means the 8 read below has to come from the new file on disk, not from this
    // session.
    store.reset();
    LogCapture reopenLog;
    EXPECT_EQ(Store::Open(save_)->GetInt("coins", 0), 8);
    EXPECT_TRUE(SaveLines(reopenLog).empty());
  }
}

TEST_F(StoreTest, AsideNamesNeverOverwriteEachOther) {
  // The same time is given to each open, so names made from the time alone would clash and the
  // numbered endings must keep them apart.
  const std::time_t now = 1700000000;
  WriteBytes(save_, "first damaged file, long enough to not be empty");
  auto first = Store::Open(save_, now);
  first.reset();
  // The previous open left a healthy new save here, and this overwrites it with the next damaged
  // file. That store has to be closed first.
  WriteBytes(save_, "second damaged file");
  auto second = Store::Open(save_, now);
  second.reset();
  WriteBytes(save_, "third damaged file");
  auto third = Store::Open(save_, now);

  std::vector<std::string> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 3U);
  EXPECT_EQ(aside[1], aside[0] + "-2");
  EXPECT_EQ(aside[2], aside[0] + "-3");
  EXPECT_EQ(ReadBytes(aside[0]), "first damaged file, long enough to not be empty");
  EXPECT_EQ(ReadBytes(aside[1]), "second damaged file");
  EXPECT_NE(third->LastProblem().find("kept as " + aside[2] + " "), std::string::npos);
}

TEST_F(StoreTest, TheWalOfADamagedFileGoesAsideWithIt) {
  WriteRealSave(2000);
  RunAndCrash([&] {
    auto store = Store::Open(save_);
    store->SetInt("level.1500.stars", 9);
    store.release();  // the change lives only in save.db-wal now
  });
  ASSERT_TRUE(fs::exists(save_ + "-wal"));
  const std::string wal = ReadBytes(save_ + "-wal");
  const std::string garbage(fs::file_size(save_), 'x');
  // Only the main file is spoiled and the WAL stays whole. Left in place, it would lie beside the
  // new save, and the 9 it holds could turn up there.
  WriteBytes(save_, garbage);

  auto store = Store::Open(save_);
  EXPECT_NE(store->LastProblem().find(" is damaged ("), std::string::npos) << store->LastProblem();
  EXPECT_FALSE(store->HasKey("level.1500.stars"));
  std::vector<std::string> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1U);
  EXPECT_TRUE(ReadBytes(aside[0]) == garbage);
  EXPECT_TRUE(ReadBytes(aside[0] + "-wal") == wal);
}

TEST_F(StoreTest, UnwritableFolderFallsBackToMemory) {
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // returns the save path to open
  };
  const Case cases[] = {
      {"folder is a file",
       [&] {
         WriteBytes(dir_ / "notes", "a file, not a folder");
         return (dir_ / "notes" / "save.db").string();
       }},
      {"folder is missing", [&] { return (dir_ / "missing" / "save.db").string(); }},
      {"read-only folder",
       [&] {
         fs::create_directories(dir_ / "locked");
         // Read and execute without write lets names in the folder be looked up but no file be
         // created.
         fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return (dir_ / "locked" / "save.db").string();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "read-only folder" && geteuid() == 0) {
      continue;  // permissions do not stop root
    }
    const std::string path = c.prepare();
    LogCapture log;
    auto store = Store::Open(path);
    std::vector<std::string> lines = SaveLines(log);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], store->LastProblem());
    EXPECT_EQ(lines[0].rfind("Save file " + path + " cannot be opened for writing (", 0), 0U)
        << lines[0];
    EXPECT_TRUE(store->InMemory());
    EXPECT_FALSE(fs::exists(path));
    store->SetInt("coins", 4);
    EXPECT_EQ(store->GetInt("coins", 0), 4);
  }
}

TEST_F(StoreTest, ReadOnlyFolderLeavesAnExistingSaveAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  WriteRealSave(3);
  const std::string before = ReadBytes(save_);
  // The save itself stays writable. What the folder now refuses is new files, which SQLite needs
  // beside a database for its journal.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  auto store = Store::Open(save_);
  EXPECT_TRUE(store->InMemory());
  EXPECT_NE(store->LastProblem().find("cannot be opened for writing"), std::string::npos);
  EXPECT_NE(store->LastProblem().find("progress will not be saved"), std::string::npos);
  EXPECT_EQ(store->GetInt("level.2.stars", -1), 2) << "the readable progress is loaded";
  store.reset();
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(save_), before);
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(StoreTest, UnreadableSaveIsLeftAloneAndRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  WriteRealSave(3);
  const std::string before = ReadBytes(save_);
  // The folder stays writable, so moving the save aside would succeed. Finding no aside file
  // therefore shows a decision by the store, not a failed rename.
  fs::permissions(save_, fs::perms::none);
  auto store = Store::Open(save_);
  EXPECT_EQ(store->LastProblem().rfind("Save file " + save_ + " cannot be read (", 0), 0U)
      << store->LastProblem();
  EXPECT_TRUE(store->Refused());
  EXPECT_TRUE(AsideFiles().empty()) << "a file that cannot be opened is no damaged file";
  store.reset();
  // Permission has to come back before the comparison, since ReadBytes gives an empty string for a
  // file it cannot open.
  fs::permissions(save_, fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(save_), before);
}

TEST_F(StoreTest, ForeignValuesOutsideIntRangeCountAsAbsent) {
  // The value column has no type, so SQLite keeps each value as it was given. Cut to 32 bits,
  // 4294967296 would turn into 0 and -2147483649 into 2147483647, both plausible numbers, so the
  // range must be checked before narrowing.
  RunSql(save_,
         "CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
         "INSERT INTO kv VALUES('ok', 5), ('big', 4294967296), ('low', -2147483649),"
         "('text', 'seven'), ('real', 3.5), ('null', NULL), ('edge', 2147483647);");
  LogCapture log;
  auto store = Store::Open(save_);
  EXPECT_TRUE(SaveLines(log).empty());
  EXPECT_EQ(store->GetInt("ok", 0), 5);
  EXPECT_EQ(store->GetInt("edge", 0), INT_MAX);
  for (const char* key : {"big", "low", "text", "real", "null"}) {
    EXPECT_EQ(store->GetInt(key, -1), -1) << key;
    EXPECT_FALSE(store->HasKey(key)) << key;
  }
  // Each odd value is reported once, naming the key, however often it is read.
  const std::vector<std::string> reset = SaveLines(log);
  // Each of the five odd keys was looked up twice, by GetInt and by HasKey, yet ten lookups leave
  // five lines, in the order of the first reads.
  ASSERT_EQ(reset.size(), 5U);
  const char* expected[] = {
      "\"big\" (4294967296 is out of range)", "\"low\" (-2147483649 is out of range)",
      "\"text\" ('seven' is no whole number)", "\"real\" ('3.5' is no whole number)",
      "\"null\" ('NULL' is no whole number)"};
  for (std::size_t i = 0; i < reset.size(); ++i) {
    EXPECT_EQ(reset[i].rfind("Save file " + save_ + ": the stored value of ", 0), 0U) << reset[i];
    EXPECT_NE(reset[i].find(expected[i]), std::string::npos) << reset[i];
    EXPECT_NE(reset[i].find("the game takes its default instead"), std::string::npos) << reset[i];
  }
  store->SetInt("big", 9);  // a save overwrites the odd value with a good one
  EXPECT_EQ(store->GetInt("big", 0), 9);
}

TEST_F(StoreTest, AnotherProgramsDatabaseIsLeftAsItIs) {
  const char* databases[] = {
      "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES(1, 'x');",
      // Even a kv table of our shape does not make it ours when other tables sit beside it.
      "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "INSERT INTO kv VALUES('PlayerDataTotalMoney', 50); CREATE TABLE users(name TEXT);",
  };
  for (const char* sql : databases) {
    SCOPED_TRACE(sql);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    RunSql(save_, sql);
    const std::string before = ReadBytes(save_);
    LogCapture log;
    auto store = Store::Open(save_);
    std::vector<std::string> lines = SaveLines(log);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].rfind("Save file " + save_ + " belongs to another program (", 0), 0U)
        << lines[0];
    EXPECT_TRUE(store->InMemory());
    // The second database does hold this key, with 50, so a store that took over foreign values
    // would fail here.
    EXPECT_FALSE(store->HasKey("PlayerDataTotalMoney"));
    store->SetInt("coins", 4);
    EXPECT_EQ(store->GetInt("coins", 0), 4);
    store.reset();
    EXPECT_TRUE(ReadBytes(save_) == before) << "the other program's file was changed";
    EXPECT_FALSE(fs::exists(save_ + "-wal"));
    EXPECT_TRUE(AsideFiles().empty());
  }
}

TEST_F(StoreTest, ASaveThatCannotGrowIsLoadedAndPlaysInMemory) {
  WriteRealSave(3);
  // As on a full disk: the save reads, but no file may grow by a byte.
  const int code = RunInChild([&] {
    // The limit is set before the store opens, so even the first write of the session fails.
    LimitFileSize(0);
    LogCapture log;
    auto store = Store::Open(save_);
    std::vector<std::string> lines = SaveLines(log);
    if (lines.size() != 1 || lines[0].find("progress will not be saved") == std::string::npos) {
      std::fprintf(stderr, "%s\n", store->LastProblem().c_str());
      // Each exit code names the step that failed: 1 for the report, 2 for loading into memory, 3
      // for a value lost within the session.
      return 1;
    }
    if (!store->InMemory() || store->GetInt("level.2.stars", -1) != 2) return 2;
    store->SetInt("level.2.stars", 5);
    return store->GetInt("level.2.stars", -1) == 5 ? 0 : 3;
  });
  EXPECT_EQ(code, 0);
  // This process has no size limit, so it opens the save normally. The child set 5, and finding 2
  // shows that this lived in its memory alone.
  EXPECT_EQ(Store::Open(save_)->GetInt("level.2.stars", -1), 2) << "nothing was written";
}

TEST_F(StoreTest, AWriteThatFailsLaterKeepsTheSessionsValuesInMemory) {
  struct Case {
    const char* name;
    std::function<void()> block;  // makes the next write to the file fail
  };
  sqlite3* holder = nullptr;
  const Case cases[] = {
      {"the disk fills up", [] { LimitFileSize(0); }},
      {"another program holds a write lock",
       [&] {
         ASSERT_EQ(sqlite3_open(save_.c_str(), &holder), SQLITE_OK);
         // The transaction is left open on purpose: its write lock lasts until it ends or the
         // connection closes. The handle lives outside the function so the lock outlasts this
         // call.
         ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const int code = RunInChild([&] {
      auto store = Store::Open(save_);
      store->SetInt("level", 1);
      // Blocking comes after the first write, so the store has a working file and must change over
      // to memory in the middle of a session.
      c.block();
      LogCapture log;
      {
        StoreGroup win(*store);
        store->SetInt("level", 2);
        store->SetInt("money", 8);
      }
      // A write outside any group, after the failed one, must be kept as well and must not add a
      // second report.
      store->SetInt("hair", 1);
      std::vector<std::string> lines = SaveLines(log);
      if (lines.size() != 1 || lines[0].find("progress will not be saved") == std::string::npos)
        return 1;
      if (!store->InMemory()) return 2;
      // The file got 1 for "level" before the block, so reading 2 proves that the failed group's
      // values were carried over rather than reloaded from disk.
      const bool kept = store->GetInt("level", 0) == 2 && store->GetInt("money", 0) == 8 &&
                        store->GetInt("hair", 0) == 1;
      return kept ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
  }
  sqlite3_close(holder);
}

TEST_F(StoreTest, CurrentIsClearedWhenItsStoreCloses) {
  auto store = Store::Open(":memory:");
  Store::SetCurrent(store.get());
  EXPECT_EQ(Store::Current(), store.get());
  auto other = Store::Open(":memory:");
  // Closing a store that is not the current one must leave the current pointer alone.
  other.reset();
  EXPECT_EQ(Store::Current(), store.get());
  store.reset();
  // SetCurrent got a raw pointer while the unique_ptr kept ownership, so without this clearing
  // Current() would point to a destroyed store.
  EXPECT_EQ(Store::Current(), nullptr);
}

}  // namespace
}  // namespace dt
