#pragma once
// A clean check of a level folder, remembered between starts. Every start must refuse a broken
// scene anywhere in the build before the first level starts, but checking thirty scenes costs
// more than the rest of the start together; so a check that found nothing is written down with
// the content of every file it read and the identity of the binary that ran it. A start whose
// files and binary are the same checks nothing; any changed, missing or unreadable file, another
// build, or an entry that cannot be read (or written) means the full check.
//
// The entries live in $XDG_CACHE_HOME/dicetrail (by default ~/.cache/dicetrail), one per level
// folder. Losing them costs one full check, nothing else.

#include <string>
#include <vector>

#include "platform/LevelLibrary.h"

namespace dt {

class LevelCheckCache {
 public:
  // `entryFile` is where the folder's entry is kept; empty: nothing is remembered.
  LevelCheckCache(std::string folder, std::string entryFile, std::string build);

  // The cache of the level folder in the user's cache folder, for this binary.
  static LevelCheckCache ForFolder(const std::string& folder);
  // The identity of the running binary: its GNU build id where the linker wrote one, or else
  // the size and time of its file. Empty where neither can be had (nothing is remembered).
  static std::string BuildIdentity();
  // The user's cache folder for the game: $XDG_CACHE_HOME/dicetrail or ~/.cache/dicetrail.
  static std::string CacheFolder();

  // True when the entry records a clean check by this build of exactly the files as they are now.
  [[nodiscard]] bool RemembersCleanCheck() const;
  // Records a clean check that read `files` (with the digests of what it read). False when it
  // could not be written; the next start then checks again.
  bool RememberCleanCheck(const std::vector<LevelLibrary::FileRead>& files) const;

  const std::string& EntryFile() const { return entryFile_; }

 private:
  std::string folder_;
  std::string entryFile_;
  std::string build_;
};

}  // namespace dt
