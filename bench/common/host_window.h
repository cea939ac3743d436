// A plain top-level window for benchmarks that paint controls headless: registered once per
// class name, with the default window procedure or one of the caller's (a scene whose controls
// live on a paint manager routes the window's messages to it, or nothing is ever painted).
// Header only: each bench program includes it.
#pragma once

#include <windows.h>

namespace qrvl_bench {

inline LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A popup window of w x h at the origin; the caller destroys it.
inline HWND CreateHostWindow(const wchar_t* class_name, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE,
                             WNDPROC proc = HostWindowProc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = class_name;
  RegisterClassExW(&wc);
  return CreateWindowExW(0, class_name, L"", style, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace qrvl_bench
