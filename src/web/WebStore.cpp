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

struct Store::Impl {
  std::string path;
  std::string item;  // the localStorage key
  Values values;
  Values beforeGroup;  // restored when the outermost group is cancelled or its write failed
  bool storageWorks = true;
  bool inMemory = false;
  std::string lastProblem;
  // Write failures are logged once per store so a full storage does not flood the log.
  bool failureLogged = false;
  int groupDepth = 0;
  bool groupFailed = false;

  void ReportProblem(std::string message) {
    lastProblem = std::move(message);
    Log::Write(lastProblem);
  }
  void ReportFailure() {
    if (failureLogged) return;
    failureLogged = true;
    ReportProblem(Format(
        "Save file {} could not be written (the browser's storage is full or refused); further "
        "failures are not logged.",
        path));
  }
  void Save() {
    if (groupDepth > 0 || !storageWorks) return;
    if (!WriteItem(item, values)) ReportFailure();
  }
  void EndGroup(bool commit) {
    if (commit && storageWorks && !WriteItem(item, values)) {
      ReportFailure();
      commit = false;
    }
    if (!commit) values = beforeGroup;
    beforeGroup.clear();
    groupFailed = false;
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
    state.storageWorks = false;
    return store;
  }
  bool refused = false;
  const std::string text = ReadItem(state.item, &refused);
  if (refused) {
    state.inMemory = true;
    state.storageWorks = false;
    state.ReportProblem(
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
  state.ReportProblem(
      Format("Save file {} is damaged (not a JSON object); it was kept as {} and the game starts "
             "from the defaults.",
             path, aside));
  return store;
}

int Store::GetInt(std::string_view key, int defaultValue) const {
  auto it = impl_->values.find(key);
  return it == impl_->values.end() ? defaultValue : it->second;
}

bool Store::HasKey(std::string_view key) const {
  return impl_->values.find(key) != impl_->values.end();
}

void Store::SetInt(std::string_view key, int value) {
  Values& values = impl_->values;
  auto it = values.find(key);
  if (it == values.end())
    values.emplace(std::string(key), value);
  else
    it->second = value;
  impl_->Save();
}

void Store::DeleteAll() {
  impl_->values.clear();
  impl_->Save();
}

void Store::BeginGroup() {
  if (impl_->groupDepth++ == 0) {
    impl_->beforeGroup = impl_->values;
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

// Two tabs of the same page share one save and are not told apart: the last write wins.
bool Store::InUse() const {
  return false;
}

}  // namespace dt
