// The mini window's test fixture: a fake panel installed through the panel creator (it shows
// the holder's stock when made and writes a new one as a watch-list selection would), a
// recorder of the mini-window state signal, and screens set as QRVL_SCREENS would give them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "shell/ui_signals.h"
#include "app/windows/mini/mini_wnd_frame.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "app/windows/mini/mini_wnd_panel_creator.h"
#include "platform/input.h"
#include "platform/sigslot/sigslot.h"
#include "platform/testing/ui_test.h"

namespace mini_wnd_test {

// Fills the frame's content with one label naming the stock it started from.
class FakeMiniPanel : public DuiLib::CVerticalLayoutUI {
 public:
  static constexpr const wchar_t* kStockLabel = L"fake_mini_stock";

  bool Build(DuiLib::CContainerUI* parent) {
    if (!parent->Add(this)) return false;
    auto* label = new DuiLib::CLabelUI();
    label->SetName(kStockLabel);
    MiniWndHolder* holder = MiniWndHolder::GetInstance();
    label->SetText((std::to_wstring(holder->market()) + L"," + holder->code()).c_str());
    label->SetTextColor(0xFFD8DCE3);
    label->SetFixedHeight(30);
    Add(label);
    return true;
  }
  // What the panel does when the user selects another stock.
  static void Select(int16_t market, const std::wstring& code) { MiniWndHolder::GetInstance()->SetStock(market, code); }
};

class StateRecorder : public sigslot::has_slots<> {
 public:
  StateRecorder() { GetMiniWndStateSignal().connect(this, &StateRecorder::On); }
  ~StateRecorder() override { GetMiniWndStateSignal().disconnect(this); }
  void On(int state) { states.push_back(state); }
  std::vector<int> states;
};

inline std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class MiniWndTestBase : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
    saved_monitors_ = platform::user::Monitors();
    previous_creator_ = mini_wnd::SetPanelCreator(
        [](DuiLib::CPaintManagerUI*, DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) {
          auto* panel = new FakeMiniPanel();
          if (panel->Build(parent)) return true;
          delete panel;
          return false;
        });
  }
  void TearDown() override {
    MiniWndHolder::FreeInstance();
    PumpUntilIdle();
    mini_wnd::SetPanelCreator(std::move(previous_creator_));
    platform::user::SetMonitors(saved_monitors_);
    platform::input::Reset();
    UiTest::TearDown();
  }
  // Screens as QRVL_SCREENS names them; a frame made afterwards sees them.
  static void UseScreens(const char* layout) { platform::user::SetMonitors(platform::user::ParseScreens(layout)); }

  // A click on the main panel's mini-window button reaches this.
  MiniWndFrame* ShowMini() {
    MiniWndHolder::GetInstance()->ShowMiniWnd();
    PumpUntilIdle();
    return MiniWndHolder::GetInstance()->frame();
  }
  static HWND MiniHwnd() {
    MiniWndHolder* holder = MiniWndHolder::Existing();
    return holder && holder->frame() ? holder->frame()->GetHWND() : nullptr;
  }
  static RECT MiniRect() {
    RECT r{};
    GetWindowRect(MiniHwnd(), &r);
    return r;
  }
  // A point on the caption, clear of the sizing border and the close button.
  static POINT CaptionPoint() {
    const RECT r = MiniRect();
    return POINT{r.left + 60, r.top + 14};
  }
  // Presses on the caption, moves the pointer through |path| and releases at its end.
  void DragCaption(const std::vector<POINT>& path) { DragFrom(CaptionPoint(), path); }
  void DragFrom(POINT from, const std::vector<POINT>& path) {
    platform::input::Move(from.x, from.y);
    PumpUntilIdle();
    platform::input::Down(platform::input::Button::kLeft);
    PumpUntilIdle();
    for (POINT p : path) {
      platform::input::Move(p.x, p.y);
      PumpUntilIdle();
    }
    platform::input::Up(platform::input::Button::kLeft);
    PumpUntilIdle();
  }

  StateRecorder states_;

 private:
  std::vector<platform::user::MonitorDesc> saved_monitors_;
  mini_wnd::PanelCreator previous_creator_;
};

}  // namespace mini_wnd_test
