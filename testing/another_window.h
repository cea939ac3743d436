// A window that is none of a test's own: for telling a component of another window's state.
// A made-up handle such as 0x1234 becomes a live window's once the process has made enough
// windows and handles, and the test then speaks of its own window without knowing it.
//
// Thread safety: the thread that first asks owns the window; tests ask from their main thread.
#pragma once

#include <windows.h>

namespace qrvl_testing {

inline HWND AnotherWindow() {
  static const HWND window = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = L"qrvl_another_window";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }();
  return window;
}

}  // namespace qrvl_testing
