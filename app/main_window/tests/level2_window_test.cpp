// The level-2 handicap window as a user opens it: from the single-stock panel's level-2 control
// in the main window, bound to the stock the panel shows, only for an account with level-2
// rights, and with F2 in that window; from a second stock it is rebound to that one.
#include <gtest/gtest.h>

#include "app/main_window/tests/main_window_fixture.h"
#include "panels/stock/level2/super_handicap_stock_frame.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/tests/level2_right.h"

namespace main_window_test {
namespace {

using stock_panel_test::SetLevel2Right;

class Level2WindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallFakes();
  }
  void TearDown() override {
    SetLevel2Right(false);
    MainWindowTest::TearDown();
  }
  // A control the user can click: it and every container above it shown, with a size.
  bool IsShown(const wchar_t* name) {
    DuiLib::CControlUI* control = Find(hwnd_, name);
    if (!control) return false;
    const RECT rc = control->GetPos();
    if (rc.right <= rc.left || rc.bottom <= rc.top) return false;
    for (DuiLib::CControlUI* c = control; c; c = c->GetParent())
      if (!c->IsVisible()) return false;
    return true;
  }
  // F2 pressed and let go in |window| (the main window by default), as the UI loop hands the
  // keys to the shortcut table.
  void PressF2(HWND window = nullptr) {
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
      MSG msg{};
      msg.hwnd = window ? window : hwnd_;
      msg.message = message;
      msg.wParam = VK_F2;
      ShortcutMgr::GetInstance()->HandleKeyMessage(msg);
    }
    PumpUntilIdle();
  }
  SingleStockPanel* ShowStock(int16_t market, const wchar_t* code) {
    frame_->panel()->ShowSingleStock(market, code, L"", 0, 0, 18, {});
    SingleStockPanel* single = nullptr;
    RunUntil([&] {
      single = dynamic_cast<SingleStockPanel*>(frame_->panel()->controller()->GetDetailPanel(1));
      return single && single->GetStockCode() == code;
    });
    PumpUntilIdle();
    return single;
  }
};

// The user opens it with the control on the panel's level-2 page or with F2 in the window.
enum class Opener { kControl, kF2 };

TEST_F(Level2WindowTest, TheLevel2ControlAndF2OpenTheWindowBoundToThePanelsStock) {
  struct Case {
    const char* what;
    bool rights;
    int16_t market;
    const wchar_t* code;
    Opener opener;
    bool opens;
  };
  const Case cases[] = {
      {"no level-2 rights: the control is not there", false, 1, L"600000", Opener::kControl, false},
      {"no level-2 rights: F2 opens nothing", false, 1, L"600000", Opener::kF2, false},
      {"level-2 rights: the control opens the window on the stock", true, 1, L"600000", Opener::kControl, true},
      {"another stock, F2: the same window, rebound", true, 0, L"000001", Opener::kF2, true},
      {"back to the first stock with the control", true, 1, L"600000", Opener::kControl, true},
  };
  SetLevel2Right(false);
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLevel2Right(c.rights);
    GetUserLoginSignal()(5);  // the account's rights changed
    SingleStockPanel* single = ShowStock(c.market, c.code);
    ASSERT_NE(nullptr, single);
    EXPECT_EQ(c.rights, single->IsLevel2Mode());
    if (c.opener == Opener::kF2) {
      PressF2();
    } else if (c.rights) {
      // What the user clicks: the control on the level-2 page of the panel.
      ASSERT_TRUE(RunUntil([&] { return IsShown(L"level2_handicapBtn"); }));
      ASSERT_TRUE(Click(hwnd_, L"level2_handicapBtn"));
      PumpUntilIdle();
    } else {
      EXPECT_FALSE(IsShown(L"level2_handicapBtn"));
      EXPECT_FALSE(single->OpenLevel2Window());
    }
    SuperHandicapStockFrame* window = frame_->panel()->GetSuperHandicapStockFrame(true);
    if (!c.opens) {
      EXPECT_TRUE(window == nullptr || !IsWindowVisible(window->GetHWND()));
      continue;
    }
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(RunUntil([&] { return IsWindowVisible(window->GetHWND()) != FALSE; }));
    EXPECT_EQ(hwnd_, GetWindow(window->GetHWND(), GW_OWNER));
    EXPECT_EQ(c.code, window->GetPanel()->GetCode());
    EXPECT_EQ(c.market, window->GetPanel()->GetMarket());
    // The window's price levels fill from the stock's quote.
    EXPECT_TRUE(RunUntil([&] { return window->GetPanel()->GetReferencePrice() > 0; }));
    SavePng(window->GetHWND(), std::string("level2_window_") + WideToUtf8(c.code));
  }
}

// F2 pressed in another window than the main one does not open the main window's level-2 view.
TEST_F(Level2WindowTest, F2InAnotherWindowLeavesTheMainWindowsLevel2ViewShut) {
  SetLevel2Right(true);
  ASSERT_TRUE(OpenMainWindow());
  PumpUntilIdle();
  ASSERT_NE(nullptr, ShowStock(1, L"600000"));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"level2_other_window";
  RegisterClassExW(&wc);
  HWND other = CreateWindowExW(0, wc.lpszClassName, L"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, other);
  PressF2(other);
  SuperHandicapStockFrame* window = frame_->panel()->GetSuperHandicapStockFrame(true);
  EXPECT_TRUE(window == nullptr || !IsWindowVisible(window->GetHWND()));
  DestroyWindow(other);
  PressF2();
  window = frame_->panel()->GetSuperHandicapStockFrame(true);
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(IsWindowVisible(window->GetHWND()));
}

}  // namespace
}  // namespace main_window_test
