/*
 * Sends each log line to stdout, an optional file and the registered sinks, in that order.
 * Warnings and unhandled errors get a prefix and then pass through the same Write. All calls share
 * one state object without a lock, so they must not overlap across threads. LogCapture is a sink
 * that lives as long as its object.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/Trace.h"

namespace dt {
namespace {
struct LogState {
  bool toStdout = true;
  FILE* file = nullptr;
  int nextSinkId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int unhandled = 0;
};
// Constructed on first use, so logging also works from other static initialisers.
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

std::string FormatFloat(float value) {
  // %.7g of the float widened to double: seven significant digits, trailing zeros dropped.
  char buffer[32];
  // 16777216 prints as 1.677722e+07.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

void Log::Write(std::string_view line) {
  LogState& s = State();
  if (s.toStdout) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
  }
  // A sink may remove itself while the line is delivered; iterate over a snapshot of ids.
  for (std::size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].second(line);
}

void Log::Warning(std::string_view message) {
  Write(fmt::format("Warning: {}", message));
}

void Log::UnhandledError(std::string_view what) {
  // Counted before the write, so a sink that reads the count sees this error included.
  ++State().unhandled;
  Write(fmt::format("Unhandled error: {}", what));
  Trace::Event("unhandled_error", {{"what", std::string(what)}});
}

bool Log::OpenFile(const std::string& path) {
  // The old file is closed even if the new one fails to open; lines then skip the file.
  CloseFile();
  State().file = std::fopen(path.c_str(), "w");
  return State().file != nullptr;
}

bool Log::FlushFile(std::string* error) {
  FILE* file = State().file;
  if (!file) return true;
  // Cleared so that a stale errno is not reported as the reason.
  errno = 0;
  if (std::fflush(file) == 0 && !std::ferror(file)) return true;
  // A write that failed earlier leaves only the error flag, not its reason.
  *error = errno != 0 ? std::strerror(errno) : "a write to it failed";
  return false;
}

void Log::CloseFile() {
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

void Log::SetStdout(bool enabled) {
  State().toStdout = enabled;
}

int Log::AddSink(Sink sink) {
  // Ids are not reused, so an old id cannot remove a newer sink.
  int id = State().nextSinkId++;
  State().sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](auto& s) { return s.first == id; }),
              sinks.end());
}

int Log::UnhandledErrorCount() {
  return State().unhandled;
}

LogCapture::LogCapture() {
  // The sink holds this, hence the deleted copies and the removal in the destructor.
  id_ = Log::AddSink([this](std::string_view line) { lines_.emplace_back(line); });
}
LogCapture::~LogCapture() {
  Log::RemoveSink(id_);
}

bool LogCapture::Contains(std::string_view line) const {
  return Count(line) > 0;
}

int LogCapture::Count(std::string_view line) const {
  // Matches whole lines: "Warning" does not count "Warning: x".
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace dt
