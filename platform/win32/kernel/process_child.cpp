/*
 * Turns a child's exit into a signaled kernel object. WatchChild starts a reaper thread that
 * blocks in waitpid and then calls SetExited, which stores the code and wakes waiters under the
 * shared wait lock; Terminate only sends the kill and leaves the signaling to the reaper.
 */
#include "process_child.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

namespace platform::process {

DWORD ChildProcess::ExitCode() {
  std::lock_guard<std::mutex> lock(kernel::WaitStateMutex());
  return exited_ ? code_ : STILL_ACTIVE;
}

bool ChildProcess::Terminate(DWORD code) {
  {
    std::lock_guard<std::mutex> lock(kernel::WaitStateMutex());
    if (exited_) return false;
    // Recorded before the kill, so the reaper already finds the requested code in SetExited.
    terminated_ = true;
    terminate_code_ = code;
  }
  return ::kill(pid_, SIGKILL) == 0;
}

void ChildProcess::SetExited(DWORD code) {
  std::lock_guard<std::mutex> lock(kernel::WaitStateMutex());
  exited_ = true;
  code_ = terminated_ ? terminate_code_ : code;
  NotifyWaitersLocked();
}

std::shared_ptr<ChildProcess> WatchChild(pid_t pid) {
  auto child = std::make_shared<ChildProcess>(pid);
  std::thread([child] {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(child->pid(), &status, 0);
    } while (r < 0 && errno == EINTR);
    // Reported when waitpid fails; a child killed by SIGKILL (9) otherwise gives 128 + 9 = 137.
    DWORD code = 1;
    if (r == child->pid()) {
      if (WIFEXITED(status)) code = static_cast<DWORD>(WEXITSTATUS(status));
      else if (WIFSIGNALED(status)) code = 128u + static_cast<DWORD>(WTERMSIG(status));
    }
    child->SetExited(code);
  }).detach();
  return child;
}


}  // namespace platform::process
