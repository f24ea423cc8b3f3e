#pragma once
// One use of a cached SQLite statement: leaving the scope, by any path, resets the statement and
// clears its bindings, so it is ready for the next use and text bound without copying never
// outlives the call. For the engine's SQLite back ends (the save store, the analytics outbox).

#include <sqlite3.h>

namespace dt {

class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

}  // namespace dt
