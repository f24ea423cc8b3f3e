#pragma once
// The trace: JSON lines of what the platform did (scene loads, haptic patterns, analytics
// events and sends, social SDK calls), written to --trace FILE and readable by tests.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace dt {

class Trace {
 public:
  // Appends {"frame": n, "event": kind, ...fields} as one line.
  static void Event(std::string_view kind, nlohmann::json fields = nlohmann::json::object());
  // Whether events go anywhere (a trace file or recording); callers skip building fields if not.
  [[nodiscard]] static bool Active();
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  // Keeps every event in memory (tests); off by default so long runs stay small.
  static void SetRecording(bool enabled);
  static const std::vector<nlohmann::json>& Recorded();
  static void ClearRecorded();
  static void SetFrame(long long frame);
};

}  // namespace dt
