#include "browser/cef_web_browser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <system_error>

#include "base/files/app_paths.h"
#include "browser/client_apps.h"
#include "platform/cef/engine_control.h"
#include "platform/display.h"
#include "src/logmgr/fw_log.h"

using fw::log::LogError;
using fw::log::LogInfo;

namespace {

constexpr wchar_t kHiddenWindowClass[] = L"Client_TempWindow";
constexpr int kDefaultLogSeverity = LOGSEVERITY_DISABLE;

std::atomic<HWND> g_hidden_window{nullptr};
std::atomic<CCefWebBrower::HiddenMessageHandler> g_hidden_handler{nullptr};

// The browser clients' messages go to the web layer's handler; every other message has the
// default handling.
LRESULT CALLBACK HiddenWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const CCefWebBrower::HiddenMessageHandler handler = g_hidden_handler.load();
  if (handler && handler(msg, wp, lp)) return 0;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

std::filesystem::path ToPath(const std::wstring& w) { return std::filesystem::path(w); }

// A directory (not a link) owned by this user.
bool IsOwnDirectory(const std::filesystem::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// The view host program: $QRVL_BROWSER_PROGRAM, else QRVLBrowser beside the running program,
// else the one this build made. Empty when none is there.
std::string ViewHostProgram() {
  std::vector<std::string> candidates;
  if (const char* env = getenv("QRVL_BROWSER_PROGRAM")) candidates.emplace_back(env);
  char self[4096] = {0};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n > 0) candidates.push_back((std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path() / "QRVLBrowser").string());
#ifdef QRVL_BUILT_BROWSER_PROGRAM
  candidates.emplace_back(QRVL_BUILT_BROWSER_PROGRAM);
#endif
  for (const std::string& c : candidates)
    if (!c.empty() && ::access(c.c_str(), X_OK) == 0) return c;
  return std::string();
}

// With the windows on a screen, pages render in QRVLBrowser's views; headless (and in tests)
// the engine's own drivers serve them.
void ChooseViewHost() {
  const char* display = getenv("DISPLAY");
  const char* headless = getenv("QRVL_HEADLESS");
  if (!platform::display::HasPresenter() || !display || !*display || (headless && std::string(headless) == "1")) {
    platform::cef::UseViewHost("", "");
    return;
  }
  const std::string program = ViewHostProgram();
  if (program.empty()) LogError("CCefWebBrower::InitializeCef|QRVLBrowser not found, pages do not render");
  platform::cef::UseViewHost(program, display);
}

}  // namespace

CCefWebBrower& CCefWebBrower::GetInstance() {
  static CCefWebBrower instance;
  return instance;
}

CCefWebBrower::CCefWebBrower() {
  settings_.size = sizeof(CefSettings);
  QRVL_DETACH_FROM_THREAD(ui_thread_);
}

HWND CCefWebBrower::HiddenWindow() { return g_hidden_window.load(); }

void CCefWebBrower::SetHiddenMessageHandler(HiddenMessageHandler handler) {
  g_hidden_handler = handler;
}

std::wstring CCefWebBrower::CacheFolder() {
  // The user's own cache folder: the shared temporary folder would let another user prepare
  // (or read) it.
  const std::wstring base = GetLocalAppDataDir();
  if (base.empty()) return std::wstring();
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring name = module;
  const size_t slash = name.find_last_of(L"/\\");
  if (slash == std::wstring::npos) return base + L"/QRVLBrowser";
  name = name.substr(slash + 1);
  const size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return base + L"/" + name + L"Browser";
}

bool CCefWebBrower::SetCacheDirPath(bool clear_cache) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  const std::wstring folder = CacheFolder();
  if (folder.empty()) return false;
  const std::filesystem::path path = ToPath(folder);
  std::error_code ec;
  if (clear_cache) std::filesystem::remove_all(path, ec);  // removes links, never their targets
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (!IsOwnDirectory(path)) {
    LogError("CCefWebBrower::SetCacheDirPath|refused, not the user's directory: %s", folder);
    return false;
  }
  ::chmod(path.c_str(), 0700);
  settings_.cache_path = folder;
  const bool suc = !settings_.cache_path.empty();
  OutputDebugStringW((L"CCefWebBrower::SetCacheDirPath|suc=" + std::to_wstring(suc ? 1 : 0) +
                      L", cache_path=" + folder).c_str());
  return suc;
}

bool CCefWebBrower::InitializeCef(HINSTANCE instance, bool clear_cache) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  // 1. Only the process type is read here.
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->AppendSwitch(L"no-proxy-server");
  command_line->InitFromString(GetCommandLineW());
  // 2. The application for this process type.
  CefRefPtr<CefApp> app;
  if (!command_line->HasSwitch(L"type")) {
    app = new ClientAppBrowser();
  } else if (command_line->GetSwitchValue(L"type").ToWString() == L"renderer") {
    app = new ClientAppRenderer();
  } else {
    app = new ClientAppOther();
  }
  // 3. A sub-process runs here and is then done.
  const CefMainArgs args(instance);
  if (CefExecuteProcess(args, app, nullptr) >= 0) return false;

  // 4. Engine logging, switched by the log settings file.
  const std::wstring local = GetLocalAppDataDir();
  const std::wstring ini = local + L"/QRVLCef/cef_config.ini";
  settings_.log_severity =
      static_cast<int>(GetPrivateProfileIntW(L"Log", L"severity", kDefaultLogSeverity, ini.c_str()));
  // 5-7.
  settings_.multi_threaded_message_loop = 1;
  const std::wstring log_folder = local + L"/QRVLCef/main/Runlog";
  std::error_code ec;
  std::filesystem::create_directories(ToPath(log_folder), ec);  // a failure is not reported
  settings_.log_file = log_folder + L"/run.log";
  settings_.browser_subprocess_path = L"QRVLBrowser.exe";
  settings_.accept_language_list = L"zh-CN";
  settings_.no_sandbox = 1;
  // 8.
  SetCacheDirPath(clear_cache);
  ChooseViewHost();
  // 9. Without an engine the program runs on without web pages; no hidden window is made, so
  // no handler ever sends into a program whose engine never started.
  if (!CefInitialize(args, settings_, app, nullptr)) {
    LogError("CCefWebBrower::InitializeCef|CefInitialize failed, web pages are unavailable");
    engine_available_ = false;
    return true;
  }
  engine_available_ = true;
  // 10.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &HiddenWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kHiddenWindowClass;
  RegisterClassExW(&wc);
  g_hidden_window = CreateWindowExW(0, kHiddenWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, instance, nullptr);
  LogInfo("CCefWebBrower::InitializeCef|engine started, hidden window %d",
          reinterpret_cast<intptr_t>(g_hidden_window.load()) != 0 ? 1 : 0);
  return true;
}

void CCefWebBrower::DeleteAllCookies() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  CefRefPtr<CefCookieManager> cookies =
      CefRequestContext::GetGlobalContext()->GetDefaultCookieManager(nullptr);
  if (cookies) cookies->DeleteCookies(L"", L"", nullptr);
}

void CCefWebBrower::CloseHiddenWindow() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  HWND hidden = g_hidden_window.exchange(nullptr);
  // Sent, not posted: at shut-down the message loop has ended, and a posted WM_CLOSE would
  // never be dispatched.
  if (hidden) SendMessageW(hidden, WM_CLOSE, 0, 0);
}

void CCefWebBrower::ResetForTesting() {
  HWND hidden = g_hidden_window.exchange(nullptr);
  if (hidden) DestroyWindow(hidden);
  settings_ = CefSettings();
  settings_.size = sizeof(CefSettings);
  engine_available_ = false;
  QRVL_DETACH_FROM_THREAD(ui_thread_);
}
