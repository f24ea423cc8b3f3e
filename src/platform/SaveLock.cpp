#include "platform/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace dt {
namespace {

struct Holder {
  int fd = -1;
  int users = 0;
};

using FileId = std::pair<dev_t, ino_t>;

std::mutex& HoldersMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<FileId, Holder>& Holders() {
  static std::map<FileId, Holder> holders;
  return holders;
}

// Opens the save, following symlinks, making an empty file when there is none. A FIFO or device
// must not block the start, so the open never waits. Read-only when that is all the file allows.
int OpenSave(const std::string& path, int& error) {
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  // Only another process making and removing the file at the same moment, over and over, could
  // use these up.
  constexpr int kAttempts = 100;
  int attempts = 0;
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | kFlags);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY) {
      const int writeError = errno;
      fd = ::open(path.c_str(), O_RDONLY | kFlags);
      if (fd >= 0) return fd;
      error = errno == EACCES ? errno : writeError;
      return -1;
    }
    if (errno != ENOENT) {
      error = errno;
      return -1;
    }
    // Exclusive creation: a game creating the same file at the same moment gets the other's. A
    // dangling symlink exists but opens as missing: the file is made where it leads.
    struct stat link {};
    const bool dangling = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | (dangling ? 0 : O_EXCL) | kFlags, 0644);
    if (fd >= 0) return fd;
    if ((errno == EEXIST || errno == EINTR) && ++attempts < kAttempts) continue;
    error = errno;
    return -1;
  }
}

}  // namespace

SaveLock::~SaveLock() {
  Release();
}

SaveLock::Result SaveLock::Acquire(const std::string& savePath) {
  Release();
  error_.clear();
  fileWasEmpty_ = false;
  {
    // A file this process holds already is shared without opening it again: closing a second
    // descriptor would drop the fcntl locks SQLite keeps on the file in this process.
    struct stat info {};
    std::lock_guard guard(HoldersMutex());
    if (::stat(savePath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      auto found = Holders().find(FileId{info.st_dev, info.st_ino});
      if (found != Holders().end()) {
        ++found->second.users;
        held_ = true;
        device_ = info.st_dev;
        inode_ = info.st_ino;
        fileWasEmpty_ = info.st_size == 0;
        return Result::kHeld;
      }
    }
  }
  int openError = 0;
  const int fd = OpenSave(savePath, openError);
  if (fd < 0) {
    error_ = std::strerror(openError);
    switch (openError) {
      case EISDIR:
        return Result::kNotAFile;
      case ENOENT:
      case ENOTDIR:
        return Result::kNoFile;
      case EACCES:
      case EPERM:
      case EROFS: {
        // A folder that refuses a new file is no file at all; a file that refuses us is there.
        struct stat info {};
        return ::stat(savePath.c_str(), &info) == 0 ? Result::kUnreadable : Result::kNoFile;
      }
      default:
        return Result::kUnreadable;
    }
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error_ = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "it is not a regular file";
    ::close(fd);
    return Result::kNotAFile;
  }
  fileWasEmpty_ = info.st_size == 0;
  const FileId id{info.st_dev, info.st_ino};
  std::lock_guard guard(HoldersMutex());
  auto found = Holders().find(id);
  if (found != Holders().end()) {
    // Made or replaced since the look above, and held by this process already.
    ::close(fd);
    ++found->second.users;
  } else {
    // flock, not fcntl: an fcntl lock would vanish when any descriptor of the file in this
    // process closes, and SQLite's own descriptors are none of our business. The two kinds do not
    // meet, so SQLite's locking of the same file goes on as before.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      const int lockError = errno;
      ::close(fd);
      if (lockError == EWOULDBLOCK) return Result::kInUse;
      error_ = std::strerror(lockError);
      return Result::kNoLocking;
    }
    Holders()[id] = Holder{fd, 1};
  }
  held_ = true;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  return Result::kHeld;
}

void SaveLock::Release() {
  if (!held_) return;
  std::lock_guard guard(HoldersMutex());
  auto found = Holders().find(FileId{device_, inode_});
  if (found != Holders().end() && --found->second.users == 0) {
    ::close(found->second.fd);  // closing the last descriptor drops the lock
    Holders().erase(found);
  }
  held_ = false;
}

}  // namespace dt
