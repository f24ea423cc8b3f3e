// Spawning, killing and reaping the game binary for the robustness tests.
#include "robustness/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// Starts a program through posix_spawn and makes sure that it is reaped. Run holds a pipe to the
// child, reads it to the end and then collects the exit code. Start sends the output to a file and
// hands back an object that owns the process id and kills the process when destroyed.
extern char** environ;

namespace dt::test {
namespace {

// Spawns program with its standard output and error on outputFd (closed in the parent by the
// caller).
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int outputFd) {
  // `all` owns the characters that argv points into, so it has to be complete before the pointers
  // are taken and must outlive the spawn.
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
  pid_t pid = -1;
  int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number and does not report it through errno.
  if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  // A signal may interrupt the wait, in which case the child is still unreaped and the call is
  // repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

ChildProcess::Result ChildProcess::Run(const std::string& program,
                                       const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  pid_t pid;
  try {
    pid = Spawn(program, args, pipeFds[1]);
  } catch (...) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    throw;
  }
  // The parent's copy of the write end has to go before the loop, or read would never see the end
  // of the output.
  close(pipeFds[1]);
  Result result;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  // Waiting comes after reading, since a child that fills the pipe would block and never exit.
  int status = WaitFor(pid);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

ChildProcess ChildProcess::Start(const std::string& program, const std::vector<std::string>& args) {
  return Start(program, args, "/dev/null");
}

ChildProcess ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& outputPath) {
  int devNull = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (devNull < 0) throw std::runtime_error("cannot open " + outputPath);
  pid_t pid;
  try {
    pid = Spawn(program, args, devNull);
  } catch (...) {
    close(devNull);
    throw;
  }
  close(devNull);
  return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) {
  // Leaves the source without a process, so its destructor does not kill the one that moved.
  other.pid_ = -1;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) (void)KillAndWait();
}

// Needs a process that is still owned: with pid_ at -1, kill would address every process the
// caller may signal.
int ChildProcess::KillAndWait() {
  kill(pid_, SIGKILL);
  int status = WaitFor(pid_);
  pid_ = -1;
  return status;
}

}  // namespace dt::test
