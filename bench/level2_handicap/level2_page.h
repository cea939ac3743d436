// The level-2 window's panel as both level-2 benchmarks measure it: the program's controls,
// skin and strings, and the panel built from its layout on a 900 x 760 host window.
#pragma once

#include <fstream>
#include <sstream>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/host_window.h"
#include "panels/stock/level2/super_handicap_stock_panel.h"
#include "platform/singletons/singleton_resets.h"
#include "ui/controls/control_registration.h"

namespace level2_bench {

class Level2Page {
 public:
  explicit Level2Page(const wchar_t* hostClass) {
    RegisterCommonControls();
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::Utf8ToWide(QRVL_SOURCE_DIR "/res/skin").c_str());
    std::ifstream in(QRVL_SOURCE_DIR "/res/skin/i18n/string_bundle.xml");
    std::stringstream text;
    text << in.rdbuf();
    DuiLib::CResourceManager::GetInstance().LoadText(DuiLib::Utf8ToWide(text.str()).c_str());
    host_ = qrvl_bench::CreateHostWindow(hostClass, 900, 760, WS_POPUP | WS_VISIBLE);
    pm_.Init(host_);
    DuiLib::CDialogBuilder builder;
    root_ = static_cast<DuiLib::CContainerUI*>(
        builder.Create(L"<Window size=\"900,760\"><VerticalLayout name=\"root\"/></Window>", nullptr, nullptr, &pm_));
    pm_.AttachDialog(root_);
    panel_ = new SuperHandicapStockPanel(&pm_);
    if (!panel_->Create(root_, nullptr)) {
      panel_ = nullptr;
      return;
    }
    root_->SetPos(RECT{0, 0, 900, 760}, false);
  }
  ~Level2Page() {
    if (host_) DestroyWindow(host_);
    platform::SingletonResets::ResetAll();
  }
  Level2Page(const Level2Page&) = delete;
  Level2Page& operator=(const Level2Page&) = delete;

  // Null when the layout did not build.
  SuperHandicapStockPanel* panel() const { return panel_; }
  HWND host() const { return host_; }

 private:
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CContainerUI* root_ = nullptr;
  SuperHandicapStockPanel* panel_ = nullptr;
};

}  // namespace level2_bench
