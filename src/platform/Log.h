#pragma once
// The debug log: one line per call, composite format strings with numbered placeholders.
// Floats print in single precision, general notation, at most seven significant digits
// (0.6f * 3 prints 1.8); enumeration values print as their member name (found through an
// EnumName(value) overload next to the enumeration).

#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dt {

std::string FormatFloat(float value);

namespace log_detail {
template <class T>
concept HasEnumName = requires(T v) {
  EnumName(v);
};

template <class T>
decltype(auto) Arg(const T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    return FormatFloat(static_cast<float>(value));
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(HasEnumName<T>, "an enumeration in a log line needs an EnumName overload");
    return std::string_view(EnumName(value));
  } else {
    return (value);
  }
}
}  // namespace log_detail

// Formats like the log does, for texts that follow the same number rules.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  return fmt::vformat(format, fmt::make_format_args(log_detail::Arg(args)...));
}

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // Writes one line to stdout (unless muted), to the log file and to every sink.
  static void Write(std::string_view line);
  template <class... Args>
  static void Info(std::string_view format, const Args&... args) {
    Write(Format(format, args...));
  }
  static void Warning(std::string_view message);
  // The report of unhandled errors: a fault nobody awaited ends up here, never as a crash.
  static void UnhandledError(std::string_view what);

  static bool OpenFile(const std::string& path);
  static void CloseFile();
  // Pushes what was written to the file out to it. False, with the reason in *error, when some
  // of it could not be written (a full disk); true without a file.
  [[nodiscard]] static bool FlushFile(std::string* error);
  static void SetStdout(bool enabled);
  // Sinks receive every line; tests use them to read the log. Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  static int UnhandledErrorCount();
};

// Collects log lines for the lifetime of the object (tests and the script runner).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view line) const;
  int Count(std::string_view line) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  int id_;
};

}  // namespace dt
