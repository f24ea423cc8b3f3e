#pragma once
// Runs the game binary as a separate process, as a player or a script would: to its end with
// its output captured, or in the background to be killed at a chosen moment.

#include <sys/types.h>

#include <string>
#include <vector>

namespace dt::test {

class ChildProcess {
 public:
  struct Result {
    int exitCode = -1;   // -1 when the process did not exit on its own
    std::string output;  // standard output and standard error together
  };

  // Runs program with args to its end.
  [[nodiscard]] static Result Run(const std::string& program, const std::vector<std::string>& args);
  // Starts program with args, its output thrown away. Throws std::runtime_error when it cannot.
  [[nodiscard]] static ChildProcess Start(const std::string& program,
                                          const std::vector<std::string>& args);
  // The same, with its standard output and error written to the file at outputPath.
  [[nodiscard]] static ChildProcess Start(const std::string& program,
                                          const std::vector<std::string>& args,
                                          const std::string& outputPath);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A process still running here is killed and reaped.
  ~ChildProcess();

  // Sends SIGKILL and waits for the process; returns the wait status.
  [[nodiscard]] int KillAndWait();

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  pid_t pid_ = -1;
};

}  // namespace dt::test
