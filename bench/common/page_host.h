// The window a page benchmark builds its page into: a 1600 x 900 popup whose messages reach its
// paint manager (or nothing is ever painted), holding one empty layout, "bench_area", for the
// page. One host at a time per program. Header only: each bench program includes it.
#pragma once

#include <windows.h>

#include "UIlib.h"
#include "bench/common/host_window.h"

namespace qrvl_bench {

class PageHost {
 public:
  static constexpr int kWidth = 1600;
  static constexpr int kHeight = 900;

  explicit PageHost(const wchar_t* class_name) {
    window_ = CreateHostWindow(class_name, kWidth, kHeight, WS_POPUP | WS_VISIBLE, &Proc);
    manager_.Init(window_);
    Current() = &manager_;
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(
        L"<Window size=\"1600,900\"><VerticalLayout name=\"bench_area\"/></Window>", nullptr, nullptr, &manager_);
    manager_.AttachDialog(root);
    root->SetPos(RECT{0, 0, kWidth, kHeight}, false);
    area_ = static_cast<DuiLib::CContainerUI*>(manager_.FindControl(L"bench_area"));
  }
  ~PageHost() {
    Current() = nullptr;
    if (window_) DestroyWindow(window_);
  }
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;

  HWND window() const { return window_; }
  DuiLib::CPaintManagerUI& manager() { return manager_; }
  // Null when the layout did not build.
  DuiLib::CContainerUI* area() const { return area_; }

 private:
  static DuiLib::CPaintManagerUI*& Current() {
    static DuiLib::CPaintManagerUI* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    DuiLib::CPaintManagerUI* manager = Current();
    if (manager && manager->GetPaintWindow() == hwnd && manager->MessageHandler(msg, wp, lp, result)) return result;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  HWND window_ = nullptr;
  DuiLib::CPaintManagerUI manager_;
  DuiLib::CContainerUI* area_ = nullptr;
};

}  // namespace qrvl_bench
