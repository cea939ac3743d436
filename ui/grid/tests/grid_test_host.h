// A headless host window for windowless widgets: box fonts, a manual clock, and a window whose
// messages go to the widget under test, as a wrapper control would forward them.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "platform/input.h"
#include "ui/grid/mf_base.h"
#include "win32/clock.h"

namespace grid_test {

// The ops of one kind, as a list of its own (a range-for over Of(kind).ops() would walk a
// temporary that is already gone).
inline std::vector<platform::gdi::DrawOp> OpsOf(const platform::gdi::DrawOps& ops, const char* kind) {
  return ops.Of(kind).ops();
}

class HostTest : public ::testing::Test {
 protected:
  static CMFBase*& Target() {
    static CMFBase* target = nullptr;
    return target;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CMFBase* target = Target();
    if (target && hwnd == target->GetHostWindow()) {
      switch (msg) {
        case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONUP:
        case WM_MOUSEWHEEL: case WM_KEYDOWN: case WM_KEYUP: case WM_TIMER:
          target->ProcessMsg(msg, wp, lp);
          return 0;
        default:
          break;
      }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  void SetUp() override {
    platform::gdi::SetBoxFontMode(true);
    platform::clock::UseManual();
    platform::input::Reset();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = L"qrvl_grid_test_host";
    RegisterClassExW(&wc);
    host_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 800, 600, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    SetActiveWindow(host_);
    SetFocus(host_);
    Pump();
  }
  void TearDown() override {
    Target() = nullptr;
    DestroyWindow(host_);
    Pump();
    platform::clock::UseReal();
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  void Advance(uint64_t ms) {
    for (uint64_t step = 0; step < ms; step += 10) {
      platform::clock::Advance(10);
      Pump();
    }
  }
  // Puts the system cursor at a client point of the host.
  void CursorAt(int x, int y) {
    POINT p{x, y};
    ClientToScreen(host_, &p);
    SetCursorPos(p.x, p.y);
  }
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

  HWND host_ = nullptr;
};

}  // namespace grid_test
