#pragma once
// An advisory lock beside a save file (path + ".lock"), so one save serves one running game.
// Stores of one process share the lock: only another process is kept out. The lock goes with the
// last holder in the process, or with the process itself, however it ends.

#include <string>

namespace dt {

class SaveLock {
 public:
  enum class Result {
    kHeld,    // this process holds the lock now
    kInUse,   // another process holds it
    kNoLock,  // the lock file cannot be made (the folder is missing or cannot be written)
  };

  SaveLock() = default;
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  [[nodiscard]] Result Acquire(const std::string& savePath);
  void Release();

 private:
  std::string key_;  // the lock file's absolute path while held
};

}  // namespace dt
