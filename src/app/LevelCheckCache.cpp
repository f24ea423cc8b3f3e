/*
 * Keeps one small text entry per level folder: a header line, a build line, a digest and path for
 * each file, and a closing digest over all of that. RememberCleanCheck writes this layout and
 * RemembersCleanCheck takes it apart at fixed offsets, so the two must change together. ForFolder
 * picks the entry's path and the build identity; when either is empty, both methods return false
 * and touch no file. Any doubt while reading also gives false, which the caller cannot tell from
 * having no entry.
 */
#include "app/LevelCheckCache.h"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/TextFile.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <elf.h>
#include <link.h>
#define DICETRAIL_HAS_BUILD_ID_NOTE 1
#endif

namespace dt {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kHeader = "dicetrail level check 1\n";

// Zero-padded to sixteen digits, so 255 becomes "00000000000000ff"; the reading side relies on
// that width. The buffer's 17th byte is for the terminating null.
std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

bool ReadHex(std::string_view text, std::uint64_t& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Parsing stops at the first character that is no hex digit, so the end must be reached as well;
  // the size test turns away shorter numbers such as "ff".
  return error == std::errc() && end == text.data() + text.size() && text.size() == 16;
}

std::string FileLine(std::uint64_t digest, const std::string& relativePath) {
  return Hex(digest) + " " + relativePath + "\n";
}

#ifdef DICETRAIL_HAS_BUILD_ID_NOTE
// The GNU build id note of the main program, read from its loaded headers (no file is opened).
int FindBuildId(dl_phdr_info* info, std::size_t, void* out) {
  auto& id = *static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_NOTE) continue;
    // The header's address is relative to where the program was loaded, hence the added base.
    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
    const unsigned char* end = at + header.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      // Copied out, since the bytes in the segment need not be aligned for the struct.
      std::memcpy(&note, at, sizeof note);
      const unsigned char* name = at + sizeof note;
      // Name and descriptor are each padded to a multiple of four bytes: a size of 5 takes (5 + 3)
      // & ~3 = 8, a size of 20 stays 20.
      const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
      const unsigned char* next = desc + ((note.n_descsz + 3) & ~3u);
      if (next > end) break;
      // The name size of 4 counts the null after "GNU", and the comparison includes it.
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
          std::memcmp(name, "GNU", 4) == 0) {
        for (std::size_t b = 0; b < note.n_descsz; ++b) {
          char pair[3];
          std::snprintf(pair, sizeof pair, "%02x", desc[b]);
          id += pair;
        }
        // A nonzero result ends the iteration in dl_iterate_phdr.
        return 1;
      }
      at = next;
    }
  }
  return 1;  // only the first object listed, the main program, is looked at
}
#endif

}  // namespace

LevelCheckCache::LevelCheckCache(std::string folder, std::string entryFile, std::string build)
    : folder_(std::move(folder)), entryFile_(std::move(entryFile)), build_(std::move(build)) {}

std::string LevelCheckCache::BuildIdentity() {
  std::string id;
#ifdef DICETRAIL_HAS_BUILD_ID_NOTE
  dl_iterate_phdr(FindBuildId, &id);
  // The prefixes keep the two kinds of identity from ever being equal.
  if (!id.empty()) return "gnu-" + id;
#endif
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const auto size = fs::file_size(exe, ec);
  if (ec) return "";
  const auto time = fs::last_write_time(exe, ec);
  if (ec) return "";
  return "file-" + std::to_string(static_cast<unsigned long long>(size)) + "-" +
         std::to_string(static_cast<long long>(time.time_since_epoch().count()));
}

std::string LevelCheckCache::CacheFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "dicetrail").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".cache" / "dicetrail").string();
  return "";
}

LevelCheckCache LevelCheckCache::ForFolder(const std::string& folder) {
  const std::string cacheFolder = CacheFolder();
  std::error_code ec;
  // Made absolute and normalised so that "levels" and "x/../levels" share an entry. Links are not
  // resolved: a linked folder has an entry apart from its target's.
  const fs::path absolute = fs::absolute(folder, ec);
  if (cacheFolder.empty() || ec) return {folder, "", ""};
  // One entry per level folder, named by a digest of its absolute path.
  const std::string entry =
      (fs::path(cacheFolder) /
       ("levels-" + Hex(ContentDigest(absolute.lexically_normal().string())) + ".check"))
          .string();
  return {folder, entry, BuildIdentity()};
}

bool LevelCheckCache::RemembersCleanCheck() const {
  if (entryFile_.empty() || build_.empty()) return false;
  std::string text;
  std::string error;
  if (!ReadTextFile(entryFile_, 1u << 20, text, error)) return false;
  // The last line is "end <digest of everything before it>": a cut or damaged entry fails it.
  const std::size_t endLine = text.rfind("end ");
  // After "end " (4) come 16 digits and a newline (1), and nothing more. Searching from the back
  // finds this line even if a file path contains "end ".
  if (endLine == std::string::npos || text.size() != endLine + 4 + 16 + 1 || text.back() != '\n')
    return false;
  std::uint64_t recorded = 0;
  if (!ReadHex(std::string_view(text).substr(endLine + 4, 16), recorded)) return false;
  const std::string_view body = std::string_view(text).substr(0, endLine);
  if (ContentDigest(body) != recorded) return false;
  if (body.substr(0, kHeader.size()) != kHeader) return false;
  // Each file it names, read again now, must have the digest recorded.
  std::istringstream lines{std::string(body.substr(kHeader.size()))};
  std::string line;
  // Compared before any level file is read, so another build is turned away cheaply.
  if (!std::getline(lines, line) || line != "build " + build_) return false;
  int files = 0;
  std::string bytes;
  while (std::getline(lines, line)) {
    std::uint64_t digest = 0;
    // The shortest line is 18 characters: 16 digits, a space and a path of one character.
    if (line.size() < 18 || line[16] != ' ' ||
        !ReadHex(std::string_view(line).substr(0, 16), digest))
      return false;
    const std::string path = (fs::path(folder_) / line.substr(17)).string();
    if (!ReadTextFile(path, kMaxTextFileBytes, bytes, error) || ContentDigest(bytes) != digest)
      return false;
    ++files;
  }
  // An entry that names no file proves nothing, and RememberCleanCheck does not write one.
  return files > 0;
}

bool LevelCheckCache::RememberCleanCheck(const std::vector<LevelLibrary::FileRead>& files) const {
  if (entryFile_.empty() || build_.empty() || files.empty()) return false;
  std::string body(kHeader);
  body += "build " + build_ + "\n";
  for (const LevelLibrary::FileRead& file : files) {
    // Entries are read line by line, so a path holding a newline could not be read back.
    if (file.path.find('\n') != std::string::npos) return false;
    // The digest is the one taken when the check read the file. If the file has changed since, the
    // next comparison fails, as it should.
    body += FileLine(file.digest, file.path);
  }
  const std::string text = body + "end " + Hex(ContentDigest(body)) + "\n";
  std::error_code ec;
  const fs::path entry(entryFile_);
  // The error is not looked at here: without the folder, opening the temporary file fails below.
  fs::create_directories(entry.parent_path(), ec);
  // Written beside the entry and renamed over it, so a reader never sees half an entry.
  const fs::path temporary =
      entry.parent_path() / (entry.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  {
    // The process id in the name keeps two running games from writing the same temporary file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test so that an error in the final flush, as on a full disk, is seen and
    // not lost in the destructor.
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, entry, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace dt
