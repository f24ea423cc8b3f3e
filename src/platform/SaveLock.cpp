#include "platform/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>

namespace dt {
namespace {

struct Holder {
  int fd = -1;
  int users = 0;
};

std::mutex& HoldersMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, Holder>& Holders() {
  static std::map<std::string, Holder> holders;
  return holders;
}

}  // namespace

SaveLock::~SaveLock() {
  Release();
}

SaveLock::Result SaveLock::Acquire(const std::string& savePath) {
  Release();
  std::error_code ignored;
  std::string key = std::filesystem::absolute(savePath + ".lock", ignored).lexically_normal();
  if (key.empty()) key = savePath + ".lock";
  std::lock_guard guard(HoldersMutex());
  auto found = Holders().find(key);
  if (found != Holders().end()) {
    ++found->second.users;
    key_ = key;
    return Result::kHeld;
  }
  int fd = ::open(key.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Result::kNoLock;
  // flock, not fcntl: an fcntl lock would vanish when any descriptor of the file in this process
  // closes, and SQLite's own descriptors are none of our business.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool inUse = errno == EWOULDBLOCK;
    ::close(fd);
    return inUse ? Result::kInUse : Result::kNoLock;
  }
  Holders()[key] = Holder{fd, 1};
  key_ = key;
  return Result::kHeld;
}

void SaveLock::Release() {
  if (key_.empty()) return;
  std::lock_guard guard(HoldersMutex());
  auto found = Holders().find(key_);
  if (found != Holders().end() && --found->second.users == 0) {
    ::close(found->second.fd);  // closing the last descriptor drops the lock
    Holders().erase(found);
  }
  key_.clear();
}

}  // namespace dt
