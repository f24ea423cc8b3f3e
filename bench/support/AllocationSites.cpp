/*
 * Attributes heap allocations to call stacks in two stages. While a frame runs, Record copies raw
 * return addresses into a fixed pending array; afterwards Commit folds them into a fixed hash
 * table, or Discard forgets them. Report later turns the addresses into names by running
 * addr2line, which allocates freely, so it belongs after recording has stopped. All state sits in
 * file-level arrays shared by the whole process, with no lock around them.
 */
#include "support/AllocationSites.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace dt {
namespace {

// Return addresses kept per stack; deeper callers are cut off, so two stacks that differ only
// beyond this depth count as one.
constexpr int kDepth = 24;
// Record's own frame and the operator new that called it.
constexpr int kSkippedFrames = 2;
constexpr std::size_t kCapacity = 8192;
constexpr std::size_t kFramesShown = 24;
constexpr std::size_t kNameWidth = 150;
constexpr const char* kFrameLoop = "dt::Engine::Frame(";

// One slot of the open-addressed table: a distinct stack with its totals. A hash of 0 marks the
// slot as empty.
struct Stack {
  std::uint64_t hash = 0;
  int depth = 0;
  std::array<void*, kDepth> frames{};
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
};

std::array<Stack, kCapacity> gStacks;
// Counts both the allocations that found the pending array full and those that found no slot in
// the table.
std::uint64_t gDropped = 0;

// One allocation of the current frame, not yet counted. Keeping these apart from the table lets a
// whole frame be dropped without undoing any totals.
struct Pending {
  int depth = 0;
  std::array<void*, kDepth> frames{};
  std::size_t size = 0;
};
constexpr std::size_t kPendingCapacity = 4096;
std::array<Pending, kPendingCapacity> gPending;
std::size_t gPendingCount = 0;

// Mixes the addresses in order, so the same functions called in a different order give a different
// hash. A result of 0 becomes 1, because 0 means an empty slot.
std::uint64_t Hash(void* const* frames, int depth) {
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < depth; ++i) {
    h ^= reinterpret_cast<std::uintptr_t>(frames[i]);
    h *= 1099511628211ull;
  }
  return h == 0 ? 1 : h;
}

// Where an address lies in a form addr2line understands: independent of where the loader mapped
// the object. An empty file means the address belongs to no known object.
struct Place {
  std::string file;  // the object file holding the address
  std::uintptr_t offset = 0;
};

std::string ExecutablePath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

Place Locate(void* address) {
  Dl_info info{};
  // A return address points after its call; one byte back stays inside the calling line.
  const auto at = reinterpret_cast<std::uintptr_t>(address) - 1;
  if (dladdr(reinterpret_cast<void*>(at), &info) == 0 || info.dli_fbase == nullptr) return {};
  Dl_info self{};
  // Looks up a function of this very file to learn the executable's load base. For addresses in
  // that object the path comes from /proc/self/exe, since dli_fname may be just the name the
  // program was started with, which need not resolve from the current folder.
  dladdr(reinterpret_cast<void*>(&ExecutablePath), &self);
  Place place;
  place.file = info.dli_fbase == self.dli_fbase ? ExecutablePath() : info.dli_fname;
  place.offset = at - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  return place;
}

// "function (file:line)" for every offset, inlined callers joined with " <- ".
std::map<std::uintptr_t, std::string> Symbolize(const std::string& file,
                                                const std::vector<std::uintptr_t>& offsets) {
  // The offsets must not be empty: without addresses addr2line waits for them on stdin. If the
  // pipe cannot be opened the map stays empty and Report prints raw addresses.
  std::map<std::uintptr_t, std::string> names;
  std::string command = "addr2line -C -f -i -a -e '" + file + "'";
  for (std::uintptr_t offset : offsets) command += fmt::format(" {:#x}", offset);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return names;
  char line[8192];
  std::uintptr_t current = 0;
  std::string function;
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // With -a each answer opens with its address, followed by pairs of lines, function then
    // file:line; -i adds one pair per inlined caller. An empty `function` therefore means that a
    // function line comes next.
    if (text.rfind("0x", 0) == 0) {
      current = std::stoull(text, nullptr, 16);
      names[current].clear();
      function.clear();
    } else if (function.empty()) {
      function = text.size() > kNameWidth ? text.substr(0, kNameWidth) + "..." : text;
    } else {
      const std::size_t slash = text.rfind('/');
      const std::string where = slash == std::string::npos ? text : text.substr(slash + 1);
      std::string& name = names[current];
      if (!name.empty()) name += "  <- ";
      name += function + (where.rfind("??", 0) == 0 ? "" : "  (" + where + ")");
      function.clear();
    }
  }
  pclose(pipe);
  return names;
}

}  // namespace

void AllocationSites::Prepare() {
  void* frames[4];
  (void)backtrace(frames, 4);
}

void AllocationSites::Record(std::size_t size) {
  // The check comes before the stack walk, so a full array costs only a counter increment.
  if (gPendingCount == kPendingCapacity) {
    ++gDropped;
    return;
  }
  void* frames[kDepth + kSkippedFrames];
  const int n = backtrace(frames, kDepth + kSkippedFrames);
  Pending& p = gPending[gPendingCount++];
  // With 26 addresses returned, 24 are kept; with only 1, the depth is 0 and the copy below covers
  // an empty range.
  p.depth = std::max(n - kSkippedFrames, 0);
  std::copy(frames + std::min(n, kSkippedFrames), frames + n, p.frames.begin());
  p.size = size;
}

void AllocationSites::Commit() {
  for (std::size_t i = 0; i < gPendingCount; ++i) {
    const Pending& p = gPending[i];
    const std::uint64_t hash = Hash(p.frames.data(), p.depth);
    bool stored = false;
    // Linear probing: a hash that lands on slot 8191 tries slot 0 next. Slots are never freed one
    // by one, so the first empty slot proves that the stack is not in the table yet.
    for (std::size_t probe = 0; probe < kCapacity && !stored; ++probe) {
      Stack& s = gStacks[(hash + probe) % kCapacity];
      if (s.hash == 0) {
        s.hash = hash;
        s.depth = p.depth;
        s.frames = p.frames;
      } else if (s.hash != hash) {
        continue;
      }
      ++s.count;
      s.bytes += p.size;
      stored = true;
    }
    if (!stored) ++gDropped;
  }
  // Starts the next frame's batch; without this the same allocations would be counted again at the
  // next Commit.
  gPendingCount = 0;
}

void AllocationSites::Discard() {
  gPendingCount = 0;
}

void AllocationSites::Clear() {
  gStacks.fill(Stack{});
  gDropped = 0;
  gPendingCount = 0;
}

std::string AllocationSites::Report(int top, std::uint64_t frames) {
  // Pointers into the live table, so it must not be cleared or added to until the report is built.
  std::vector<const Stack*> used;
  for (const Stack& s : gStacks)
    if (s.hash != 0) used.push_back(&s);
  std::sort(used.begin(), used.end(),
            [](const Stack* a, const Stack* b) { return a->count > b->count; });

  // Offsets are grouped by object file, so addr2line starts once per file instead of once per
  // address.
  std::map<std::string, std::vector<std::uintptr_t>> byFile;
  std::map<void*, Place> places;
  for (const Stack* s : used) {
    for (int i = 0; i < s->depth && i < static_cast<int>(kFramesShown); ++i) {
      Place place = Locate(s->frames[static_cast<std::size_t>(i)]);
      if (!place.file.empty()) byFile[place.file].push_back(place.offset);
      places[s->frames[static_cast<std::size_t>(i)]] = place;
    }
  }
  std::map<std::string, std::map<std::uintptr_t, std::string>> names;
  for (auto& [file, offsets] : byFile) {
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    names[file] = Symbolize(file, offsets);
  }

  // Empty when the address has no object file or addr2line gave no answer for it.
  auto nameOf = [&](void* frame) {
    const Place& place = places[frame];
    return place.file.empty() ? std::string() : names[place.file][place.offset];
  };
  auto perFrame = [&](std::uint64_t count) {
    return frames ? static_cast<double>(count) / static_cast<double>(frames) : 0.0;
  };
  // The call site of a stack: its first frame in the game or the engine.
  std::map<std::string, std::uint64_t> bySite;
  for (const Stack* s : used) {
    std::string site = "(outside dt::)";
    for (int i = 0; i < s->depth && i < static_cast<int>(kFramesShown); ++i) {
      const std::string name = nameOf(s->frames[static_cast<std::size_t>(i)]);
      if (name.rfind("dt::", 0) == 0) {
        // Keeps the innermost function only: "dt::A  (a.cpp:3)  <- dt::B  (b.cpp:9)" becomes
        // "dt::A  (a.cpp:3)". Without an inlined caller, find returns npos and the whole name
        // stays.
        site = name.substr(0, name.find("  <- "));
        break;
      }
    }
    bySite[site] += s->count;
  }
  std::vector<std::pair<std::string, std::uint64_t>> sites(bySite.begin(), bySite.end());
  std::sort(sites.begin(), sites.end(), [](auto& a, auto& b) { return a.second > b.second; });
  std::string out = "  by call site (first dt:: frame):\n";
  for (const auto& [site, count] : sites)
    out += fmt::format("    {:8.3f} per frame  {}\n", perFrame(count), site);
  out += "  most frequent stacks:\n";
  // Cut only now, because the call site totals above must cover every stack in the table.
  if (used.size() > static_cast<std::size_t>(top)) used.resize(static_cast<std::size_t>(top));
  for (const Stack* s : used) {
    out += fmt::format("  {} allocations ({:.3f} per frame), {} bytes:\n", s->count,
                       perFrame(s->count), s->bytes);
    for (int i = 0; i < s->depth && i < static_cast<int>(kFramesShown); ++i) {
      std::string name = nameOf(s->frames[static_cast<std::size_t>(i)]);
      if (name.empty()) name = fmt::format("{}", s->frames[static_cast<std::size_t>(i)]);
      out += "      " + name + "\n";
      // What called the frame loop is the benchmark's own driver.
      if (name.rfind(kFrameLoop, 0) == 0) break;
    }
  }
  if (gDropped > 0) out += fmt::format("  ({} allocations past the table's capacity)\n", gDropped);
  return out;
}

}  // namespace dt
