// For tests that start a program of this tree (a fake server, a script) and read what it prints:
// the child runs with its standard output on a pipe, is read a line at a time with a bound on
// the wait, and is killed when the test ends early so that no server outlives its test.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace qrvl_testing {

class ChildProgram {
 public:
  struct Options {
    // "NAME=value" entries put ahead of this process's environment, so they win over it.
    std::vector<std::string> env;
    // Runs the child in a process group of its own, and kills the whole group at the end, for
    // a script whose own children must not outlive the test.
    bool own_process_group = false;
    // The longest ReadLine waits for the next character: a bound for a program that hangs, not a
    // speed target (the simulators build their market before their first line, which took over
    // 10 s under AddressSanitizer on a loaded two-core machine).
    int line_timeout_ms = 60000;
  };

  // argv[0] is the path of the program.
  explicit ChildProgram(std::vector<std::string> argv) : ChildProgram(std::move(argv), Options()) {}
  ChildProgram(std::vector<std::string> argv, Options options)
      : own_process_group_(options.own_process_group),
        line_timeout_ms_(options.line_timeout_ms) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (own_process_group_) {
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
      posix_spawnattr_setpgroup(&attr, 0);
    }
    std::vector<std::string> env = std::move(options.env);
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(&arg[0]);
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, &attr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    out_ = out[0];
  }
  ~ChildProgram() {
    if (pid_ > 0) {
      ::kill(own_process_group_ ? -pid_ : pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) ::close(out_);
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // One line of output without its end; empty at the end of the output or when none came in
  // time.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (true) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, line_timeout_ms_) <= 0 || ::read(out_, &c, 1) != 1 || c == '\n') return line;
      line += c;
    }
  }
  // The exit status once the program has ended; -1 when it was killed by a signal.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Signals the program itself (not its group), as a user's Ctrl-C or a service stop would.
  void Interrupt() { ::kill(pid_, SIGINT); }
  void Terminate() { ::kill(pid_, SIGTERM); }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

 private:
  const bool own_process_group_;
  const int line_timeout_ms_;
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace qrvl_testing
