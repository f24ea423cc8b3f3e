#pragma once
// An advisory lock on the save file itself, so one save serves one running game. The lock sits on
// the file the path resolves to (its device and inode), so a symlink, a hard link or another
// spelling of the path meets the same lock. Stores of one process share the lock: only another
// process is kept out. The lock goes with the last holder in the process, or with the process
// itself, however it ends.

#include <sys/types.h>

#include <string>

namespace dt {

class SaveLock {
 public:
  enum class Result {
    kHeld,        // this process holds the lock now
    kInUse,       // another process holds it
    kNoFile,      // there is no file and none can be made (the folder is missing or read-only)
    kNotAFile,    // the path names a folder or something else that is no regular file
    kUnreadable,  // the file is there but cannot be opened
    kNoLocking,   // the file opened, but its file system cannot lock it
  };

  SaveLock() = default;
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Opens the save (creating an empty file when there is none) and locks it.
  [[nodiscard]] Result Acquire(const std::string& savePath);
  void Release();

  // After Acquire: true when the file held no bytes (just made, or empty before).
  [[nodiscard]] bool FileWasEmpty() const { return fileWasEmpty_; }
  // After a failed Acquire: why, in words (from the system).
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  bool held_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool fileWasEmpty_ = false;
  std::string error_;
};

}  // namespace dt
