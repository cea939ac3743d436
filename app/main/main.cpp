// Entry point of QRVLSearch: the stop signals, the presenter, the crash reporter and the entry
// sequence around the program's table of services (program_services.h).
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main/message_box_window.h"
#include "app/main/program_entry.h"
#include "app/main/program_services.h"
#include "app/main/stop_signals.h"
#include "app/main/stop_target.h"
#include "base/files/app_paths.h"
#include "base/latency/tick_probe.h"
#include "base/sys/exe_version.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/hq_settings.h"
#include "platform/crashrpt/crash_reporter.h"
#include "platform/x11/presenter.h"
#include "push/push_service.h"
#include "webapi/web_secrets.h"

// In CI's AddressSanitizer tree: fontconfig keeps the fonts and patterns that pango asked it for
// (the windows' texts) until the process ends, so LeakSanitizer would report them when a test
// ends the program, with nothing but fontconfig's frames. Other builds never call this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The X11 presenter of the UI (main) thread, from before the first window (the low-disk box)
// to after the last.
std::unique_ptr<platform::x11::Presenter> g_presenter;

void StartPresenter() {
  if (!platform::x11::ShouldPresent()) return;
  // A bench's measure of a quote's road to the screen: QRVL_TICK_PROBE names the samples' file.
  if (const char* probe = getenv("QRVL_TICK_PROBE"); probe && *probe) {
    base::latency::EnableTickProbe(probe);
    platform::x11::SetPresentedHook([] { base::latency::Presented(); });
  }
  g_presenter = std::make_unique<platform::x11::Presenter>();
  if (g_presenter->Start()) g_presenter->PumpFromMessageLoop();
  else g_presenter.reset();
}

void StopPresenter() {
  if (g_presenter) g_presenter->Stop();
  g_presenter.reset();
}

// Reports stay in the local folder of unsent reports; a crash restarts the program with
// "/restart" only after it ran for the time the setting [crashrpt] restartafter gives
// (seconds, 60 by default), so a crash at start-up cannot loop.
int InstallCrashReporter() {
  std::wstring name = GetExeProductName();
  const std::wstring product = name;
  if (name.empty()) name = GetExeFileName();
  platform::crashrpt::InstallInfo info;
  info.app_name = WideToUtf8(name);
  info.app_version = WideToUtf8(GetExeFileVersion());
  info.report_dir = WideToUtf8(GetLocalAppDataDir() + L"/CrashRpt/UnsentCrashReports/" + product);
  char self[4096] = {0};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n > 0) info.restart_argv = {std::string(self, static_cast<size_t>(n)), "/restart"};
  const std::wstring ini = data_center::InstallRoot() + L"config/server.ini";
  info.restart_after_seconds =
      static_cast<int>(GetPrivateProfileIntW(L"crashrpt", L"restartafter", 60, ini.c_str()));
  return platform::crashrpt::Install(info);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  std::wstring command_line;
  for (int i = 1; i < argc; ++i) {
    args.push_back(Utf8ToWide(argv[i]));
    command_line += (i > 1 ? L" " : L"") + args.back();
  }
  // Before any thread starts, so that every thread inherits the blocked signals.
  StopSignalWatcher stop_signals;
  stop_signals.Start([](int) { RequestStop(); });

  // On a display the stock boxes show a window (the presenter starts with the services);
  // headless runs keep their default answers.
  if (platform::x11::ShouldPresent()) InstallMessageBoxWindow();

  EntryOptions options;
  options.command_line = command_line;
  options.guard.app_data_dir = GetAppDataDir();
  options.guard.log_arguments = args;
  options.guard.install_crash_reporter = InstallCrashReporter;
  options.guard.uninstall_crash_reporter = [] { platform::crashrpt::Uninstall(); };
  options.make_services = [] {
    StartPresenter();
    UserDataMgr::GetInstance().Init();
    SetWebSecrets(LoadWebSecrets(data_center::InstallRoot() + L"config/server.ini"));
    return MakeProgramServices();
  };
  options.after_app = [] {
    // The UI loop has ended: the last reference goes, the session closes and its thread ends.
    velk_push::PushService::ReleaseInstance();
    UserDataMgr::GetInstance().Shutdown();
    StopPresenter();
  };
  return RunProgramEntry(std::move(options));
}
