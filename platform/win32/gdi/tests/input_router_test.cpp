/*
 * Injects mouse, keyboard, IME and hot key input through platform::input and checks which window
 * receives which messages. Both window classes use LogProc, which records input messages in g_got;
 * Take pumps the queue, then returns and empties that log. The fixture builds a parent with one
 * child at fixed screen positions before each test, and the expected coordinates follow from
 * those. Tests that depend on timing switch to a manual clock and go back to the real one at the
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "platform/input.h"

namespace {

using platform::input::Button;

struct Got {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  LPARAM extra;
};
// Global because the window procedure has no link to the test object.
std::vector<Got> g_got;

LRESULT CALLBACK LogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if ((msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) || (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) ||
      msg == WM_HOTKEY || msg == WM_MOUSELEAVE || msg == WM_MOUSEHOVER || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCRBUTTONUP)) {
    // The extra info belongs to the message being handled, so it is read here and not later in
    // Take.
    g_got.push_back({hwnd, msg, wp, lp, GetMessageExtraInfo()});
  }
  if (msg == WM_NCHITTEST) {
    // The top 10 rows of a top-level window act as its caption.
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ScreenToClient(hwnd, &p);
    // Child windows are left out, so a click on the child's top row still counts as client area.
    if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) && p.y < 10) return HTCAPTION;
    return HTCLIENT;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Character messages that TranslateMessage posts are picked up by the same loop.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class InputRouterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The two classes differ only in CS_DBLCLKS, which the double click test relies on.
    for (auto [name, style] : {std::pair{L"qrvl_input_plain", 0u}, std::pair{L"qrvl_input_dbl", static_cast<UINT>(CS_DBLCLKS)}}) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.style = style;
      wc.lpfnWndProc = LogProc;
      wc.lpszClassName = name;
      RegisterClassExW(&wc);
    }
  }
  void SetUp() override {
    platform::input::Reset();
    // The parent covers x 200 to 499 and y 100 to 299 on screen. The child's origin is (200 + 50,
    // 100 + 40) = (250,140), so it covers x 250 to 349 and y 140 to 189.
    top_ = CreateWindowExW(0, L"qrvl_input_dbl", L"", WS_POPUP | WS_VISIBLE, 200, 100, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
    child_ = CreateWindowExW(0, L"qrvl_input_plain", L"", WS_CHILD | WS_VISIBLE, 50, 40, 100, 50, top_, nullptr,
                             nullptr, nullptr);
    // Messages from creating the windows are dropped, so a test sees just its own input.
    Pump();
    g_got.clear();
  }
  void TearDown() override {
    // Destroying the parent destroys the child with it.
    DestroyWindow(top_);
    Pump();
  }
  // Delivers what is queued, then returns the logged messages, or just those equal to `only`. The
  // log is emptied either way, so messages filtered out here are lost to later calls.
  std::vector<Got> Take(UINT only = 0) {
    Pump();
    std::vector<Got> out;
    for (const Got& g : g_got) {
      if (!only || g.msg == only) out.push_back(g);
    }
    g_got.clear();
    return out;
  }
  HWND top_, child_;
};

TEST_F(InputRouterTest, MouseGoesToTheDeepestWindowInClientCoordinates) {
  struct Case {
    const char* name;
    POINT screen;
    bool to_child;
    // Screen point minus the window's origin: (260,150) is (10,10) in the child, while (249,150)
    // misses it by one column and is (49,50) in the parent.
    POINT client;
  } cases[] = {
      {"child", {260, 150}, true, {10, 10}},
      {"child corner", {250, 140}, true, {0, 0}},
      {"parent beside child", {249, 150}, false, {49, 50}},
      {"parent below child", {260, 190}, false, {60, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::input::Click(c.screen.x, c.screen.y, Button::kLeft, 77);
    auto got = Take();
    std::vector<UINT> buttons;
    for (const Got& g : got) {
      if (g.msg == WM_LBUTTONDOWN || g.msg == WM_LBUTTONUP) {
        buttons.push_back(g.msg);
        EXPECT_EQ(g.hwnd, c.to_child ? child_ : top_);
        EXPECT_EQ(GET_X_LPARAM(g.lp), c.client.x);
        EXPECT_EQ(GET_Y_LPARAM(g.lp), c.client.y);
        EXPECT_EQ(g.extra, 77);
      }
    }
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    platform::input::Reset();  // no double clicks across cases
  }
}

TEST_F(InputRouterTest, CaptureTakesMouseInputAnywhere) {
  SetCapture(child_);
  platform::input::Click(210, 110);  // over the parent
  auto downs = Take(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, child_);
  // 210 - 250 = -40 and 110 - 140 = -30: the point lies left of and above the child, so the
  // coordinates must be read as signed.
  EXPECT_EQ(GET_X_LPARAM(downs[0].lp), -40);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lp), -30);
  ReleaseCapture();
}

TEST_F(InputRouterTest, DoubleClicksNeedTheClassStyleTimeAndDistance) {
  // Manual time makes the wait between the clicks exact, however slowly the test runs.
  platform::clock::UseManual();
  struct Case {
    const char* name;
    POINT second;
    DWORD wait_ms;
    UINT second_msg;
    HWND* target;
  } cases[] = {
      {"dblclks class, same spot", {220, 150}, 100, WM_LBUTTONDBLCLK, &top_},
      {"within 4 px", {224, 154}, 100, WM_LBUTTONDBLCLK, &top_},
      {"5 px away", {225, 150}, 100, WM_LBUTTONDOWN, &top_},
      {"too late", {220, 150}, 600, WM_LBUTTONDOWN, &top_},
      {"class without CS_DBLCLKS", {260, 150}, 100, WM_LBUTTONDOWN, &child_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::input::Reset();
    // The first click lands on the window under test, so the pair differs only by the case's wait
    // and second point.
    POINT first = *c.target == child_ ? POINT{260, 150} : POINT{220, 150};
    platform::input::Click(first.x, first.y);
    platform::clock::Advance(c.wait_ms);
    platform::input::Click(c.second.x, c.second.y);
    auto got = Take();
    std::vector<UINT> downs;
    for (const Got& g : got) {
      if (g.msg == WM_LBUTTONDOWN || g.msg == WM_LBUTTONDBLCLK) downs.push_back(g.msg);
    }
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, c.second_msg}));
  }
  // A third quick click starts over.
  platform::input::Reset();
  // No time is advanced between these clicks, so only their count can turn the third into a plain
  // down.
  for (int i = 0; i < 3; ++i) platform::input::Click(220, 150);
  std::vector<UINT> downs;
  for (const Got& g : Take()) {
    if (g.msg == WM_LBUTTONDOWN || g.msg == WM_LBUTTONDBLCLK) downs.push_back(g.msg);
  }
  EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
  platform::clock::UseReal();
}

TEST_F(InputRouterTest, CaptionHitsBecomeNonClientMessages) {
  // Row 105 - 100 = 5 is within the 10 rows that LogProc reports as caption.
  platform::input::Click(300, 105);
  auto got = Take(WM_NCLBUTTONDOWN);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wp, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(GET_X_LPARAM(got[0].lp), 300);  // screen coordinates
  EXPECT_TRUE(Take(WM_LBUTTONDOWN).empty());
}

TEST_F(InputRouterTest, DisabledWindowsGetNoMouseInput) {
  // A disabled parent also shuts off its child: the point lies in the enabled child, yet no window
  // may get the click.
  EnableWindow(top_, FALSE);
  platform::input::Click(260, 150);
  EXPECT_TRUE(Take(WM_LBUTTONDOWN).empty());
  EnableWindow(top_, TRUE);
  EnableWindow(child_, FALSE);
  platform::input::Click(260, 150);
  auto got = Take(WM_LBUTTONDOWN);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, top_);  // a disabled child passes the click to its parent
}

TEST_F(InputRouterTest, KeysGoToFocusWithCharsAndSysVariants) {
  SetFocus(child_);
  platform::input::Type(L"aZ中");
  auto chars = Take(WM_CHAR);
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0].wp, static_cast<WPARAM>(L'a'));
  EXPECT_EQ(chars[1].wp, static_cast<WPARAM>(L'Z'));
  EXPECT_EQ(chars[2].wp, static_cast<WPARAM>(L'中'));
  EXPECT_EQ(chars[0].hwnd, child_);

  platform::input::KeyDown(VK_MENU);
  // The high bit of the SHORT is set while the key is down, which makes the value negative.
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
  platform::input::Key('F');
  platform::input::KeyUp(VK_MENU);
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
  auto got = Take();
  std::vector<UINT> msgs;
  for (const Got& g : got) msgs.push_back(g.msg);
  // With Alt held the keys yield system messages: Alt down, F down, its character, F up, Alt up.
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));

  platform::input::ImeCommit(L"股票");
  auto ime = Take();
  // VK_PROCESSKEY comes first, then one message per committed character, and nothing more.
  ASSERT_EQ(ime.size(), 3u);
  EXPECT_EQ(ime[0].wp, static_cast<WPARAM>(VK_PROCESSKEY));
  EXPECT_EQ(ime[1].wp, static_cast<WPARAM>(L'股'));
  EXPECT_EQ(ime[2].wp, static_cast<WPARAM>(L'票'));
}

TEST_F(InputRouterTest, HotKeysAreUniqueAndDelivered) {
  ASSERT_TRUE(RegisterHotKey(top_, 7, MOD_CONTROL | MOD_ALT, 'Q'));
  // Cleared so that the error read below must come from the failed call.
  SetLastError(0);
  // MOD_NOREPEAT does not make a different hot key, and neither do another window and id.
  EXPECT_FALSE(RegisterHotKey(child_, 8, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'Q'));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  // The modifiers must match in full: Ctrl+Q does not fire Ctrl+Alt+Q.
  EXPECT_FALSE(platform::input::HotKey(MOD_CONTROL, 'Q'));
  EXPECT_TRUE(platform::input::HotKey(MOD_CONTROL | MOD_ALT, 'Q', 5));
  auto got = Take(WM_HOTKEY);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, top_);
  EXPECT_EQ(got[0].wp, 7u);
  EXPECT_EQ(got[0].extra, 5);
  EXPECT_TRUE(UnregisterHotKey(top_, 7));
  EXPECT_TRUE(RegisterHotKey(child_, 8, MOD_CONTROL | MOD_ALT, 'Q'));
  EXPECT_TRUE(UnregisterHotKey(child_, 8));
}

TEST_F(InputRouterTest, TrackMouseEventReportsLeaving) {
  // The pointer has to be over the child when tracking starts; otherwise the leave would be due at
  // once.
  platform::input::Move(260, 150);
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, child_, 0};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  platform::input::Move(262, 151);
  EXPECT_TRUE(Take(WM_MOUSELEAVE).empty());
  platform::input::Move(210, 150);
  auto got = Take(WM_MOUSELEAVE);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, child_);
  platform::input::Move(260, 150);
  EXPECT_TRUE(Take(WM_MOUSELEAVE).empty());  // tracking ended with the leave
}

// The hover comes once the pointer has rested for the hover time: each move starts the wait
// again, however many moves the pending timer has seen.
TEST_F(InputRouterTest, HoverWaitsForThePointerToRest) {
  platform::clock::UseManual();
  platform::input::Move(220, 150);
  TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER, top_, 400};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  struct Step {
    const char* what;
    DWORD wait_ms;
    bool move_after;
    // Running total, not a count per step. The moves at 300 ms and 400 ms each restart the wait,
    // and 390 + 10 = 400 ms of rest then bring the one hover at 800 ms.
    size_t hovers_so_far;
  } steps[] = {
      {"rested 300 of 400 ms", 300, true, 0},
      {"the first timer is due but the pointer moved 100 ms ago", 100, true, 0},
      {"rested 390 ms since the last move", 390, false, 0},
      {"rested the full time", 10, false, 1},
      {"hover fires once per tracking request", 1000, false, 1},
  };
  size_t hovers = 0;
  int x = 220;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    platform::clock::Advance(st.wait_ms);
    hovers += Take(WM_MOUSEHOVER).size();
    EXPECT_EQ(hovers, st.hovers_so_far);
    if (st.move_after) platform::input::Move(++x, 150);
  }
  platform::clock::UseReal();
}

}  // namespace
