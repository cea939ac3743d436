// Fixtures of the mini window's panel: the real panel installed as the frame's panel (the test
// keeps the one made), a fake watch-list page through its creator, and a page handler standing
// in for the main window's.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "app/windows/mini/mini_wnd_frame.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "app/windows/mini/mini_wnd_panel_creator.h"
#include "app/windows/mini/panel/mini_watch_page.h"
#include "app/windows/mini/panel/mini_wnd_panel.h"
#include "base/text/encoding.h"
#include "UIlib.h"

namespace mini_panel_test {

// The watch-list page as the panel sees it: it counts the collapses asked of it.
class FakeWatchPage : public DuiLib::CVerticalLayoutUI, public IMiniWatchPage {
 public:
  LPVOID GetInterface(const wchar_t* name) override {
    if (name && wcscmp(name, IMiniWatchPage::kInterface) == 0) return static_cast<IMiniWatchPage*>(this);
    return CVerticalLayoutUI::GetInterface(name);
  }
  void CollapseStraddlingGroup() override { ++collapses; }
  int collapses = 0;
};

// What the main window's page handler was asked to open.
class RecordingPageHandler : public shell_test::NullPageTagHandler {
 public:
  static constexpr int32_t kEntryId = 42;
  struct Shown {
    int16_t market;
    std::wstring code;
    std::wstring name;
    int32_t entry;
  };
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    commands += command ? 1 : 0;
    return kEntryId;
  }
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t entry, int, int,
                      global::ZBConfigs) override {
    shown.push_back({market, code, name, entry});
  }
  int commands = 0;
  std::vector<Shown> shown;
};

// Installs the real panel (remembering it) and a fake watch-list page; puts back what was
// installed before when it goes.
class PanelInstall {
 public:
  PanelInstall() {
    mini_wnd::InstallMiniWndPanel();
    real_ = mini_wnd::GetPanelCreator();
    previous_panel_ = mini_wnd::SetPanelCreator(
        [this](DuiLib::CPaintManagerUI* pm, DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
          if (!real_(pm, parent, pump)) return false;
          panel = dynamic_cast<MiniWndPanel*>(parent->GetItemAt(parent->GetCount() - 1));
          return panel != nullptr;
        });
    previous_page_ = mini_wnd::SetWatchPageCreator(
        [this](DuiLib::CPaintManagerUI*, DuiLib::CContainerUI* page, ICurminiStockChangedHandler* handler,
               DuiLib::CNotifyPump*) {
          ++pages_made;
          page_handler = handler;
          watch_page = new FakeWatchPage();
          return page->Add(watch_page);
        });
  }
  ~PanelInstall() {
    mini_wnd::SetPanelCreator(std::move(previous_panel_));
    mini_wnd::SetWatchPageCreator(std::move(previous_page_));
  }

  MiniWndPanel* panel = nullptr;
  int pages_made = 0;
  ICurminiStockChangedHandler* page_handler = nullptr;
  FakeWatchPage* watch_page = nullptr;

 private:
  mini_wnd::PanelCreator real_;
  mini_wnd::PanelCreator previous_panel_;
  mini_wnd::WatchPageCreator previous_page_;
};

inline std::string Narrow(const std::wstring& w) { return WideToUtf8(w); }

}  // namespace mini_panel_test
