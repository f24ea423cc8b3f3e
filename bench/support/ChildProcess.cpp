/*
 * Starts a program with posix_spawn, gathers all it prints through one pipe and times it from just
 * before the spawn. Run drains the pipe to its end while looking for the marker line, and only
 * then reaps the child for its exit code and resource usage. That order matters: a child blocked
 * on a full pipe would never exit, so waiting first could hang.
 */
#include "support/ChildProcess.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace dt {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

ChildResult ChildProcess::Run(const std::vector<std::string>& args,
                              const std::vector<std::string>& extraEnvironment,
                              const std::string& marker) {
  ChildResult result;
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  // argv and envp only point into the strings of args and environment, so both lists must be
  // complete before this and stay unchanged until the spawn.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its own write end, or read would never see end of file after the child
  // exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    result.output = std::string("cannot start ") + args[0] + ": " + std::strerror(spawned);
    return result;
  }
  result.started = true;

  char buffer[65536];
  std::size_t lineStart = 0;  // where the line being read begins in result.output
  while (true) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
    if (result.markerSeconds >= 0 || marker.empty()) continue;
    // Only whole lines count; a line still being written is looked at again next time.
    for (std::size_t end; (end = result.output.find('\n', lineStart)) != std::string::npos;
         lineStart = end + 1) {
      // With marker "ready" and the lines "boot" and "ready 1", the compare at offset 0 fails and
      // the one at offset 5 matches.
      if (result.output.compare(lineStart, marker.size(), marker) == 0) {
        result.markerSeconds = SecondsSince(start);
        break;
      }
    }
  }
  close(pipeFds[0]);

  int status = 0;
  rusage usage{};
  // wait4 rather than waitpid, because it also returns the usage of this one child; a signal
  // during the wait only restarts it.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.exitSeconds = SecondsSince(start);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  result.maxResidentMb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // KiB to MB
  return result;
}

}  // namespace dt
