/*
 * Starts a copy of the running test program in a chosen role and collects its output and exit
 * code. Role functions enter a table during static initialization, and StartChild passes the role
 * and its arguments through environment variables. In the copy, a global gtest environment finds
 * them before the first test, calls the role and ends the process.
 */
#include "process_test_child.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

extern char** environ;

namespace qrvl_test {
namespace {

// Built on first use, because roles register from static initializers of other files, whose order
// is not fixed.
std::map<std::string, ChildRole>& Roles() {
  static auto* roles = new std::map<std::string, ChildRole>();
  return *roles;
}

// Runs before the first test: in a child copy, runs the role and leaves.
class ChildDispatch : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* role = std::getenv("QRVL_TEST_CHILD");
    if (!role) return;
    std::vector<std::string> args;
    for (int i = 0;; ++i) {
      const char* a = std::getenv(("QRVL_TEST_ARG" + std::to_string(i)).c_str());
      if (!a) break;
      args.push_back(a);
    }
    // Banner text still buffered must go to /dev/null before fd 1 becomes the pipe.
    std::fflush(stdout);
    ::dup2(3, 1);
    ::close(3);
    auto it = Roles().find(role);
    int code = it == Roles().end() ? 97 : it->second(args);
    // _Exit does not flush stdio, so the role's output would be lost without this.
    std::fflush(stdout);
    std::_Exit(code);
  }
};

const bool g_dispatch_installed = [] {
  ::testing::AddGlobalTestEnvironment(new ChildDispatch);
  return true;
}();

}  // namespace

bool RegisterChildRole(const char* name, ChildRole fn) {
  Roles()[name] = fn;
  return true;
}

pid_t StartChild(const std::string& role, const std::vector<std::string>& args, int* out_fd) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    std::string s(*e);
    // Leftover variables would add arguments: an inherited QRVL_TEST_ARG1 would follow a lone
    // QRVL_TEST_ARG0.
    if (s.rfind("QRVL_TEST_", 0) == 0) continue;
    env_strings.push_back(s);
  }
  env_strings.push_back("QRVL_TEST_CHILD=" + role);
  for (size_t i = 0; i < args.size(); ++i)
    env_strings.push_back("QRVL_TEST_ARG" + std::to_string(i) + "=" + args[i]);
  std::vector<char*> envp;
  // Pointers are taken once the list is complete, since a growing vector moves its strings.
  for (auto& s : env_strings) envp.push_back(&s[0]);
  envp.push_back(nullptr);

  int fds[2];
  if (::pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The role's output travels on fd 3: the test framework's own banner stays out of it.
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
  if (fds[1] != 3) posix_spawn_file_actions_addclose(&fa, fds[1]);
  std::string exe = "/proc/self/exe";
  char* argv[] = {&exe[0], nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv, envp.data());
  // The parent must also drop its write end here, or a reader would never see EOF.
  posix_spawn_file_actions_destroy(&fa);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return -1;
  }
  *out_fd = fds[0];
  return pid;
}

std::string ReadUntil(int fd, const std::string& text, int timeout_ms) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Searching all of the text so far finds a match split between two reads; an empty `text` reads
  // on to EOF or the deadline.
  while (text.empty() || got.find(text) == std::string::npos) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, left) <= 0) break;
    char buf[512];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

int WaitChild(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildResult RunChild(const std::string& role, const std::vector<std::string>& args) {
  ChildResult r;
  int fd = -1;
  pid_t pid = StartChild(role, args, &fd);
  if (pid < 0) return r;
  // Reading comes before waiting, or a child that fills the pipe would block and never exit.
  r.out = ReadUntil(fd, "", 30000);  // until EOF
  ::close(fd);
  r.exit_code = WaitChild(pid);
  return r;
}

}  // namespace qrvl_test
