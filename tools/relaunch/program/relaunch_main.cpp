// relaunch <pid> <program> <-clearcefcache=N> <-cleardatacahce=N>: restarts the client. It
// waits (at most 3 s) for the old copy to go, ends it when it does not, and starts the
// program again with the two restart switches. Exit code 0 when it got as far as the start,
// -1 when the arguments were refused; nothing is touched then.
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "tools/relaunch/relaunch_steps.h"

namespace {

std::string OwnFolder() {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return std::string();
  const std::string self(exe, static_cast<size_t>(n));
  return self.substr(0, self.rfind('/'));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  relaunch::RelaunchRequest request;
  if (!relaunch::ParseRelaunchArguments(args, &request)) return -1;
  // Only the client beside this helper is ever started, or its old copy ended.
  if (!relaunch::IsProgramBeside(request.program, OwnFolder())) return -1;
  relaunch::EndOldProcess(request.pid, request.program, relaunch::kOldProcessWaitMs);
  relaunch::StartProgram(request.program, request.args);  // a failed start is not reported
  return 0;
}
