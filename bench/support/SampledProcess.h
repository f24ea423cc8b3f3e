#pragma once
// A program started in the background (output to a log file) whose CPU time can be read while
// it runs: user + system time of all its threads, from /proc. Stop() ends it with SIGTERM, as a
// desktop session closing it would.

#include <sys/types.h>

#include <string>
#include <vector>

namespace dt {

class SampledProcess {
 public:
  // args[0] is the program's path; extraEnvironment entries ("NAME=value") are added to this
  // process's environment.
  SampledProcess(const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnvironment, const std::string& logPath);
  ~SampledProcess();
  SampledProcess(const SampledProcess&) = delete;
  SampledProcess& operator=(const SampledProcess&) = delete;

  // False once it has ended (it is then reaped).
  [[nodiscard]] bool Running();
  [[nodiscard]] pid_t Pid() const { return pid_; }
  // User + system seconds of every thread so far; negative once the process is gone.
  [[nodiscard]] double CpuSeconds() const;
  [[nodiscard]] int Threads() const;
  // SIGTERM, then waits; the exit code, or -1 when it died of a signal.
  int Stop();

 private:
  pid_t pid_ = -1;
};

}  // namespace dt
