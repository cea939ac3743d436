#include "app/main/app_impl.h"

#include <unistd.h>

#include <climits>
#include <memory>

#include "app/main/autostart.h"
#include "app/main/restart_switches.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"

using fw::log::LogDebug;
using fw::log::LogError;
using fw::log::LogInfo;

namespace {

std::unique_ptr<AppData> g_app_data;

constexpr uint64_t kLowDiskMiB = 100;

// The program's own executable, as the autostart entry runs it.
std::wstring RunningProgramPath() {
  char buffer[PATH_MAX] = {0};
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return n > 0 ? Utf8ToWide(std::string(buffer, static_cast<size_t>(n))) : std::wstring();
}

// One start step: its begin line, the service call (empty: not built), its failure line.
struct StartStep {
  const char* line;
  std::function<bool()> run;
  const char* fail_line;  // null: the step cannot fail
};

}  // namespace

AppData* GetAppData() { return g_app_data.get(); }

AppData* GetOrCreateAppData() {
  if (!g_app_data) g_app_data = std::make_unique<AppData>();
  return g_app_data.get();
}

void DeleteAppData() { g_app_data.reset(); }

void AppData::WriteAutoStartValue() {
  RemoveAutoStartEntry();
  if (auto_start) WriteAutoStartEntry(RunningProgramPath());
}

bool IsDiskSpaceLow(const std::wstring& path, const AppServices& services) {
  uint64_t free_bytes = 0;
  if (!services.disk_free || !services.disk_free(path, &free_bytes)) return false;
  return (free_bytes >> 20) <= kLowDiskMiB;
}

AppImpl::AppImpl(HINSTANCE instance, AppServices services)
    : instance_(instance), services_(std::move(services)) {}

AppImpl::~AppImpl() = default;

void AppImpl::CheckDiskSpace() {
  // The data folder's disk; the drive letter of the Windows text is the folder's first
  // character ("/" here).
  const std::wstring& folder = services_.app_data_dir;
  if (!IsDiskSpaceLow(folder, services_)) return;
  const std::wstring drive = folder.empty() ? std::wstring() : folder.substr(0, 1);
  if (services_.show_warning) services_.show_warning(drive + L"盘空间不足，请及时清理!", L"提示");
  LogError("AppImpl::Init|FreeByte In Disk lower than 100M!");
}

void AppImpl::InitData() {
  LogInfo("AppImpl::Init | InitData");
  LogDebug("[App] InitData() begin.");
  GetOrCreateAppData()->auto_start = ReadAutoStartValue();
  LogDebug("[App] InitData() end[%d].", 1);
}

bool AppImpl::Init() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  LogInfo("AppImpl::Init | begin");
  fw::log::PerfLogBegin("AppImpl::Init");
  CheckDiskSpace();
  InitData();

  const AppServices& s = services_;
  std::function<bool()> cef;
  if (s.initialize_cef) cef = [&s] { return s.initialize_cef(ClearCefCacheFlag); };
  std::function<bool()> shortcut;
  if (s.load_shortcut) shortcut = [&s] { s.load_shortcut(); return true; };
  const StartStep steps[] = {
      {"AppImpl::Init | InitializeCef", cef, "AppImpl::Init | InitializeCef fail"},
      {"AppImpl::Init | NetfwAdapter Init", s.netfw_init, "AppImpl::Init | NetfwAdapter Init fail"},
      {"AppImpl::Init | PushService Init", s.push_init, "AppImpl::Init | PushService Init fail"},
      {"AppImpl::Init | ZBMgr Init", s.zbmgr_init, "AppImpl::Init | ZBMgr Init fail"},
      {"AppImpl::Init | LoadShortcut", shortcut, nullptr},
      {"AppImpl::Init | MultiScreenMgr", s.multiscreen_init,
       "AppImpl::Init | MultiScreenMgr init fail"},
      {"AppImpl::Init | ConfigManager init", s.config_manager_init,
       "AppImpl::Init | ConfigManager init fail"},
  };
  bool failed = false;
  for (const StartStep& step : steps) {
    LogInfo("%s", step.line);
    if (!step.run) {
      LogInfo("%s not built", step.line);
      continue;
    }
    if (!step.run() && step.fail_line) {
      LogError("%s", step.fail_line);
      failed = true;
      break;
    }
  }
  inited_ = !failed;
  LogInfo("AppImpl::Init | end, suc=%d", inited_ ? 1 : 0);
  fw::log::PerfLogEnd("AppImpl::Init");
  return inited_;
}

int AppImpl::Run() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (services_.run_ui) services_.run_ui(this);
  return 0;
}

void AppImpl::Uninit() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  LogInfo("AppImpl::Uninit|beg, inited=%d", inited_ ? 1 : 0);
  // The web client drains again right before the network framework goes: requests made after
  // the main window's stop (a login cancelled, an exit report, the browser engine's fetches)
  // still run on its workers and release their connections into the framework.
  const std::function<void()>* steps[] = {&services_.close_cef_window, &services_.cef_shutdown,
                                          &services_.stop_web_client, &services_.netfw_uninit,
                                          &services_.push_disconnect_login};
  for (const std::function<void()>* step : steps)
    if (*step) (*step)();
  DeleteAppData();
  inited_ = false;
  LogInfo("AppImpl::Uninit|end");
}

void AppImpl::OnMainWndDestroy() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Each step is logged as it begins, so a shut-down that hangs names the service it hangs in.
  const struct {
    const char* line;
    const std::function<void()>* run;
  } steps[] = {
      {"AppImpl::OnMainWndDestroy | DataWeb Stop", &services_.stop_web_client},
      {"AppImpl::OnMainWndDestroy | ZxgMgrCenter Stop", &services_.stop_watchlist},
      {"AppImpl::OnMainWndDestroy | GlobalDataMgr Release", &services_.drop_global_data_mgr},
      {"AppImpl::OnMainWndDestroy | data_center Uninit", &services_.data_center_uninit},
      {"AppImpl::OnMainWndDestroy | ProxyAndServerManager Release", &services_.drop_server_manager},
      {"AppImpl::OnMainWndDestroy | ShortcutMgr Release", &services_.drop_shortcut_mgr},
      {"AppImpl::OnMainWndDestroy | MultiScreenMgr Release", &services_.drop_multiscreen},
  };
  for (const auto& step : steps) {
    if (!*step.run) continue;
    LogInfo("%s", step.line);
    (*step.run)();
  }
  LogInfo("AppImpl::OnMainWndDestroy | end");
}
