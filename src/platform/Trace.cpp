/*
 * Turns events into JSON objects and sends each to an open file, an in-memory list, or both. Event
 * converts typed fields and hands them to EventWithJson, which stamps the frame last given to
 * SetFrame. All functions share one static state.
 */
#include "platform/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/TraceRecording.h"

namespace dt {
namespace {
struct TraceState {
  FILE* file = nullptr;
  bool recording = false;
  long long frame = 0;
  std::vector<nlohmann::json> recorded;
};
TraceState& State() {
  static TraceState state;
  return state;
}
}  // namespace

void Trace::Event(std::string_view kind, std::initializer_list<TraceField> fields) {
  if (!Active()) return;
  nlohmann::json object = nlohmann::json::object();
  for (const TraceField& field : fields)
    std::visit([&](const auto& value) { object[std::string(field.key)] = value; }, field.value);
  EventWithJson(kind, std::move(object));
}

void Trace::EventWithJson(std::string_view kind, nlohmann::json fields) {
  TraceState& s = State();
  if (!s.file && !s.recording) return;
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = s.frame;
  line["event"] = std::string(kind);
  // Copied after the two standard keys, so a field named "frame" or "event" replaces the standard
  // value.
  for (auto& [key, value] : fields.items()) line[key] = value;
  if (s.file) {
    std::string text = line.dump();
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fputc('\n', s.file);
  }
  // Moving the object empties it, so this must follow the dump to the file.
  if (s.recording) s.recorded.push_back(std::move(line));
}

bool Trace::Active() {
  return State().file || State().recording;
}

bool Trace::OpenFile(const std::string& path) {
  // The previous file is closed even if the new open fails, which leaves no file.
  CloseFile();
  State().file = std::fopen(path.c_str(), "w");
  return State().file != nullptr;
}

bool Trace::FlushFile(std::string* error) {
  FILE* file = State().file;
  if (!file) return true;
  // Cleared so an older, unrelated errno is not reported as the reason.
  errno = 0;
  if (std::fflush(file) == 0 && !std::ferror(file)) return true;
  // A write that failed earlier leaves only the error flag, not its reason.
  *error = errno != 0 ? std::strerror(errno) : "a write to it failed";
  return false;
}

void Trace::CloseFile() {
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

// Turning recording off keeps the events already held until ClearRecorded.
void Trace::SetRecording(bool enabled) {
  State().recording = enabled;
}
const std::vector<nlohmann::json>& Trace::Recorded() {
  return State().recorded;
}
void Trace::ClearRecorded() {
  State().recorded.clear();
}
void Trace::SetFrame(long long frame) {
  State().frame = frame;
}

}  // namespace dt
