#include "tools/relaunch/relaunch_steps.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

extern char** environ;

namespace relaunch {

namespace {

constexpr char kCefSwitch[] = "-clearcefcache=";
constexpr char kDataSwitch[] = "-cleardatacahce=";  // spelled as the client reads it
constexpr char kDeletedMark[] = " (deleted)";

bool IsRestartSwitch(const std::string& arg, const std::string& name) {
  return arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
         arg.find_first_of(" \t\r\n") == std::string::npos;
}

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ResolvedPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

int OpenPidfd(long pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

bool SignalPidfd(int pidfd, int signal) {
#ifdef SYS_pidfd_send_signal
  return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
#else
  (void)pidfd;
  (void)signal;
  return false;
#endif
}

// True when the process behind `pidfd` ended within `ms` (a pidfd reads ready at the end).
bool WaitPidfd(int pidfd, int ms) {
  pollfd p{pidfd, POLLIN, 0};
  for (;;) {
    const int r = ::poll(&p, 1, ms);
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool ParseRelaunchArguments(const std::vector<std::string>& argv, RelaunchRequest* request) {
  if (argv.size() < 5) return false;
  // atoi's rules: leading blanks, a sign, digits; anything else ends the number.
  request->pid = std::atol(argv[1].c_str());
  if (request->pid == 0) return false;
  std::string program = argv[2];
  if (!IsExistingFile(program))
    for (char& c : program)
      if (c == '*') c = ' ';  // '*' never occurs inside a multi-byte UTF-8 character
  request->program = program;
  const std::string& cef = argv[3];
  const std::string& data = argv[4];
  if (!IsRestartSwitch(cef, kCefSwitch) || !IsRestartSwitch(data, kDataSwitch)) return false;
  const std::string parameters = std::string(kProgramNameSwitch) + " " + cef + " " + data;
  if (parameters.size() > kMaxParameterChars) return false;
  request->args = {kProgramNameSwitch, cef, data};
  return true;
}

std::string OwnProcessExecutable(long pid) {
  if (pid <= 0) return std::string();
  const std::string dir = "/proc/" + std::to_string(pid);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || st.st_uid != ::getuid()) return std::string();
  char target[PATH_MAX];
  const ssize_t n = ::readlink((dir + "/exe").c_str(), target, sizeof(target) - 1);
  if (n <= 0) return std::string();
  std::string exe(target, static_cast<size_t>(n));
  const size_t mark = sizeof(kDeletedMark) - 1;
  if (exe.size() > mark && exe.compare(exe.size() - mark, mark, kDeletedMark) == 0) exe.resize(exe.size() - mark);
  return exe;
}

OldProcessEnd EndOldProcess(long pid, const std::string& program, int wait_ms) {
  if (pid <= 0 || pid > INT_MAX) return OldProcessEnd::kGone;
  const int pidfd = OpenPidfd(pid);
  if (pidfd < 0) return OldProcessEnd::kGone;
  // The pidfd pins the process: when it has not ended after the executable was read, that
  // reading was of this very process and not of one that took over its id.
  const std::string exe = OwnProcessExecutable(pid);
  const std::string wanted = ResolvedPath(program);
  OldProcessEnd result = OldProcessEnd::kGone;
  if (!exe.empty() && !wanted.empty() && exe == wanted && !WaitPidfd(pidfd, 0)) {
    if (WaitPidfd(pidfd, wait_ms)) {
      result = OldProcessEnd::kEnded;
    } else if (SignalPidfd(pidfd, SIGKILL)) {
      WaitPidfd(pidfd, kKilledProcessWaitMs);
      result = OldProcessEnd::kTerminated;
    }
  }
  ::close(pidfd);
  return result;
}

bool IsProgramBeside(const std::string& program, const std::string& own_dir) {
  const std::string real = ResolvedPath(program);
  const std::string dir = ResolvedPath(own_dir);
  if (real.empty() || dir.empty()) return false;
  const size_t slash = real.rfind('/');
  if (slash == std::string::npos || real.substr(0, slash == 0 ? 1 : slash) != dir) return false;
  struct stat st {};
  return ::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(real.c_str(), X_OK) == 0;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> owned;
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

}  // namespace relaunch
