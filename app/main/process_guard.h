// What the program puts in place before anything else runs and takes down after everything
// else is gone: the crash reporter, the collation locale, the client log and the
// single-instance mutex. One instance, a local of the entry function.
//
// OpenSSL 3 locks itself, so there is no lock table or locking callback to install here.
//
// Thread safety: main thread only; built before other threads start, destroyed after they end.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win32/types.h"

namespace fw {
namespace log {
class ClientLogMgr;
}
}  // namespace fw

// The name of the single-instance mutex (a lock file of the user's runtime folder).
constexpr const wchar_t* kSingleInstanceMutexName = L"QRVL_SEARCH_MUTEX";

struct ProcessGuardOptions {
  std::wstring app_data_dir;               // GetAppDataDir(), ends with a separator
  std::vector<std::wstring> log_arguments;  // the command line's words, for the log level
  // Installs the crash reporter; returns 0 when installed. Empty: none.
  std::function<int()> install_crash_reporter;
  std::function<void()> uninstall_crash_reporter;
};

class ProcessGuard {
 public:
  explicit ProcessGuard(ProcessGuardOptions options);
  ~ProcessGuard();
  ProcessGuard(const ProcessGuard&) = delete;
  ProcessGuard& operator=(const ProcessGuard&) = delete;

  // True when another process held the single-instance mutex before this one.
  bool already_running() const { return already_running_; }
  // The client log path: app_data_dir + "logs/client.log".
  const std::wstring& log_path() const { return log_path_; }

  // Lets go of client.log (its folder is about to be deleted) and opens it again afterwards.
  void CloseLog();
  void ReopenLog();

 private:
  void OpenLog();

  ProcessGuardOptions options_;
  std::wstring log_path_;
  std::unique_ptr<fw::log::ClientLogMgr> log_mgr_;
  HANDLE mutex_ = nullptr;
  bool already_running_ = false;
  int crash_reporter_result_ = -1;
};
