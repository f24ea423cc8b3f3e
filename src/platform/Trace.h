#pragma once
// The trace: JSON lines of what the platform did (scene loads, haptic patterns, analytics
// events and sends, social SDK calls), written to --trace FILE and readable by tests
// (platform/TraceRecording.h).

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace dt {

// One field of a trace line: a name with a whole number, a flag or a text.
struct TraceField {
  // Any whole number: int, long long and size_t differ in width between the desktop and the
  // browser's 32-bit build.
  template <std::integral Number>
  requires(!std::same_as<Number, bool>) TraceField(std::string_view k, Number v)
      : key(k), value(static_cast<long long>(v)) {}
  TraceField(std::string_view k, bool v) : key(k), value(v) {}
  TraceField(std::string_view k, std::string v) : key(k), value(std::move(v)) {}
  TraceField(std::string_view k, const char* v) : key(k), value(std::string(v)) {}

  std::string_view key;
  std::variant<long long, bool, std::string> value;
};

namespace Trace {

// Appends {"frame": n, "event": kind, ...fields} as one line.
void Event(std::string_view kind, std::initializer_list<TraceField> fields = {});
// Whether events go anywhere (a trace file or recording); callers skip building fields if not.
[[nodiscard]] bool Active();
bool OpenFile(const std::string& path);
void CloseFile();
// Pushes what was written to the file out to it. False, with the reason in *error, when some of
// it could not be written (a full disk); true without a file.
[[nodiscard]] bool FlushFile(std::string* error);
// Keeps every event in memory (tests); off by default so long runs stay small.
void SetRecording(bool enabled);
void ClearRecorded();
void SetFrame(long long frame);

}  // namespace Trace
}  // namespace dt
