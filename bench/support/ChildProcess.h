#pragma once
// Runs a program as a child process the way a shell would (its stdout and stderr read through a
// pipe) and reports the wall time to a marker line, the wall time to its exit, its CPU time and
// its peak resident memory (what /usr/bin/time -v shows as "Maximum resident set size").

#include <string>
#include <vector>

namespace dt {

struct ChildResult {
  bool started = false;
  int exitCode = -1;          // -1 when killed by a signal
  double markerSeconds = -1;  // from the spawn to the first output line starting with the marker
  double exitSeconds = 0;     // from the spawn to the reaped exit
  double cpuSeconds = 0;      // user + system
  double maxResidentMb = 0;   // 10^6 bytes
  std::string output;         // stdout and stderr together
};

class ChildProcess {
 public:
  // args[0] is the program's path. extraEnvironment entries ("NAME=value") are added to this
  // process's environment.
  [[nodiscard]] static ChildResult Run(const std::vector<std::string>& args,
                                       const std::vector<std::string>& extraEnvironment,
                                       const std::string& marker);
};

}  // namespace dt
