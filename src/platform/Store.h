#pragma once
// The persistent store of 32-bit integers by string key (the save file). One back end per
// platform implements this class in its own source file (SQLite on the desktop); the header names
// no back-end type.

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace dt {

class Store {
 public:
  // Opens, creating if needed, the save at path (":memory:" keeps everything in memory).
  // Never throws: a file that opens but fails its check is damaged and renamed aside (to
  // path.damaged-STAMP, with -2, -3 ... when that name is taken) and a fresh file replaces it; a
  // save that can be read but not written is loaded and the session runs on a copy in memory;
  // another program's database is left untouched and the store runs in memory from the defaults.
  // A save that another running game holds (InUse), a folder at the path, a file that cannot be
  // opened at all or cannot be locked is not read and nothing is changed (Refused). Each case
  // logs one line starting "Save file" that LastProblem() also returns. A write that fails later
  // moves the session into memory the same way. now stamps the aside name (local time).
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
  [[nodiscard]] int GroupDepth() const;

  // The message of the last problem with the file (empty when there was none).
  [[nodiscard]] const std::string& LastProblem() const;
  [[nodiscard]] const std::string& Path() const;
  // True when nothing this session writes reaches a file.
  [[nodiscard]] bool InMemory() const;
  // True when another running game holds this save: nothing was read, and the game should stop.
  [[nodiscard]] bool InUse() const;
  // True when the game must not run on this save: InUse, or the path is no file, or the file
  // cannot be opened or locked. Nothing was read or changed; LastProblem says why.
  [[nodiscard]] bool Refused() const;

  // The store the game reads through; set by the front end or a test fixture, null until then.
  // Destroying the current store clears it.
  [[nodiscard]] static Store* Current();
  static void SetCurrent(Store* store);

 private:
  struct Impl;

  Store();
  // Called by the destructor of every back end.
  static void ForgetCurrent(Store* store);

  std::unique_ptr<Impl> impl_;
  bool refused_ = false;  // set by a back end that refuses the file for a reason besides InUse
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
