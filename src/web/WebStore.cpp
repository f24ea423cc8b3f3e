// The progress store in the browser: every key and value of one save as a JSON object in one
// localStorage item ("dicetrail:" + the save's name).
//
// Other tabs of the game share the item, so nothing here keeps a copy of it: every read looks at
// the item as it is now, and every write (or committed group) reads it afresh, changes only the
// keys it wrote and puts the whole object back in one setItem call. A win's values land together
// or not at all, however the tab is closed, and a tab never puts back another tab's old values.
//
// When a write fails (a full storage), the session goes on in memory from the stored values plus
// that write, exactly as the desktop's store does, and says once that progress will not be saved.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Store.h"
#include "web/AsideStamp.h"
#include "web/WebStoreWatch.h"

// clang-format off
// Returns the item's text (malloc'd) or null when absent; sets *failed when storage is refused.
EM_JS(char*, dt_storage_read, (const char* key, int* failed), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    HEAP32[failed >> 2] = 1;
    return 0;
  }
});
// Returns null when written, else the browser's reason (malloc'd).
EM_JS(char*, dt_storage_write, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 0;
  } catch (e) {
    const why = String((e && e.name) || e);
    const size = lengthBytesUTF8(why) + 1;
    const out = _malloc(size);
    stringToUTF8(why, out, size);
    return out;
  }
});
EM_JS(int, dt_storage_exists, (const char* key), {
  try {
    return window.localStorage.getItem(UTF8ToString(key)) === null ? 0 : 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(void, dt_storage_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});
// Storage events reach the other tabs of the page, never the one that wrote.
EM_JS(void, dt_storage_watch, (const char* item, const char* key), {
  const name = UTF8ToString(item);
  const watched = UTF8ToString(key);
  const valueIn = (text) => {
    try {
      const values = JSON.parse(text || "{}");
      return values && typeof values === "object" ? values[watched] : undefined;
    } catch (e) {
      return undefined;
    }
  };
  window.addEventListener("storage", (e) => {
    if (e.key === null || (e.key === name && valueIn(e.oldValue) !== valueIn(e.newValue)))
      Module.dicetrailChangedElsewhere = true;
  });
});
EM_JS(int, dt_storage_take_change, (), {
  const changed = !!Module.dicetrailChangedElsewhere;
  Module.dicetrailChangedElsewhere = false;
  return changed ? 1 : 0;
});
// clang-format on

namespace dt {
namespace {

using Values = std::map<std::string, int, std::less<>>;
// One write of a group in order; no value: DeleteAll.
using Write = std::pair<std::string, std::optional<int>>;

constexpr const char* kSessionInMemory =
    "this session's progress is kept in memory only and the game starts from the defaults.";

std::optional<std::string> ReadItem(const std::string& item, bool* failed) {
  int refused = 0;
  char* text = dt_storage_read(item.c_str(), &refused);
  *failed = refused != 0;
  if (!text) return std::nullopt;
  std::string result(text);
  std::free(text);
  return result;
}

// Empty when written, else why not.
std::string WriteText(const std::string& item, const std::string& text) {
  char* why = dt_storage_write(item.c_str(), text.c_str());
  if (!why) return {};
  std::string result = *why ? why : "refused";
  std::free(why);
  return result;
}

std::string Dump(const Values& values) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values) object[key] = value;
  return object.dump();
}

// A stored value the game cannot use, with what is wrong with it.
struct OddValue {
  std::string key;
  std::string what;
};

// Keeps only whole numbers in int range: anything else counts as absent, and is listed in odd.
Values Parse(const nlohmann::json& object, std::vector<OddValue>& odd) {
  Values values;
  for (const auto& [key, value] : object.items()) {
    if (!value.is_number_integer()) {
      const std::string shown = value.is_string() ? value.get<std::string>() : value.dump();
      odd.push_back({key, Format("'{}' is no whole number", shown)});
      continue;
    }
    const auto number = value.get<long long>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
      odd.push_back({key, Format("{} is out of range", number)});
      continue;
    }
    values.emplace(key, static_cast<int>(number));
  }
  return values;
}

void Apply(Values& values, const Write& write) {
  if (write.second)
    values[write.first] = *write.second;
  else
    values.clear();
}

}  // namespace

struct Store::Impl {
  std::string path;
  std::string item;  // the localStorage key
  bool inMemory = false;
  Values memory;  // the session's values once nothing reaches the storage
  // The item as last read, and its values: a read parses only when another tab changed it.
  std::optional<std::string> seenText;
  Values seen;
  std::vector<Write> groupWrites;
  int groupDepth = 0;
  bool groupFailed = false;
  std::string lastProblem;
  bool failureLogged = false;
  std::vector<std::string> oddKeysReported;

  void ReportProblem(std::string message) {
    lastProblem = std::move(message);
    Log::Write(lastProblem);
  }

  // The stored values as they are now (another tab may have written since the last look).
  const Values& Stored() {
    if (inMemory) return memory;
    bool refused = false;
    std::optional<std::string> text = ReadItem(item, &refused);
    if (refused || text == seenText) return seen;
    seenText = std::move(text);
    if (!seenText) {
      seen.clear();
      return seen;
    }
    // Text that is not an object (written by hand since the start) leaves the last good values.
    nlohmann::json parsed = nlohmann::json::parse(*seenText, nullptr, false);
    if (!parsed.is_object()) return seen;
    std::vector<OddValue> odd;
    seen = Parse(parsed, odd);
    for (const OddValue& value : odd) ReportOddValue(value);
    return seen;
  }

  // Said once per key: only a hand-edited or foreign item holds such a value, and the next write
  // of the save leaves it out.
  void ReportOddValue(const OddValue& value) {
    if (std::find(oddKeysReported.begin(), oddKeysReported.end(), value.key) !=
        oddKeysReported.end())
      return;
    oddKeysReported.push_back(value.key);
    Log::Write(
        Format("Save file {}: the stored value of \"{}\" ({}) cannot be used; the game takes "
               "its default instead, until the next save of it replaces it.",
               path, value.key, value.what));
  }

  // The value a read sees: the open group's writes over the stored values.
  std::optional<int> Find(std::string_view key) {
    for (auto it = groupWrites.rbegin(); it != groupWrites.rend(); ++it) {
      if (!it->second) return std::nullopt;
      if (it->first == key) return *it->second;
    }
    const Values& values = Stored();
    auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }

  // Puts the writes on the values stored now, in one setItem; a failure keeps the session going
  // in memory with them.
  void Land(const std::vector<Write>& writes) {
    Values values = Stored();
    for (const Write& write : writes) Apply(values, write);
    if (inMemory) {
      memory = std::move(values);
      return;
    }
    std::string text = Dump(values);
    const std::string why = WriteText(item, text);
    if (why.empty()) {
      seenText = std::move(text);
      seen = std::move(values);
      return;
    }
    inMemory = true;
    memory = std::move(values);
    if (failureLogged) return;
    failureLogged = true;
    ReportProblem(Format(
        "Save file {} could not be written ({}: the browser's storage is full or refused it); "
        "the game goes on, but progress will not be saved this session.",
        path, why));
  }

  void Record(Write write) {
    if (groupDepth > 0) {
      if (!groupFailed) groupWrites.push_back(std::move(write));
      return;
    }
    Land({std::move(write)});
  }

  void EndGroup(bool commit) {
    std::vector<Write> writes = std::move(groupWrites);
    groupWrites.clear();
    groupFailed = false;
    if (commit && !writes.empty()) Land(writes);
  }

  // Keeps a damaged item under a name of its own (with -2, -3 ... when that name is taken);
  // returns the name, or empty with *why when nothing could be written.
  std::string KeepAside(const std::string& text, std::time_t now, std::string* why) {
    const std::string base = item + ".damaged-" + AsideStamp(now);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
      std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
      if (dt_storage_exists(aside.c_str())) continue;
      *why = WriteText(aside, text);
      return why->empty() ? aside : std::string();
    }
    *why = "every aside name is taken";
    return {};
  }
};

Store::Store() : impl_(std::make_unique<Impl>()) {}

Store::~Store() {
  ForgetCurrent(this);
}

std::unique_ptr<Store> Store::Open(const std::string& path) {
  return Open(path, std::time(nullptr));
}

std::unique_ptr<Store> Store::Open(const std::string& path, std::time_t now) {
  std::unique_ptr<Store> store(new Store());
  Impl& state = *store->impl_;
  state.path = path;
  state.item = "dicetrail:" + path;
  if (path == ":memory:") {
    state.inMemory = true;
    return store;
  }
  bool refused = false;
  const std::optional<std::string> text = ReadItem(state.item, &refused);
  if (refused) {
    state.inMemory = true;
    state.ReportProblem(
        Format("Save file {} cannot be opened for writing (the browser refuses storage); {}", path,
               kSessionInMemory));
    return store;
  }
  if (!text || nlohmann::json::parse(*text, nullptr, false).is_object()) {
    (void)state.Stored();
    return store;
  }
  // A damaged save is kept aside, exactly as found; only then is its item cleared. Where the
  // copy cannot be written (a full storage), the item is left as it is and nothing is written.
  std::string why;
  const std::string aside = state.KeepAside(*text, now, &why);
  if (aside.empty()) {
    state.inMemory = true;
    state.ReportProblem(
        Format("Save file {} is damaged (not a JSON object) and could not be kept aside ({}); it "
               "was left as it is, and {}",
               path, why, kSessionInMemory));
    return store;
  }
  dt_storage_remove(state.item.c_str());
  state.ReportProblem(
      Format("Save file {} is damaged (not a JSON object); it was kept as {} and the game starts "
             "from the defaults.",
             path, aside));
  return store;
}

int Store::GetInt(std::string_view key, int defaultValue) const {
  return impl_->Find(key).value_or(defaultValue);
}

bool Store::HasKey(std::string_view key) const {
  return impl_->Find(key).has_value();
}

void Store::SetInt(std::string_view key, int value) {
  impl_->Record({std::string(key), value});
}

void Store::DeleteAll() {
  impl_->Record({std::string(), std::nullopt});
}

void Store::BeginGroup() {
  if (impl_->groupDepth++ == 0) {
    impl_->groupWrites.clear();
    impl_->groupFailed = false;
  }
}

void Store::CommitGroup() {
  if (impl_->groupDepth <= 0) return;
  if (--impl_->groupDepth == 0) impl_->EndGroup(!impl_->groupFailed);
}

void Store::CancelGroup() {
  if (impl_->groupDepth <= 0) return;
  impl_->groupFailed = true;
  impl_->groupWrites.clear();
  if (--impl_->groupDepth == 0) impl_->EndGroup(false);
}

int Store::GroupDepth() const {
  return impl_->groupDepth;
}

const std::string& Store::LastProblem() const {
  return impl_->lastProblem;
}

const std::string& Store::Path() const {
  return impl_->path;
}

bool Store::InMemory() const {
  return impl_->inMemory;
}

// Tabs of the same page share one save, each working on it as it is now (see the top).
bool Store::InUse() const {
  return false;
}

void WatchForChangesElsewhere(const Store& store, const char* key) {
  if (store.InMemory()) return;
  dt_storage_watch(("dicetrail:" + store.Path()).c_str(), key);
}

bool TakeChangeElsewhere() {
  return dt_storage_take_change() != 0;
}

}  // namespace dt
