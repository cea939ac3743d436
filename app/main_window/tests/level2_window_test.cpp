// The level-2 handicap window as a user opens it: from the single-stock panel's level-2 control
// in the main window, bound to the stock the panel shows, only for an account with level-2
// rights, and from a second stock rebound to that one.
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

TEST_F(Level2WindowTest, TheLevel2ControlOpensTheWindowBoundToThePanelsStock) {
  struct Case {
    const char* what;
    bool rights;
    int16_t market;
    const wchar_t* code;
    bool opens;
  };
  const Case cases[] = {
      {"no level-2 rights: nothing opens", false, 1, L"600000", false},
      {"level-2 rights: the window opens on the stock", true, 1, L"600000", true},
      {"another stock: the same window, rebound", true, 0, L"000001", true},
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
    if (c.rights) {
      // What the user clicks: the control on the level-2 page of the panel.
      ASSERT_TRUE(RunUntil([&] { return IsShown(L"level2_handicapBtn"); }));
      ASSERT_TRUE(Click(hwnd_, L"level2_handicapBtn"));
      PumpUntilIdle();
    } else {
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

}  // namespace
}  // namespace main_window_test
