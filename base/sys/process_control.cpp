/*
 * Finds, raises and restarts copies of the program. For its own windows it collects candidates in
 * a deque whose order decides which one ends in front. For another copy it sends a request through
 * platform::instance; the receiving copy passes it to a message-only window, so the raising runs
 * on the thread that created that window. A restart hands the pid, path and cache switches to the
 * relaunch program.
 */
#include "base/sys/process_control.h"

#include <unistd.h>

#include <cstdint>
#include <cwctype>
#include <deque>

#include "base/files/app_paths.h"
#include "win32/command_line.h"
#include "win32/instance.h"
#include "win32/modules.h"
#include "win32/process.h"
#include "win32/shell.h"
#include "win32/winuser.h"

namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s;
}

struct EnumState {
  DWORD pid;
  std::deque<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lparam) {
  auto* state = reinterpret_cast<EnumState*>(lparam);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  // TRUE keeps the enumeration going; windows of other processes are merely skipped.
  if (owner != state->pid) return TRUE;
  wchar_t cls[261] = {0};
  GetClassNameW(hwnd, cls, 260);
  const std::wstring name = Lower(cls);
  const auto screen = reinterpret_cast<intptr_t>(GetPropW(hwnd, L"multiscrwnd"));
  if (name == L"frame_base") {
    // Being at the front means being raised early, and so ending up behind the rest. Frames with
    // any property value other than 1 or 2 are left out.
    if (screen == 2) state->windows.push_front(hwnd);  // a secondary screen's frame
    else if (screen == 1) state->windows.push_back(hwnd);  // the main frame
  } else if (name == L"#32770") {
    state->windows.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

std::vector<DWORD> FindProcessIdsByName(const std::wstring& name) {
  const std::wstring wanted = Lower(name);
  const DWORD self = static_cast<DWORD>(::getpid());
  std::vector<DWORD> found;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  // Process32FirstW needs the structure size filled in beforehand.
  entry.dwSize = sizeof entry;
  if (Process32FirstW(snap, &entry)) {  // the first entry (the idle process) is not compared
    while (Process32NextW(snap, &entry)) {
      if (entry.th32ProcessID == self) continue;
      // This is containment, not equality, so an empty name would match every entry compared here.
      if (Lower(entry.szExeFile).find(wanted) != std::wstring::npos) found.push_back(entry.th32ProcessID);
    }
  }
  CloseHandle(snap);
  return found;
}

DWORD FindProcessIdByName(const std::wstring& name) {
  const std::vector<DWORD> found = FindProcessIdsByName(name);
  return found.empty() ? kNoProcessId : found.front();
}

bool ActivateRunningInstance(DWORD pid) {
  if (pid == static_cast<DWORD>(::getpid())) return process_control::RaiseOwnWindows();
  return platform::instance::Activate(pid, {});
}

bool RelaunchSelf(bool clear_browser_cache, bool clear_data_cache) {
  wchar_t path[261] = {0};
  if (GetModuleFileNameW(nullptr, path, 260) == 0) return false;
  return process_control::RelaunchWith(GetHomeDir(), path, static_cast<DWORD>(::getpid()),
                                       clear_browser_cache, clear_data_cache);
}

namespace process_control {

bool RelaunchWith(const std::wstring& home_dir, const std::wstring& exe_path, DWORD pid,
                  bool clear_browser_cache, bool clear_data_cache) {
  // Nothing is inserted before "bin", so home_dir must already end with a separator.
  const std::wstring program = home_dir + L"bin" + L"\\relaunch.exe";
  // Quoted as one argument, so the path arrives exactly as it is, "*" and blanks included.
  const std::wstring args = std::to_wstring(pid) + L" " + platform::process::QuoteArgument(exe_path) + L" " +
                            (clear_browser_cache ? L"-clearcefcache=1" : L"-clearcefcache=0") +
                            L" " + (clear_data_cache ? L"-cleardatacahce=1" : L"-cleardatacahce=0");
  HINSTANCE r = ShellExecuteW(nullptr, L"open", program.c_str(), args.c_str(), home_dir.c_str(),
                              SW_SHOW);
  // The returned handle is really a status number; ShellExecuteW reports success with values above
  // 32.
  return reinterpret_cast<INT_PTR>(r) > 32;
}

bool RaiseOwnWindows() {
  EnumState state{static_cast<DWORD>(::getpid()), {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&state));
  if (state.windows.empty()) return false;
  for (size_t i = 0; i < state.windows.size(); ++i) {
    HWND hwnd = state.windows[i];
    // A window may have been destroyed since it was collected.
    if (!IsWindow(hwnd)) continue;
    // A hidden window is shown only if another follows it in the list. With three entries, the
    // first two are shown and the third keeps its state; a single hidden window stays hidden.
    if (state.windows.size() > 1 && i + 1 < state.windows.size() && !IsWindowVisible(hwnd))
      ShowWindow(hwnd, SW_SHOW);
    // SendMessageW returns after the command is handled, so the window is restored before it is
    // brought forward.
    if (IsIconic(hwnd)) SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetForegroundWindow(hwnd);
  }
  return true;
}

namespace {

constexpr UINT kRaiseMessage = WM_APP + 0x2A7;
constexpr UINT kRaiseTimeoutMs = 1500;

LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The return value travels back to the waiting handler as `raised`.
  if (msg == kRaiseMessage) return RaiseOwnWindows() ? 1 : 0;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

bool StartActivationReceiver() {
  // Runs once, on the first caller's thread, which then owns the window and must pump its
  // messages. A failed creation is remembered too: later calls return false without trying again.
  static HWND receiver = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ReceiverProc;
    wc.lpszClassName = L"QrvlActivationReceiver";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           nullptr, nullptr);
  }();
  if (!receiver) return false;
  // Requests arrive on the listener thread; the windows are raised on the UI thread.
  platform::instance::SetActivateHandler([](const std::vector<std::wstring>&) {
    DWORD_PTR raised = 0;
    // Two conditions must hold: the message was answered within 1500 ms, and the answer says that
    // a window was found. The timeout keeps a busy UI thread from blocking the listener for good.
    return SendMessageTimeoutW(receiver, kRaiseMessage, 0, 0, SMTO_NORMAL, kRaiseTimeoutMs,
                               &raised) != 0 &&
           raised != 0;
  });
  // Listening starts after the handler is set, so the first request already finds it.
  return platform::instance::StartListening();
}

}  // namespace process_control
