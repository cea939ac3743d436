// A child process started by us, as a waitable kernel object (internal to the kernel).
// Thread safety: state is guarded by platform::kernel::WaitStateMutex(); a detached reaper
// thread per child waits for its exit and signals the object.
#pragma once

#include <sys/types.h>

#include <memory>

#include "win32/handles.h"
#include "win32/process.h"
#include "win32/sync.h"

namespace platform::process {

class ChildProcess : public kernel::KernelObject, public kernel::Waitable {
 public:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  kernel::Waitable* AsWaitable() override { return this; }
  bool IsSignaledLocked(DWORD) override { return exited_; }

  pid_t pid() const { return pid_; }
  // STILL_ACTIVE while running. Takes the wait lock.
  DWORD ExitCode();
  // Ends the child with SIGKILL; its exit code becomes `code`. False when it already exited.
  bool Terminate(DWORD code);
  // Called by the reaper. Takes the wait lock.
  void SetExited(DWORD code);

 private:
  const pid_t pid_;
  bool exited_ = false;
  bool terminated_ = false;
  DWORD code_ = 0;
  DWORD terminate_code_ = 0;
};

// Starts the reaper for a freshly spawned child and returns its record.
std::shared_ptr<ChildProcess> WatchChild(pid_t pid);

}  // namespace platform::process
