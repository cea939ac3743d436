// Shared fixtures for the window and queue tests: a class whose procedure logs what it gets.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <windows.h>

namespace qrvl_test {

// Log of "name:MESSAGE" entries from every logging window, in arrival order.
class MessageLog {
 public:
  // The object is built on the first call and shared from then on, so LoggingProc, which is given
  // no context of its own, and the test body reach the same log.
  static MessageLog& Get() {
    static MessageLog log;
    return log;
  }
  void Name(HWND hwnd, const std::string& name) {
    std::lock_guard<std::mutex> lock(mu_);
    names_[hwnd] = name;
  }
  // An unnamed handle is logged as "?", so a WM_SIZE for it becomes "?:SIZE".
  void Add(HWND hwnd, const std::string& what) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = names_.find(hwnd);
    entries_.push_back((it == names_.end() ? std::string("?") : it->second) + ":" + what);
  }
  // Swapping under the lock hands over the entries and empties the log in one step, so an entry
  // added meanwhile lands in the next batch. Window names are kept.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::string> out;
    out.swap(entries_);
    return out;
  }
  void Clear() { Take(); }

 private:
  std::mutex mu_;
  std::map<HWND, std::string> names_;
  std::vector<std::string> entries_;
};

// A null result is what makes LoggingProc skip a message, so a message has to be listed here
// before a test can expect it.
inline const char* MessageName(UINT m) {
  switch (m) {
    case WM_NCCREATE: return "NCCREATE";
    case WM_CREATE: return "CREATE";
    case WM_DESTROY: return "DESTROY";
    case WM_NCDESTROY: return "NCDESTROY";
    case WM_MOVE: return "MOVE";
    case WM_SIZE: return "SIZE";
    case WM_ACTIVATE: return "ACTIVATE";
    case WM_ACTIVATEAPP: return "ACTIVATEAPP";
    case WM_NCACTIVATE: return "NCACTIVATE";
    case WM_SETFOCUS: return "SETFOCUS";
    case WM_KILLFOCUS: return "KILLFOCUS";
    case WM_SHOWWINDOW: return "SHOWWINDOW";
    case WM_WINDOWPOSCHANGING: return "POSCHANGING";
    case WM_WINDOWPOSCHANGED: return "POSCHANGED";
    case WM_CAPTURECHANGED: return "CAPTURECHANGED";
    case WM_CLOSE: return "CLOSE";
    case WM_CONTEXTMENU: return "CONTEXTMENU";
    case WM_ENABLE: return "ENABLE";
    case WM_TIMER: return "TIMER";
    case WM_PAINT: return "PAINT";
    case WM_STYLECHANGING: return "STYLECHANGING";
    case WM_STYLECHANGED: return "STYLECHANGED";
    case WM_SYSCOMMAND: return "SYSCOMMAND";
    case WM_GETMINMAXINFO: return "GETMINMAXINFO";
    default: return nullptr;
  }
}

// Logs the messages it knows by name (others pass silently), then defers to DefWindowProcW.
inline LRESULT CALLBACK LoggingProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  // Logging comes before the default handling, so messages sent from inside DefWindowProcW follow
  // their cause: CLOSE is logged ahead of the DESTROY it leads to.
  if (const char* name = MessageName(m)) MessageLog::Get().Add(hwnd, name);
  return DefWindowProcW(hwnd, m, w, l);
}

inline void RegisterLoggingClass() {
  // The static initializer registers the class on the first call and keeps the result; registering
  // the same name again in the process would fail.
  static bool done = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &LoggingProc;
    wc.lpszClassName = L"QrvlLoggingWindow";
    return RegisterClassExW(&wc) != 0;
  }();
  ASSERT_TRUE(done);
}

// The rectangle holds edges, not a size: {10, 20, 110, 70} gives a 100 by 50 window at (10, 20).
inline HWND MakeWindow(const std::string& name, DWORD style, HWND parent, RECT r = {0, 0, 100, 100},
                       DWORD ex_style = 0) {
  RegisterLoggingClass();
  HWND hwnd = CreateWindowExW(ex_style, L"QrvlLoggingWindow", L"", style, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
  // The handle is known only once creation has returned, so messages sent during CreateWindowExW,
  // such as CREATE, are logged under "?" for a new handle.
  MessageLog::Get().Name(hwnd, name);
  return hwnd;
}

// Manual process clock for the lifetime of the object.
struct ManualClock {
  ManualClock() { platform::clock::UseManual(5000000); }
  // Restoring in the destructor also covers a test that returns early on a failed assertion.
  // Objects should not be nested, since the inner one would bring back the real clock while the
  // outer one is still alive.
  ~ManualClock() { platform::clock::UseReal(); }
};

}  // namespace qrvl_test
