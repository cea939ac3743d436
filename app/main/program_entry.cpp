/*
 * Runs the program from guard to exit code. A second copy only raises the running one and leaves;
 * otherwise the restart switches are handled, OLE starts, the services are built and the
 * application object runs. The guard is a local of the whole function, so its log outlives the
 * application and the after_app step.
 */
#include "app/main/program_entry.h"

#include "app/main/app_impl.h"
#include "app/main/restart_switches.h"
#include "base/sys/process_control.h"
#include "base/files/app_paths.h"
#include "base/util/date_number_format.h"
#include "data_center/trade_date.h"
#include "src/logmgr/fw_log.h"
#include "win32/threads.h"

using fw::log::LogError;
using fw::log::LogInfo;

namespace {

void ActivateRunningCopy() {
  LogInfo("[wWinMain] The main program already exists,exit here and activate !");
  // Other users' sessions and other runtime folders may run copies of the same name: the one
  // to raise is the copy that answers on this session's activation socket, not the first found.
  const std::vector<DWORD> pids = FindProcessIdsByName(GetExeFileName());
  if (pids.empty()) {
    LogError("[ActivateMainAPP]::Get already main app processID failed!");
    LogError("[wWinMain] activate already main App failed !");
    return;
  }
  for (DWORD pid : pids) {
    if (ActivateRunningInstance(pid)) return;
  }
  LogError("[wWinMain] activate already main App failed !");
}

}  // namespace

int RunProgramEntry(EntryOptions options) {
  data_center::SetStartupDate(GetTodayInt());
  const std::wstring app_data_dir = options.guard.app_data_dir;
  // The move empties the guard options, so the data folder is copied out first for the switches
  // and services below.
  ProcessGuard guard(std::move(options.guard));
  LogInfo("[loghittest] begin!");
  if (guard.already_running()) {
    ActivateRunningCopy();
    return -1;
  }
  // Comes after the single-instance exit, so a second copy never acts on these switches while the
  // first is running.
  ParseRestartSwitches(options.command_line, app_data_dir,
                       {[&guard] { guard.CloseLog(); }, [&guard] { guard.ReopenLog(); }});
  int exit_code = -1;
  if (OleInitialize(nullptr) != S_OK) {
    CoUninitialize();
    LogError("[SysInit] failed to OleInitialize.");
  } else {
    AppServices services = options.make_services ? options.make_services() : AppServices();
    if (services.app_data_dir.empty()) services.app_data_dir = app_data_dir;
    auto app = std::make_unique<AppImpl>(nullptr, std::move(services));
    if (app->Init()) {
      exit_code = app->Run();
      app->Uninit();
    }
    // The application object is destroyed before after_app runs and while OLE is still
    // initialised, also when Init failed.
    app.reset();
    if (options.after_app) options.after_app();
    OleUninitialize();
  }
  LogInfo("[loghittest] end!");
  return exit_code;
}
