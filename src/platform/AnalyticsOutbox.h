#pragma once
// The durable queue of analytics events not yet uploaded: one SQLite table in its own file.
// Not thread-safe; the owner serialises access. A write that finds the file locked gives up
// after a few milliseconds instead of waiting for the lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnalyticsEventJson.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dt {

struct OutboxRow {
  std::int64_t id = 0;  // the row's place in the queue
  std::string uid;      // the event's own id, sent with it
  std::string name;
  std::string paramsJson;    // an object, keys in the order they were reported
  std::int64_t created = 0;  // Unix time in milliseconds
};

class AnalyticsOutbox {
 public:
  // Opens (creating if needed) the outbox at path, ":memory:" for one that lives only as
  // long as this object. Returns nothing and says why in *error if the file is unusable.
  [[nodiscard]] static std::unique_ptr<AnalyticsOutbox> Open(const std::string& path,
                                                             std::string* error);
  ~AnalyticsOutbox();
  AnalyticsOutbox(const AnalyticsOutbox&) = delete;
  AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

  // One INSERT through a prepared statement.
  [[nodiscard]] bool Add(std::string_view uid, std::string_view name, std::string_view paramsJson,
                         std::int64_t created);
  // Adds the events in one transaction: all or, on an error (the file locked by another
  // program, say), none.
  [[nodiscard]] bool AddAll(const std::vector<QueuedAnalyticsEvent>& events);
  // Deletes the count oldest rows; returns how many went.
  std::size_t DropOldest(std::size_t count);
  // The limit oldest rows, oldest first.
  [[nodiscard]] std::vector<OutboxRow> Oldest(std::size_t limit);
  // Deletes the rows with these ids (some may be gone already); nothing on a database error.
  [[nodiscard]] std::optional<std::size_t> Remove(const std::vector<std::int64_t>& ids);
  [[nodiscard]] std::size_t Count();

  // Events the outbox could not take as the game stopped (another program held it) are kept
  // beside it, in a file of their own named after it, one JSON object a line, for the next start
  // to merge. Gives the file's name, or nothing and says why in *error.
  [[nodiscard]] static std::optional<std::string> KeepAside(
      const std::string& path, const std::vector<QueuedAnalyticsEvent>& events, std::string* error);
  // Moves the events of every file kept aside beside the outbox at path into this outbox, oldest
  // file first, and removes each file whose events landed. A file the outbox cannot take now
  // stays for a later start. Returns how many events landed; problems go to *warnings.
  std::size_t MergeAside(const std::string& path, std::vector<std::string>* warnings);
  [[nodiscard]] const std::string& LastError() const { return lastError_; }

 private:
  AnalyticsOutbox() = default;
  bool Prepare(const char* sql, sqlite3_stmt** statement);
  bool HasUidColumn();
  void NoteError(std::string_view what);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* dropOldest_ = nullptr;
  sqlite3_stmt* oldest_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  std::string lastError_;
};

}  // namespace dt
