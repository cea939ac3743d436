// The market-trend pop-up: typing outside the page's edit fields goes to the owner, Escape
// hides it, its caption does not maximise it, the tool tip follows the mouse over its control,
// and it follows its owner.
#include <gtest/gtest.h>

#include "ui/controls/tool_tips.h"
#include "web/market_trend_pop_web_frame.h"
#include "web/tests/popup_test_support.h"

namespace web_test {
namespace {

class MarketTrendPopWebFrameTest : public PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    // The process-wide tip dies with the owner of its first getter call: made here without
    // one, it outlives the windows of each test.
    GetCustomMarketTrendToolTip(nullptr);
  }
  size_t OwnerChars(WPARAM ch) const {
    size_t n = 0;
    for (const auto& seen : window_->seen) n += seen.msg == WM_CHAR && seen.wp == ch;
    return n;
  }
};

CefKeyEvent CharEvent(int code) {
  CefKeyEvent e;
  e.type = KEYEVENT_CHAR;
  e.windows_key_code = code;
  return e;
}

TEST_F(MarketTrendPopWebFrameTest, LettersGoToTheOwnerAndEscapeHides) {
  StartEngine();
  MarketTrendPopWebFrame frame(hwnd_);
  const HWND popup = frame.GetHWND();
  ASSERT_NE(nullptr, frame.web());
  EXPECT_EQ(&frame, frame.web()->key_handler);
  RECT client{};
  GetClientRect(popup, &client);
  EXPECT_EQ(MarketTrendPopWebFrame::kClientWidth, client.right);
  EXPECT_EQ(MarketTrendPopWebFrame::kClientHeight, client.bottom);
  EXPECT_EQ(0, GetWindowLongPtrW(popup, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_TRUE(GetWindowLongPtrW(popup, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  ::ShowWindow(popup, SW_SHOWNOACTIVATE);

  // A letter typed in the page, outside an edit field, through the engine.
  platform::cef::ScriptedPage page;
  page.keys = {CharEvent('A')};
  ASSERT_TRUE(LoadScripted(frame.web(), L"https://trend.example/page", page, cefrel::kLoadLoaded));
  Settle();
  ASSERT_EQ(1u, platform::cef::GetRecords().keys.size());
  EXPECT_FALSE(platform::cef::GetRecords().keys[0].reached_page);
  EXPECT_EQ(1u, OwnerChars('a'));

  struct Case {
    const char* what;
    cefrel::KeyRecord record;
    bool handled;
    size_t chars;  // WM_CHAR 'z' at the owner
    bool visible_after;
  };
  cefrel::KeyRecord letter;
  letter.message = WM_CHAR;
  letter.character = 'z';
  letter.key_code = 'Z';
  cefrel::KeyRecord in_edit = letter;
  in_edit.editable = true;
  cefrel::KeyRecord key_down;
  key_down.message = WM_KEYDOWN;
  key_down.key_code = 'Z';
  key_down.character = 'Z';
  cefrel::KeyRecord escape;
  escape.message = WM_KEYDOWN;
  escape.key_code = VK_ESCAPE;
  const Case cases[] = {
      {"a letter outside an edit field", letter, true, 1, true},
      {"a letter in an edit field", in_edit, false, 0, true},
      {"a key-down is kept from the page only", key_down, true, 0, true},
      {"Escape hides it", escape, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::ShowWindow(popup, SW_SHOWNOACTIVATE);
    window_->seen.clear();
    cefrel::KeyRecord record = c.record;
    frame.OnPreKeyEvent(&record, frame.web());
    PumpUntilIdle();
    EXPECT_EQ(c.handled, record.handled);
    EXPECT_EQ(c.chars, OwnerChars('z'));
    EXPECT_EQ(c.visible_after, IsWindowVisible(popup) != FALSE);
  }

  // The window's own keys: characters go on to the owner, Escape's key-up hides it.
  ::ShowWindow(popup, SW_SHOWNOACTIVATE);
  window_->seen.clear();
  frame.SendMessage(WM_CHAR, 'q', 0);
  PumpUntilIdle();
  EXPECT_EQ(1u, OwnerChars('q'));
  EXPECT_EQ(1, frame.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0));
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(1, frame.SendMessage(WM_KEYUP, VK_ESCAPE, 0));
  EXPECT_FALSE(IsWindowVisible(popup));
  EXPECT_TRUE(IsWindow(popup));
}

TEST_F(MarketTrendPopWebFrameTest, TheCaptionDoesNotMaximise) {
  MarketTrendPopWebFrame frame(hwnd_);
  ::ShowWindow(frame.GetHWND(), SW_SHOWNOACTIVATE);
  frame.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(IsZoomed(frame.GetHWND()));
  // A press on the caption takes the sizing border away again.
  SetWindowLongPtrW(frame.GetHWND(), GWL_STYLE, GetWindowLongPtrW(frame.GetHWND(), GWL_STYLE) | WS_THICKFRAME);
  frame.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
  EXPECT_EQ(0, GetWindowLongPtrW(frame.GetHWND(), GWL_STYLE) & WS_THICKFRAME);
  SavePng(frame.GetHWND(), "market_trend_pop_web_frame");
}

TEST_F(MarketTrendPopWebFrameTest, TheToolTipFollowsTheMouseOverItsControl) {
  MarketTrendPopWebFrame frame(hwnd_);
  const HWND popup = frame.GetHWND();
  SetWindowPos(popup, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(popup, SW_SHOWNOACTIVATE);
  PumpUntilIdle();
  DuiLib::CControlUI* control = frame.GetPaintManager().FindControl(L"market_trend_tooltip");
  ASSERT_NE(nullptr, control);
  ASSERT_TRUE(MoveTo(popup, L"market_trend_tooltip"));
  const HWND tip = GetCustomMarketTrendToolTip(hwnd_)->GetHWND();
  ASSERT_NE(nullptr, tip);
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT tip_rect{};
  GetWindowRect(tip, &tip_rect);
  const RECT rc = control->GetPos();
  EXPECT_EQ(100 + rc.right + 5, tip_rect.left);
  EXPECT_EQ(50 + rc.bottom + 5, tip_rect.top);
  MoveTo(popup, POINT{600, 400});
  EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(MarketTrendPopWebFrameTest, FollowsItsOwnerAndHearsNothingOnceGone) {
  auto frame = std::make_unique<MarketTrendPopWebFrame>(hwnd_);
  const HWND popup = frame->GetHWND();
  GetMainWndStateSignal().emit(3, hwnd_);  // hidden: nothing to follow
  EXPECT_FALSE(frame->hidden_with_owner());
  ::ShowWindow(popup, SW_SHOWNOACTIVATE);
  GetMainWndStateSignal().emit(3, hwnd_);
  EXPECT_TRUE(IsIconic(popup));
  GetMainWndStateSignal().emit(2, hwnd_);
  EXPECT_FALSE(IsIconic(popup));
  CCefWebUI* web = frame->web();
  ASSERT_NE(nullptr, web);
  frame.reset();
  EXPECT_FALSE(IsWindow(popup));
  GetMainWndStateSignal().emit(3, hwnd_);
  PumpUntilIdle();
}

}  // namespace
}  // namespace web_test
