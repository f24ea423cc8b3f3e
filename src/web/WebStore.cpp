// The progress store in the browser: every key and value of one save as a JSON object in one
// localStorage item ("dicetrail:" + the save's name). Each write outside a group, and each
// committed group, replaces the whole item in one setItem call, so a win's values land together
// or not at all, however the tab is closed.

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/Store.h"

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
EM_JS(int, dt_storage_write, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace dt {
namespace {

using Values = std::map<std::string, int, std::less<>>;

// The state a browser store keeps beside the class's own fields.
struct WebState {
  std::string item;  // the localStorage key
  Values values;
  Values beforeGroup;  // restored when the outermost group is cancelled or a write failed
  bool storageWorks = true;
};

std::unordered_map<const Store*, WebState>& States() {
  static std::unordered_map<const Store*, WebState> states;
  return states;
}

WebState& StateOf(const Store* store) {
  return States()[store];
}

Store*& CurrentStore() {
  static Store* current = nullptr;
  return current;
}

std::string ReadItem(const std::string& item, bool* failed) {
  int refused = 0;
  char* text = dt_storage_read(item.c_str(), &refused);
  *failed = refused != 0;
  if (!text) return {};
  std::string result(text);
  std::free(text);
  return result;
}

bool WriteItem(const std::string& item, const Values& values) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values) object[key] = value;
  return dt_storage_write(item.c_str(), object.dump().c_str()) != 0;
}

std::string Stamp(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

// Keeps only whole numbers in int range: anything else counts as absent.
Values Parse(const nlohmann::json& object) {
  Values values;
  for (const auto& [key, value] : object.items()) {
    if (!value.is_number_integer()) continue;
    const auto number = value.get<long long>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
      continue;
    values.emplace(key, static_cast<int>(number));
  }
  return values;
}

}  // namespace

std::unique_ptr<Store> Store::Open(const std::string& path) {
  return Open(path, std::time(nullptr));
}

std::unique_ptr<Store> Store::Open(const std::string& path, std::time_t now) {
  std::unique_ptr<Store> store(new Store());
  store->path_ = path;
  WebState& state = StateOf(store.get());
  state.item = "dicetrail:" + path;
  if (path == ":memory:") {
    store->inMemory_ = true;
    state.storageWorks = false;
    return store;
  }
  bool refused = false;
  const std::string text = ReadItem(state.item, &refused);
  if (refused) {
    store->inMemory_ = true;
    state.storageWorks = false;
    store->ReportProblem(
        Format("Save file {} cannot be opened for writing (the browser refuses storage); this "
               "session's progress is kept in memory only and the game starts from the defaults.",
               path));
    return store;
  }
  if (text.empty()) return store;
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_object()) {
    state.values = Parse(parsed);
    return store;
  }
  // A damaged save is kept aside, exactly as found, under a name of its own.
  const std::string aside = state.item + ".damaged-" + Stamp(now);
  dt_storage_write(aside.c_str(), text.c_str());
  WriteItem(state.item, {});
  store->ReportProblem(
      Format("Save file {} is damaged (not a JSON object); it was kept as {} and the game starts "
             "from the defaults.",
             path, aside));
  return store;
}

Store::~Store() {
  States().erase(this);
  if (CurrentStore() == this) CurrentStore() = nullptr;
}

void Store::ReportProblem(std::string message) const {
  lastProblem_ = std::move(message);
  Log::Write(lastProblem_);
}

void Store::ReportFailure(std::string_view what) const {
  if (failureLogged_) return;
  failureLogged_ = true;
  ReportProblem(
      Format("Save file {} could not be {} (the browser's storage is full or refused); further "
             "failures are not logged.",
             path_, what));
}

int Store::GetInt(std::string_view key, int defaultValue) const {
  const Values& values = StateOf(this).values;
  auto it = values.find(key);
  return it == values.end() ? defaultValue : it->second;
}

bool Store::HasKey(std::string_view key) const {
  const Values& values = StateOf(this).values;
  return values.find(key) != values.end();
}

void Store::SetInt(std::string_view key, int value) {
  WebState& state = StateOf(this);
  auto it = state.values.find(key);
  if (it == state.values.end())
    state.values.emplace(std::string(key), value);
  else
    it->second = value;
  if (groupDepth_ > 0 || !state.storageWorks) return;
  if (!WriteItem(state.item, state.values)) ReportFailure("written");
}

void Store::DeleteAll() {
  WebState& state = StateOf(this);
  state.values.clear();
  if (groupDepth_ > 0 || !state.storageWorks) return;
  if (!WriteItem(state.item, state.values)) ReportFailure("written");
}

void Store::BeginGroup() {
  if (groupDepth_++ == 0) {
    WebState& state = StateOf(this);
    state.beforeGroup = state.values;
    groupFailed_ = false;
  }
}

void Store::CommitGroup() {
  if (groupDepth_ > 0) EndGroup(!groupFailed_);
}

void Store::CancelGroup() {
  if (groupDepth_ > 0) {
    groupFailed_ = true;
    EndGroup(false);
  }
}

void Store::EndGroup(bool commit) {
  if (--groupDepth_ > 0) return;
  WebState& state = StateOf(this);
  if (commit && state.storageWorks && !WriteItem(state.item, state.values)) {
    ReportFailure("written");
    commit = false;
  }
  if (!commit) state.values = state.beforeGroup;
  state.beforeGroup.clear();
  groupFailed_ = false;
}

Store* Store::Current() {
  return CurrentStore();
}

void Store::SetCurrent(Store* store) {
  CurrentStore() = store;
}

StoreGroup::StoreGroup(Store& store)
    : store_(store), exceptionsAtStart_(std::uncaught_exceptions()) {
  store_.BeginGroup();
}

StoreGroup::~StoreGroup() {
  if (std::uncaught_exceptions() > exceptionsAtStart_) {
    store_.CancelGroup();
  } else {
    store_.CommitGroup();
  }
}

}  // namespace dt
