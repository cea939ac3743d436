// A window holding one grid control, "grid_stock", over the whole of it, for a benchmark that
// hands the grid a model and paints it as a page would: Paint() invalidates the grid and runs the
// window's paint through its manager. Header only: each bench program includes it.
#pragma once

#include <windows.h>

#include <string>

#include "UIlib.h"
#include "bench/common/host_window.h"
#include "bench/common/page_bench_env.h"
#include "platform/gdi.h"
#include "ui/controls/control_registration.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"

namespace qrvl_bench {

class GridHost {
 public:
  GridHost(const wchar_t* class_name, int width, int height) {
    RegisterCommonControls();
    RegisterGridControls();
    LoadSkinAndStrings();
    platform::gdi::SetBoxFontMode(false);
    window_ = CreateHostWindow(class_name, width, height);
    manager_.Init(window_);
    const std::wstring markup = L"<Window size=\"" + std::to_wstring(width) + L"," + std::to_wstring(height) +
                                L"\"><GridCtrl name=\"grid_stock\"/></Window>";
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(markup.c_str(), nullptr, nullptr, &manager_);
    if (!root) return;
    manager_.AttachDialog(root);
    root->SetPos(RECT{0, 0, width, height}, false);
    grid_ = dynamic_cast<CGridCtrlUI*>(root);
  }
  ~GridHost() {
    if (window_) DestroyWindow(window_);
  }
  GridHost(const GridHost&) = delete;
  GridHost& operator=(const GridHost&) = delete;

  // Null when the layout did not build.
  CGridCtrlUI* grid() const { return grid_; }
  void Paint() {
    grid_->Invalidate();
    InvalidateRect(window_, nullptr, FALSE);
    LRESULT result = 0;
    manager_.MessageHandler(WM_PAINT, 0, 0, result);
  }

 private:
  HWND window_ = nullptr;
  DuiLib::CPaintManagerUI manager_;
  CGridCtrlUI* grid_ = nullptr;
};

}  // namespace qrvl_bench
