#pragma once
// The persistent store of 32-bit integers by string key (the save file), kept in SQLite.

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace dt {

class Store {
 public:
  // Opens, creating if needed, the SQLite file at path (":memory:" keeps everything in memory).
  // Never fails: a damaged or unreadable file is renamed aside (to path.damaged-STAMP, with -2, -3
  // ... when that name is taken) and a fresh file replaces it; when the folder cannot be written
  // the store runs in memory. Either case logs one line starting "Save file" that LastProblem()
  // also returns. now stamps the aside name (local time).
  [[nodiscard]] static std::unique_ptr<Store> Open(const std::string& path);
  [[nodiscard]] static std::unique_ptr<Store> Open(const std::string& path, std::time_t now);

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A stored value that is not a whole number in int range (only a foreign or hand-edited file
  // holds one) counts as absent: GetInt gives the default and HasKey says false. Clamping would
  // invent a value nobody saved.
  [[nodiscard]] int GetInt(std::string_view key, int defaultValue) const;
  [[nodiscard]] bool HasKey(std::string_view key) const;
  // Written straight through to the file (or into the open group).
  void SetInt(std::string_view key, int value);
  void DeleteAll();

  // Groups writes into one transaction: all of them land or none do, even across a crash. Groups
  // nest; only the outermost CommitGroup commits. If any write in the group failed, or the group
  // was cancelled, the outermost end rolls everything back instead.
  void BeginGroup();
  void CommitGroup();
  void CancelGroup();
  [[nodiscard]] int GroupDepth() const { return groupDepth_; }

  // The message of the last problem with the file (empty when there was none).
  [[nodiscard]] const std::string& LastProblem() const { return lastProblem_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] bool InMemory() const { return inMemory_; }

  // The store the game reads through; set by the front end or a test fixture, null until then.
  // Destroying the current store clears it.
  [[nodiscard]] static Store* Current();
  static void SetCurrent(Store* store);

 private:
  Store() = default;
  [[nodiscard]] bool Connect(const std::string& file, std::string& error, bool& damaged);
  void Disconnect();
  [[nodiscard]] bool PrepareStatements(std::string& error, bool& schemaMismatch);
  void ConnectInMemory();
  [[nodiscard]] bool Read(std::string_view key, int& value) const;
  void ReportProblem(std::string message) const;
  void ReportFailure(std::string_view what) const;
  [[nodiscard]] bool Execute(sqlite3_stmt* statement);
  void EndGroup(bool commit);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::string path_;
  mutable std::string lastProblem_;
  bool inMemory_ = false;
  // Runtime read/write failures are logged once per store so a full disk does not flood the log.
  mutable bool failureLogged_ = false;
  int groupDepth_ = 0;
  bool groupFailed_ = false;
};

// Keeps a group open for its scope. Leaving the scope normally commits; leaving it because of an
// exception cancels, so a half-done group never lands.
class StoreGroup {
 public:
  explicit StoreGroup(Store& store);
  ~StoreGroup();
  StoreGroup(const StoreGroup&) = delete;
  StoreGroup& operator=(const StoreGroup&) = delete;

 private:
  Store& store_;
  int exceptionsAtStart_;
};

}  // namespace dt
