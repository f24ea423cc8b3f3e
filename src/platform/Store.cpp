#include "platform/Store.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/SaveLock.h"
#include "platform/SqliteStatement.h"

namespace dt {
namespace {

constexpr const char* kMemory = ":memory:";
constexpr const char* kSessionInMemory =
    "this session's progress is kept in memory only and the game starts from the defaults.";

bool BindKey(sqlite3_stmt* statement, std::string_view key) {
  return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) ==
         SQLITE_OK;
}

// Codes that mean the bytes on disk are not a usable save, as opposed to the disk or the folder
// refusing access (those leave the file where it is).
bool IsDamage(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Stamp(std::time_t now) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

enum class RenameResult { kDone, kTargetExists, kFailed };

// Moves from to to, never replacing an existing to.
RenameResult RenameNoReplace(const std::string& from, const std::string& to, std::string& error) {
#ifdef __linux__
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return RenameResult::kDone;
  }
  if (errno == EEXIST) return RenameResult::kTargetExists;
  if (errno != EINVAL && errno != ENOSYS) {
    error = std::strerror(errno);
    return RenameResult::kFailed;
  }
  // The file system cannot rename without replacing; check first instead.
#endif
  std::error_code code;
  if (std::filesystem::exists(to, code)) return RenameResult::kTargetExists;
  std::filesystem::rename(from, to, code);
  if (!code) return RenameResult::kDone;
  error = code.message();
  return RenameResult::kFailed;
}

// Renames a damaged save and its journal files aside; returns the new name, or empty with error.
std::string MoveAside(const std::string& path, std::time_t now, std::string& error) {
  const std::string base = path + ".damaged-" + Stamp(now);
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    RenameResult result = RenameNoReplace(path, aside, error);
    if (result == RenameResult::kTargetExists) continue;
    if (result == RenameResult::kFailed) return {};
    // The WAL and journal belong to the damaged copy (together they may still be recoverable);
    // they must not be mixed with the fresh file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      std::error_code code;
      std::string sibling = path + suffix;
      if (!std::filesystem::exists(sibling, code)) continue;
      std::string ignored;
      if (RenameNoReplace(sibling, aside + suffix, ignored) != RenameResult::kDone) {
        std::filesystem::remove(sibling, code);
      }
    }
    return aside;
  }
  error = "every aside name is taken";
  return {};
}

using Rows = std::vector<std::pair<std::string, int>>;

// Runs sql on db and gives its result code (SQLITE_OK when done) and every row's first column.
std::pair<int, std::vector<std::string>> Query(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  std::vector<std::string> rows;
  while (result == SQLITE_OK || result == SQLITE_ROW) {
    result = sqlite3_step(statement);
    if (result == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  sqlite3_finalize(statement);
  return {result == SQLITE_DONE ? SQLITE_OK : result, std::move(rows)};
}

// Every stored value that is a whole number in int range.
bool ReadRows(sqlite3* db, Rows& rows, int& code) {
  sqlite3_stmt* statement = nullptr;
  code = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &statement, nullptr);
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(statement);
    if (code != SQLITE_ROW || sqlite3_column_type(statement, 1) != SQLITE_INTEGER) continue;
    sqlite3_int64 value = sqlite3_column_int64(statement, 1);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
      continue;
    const char* key = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    rows.emplace_back(std::string(key ? key : "", sqlite3_column_bytes(statement, 0)),
                      static_cast<int>(value));
  }
  sqlite3_finalize(statement);
  if (code == SQLITE_DONE) code = SQLITE_OK;
  return code == SQLITE_OK;
}

// What a look at an existing save file, before anything is written to it, finds.
struct Inspection {
  enum class Verdict { kSound, kDamaged, kForeign, kUnreadable } verdict = Verdict::kSound;
  std::string error;
  Rows rows;
};

// One look at the file with the given open flags; nothing in it is written.
Inspection InspectWith(const std::string& path, int flags, bool exclusive) {
  Inspection found;
  using Verdict = Inspection::Verdict;
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  auto finish = [&](Verdict verdict, int failure) {
    found.verdict = verdict;
    if (failure != SQLITE_OK) found.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(failure);
    if (verdict == Verdict::kDamaged && IsDamage(failure)) found.error = sqlite3_errstr(failure);
    sqlite3_close_v2(db);
    return found;
  };
  if (code != SQLITE_OK) {
    // The lock opened the file already, so a refusal here is no proof of damage.
    found.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close_v2(db);
    found.verdict = Verdict::kUnreadable;
    return found;
  }
  // Start-up only: a moment's wait for another reader is no frame lost.
  sqlite3_busy_timeout(db, 200);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The check sorts in memory: no temporary file either.
  (void)Query(db, "PRAGMA temp_store=MEMORY");
  if (exclusive) {
    auto [lockCode, unusedMode] = Query(db, "PRAGMA locking_mode=EXCLUSIVE");
    if (lockCode != SQLITE_OK) return finish(Verdict::kUnreadable, lockCode);
  }
  auto [checkCode, verdict] = Query(db, "PRAGMA integrity_check(1)");
  if (checkCode != SQLITE_OK) {
    return finish(IsDamage(checkCode) ? Verdict::kDamaged : Verdict::kUnreadable, checkCode);
  }
  if (verdict.empty() || verdict[0] != "ok") {
    found.error = sqlite3_errstr(SQLITE_CORRUPT);
    return finish(Verdict::kDamaged, SQLITE_OK);
  }
  auto [tablesCode, tables] =
      Query(db,
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\'");
  if (tablesCode != SQLITE_OK) {
    return finish(IsDamage(tablesCode) ? Verdict::kDamaged : Verdict::kUnreadable, tablesCode);
  }
  bool hasKv = false;
  for (const std::string& table : tables) {
    if (table != "kv") {
      found.error = "it holds a table '" + table + "'";
      return finish(Verdict::kForeign, SQLITE_OK);
    }
    hasKv = true;
  }
  int rowsCode = SQLITE_OK;
  if (hasKv && !ReadRows(db, found.rows, rowsCode)) {
    // Our query is fixed, so a plain error means a kv table of some other shape.
    const bool mismatch = (rowsCode & 0xff) == SQLITE_ERROR || IsDamage(rowsCode);
    return finish(mismatch ? Verdict::kDamaged : Verdict::kUnreadable, rowsCode);
  }
  return finish(Verdict::kSound, SQLITE_OK);
}

// Reads the save before anything is written to it: the whole file is checked (tables, indexes,
// and the WAL folded in), and its values are kept for a session that cannot write. When the
// ordinary way fails short of damage (a full disk cannot hold the WAL index file), exclusive
// locking keeps that index in memory; a file this process may not write is read read-only.
Inspection Inspect(const std::string& path) {
  Inspection first = InspectWith(path, SQLITE_OPEN_READWRITE, false);
  if (first.verdict != Inspection::Verdict::kUnreadable) return first;
  for (auto [flags, exclusive] :
       {std::pair(SQLITE_OPEN_READWRITE, true), std::pair(SQLITE_OPEN_READONLY, false)}) {
    Inspection next = InspectWith(path, flags, exclusive);
    if (next.verdict != Inspection::Verdict::kUnreadable) return next;
  }
  return first;
}

}  // namespace

// The SQLite connection and its cached statements.
struct Store::Impl {
  // fresh: the file holds no bytes yet, so making it needs no syncing (see Connect).
  [[nodiscard]] bool Connect(const std::string& file, std::string& error, bool& damaged,
                             bool fresh = false);
  void Disconnect();
  [[nodiscard]] bool PrepareStatements(std::string& error, bool& schemaMismatch);
  void ConnectInMemory(const Rows& rows = {});
  // After a failed write: the session goes on in memory from the committed values plus the open
  // group's writes, and says once that progress will not be saved.
  void FallBackToMemory(std::string_view what);
  [[nodiscard]] bool Read(std::string_view key, int& value);
  // Says once per key that a stored value cannot be used and the default stands in for it.
  void ReportOddValue(std::string_view key, std::string_view what);
  void ReportProblem(std::string message);
  void ReportFailure(std::string_view what);
  [[nodiscard]] bool Execute(sqlite3_stmt* statement);
  void SetInt(std::string_view key, int value);
  void DeleteAll();
  void BeginGroup();
  void CommitGroup();
  void CancelGroup();
  void EndGroup(bool commit);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::string path_;
  std::string lastProblem_;
  bool inMemory_ = false;
  // Runtime read/write failures are logged once per store so a full disk does not flood the log.
  bool failureLogged_ = false;
  int groupDepth_ = 0;
  bool groupFailed_ = false;
  // The writes of the open group, in order (no value: DeleteAll), to replay after a fallback.
  std::vector<std::pair<std::string, std::optional<int>>> groupWrites_;
  bool inUse_ = false;
  // Keys whose odd stored value was reported already.
  std::vector<std::string> oddKeysReported_;
  SaveLock lock_;
};

Store::Store() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<Store> Store::Open(const std::string& path) {
  return Open(path, std::time(nullptr));
}

std::unique_ptr<Store> Store::Open(const std::string& path, std::time_t now) {
  std::unique_ptr<Store> owner(new Store());
  Impl* store = owner->impl_.get();
  store->path_ = path;
  std::string error;
  bool damaged = false;
  if (path == kMemory) {
    if (!store->Connect(path, error, damaged)) {
      store->ReportProblem(Format(
          "Save file in memory cannot be created ({}); nothing is kept this session.", error));
    }
    return owner;
  }
  // Refuses the save, changing nothing: the game must stop.
  auto refuse = [&](std::string message) {
    store->ConnectInMemory();
    owner->refused_ = true;
    store->ReportProblem(std::move(message));
    return std::move(owner);
  };
  auto inUse = [&] {
    store->inUse_ = true;
    return refuse(
        Format("Save file {} is in use by another running game; one save serves one game at a "
               "time, so this one stops.",
               path));
  };
  const SaveLock::Result lock = store->lock_.Acquire(path);
  switch (lock) {
    case SaveLock::Result::kInUse:
      return inUse();
    case SaveLock::Result::kNotAFile:
      return refuse(
          Format("Save file {} is not a file ({}); nothing was changed, and the game "
                 "stops.",
                 path, store->lock_.Error()));
    case SaveLock::Result::kUnreadable:
      return refuse(
          Format("Save file {} cannot be read ({}); nothing was changed, and the game "
                 "stops.",
                 path, store->lock_.Error()));
    case SaveLock::Result::kNoLocking:
      return refuse(
          Format("Save file {} cannot be locked ({}), so another running game could "
                 "share it; nothing was changed, and the game stops.",
                 path, store->lock_.Error()));
    case SaveLock::Result::kHeld:
    case SaveLock::Result::kNoFile:
      break;
  }

  Inspection inspection;
  // A file the lock just made (or found empty, with no WAL beside it) holds no progress to check.
  std::error_code ignored;
  const bool exists =
      lock == SaveLock::Result::kHeld &&
      (!store->lock_.FileWasEmpty() || std::filesystem::exists(path + "-wal", ignored));
  const bool fresh = lock == SaveLock::Result::kHeld && !exists;
  if (exists) inspection = Inspect(path);
  using Verdict = Inspection::Verdict;
  if (inspection.verdict == Verdict::kForeign) {
    store->ConnectInMemory();
    store->ReportProblem(
        Format("Save file {} belongs to another program ({}); it was left as it is, and {}", path,
               inspection.error, kSessionInMemory));
    return owner;
  }
  if (inspection.verdict != Verdict::kDamaged) {
    if (store->Connect(path, error, damaged, fresh)) return owner;
    if (!damaged) {
      store->ConnectInMemory(inspection.rows);
      if (exists && inspection.verdict == Verdict::kSound) {
        store->ReportProblem(
            Format("Save file {} cannot be opened for writing ({}); its progress is loaded, but "
                   "progress will not be saved this session.",
                   path, error));
      } else {
        store->ReportProblem(Format("Save file {} cannot be opened for writing ({}); {}", path,
                                    error, kSessionInMemory));
      }
      return owner;
    }
  } else {
    error = inspection.error;
  }
  std::string moveError;
  std::string aside = MoveAside(path, now, moveError);
  if (aside.empty()) {
    store->ConnectInMemory();
    store->ReportProblem(
        Format("Save file {} is damaged ({}) and could not be moved aside ({}); {}", path, error,
               moveError, kSessionInMemory));
    return owner;
  }
  // The fresh file is locked before anything is written to it; a game that took the free name
  // in the moment between is the one that plays.
  const SaveLock::Result freshLock = store->lock_.Acquire(path);
  if (freshLock == SaveLock::Result::kInUse) return inUse();
  std::string freshError = store->lock_.Error();
  if (freshLock == SaveLock::Result::kHeld &&
      store->Connect(path, freshError, damaged, store->lock_.FileWasEmpty())) {
    store->ReportProblem(
        Format("Save file {} is damaged ({}); it was kept as {} and the game starts from the "
               "defaults.",
               path, error, aside));
    return owner;
  }
  store->ConnectInMemory();
  store->ReportProblem(
      Format("Save file {} is damaged ({}); it was kept as {}, but a fresh file could not be "
             "created ({}), so {}",
             path, error, aside, freshError, kSessionInMemory));
  return owner;
}

bool Store::Impl::Connect(const std::string& file, std::string& error, bool& damaged, bool fresh) {
  Disconnect();
  damaged = false;
  const bool onDisk = file != kMemory;
  int code =
      sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    // The file could not be opened, which says nothing about its bytes: no damage.
    Disconnect();
    return false;
  }
  // One save serves one game (the lock), so only an outside reader can hold the file, and only for
  // a moment; no wait may cost the game a frame.
  sqlite3_busy_timeout(db_, 10);
  // Closing the last connection normally copies the WAL into the file; a file that turns out to
  // be damaged must be put aside exactly as it was found, WAL included.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // failure is the code of the step that failed, or SQLITE_OK when error and mismatch are set.
  auto fail = [&](int failure, bool schemaMismatch) {
    if (failure != SQLITE_OK) error = sqlite3_errmsg(db_);
    damaged = onDisk && (IsDamage(failure) || schemaMismatch);
    Disconnect();
    return false;
  };
  auto run = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    std::string firstRow;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
      result = sqlite3_step(statement);
      if (result == SQLITE_ROW && firstRow.empty()) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        firstRow = text ? reinterpret_cast<const char*>(text) : "";
      }
    }
    sqlite3_finalize(statement);
    return std::pair(result == SQLITE_DONE ? SQLITE_OK : result, firstRow);
  };

  if (onDisk) {
    // Reading the whole (small) file first finds damage anywhere in it now, not in the middle of
    // a game.
    auto [checkCode, verdict] = run("PRAGMA integrity_check(1)");
    if (checkCode != SQLITE_OK) return fail(checkCode, false);
    if (verdict != "ok") {
      error = sqlite3_errstr(SQLITE_CORRUPT);
      damaged = true;
      Disconnect();
      return false;
    }
  }
  // A kv table of another shape is found before anything is written to the file, so the copy
  // kept aside is the file exactly as it was found.
  auto [findCode, found] = run("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv'");
  if (findCode != SQLITE_OK) return fail(findCode, false);
  const bool tableExists = !found.empty();
  if (tableExists && !PrepareStatements(error, damaged)) return fail(SQLITE_OK, damaged);
  // A fresh file holds no progress: it is made without syncing (a process crash still leaves a
  // sound file; a power cut can cost only the empty file, which the next start finds empty or
  // damaged). Its table is made before the switch to WAL, so the WAL starts empty and a session
  // that saves nothing syncs nothing; syncing starts with the first value saved.
  if (onDisk && fresh) {
    auto [offCode, unused] = run("PRAGMA synchronous=OFF");
    if (offCode != SQLITE_OK) return fail(offCode, false);
  }
  if (!tableExists) {
    auto [createCode, unused] =
        run("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    if (createCode != SQLITE_OK) return fail(createCode, false);
    if (!PrepareStatements(error, damaged)) return fail(SQLITE_OK, damaged);
  }
  if (onDisk) {
    // WAL with synchronous=NORMAL: a process crash never corrupts the file or splits a group,
    // since a commit is one append to the WAL; a power cut may lose the last few commits but
    // still never leaves half a group. Where WAL is unavailable the rollback journal needs FULL
    // syncing for the same guarantee.
    auto [walCode, mode] = run("PRAGMA journal_mode=WAL");
    if (walCode != SQLITE_OK) return fail(walCode, false);
    auto [syncCode, unused] =
        run(mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    if (syncCode != SQLITE_OK) return fail(syncCode, false);
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  inMemory_ = !onDisk;
  return true;
}

bool Store::Impl::PrepareStatements(std::string& error, bool& schemaMismatch) {
  struct Prepared {
    sqlite3_stmt** slot;
    const char* sql;
  };
  const Prepared statements[] = {
      {&select_, "SELECT value FROM kv WHERE key = ?1"},
      {&upsert_,
       "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
       "excluded.value"},
      {&deleteAll_, "DELETE FROM kv"},
      {&begin_, "BEGIN"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const Prepared& p : statements) {
    int result = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr);
    if (result != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      // Our statements are fixed, so a plain error means a kv table of some other shape.
      schemaMismatch = (result & 0xff) == SQLITE_ERROR || IsDamage(result);
      return false;
    }
  }
  return true;
}

void Store::Impl::ConnectInMemory(const Rows& rows) {
  std::string error;
  bool damaged = false;
  if (!Connect(kMemory, error, damaged)) {
    inMemory_ = true;
    return;
  }
  for (const auto& [key, value] : rows) {
    StatementUse use(upsert_);
    if (BindKey(upsert_, key) && sqlite3_bind_int(upsert_, 2, value) == SQLITE_OK) {
      (void)sqlite3_step(upsert_);
    }
  }
}

void Store::Impl::FallBackToMemory(std::string_view what) {
  const std::string reason = db_ ? sqlite3_errmsg(db_) : "no database";
  Rows committed;
  if (db_) {
    if (!sqlite3_get_autocommit(db_)) (void)Execute(rollback_);
    int ignored = SQLITE_OK;
    if (!ReadRows(db_, committed, ignored)) committed.clear();
  }
  const auto replay = std::move(groupWrites_);
  const int depth = groupDepth_;
  groupWrites_.clear();
  ConnectInMemory(committed);
  groupDepth_ = depth;
  groupFailed_ = false;
  if (depth > 0) (void)Execute(begin_);
  for (const auto& [key, value] : replay) {
    if (value) {
      SetInt(key, *value);
    } else {
      DeleteAll();
    }
  }
  groupWrites_ = replay;
  if (!failureLogged_) {
    failureLogged_ = true;
    ReportProblem(
        Format("Save file {} could not be {} ({}); the game goes on, but progress will "
               "not be saved this session.",
               path_, what, reason));
  }
}

void Store::Impl::Disconnect() {
  for (sqlite3_stmt** statement :
       {&select_, &upsert_, &deleteAll_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

Store::~Store() {
  // A group still open here was never finished; closing the connection rolls it back.
  impl_->Disconnect();
  ForgetCurrent(this);
}

void Store::Impl::ReportProblem(std::string message) {
  lastProblem_ = std::move(message);
  Log::Write(lastProblem_);
}

void Store::Impl::ReportFailure(std::string_view what) {
  if (failureLogged_) return;
  failureLogged_ = true;
  ReportProblem(Format("Save file {} could not be {} ({}); further failures are not logged.", path_,
                       what, db_ ? sqlite3_errmsg(db_) : "no database"));
}

bool Store::Impl::Execute(sqlite3_stmt* statement) {
  if (!statement) return false;
  StatementUse use(statement);
  return sqlite3_step(statement) == SQLITE_DONE;
}

bool Store::Impl::Read(std::string_view key, int& value) {
  if (!select_) return false;
  StatementUse use(select_);
  if (!BindKey(select_, key)) return false;
  int result = sqlite3_step(select_);
  if (result == SQLITE_DONE) return false;
  if (result != SQLITE_ROW) {
    ReportFailure("read");
    return false;
  }
  if (sqlite3_column_type(select_, 0) != SQLITE_INTEGER) {
    const unsigned char* text = sqlite3_column_text(select_, 0);
    const std::string shown = text ? reinterpret_cast<const char*>(text) : "NULL";
    ReportOddValue(key, Format("'{}' is no whole number", shown));
    return false;
  }
  sqlite3_int64 stored = sqlite3_column_int64(select_, 0);
  if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max()) {
    ReportOddValue(key, Format("{} is out of range", stored));
    return false;
  }
  value = static_cast<int>(stored);
  return true;
}

void Store::Impl::ReportOddValue(std::string_view key, std::string_view what) {
  for (const std::string& reported : oddKeysReported_) {
    if (reported == key) return;
  }
  oddKeysReported_.emplace_back(key);
  // Only a foreign or hand-edited file holds such a value; the next save of the key replaces it.
  Log::Write(
      Format("Save file {}: the stored value of \"{}\" ({}) cannot be used; the game takes "
             "its default instead, until the next save of it replaces it.",
             path_, key, what));
}

int Store::GetInt(std::string_view key, int defaultValue) const {
  int value = defaultValue;
  return impl_->Read(key, value) ? value : defaultValue;
}

bool Store::HasKey(std::string_view key) const {
  int ignored = 0;
  return impl_->Read(key, ignored);
}

void Store::Impl::SetInt(std::string_view key, int value) {
  // A cancelled group skips the rest of its writes.
  if (!upsert_ || (groupDepth_ > 0 && groupFailed_)) return;
  if (groupDepth_ > 0) groupWrites_.emplace_back(key, value);
  bool written = false;
  {
    StatementUse use(upsert_);
    written = BindKey(upsert_, key) && sqlite3_bind_int(upsert_, 2, value) == SQLITE_OK &&
              sqlite3_step(upsert_) == SQLITE_DONE;
  }
  if (written) return;
  if (inMemory_) {
    if (groupDepth_ > 0) groupFailed_ = true;
    ReportFailure("written");
    return;
  }
  const bool inGroup = groupDepth_ > 0;
  FallBackToMemory("written");
  // Outside a group the write was not recorded; within one the fallback replayed it.
  if (!inGroup) SetInt(key, value);
}

void Store::Impl::DeleteAll() {
  if (!deleteAll_ || (groupDepth_ > 0 && groupFailed_)) return;
  if (groupDepth_ > 0) groupWrites_.emplace_back(std::string(), std::nullopt);
  if (Execute(deleteAll_)) return;
  if (inMemory_) {
    if (groupDepth_ > 0) groupFailed_ = true;
    ReportFailure("written");
    return;
  }
  const bool inGroup = groupDepth_ > 0;
  FallBackToMemory("written");
  if (!inGroup) DeleteAll();
}

void Store::Impl::BeginGroup() {
  if (groupDepth_++ > 0) return;
  groupFailed_ = false;
  groupWrites_.clear();
  if (db_ && !Execute(begin_)) {
    if (inMemory_) {
      groupFailed_ = true;
      ReportFailure("written");
    } else {
      FallBackToMemory("written");
    }
  }
}

void Store::Impl::CommitGroup() {
  assert(groupDepth_ > 0 && "CommitGroup without BeginGroup");
  if (groupDepth_ <= 0) return;
  if (--groupDepth_ == 0) EndGroup(!groupFailed_);
}

void Store::Impl::CancelGroup() {
  assert(groupDepth_ > 0 && "CancelGroup without BeginGroup");
  if (groupDepth_ <= 0) return;
  groupFailed_ = true;
  if (--groupDepth_ == 0) EndGroup(false);
}

void Store::Impl::EndGroup(bool commit) {
  groupFailed_ = false;
  if (!db_) return;
  if (commit && !Execute(commit_)) {
    if (!inMemory_) {
      // The fallback replays the group into memory; commit it there.
      FallBackToMemory("written");
      (void)Execute(commit_);
    } else {
      ReportFailure("written");
    }
  }
  groupWrites_.clear();
  // Still inside the transaction after a failed or skipped commit: drop the whole group.
  if (!sqlite3_get_autocommit(db_) && !Execute(rollback_)) ReportFailure("written");
}

void Store::SetInt(std::string_view key, int value) {
  impl_->SetInt(key, value);
}

void Store::DeleteAll() {
  impl_->DeleteAll();
}

void Store::BeginGroup() {
  impl_->BeginGroup();
}

void Store::CommitGroup() {
  impl_->CommitGroup();
}

void Store::CancelGroup() {
  impl_->CancelGroup();
}

int Store::GroupDepth() const {
  return impl_->groupDepth_;
}

const std::string& Store::LastProblem() const {
  return impl_->lastProblem_;
}

bool Store::InUse() const {
  return impl_->inUse_;
}

const std::string& Store::Path() const {
  return impl_->path_;
}

bool Store::InMemory() const {
  return impl_->inMemory_;
}

}  // namespace dt
