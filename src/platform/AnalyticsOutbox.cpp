#include "platform/AnalyticsOutbox.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/SqliteStatement.h"

namespace dt {
namespace {

// AUTOINCREMENT never hands out the id of a deleted row again, so an id still held from Oldest
// cannot come to mean a newer event. IF NOT EXISTS leaves an older table unchanged, which is why
// Open looks for uid separately.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS analytics_outbox ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, params TEXT NOT NULL, "
    "created INTEGER NOT NULL, uid TEXT)";

// Outboxes written before events had ids get the column, and their events random ids.
constexpr const char* kAddUid = "ALTER TABLE analytics_outbox ADD COLUMN uid TEXT";
// randomblob runs once per row, so each event gets its own 32 hex digits, without the hyphens of
// AnalyticsEventId.
constexpr const char* kFillUids =
    "UPDATE analytics_outbox SET uid = lower(hex(randomblob(16))) WHERE uid IS NULL";

// The owner retries a locked write later, and must not be held up long when it stops.
constexpr int kBusyTimeoutMs = 20;

// Files kept aside are named after the outbox with this between; one still being written ends
// in kPartial, and is never read.
constexpr const char* kAsideInfix = "-aside-";
constexpr const char* kPartial = ".partial";

// The files kept aside beside the outbox at path, oldest first (their names sort by time).
std::vector<std::filesystem::path> AsideFiles(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path outbox(path);
  const std::string prefix = outbox.filename().string() + kAsideInfix;
  std::vector<fs::path> files;
  std::error_code error;
  fs::path folder = outbox.parent_path();
  if (folder.empty()) folder = ".";
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && !name.ends_with(kPartial)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::unique_ptr<AnalyticsOutbox> AnalyticsOutbox::Open(const std::string& path,
                                                       std::string* error) {
  std::unique_ptr<AnalyticsOutbox> outbox(new AnalyticsOutbox());
  std::error_code statError;
  const bool fresh = path == ":memory:" || !std::filesystem::exists(path, statError) ||
                     std::filesystem::file_size(path, statError) == 0;
  int rc =
      sqlite3_open_v2(path.c_str(), &outbox->db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    *error = fmt::format("cannot open analytics outbox {}: {}", path,
                         outbox->db_ ? sqlite3_errmsg(outbox->db_) : sqlite3_errstr(rc));
    return nullptr;
  }
  sqlite3_busy_timeout(outbox->db_, kBusyTimeoutMs);
  // WAL with NORMAL sync: a commit is an append without fsync, cheap enough for the main
  // thread, and survives the game crashing (not a power cut, which analytics can afford).
  // A fresh file is made without syncing at all, its table written into the WAL, so that the
  // WAL's header exists and the first events need no sync either. The WAL is left in place at
  // close rather than folded in (which syncs twice): it is folded in once it grows large, and
  // the next start reads it as it is.
  std::vector<const char*> setup;
  if (fresh) setup.push_back("PRAGMA synchronous=OFF");
  setup.insert(setup.end(), {"PRAGMA journal_mode=WAL", kSchema, "PRAGMA synchronous=NORMAL"});
  sqlite3_db_config(outbox->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  for (const char* sql : setup) {
    if (sqlite3_exec(outbox->db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      *error = fmt::format("cannot use analytics outbox {}: {}", path, sqlite3_errmsg(outbox->db_));
      return nullptr;
    }
  }
  // Only an old file is written to here: opening must not need the write lock, which another
  // program may hold for a while.
  if (!outbox->HasUidColumn()) {
    for (const char* sql : {kAddUid, kFillUids}) {
      if (sqlite3_exec(outbox->db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error =
            fmt::format("cannot use analytics outbox {}: {}", path, sqlite3_errmsg(outbox->db_));
        return nullptr;
      }
    }
  }
  bool prepared =
      outbox->Prepare(
          "INSERT INTO analytics_outbox (uid, name, params, created) VALUES (?, ?, ?, ?)",
          &outbox->insert_) &&
      outbox->Prepare(
          "DELETE FROM analytics_outbox WHERE id IN "
          "(SELECT id FROM analytics_outbox ORDER BY id LIMIT ?)",
          &outbox->dropOldest_) &&
      outbox->Prepare(
          "SELECT id, uid, name, params, created FROM analytics_outbox ORDER BY id LIMIT ?",
          &outbox->oldest_) &&
      outbox->Prepare("DELETE FROM analytics_outbox WHERE id = ?", &outbox->remove_) &&
      outbox->Prepare("SELECT COUNT(*) FROM analytics_outbox", &outbox->count_);
  if (!prepared) {
    *error = fmt::format("cannot use analytics outbox {}: {}", path, outbox->lastError_);
    return nullptr;
  }
  return outbox;
}

AnalyticsOutbox::~AnalyticsOutbox() {
  // Statements go first: sqlite3_close refuses to close a connection that still has some. Null is
  // accepted by both calls, so a half-opened outbox can be destroyed too.
  for (sqlite3_stmt* statement : {insert_, dropOldest_, oldest_, remove_, count_}) {
    sqlite3_finalize(statement);
  }
  sqlite3_close(db_);
}

bool AnalyticsOutbox::Prepare(const char* sql, sqlite3_stmt** statement) {
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
      SQLITE_OK) {
    return true;
  }
  NoteError("prepare");
  return false;
}

// sqlite3_errmsg describes the latest call on the connection, so this must run before any other
// SQLite call, a ROLLBACK included.
void AnalyticsOutbox::NoteError(std::string_view what) {
  lastError_ = fmt::format("{}: {}", what, sqlite3_errmsg(db_));
}

bool AnalyticsOutbox::HasUidColumn() {
  sqlite3_stmt* info = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA table_info(analytics_outbox)", -1, &info, nullptr) !=
      SQLITE_OK) {
    return false;
  }
  bool found = false;
  while (!found && sqlite3_step(info) == SQLITE_ROW) {
    const unsigned char* column = sqlite3_column_text(info, 1);
    found = column && std::string_view(reinterpret_cast<const char*>(column)) == "uid";
  }
  sqlite3_finalize(info);
  return found;
}

bool AnalyticsOutbox::Add(std::string_view uid, std::string_view name, std::string_view paramsJson,
                          std::int64_t created) {
  StatementUse use(insert_);
  // SQLITE_TRANSIENT makes SQLite copy the text, and the explicit length is needed because a view
  // may lack a terminating NUL.
  sqlite3_bind_text(insert_, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(insert_, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(insert_, 3, paramsJson.data(), static_cast<int>(paramsJson.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_int64(insert_, 4, created);
  if (sqlite3_step(insert_) == SQLITE_DONE) return true;
  NoteError("insert");
  return false;
}

bool AnalyticsOutbox::AddAll(const std::vector<QueuedAnalyticsEvent>& events) {
  // IMMEDIATE takes the write lock now, so a file locked by another program is noticed before any
  // row is inserted.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    NoteError("begin");
    return false;
  }
  for (const QueuedAnalyticsEvent& event : events) {
    if (!Add(event.id, event.name, event.paramsJson, event.created)) {
      std::string error = lastError_;
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      lastError_ = error;
      return false;
    }
  }
  // A COMMIT that fails can leave the transaction open, and the next BEGIN would then fail; the
  // ROLLBACK ends it.
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    NoteError("commit");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

std::size_t AnalyticsOutbox::DropOldest(std::size_t count) {
  StatementUse use(dropOldest_);
  sqlite3_bind_int64(dropOldest_, 1, static_cast<sqlite3_int64>(count));
  if (sqlite3_step(dropOldest_) != SQLITE_DONE) {
    NoteError("drop oldest");
    return 0;
  }
  // The count can be lower than asked: dropping 5 from a queue of 3 returns 3. A result of 0 means
  // either an empty queue or an error.
  return static_cast<std::size_t>(sqlite3_changes(db_));
}

std::vector<OutboxRow> AnalyticsOutbox::Oldest(std::size_t limit) {
  StatementUse use(oldest_);
  sqlite3_bind_int64(oldest_, 1, static_cast<sqlite3_int64>(limit));
  std::vector<OutboxRow> rows;
  int rc;
  while ((rc = sqlite3_step(oldest_)) == SQLITE_ROW) {
    OutboxRow row;
    row.id = sqlite3_column_int64(oldest_, 0);
    // The text is copied because SQLite's pointer lasts only until the next step. A NULL column
    // becomes an empty string.
    auto text = [this](int column) {
      const unsigned char* value = sqlite3_column_text(oldest_, column);
      return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    row.uid = text(1);
    row.name = text(2);
    row.paramsJson = text(3);
    row.created = sqlite3_column_int64(oldest_, 4);
    rows.push_back(std::move(row));
  }
  // Rows read before an error are still returned, so a short list does not prove that the queue is
  // short.
  if (rc != SQLITE_DONE) NoteError("select");
  return rows;
}

std::optional<std::size_t> AnalyticsOutbox::Remove(const std::vector<std::int64_t>& ids) {
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    NoteError("begin");
    return std::nullopt;
  }
  std::size_t removed = 0;
  for (std::int64_t id : ids) {
    StatementUse use(remove_);
    sqlite3_bind_int64(remove_, 1, id);
    if (sqlite3_step(remove_) != SQLITE_DONE) {
      NoteError("delete");
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return std::nullopt;
    }
    // An id that is already gone adds 0: removing 4, 5 and 6 when 5 is missing returns 2. That
    // differs from nullopt, where nothing was deleted.
    removed += static_cast<std::size_t>(sqlite3_changes(db_));
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    NoteError("commit");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return std::nullopt;
  }
  return removed;
}

std::size_t AnalyticsOutbox::Count() {
  StatementUse use(count_);
  // COUNT gives a row even for an empty table, so anything else is an error, reported to the
  // caller as 0.
  if (sqlite3_step(count_) != SQLITE_ROW) {
    NoteError("count");
    return 0;
  }
  return static_cast<std::size_t>(sqlite3_column_int64(count_, 0));
}

}  // namespace dt

namespace dt {

std::optional<std::string> AnalyticsOutbox::KeepAside(
    const std::string& path, const std::vector<QueuedAnalyticsEvent>& events, std::string* error) {
  using namespace std::chrono;
  // Time first, so that the names sort in the order the files were written.
  const std::string name = fmt::format(
      "{}{}{:020}-{}", path, kAsideInfix,
      duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count(), ::getpid());
  const std::string partial = name + kPartial;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    for (const QueuedAnalyticsEvent& event : events) {
      nlohmann::json line = {{"id", event.id},
                             {"name", event.name},
                             {"params", event.paramsJson},
                             {"created", event.created}};
      out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    out.flush();
    if (!out) {
      *error = fmt::format("cannot write {}", partial);
      out.close();
      std::filesystem::remove(partial);
      return std::nullopt;
    }
  }
  // Whole or not at all: a reader never sees half a file.
  std::error_code renameError;
  std::filesystem::rename(partial, name, renameError);
  if (renameError) {
    *error = fmt::format("cannot write {}: {}", name, renameError.message());
    std::filesystem::remove(partial, renameError);
    return std::nullopt;
  }
  return name;
}

std::size_t AnalyticsOutbox::MergeAside(const std::string& path,
                                        std::vector<std::string>* warnings) {
  std::size_t merged = 0;
  for (const std::filesystem::path& file : AsideFiles(path)) {
    std::ifstream in(file, std::ios::binary);
    std::vector<QueuedAnalyticsEvent> events;
    std::size_t badLines = 0;
    std::string text;
    while (std::getline(in, text)) {
      nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
      if (!line.is_object() || !line["id"].is_string() || !line["name"].is_string() ||
          !line["params"].is_string() || !line["created"].is_number_integer()) {
        ++badLines;
        continue;
      }
      events.push_back({line["id"].get<std::string>(), line["name"].get<std::string>(),
                        line["params"].get<std::string>(), line["created"].get<std::int64_t>()});
    }
    if (!events.empty() && !AddAll(events)) {
      warnings->push_back(fmt::format(
          "analytics: cannot move the events kept in {} into the outbox yet ({}); trying again "
          "at the next start",
          file.string(), lastError_));
      break;  // a later file must not land before this one
    }
    if (badLines > 0) {
      warnings->push_back(fmt::format("analytics: {} lines of {} are no events; dropped them",
                                      badLines, file.string()));
    }
    merged += events.size();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  return merged;
}

}  // namespace dt
