/*
 * Drives a tooltip window by messages and checks what becomes visible through
 * platform::tooltips::Visible(). The fixture creates an owner window and a tip with one registered
 * tracking tool; tests move and activate it with Track, which also drains the message queue, and
 * then read text and rectangle. Messages about the tool share one tool_ struct, so changing its
 * text pointer changes what the next message refers to.
 */
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "platform/tooltips.h"

namespace {

// Dispatches what is queued for this thread and returns once the queue is empty, without waiting
// for more.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

class TooltipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"qrvl_tip_owner";
    RegisterClassExW(&wc);
  }
  void SetUp() override {
    platform::gdi::SetBoxFontMode(true);
    owner_ = CreateWindowExW(0, L"qrvl_tip_owner", L"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    SetActiveWindow(owner_);
    SetFocus(owner_);
    tip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr, nullptr, nullptr);
    ASSERT_NE(tip_, nullptr);
    tool_.cbSize = sizeof tool_;
    // The tool is identified by a window handle, shown on request instead of on hover, and placed
    // exactly at the given point.
    tool_.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool_.hwnd = owner_;
    tool_.uId = reinterpret_cast<UINT_PTR>(owner_);
    text_ = L"last 12.34";
    tool_.lpszText = text_.data();
    ASSERT_TRUE(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_)));
  }
  void TearDown() override {
    DestroyWindow(owner_);  // takes the owned tip with it
    Pump();
    EXPECT_TRUE(platform::tooltips::Visible().empty());
  }
  // Sets the position before activating, so the tip first appears at the right place. MAKELPARAM
  // keeps 16 bits of each coordinate.
  void Track(int x, int y) {
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
    SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_));
    Pump();
  }
  // The one visible tip; fails the test when there is none.
  platform::tooltips::VisibleTip Shown() {
    auto v = platform::tooltips::Visible();
    // ASSERT macros need a void function, so a wrong count is noted here and an empty tip is
    // returned in place of indexing an empty list.
    EXPECT_EQ(v.size(), 1u);
    return v.empty() ? platform::tooltips::VisibleTip{} : v[0];
  }
  HWND owner_ = nullptr, tip_ = nullptr;
  // Its lpszText points into text_ or a test's local string, which must stay alive while messages
  // use it.
  TOOLINFOW tool_{};
  std::wstring text_;
};

TEST_F(TooltipTest, ATrackedToolShowsAtItsPointWithoutTakingFocus) {
  EXPECT_TRUE(platform::tooltips::Visible().empty());
  Track(300, 200);
  auto t = Shown();
  EXPECT_EQ(t.text, L"last 12.34");
  EXPECT_EQ(t.rect.left, 300);
  EXPECT_EQ(t.rect.top, 200);
  EXPECT_GT(t.rect.right - t.rect.left, 10 * 6);  // ten box-font characters of 6 px
  EXPECT_EQ(GetFocus(), owner_);
  EXPECT_EQ(GetActiveWindow(), owner_);
  // Moving the point moves the tip.
  SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(320, 210));
  EXPECT_EQ(Shown().rect.left, 320);
  // A press on the tip does not activate it either.
  EXPECT_EQ(SendMessageW(tip_, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(tip_), 0), MA_NOACTIVATE);
}

TEST_F(TooltipTest, TheTipWrapsAtItsMaximumWidthAndStaysInsideTheWorkArea) {
  std::wstring long_text = L"a long remark about this security that goes on for many words in a row";
  tool_.lpszText = long_text.data();
  SendMessageW(tip_, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool_));
  Track(100, 100);
  const auto one_line = Shown().rect;
  // The result -1 is the previous limit, meaning none was set. The visible tip is laid out again
  // without another Track.
  EXPECT_EQ(SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 300), -1);
  auto wrapped = Shown().rect;
  EXPECT_LE(wrapped.right - wrapped.left, 300);
  EXPECT_GT(wrapped.bottom - wrapped.top, one_line.bottom - one_line.top);
  EXPECT_EQ(wrapped.left, 100);

  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    const char* what;
    POINT at;
  } cases[] = {{"right edge", {work.right - 5, 300}},
               {"bottom edge", {300, work.bottom - 2}},
               {"bottom-right corner", {work.right - 1, work.bottom - 1}}};
  for (const Case& c : cases) {
    // At right - 5 just five pixels remain, so the tip has to be moved left to pass; the bottom
    // cases do the same for height.
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(c.at.x, c.at.y));
    RECT r = Shown().rect;
    EXPECT_GE(r.left, work.left) << c.what;
    EXPECT_GE(r.top, work.top) << c.what;
    EXPECT_LE(r.right, work.right) << c.what;
    EXPECT_LE(r.bottom, work.bottom) << c.what;
  }
}

TEST_F(TooltipTest, TextChangesShowAndEveryWayOfHidingHides) {
  Track(300, 200);
  std::wstring changed = L"last 99.10 & up";
  tool_.lpszText = changed.data();
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool_));
  EXPECT_EQ(Shown().text, changed);
  {
    // TTS_NOPREFIX: the ampersand is text, not a mnemonic.
    platform::gdi::Recorder rec;
    // Forces a repaint inside the recorder's lifetime: UpdateWindow sends the paint message
    // directly instead of waiting for Pump.
    InvalidateRect(tip_, nullptr, FALSE);
    UpdateWindow(tip_);
    auto texts = rec.ops().Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find(L'&'), std::wstring::npos);
  }
  // The delete has to stay last, because the check after the loop needs the tool gone. The earlier
  // rounds hide the tip but leave the tool registered.
  struct Case {
    const char* what;
    UINT msg;
    WPARAM wp;
  } hides[] = {{"pop", TTM_POP, 0}, {"track off", TTM_TRACKACTIVATE, FALSE}, {"tool deleted", TTM_DELTOOLW, 0}};
  for (const Case& c : hides) {
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_));
    Track(300, 200);
    ASSERT_EQ(platform::tooltips::Visible().size(), 1u) << c.what;
    SendMessageW(tip_, c.msg, c.wp, reinterpret_cast<LPARAM>(&tool_));
    Pump();
    EXPECT_TRUE(platform::tooltips::Visible().empty()) << c.what;
  }
  // A deleted tool cannot be tracked again; an empty text shows nothing.
  Track(300, 200);
  EXPECT_TRUE(platform::tooltips::Visible().empty());
  std::wstring empty;
  tool_.lpszText = empty.data();
  // The tool is added back first; otherwise the tip could stay hidden for lack of a tool, not for
  // lack of text.
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_));
  Track(300, 200);
  EXPECT_TRUE(platform::tooltips::Visible().empty());
}

}  // namespace
