/*
 * Puts the process-wide pieces in place in the constructor and takes them down in the destructor.
 * The crash reporter goes in first, so it is there for the rest of the set-up, and the log is open
 * before the mutex is probed. In between, the log can be closed and rebuilt on the same path.
 */
#include "app/main/process_guard.h"

#include "base/files/file_ops.h"
#include "src/logmgr/client_log_mgr.h"
#include "win32/handles.h"
#include "win32/locale.h"
#include "win32/mutex.h"

namespace {
constexpr uint32_t kLogFileSize = 5242880;  // 5 MiB
constexpr int kLogBackups = 3;
constexpr DWORD kSynchronize = 0x00100000;
}  // namespace

ProcessGuard::ProcessGuard(ProcessGuardOptions options) : options_(std::move(options)) {
  if (options_.install_crash_reporter) crash_reporter_result_ = options_.install_crash_reporter();
  // Collation only: numbers keep the "C" form everywhere.
  platform::SetProcessLocale("chs");
  log_path_ = options_.app_data_dir + L"logs/client.log";
  OpenLog();
  // Only the probe decides: the create call below succeeds either way.
  HANDLE probe = OpenMutexW(kSynchronize, FALSE, kSingleInstanceMutexName);
  already_running_ = probe != nullptr;
  if (probe) CloseHandle(probe);
  mutex_ = CreateMutexW(nullptr, FALSE, kSingleInstanceMutexName);
}

ProcessGuard::~ProcessGuard() {
  // The result starts at -1, so nothing is uninstalled when no installer was given or it returned
  // non-zero.
  if (crash_reporter_result_ == 0 && options_.uninstall_crash_reporter)
    options_.uninstall_crash_reporter();
  if (mutex_) CloseHandle(mutex_);
  mutex_ = nullptr;
  log_mgr_.reset();
}

void ProcessGuard::OpenLog() {
  MakeSureDirExists((options_.app_data_dir + L"logs/").c_str());
  log_mgr_ = std::make_unique<fw::log::ClientLogMgr>(options_.log_arguments);
  log_mgr_->Init(log_path_, kLogFileSize, kLogBackups);
}

void ProcessGuard::CloseLog() { log_mgr_.reset(); }

void ProcessGuard::ReopenLog() {
  if (!log_mgr_) OpenLog();
}
