/*
 * Drives the move and size loop with injected pointer input and checks the messages the window
 * gets and where it ends up. The window procedure writes to a shared log, and the tests compare
 * that log as a whole, so the order of messages counts too. Input is first queued through
 * platform::input and takes effect when MoveSizePump dispatches it; the tests differ in when they
 * pump. The log is cleared before a press, so that earlier pointer moves do not show up in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "platform/input.h"

namespace {

// Shared by all windows of the test class, so entries do not tell which window wrote them.
std::vector<std::string> g_move_size_log;

// Prints edges, not sizes: the 200x150 window at 100,100 reads 100,100,300,250.
std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A self-drawn frame: the top 20 rows are its caption, the last 5 columns and rows its right
// and bottom borders. Like a docking window it snaps to y = 0 when moved within 30 px of it,
// and it keeps a width of at least 100 px.
LRESULT CALLBACK MoveSizeFrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST: {
      // Hit tests carry screen coordinates, which is why they are compared with the window
      // rectangle and not the client area.
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      RECT r;
      GetWindowRect(hwnd, &r);
      const bool right = p.x >= r.right - 5, bottom = p.y >= r.bottom - 5;
      // The corner comes before the single borders, which would otherwise claim it, and the
      // borders come before the caption, so the right end of the caption rows sizes the window.
      if (right && bottom) return HTBOTTOMRIGHT;
      if (right) return HTRIGHT;
      if (bottom) return HTBOTTOM;
      if (p.y < r.top + 20) return HTCAPTION;
      return HTCLIENT;
    }
    case WM_ENTERSIZEMOVE: g_move_size_log.push_back("enter"); return 0;
    case WM_EXITSIZEMOVE: g_move_size_log.push_back("exit"); return 0;
    case WM_MOVING: {
      auto* r = reinterpret_cast<RECT*>(lp);
      // Logged before the change below, so the log shows the proposal and the final window
      // rectangle shows what the handler made of it.
      g_move_size_log.push_back("moving " + RectText(*r));
      if (r->top < 30) OffsetRect(r, 0, -r->top);
      return TRUE;
    }
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(lp);
      g_move_size_log.push_back("sizing " + std::to_string(wp) + " " + RectText(*r));
      // Moves the right edge whichever edge is dragged; the cases here size from the right or the
      // corner.
      if (r->right - r->left < 100) r->right = r->left + 100;
      return TRUE;
    }
    case WM_MOUSEMOVE: g_move_size_log.push_back("client move"); return 0;
    case WM_LBUTTONDOWN: g_move_size_log.push_back("client down"); return 0;
    case WM_LBUTTONUP: g_move_size_log.push_back("client up"); return 0;
    default: return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

// Empties the thread's queue. The loop takes its pointer messages inside DispatchMessageW, so a
// drag makes no progress until this runs.
void MoveSizePump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class MoveSizeLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MoveSizeFrameProc;
    wc.lpszClassName = L"qrvl_move_size_frame";
    RegisterClassExW(&wc);
  }
  void SetUp() override {
    platform::input::Reset();
    hwnd_ = CreateWindowExW(0, L"qrvl_move_size_frame", L"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                            nullptr, nullptr, nullptr);
    MoveSizePump();
    // Drops whatever the window logged while it was created and shown.
    g_move_size_log.clear();
  }
  void TearDown() override {
    DestroyWindow(hwnd_);
    MoveSizePump();
    platform::input::Reset();
  }
  RECT WindowRect() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    return r;
  }
  HWND hwnd_ = nullptr;
};

// Press at `from`, move through `path` pumping after each step, release at the last point.
TEST_F(MoveSizeLoopTest, DragsOnCaptionAndBordersMoveOrSizeAsTheHandlerAllows) {
  struct Case {
    const char* name;
    POINT from;
    std::vector<POINT> path;
    // In the caption case the step from 170,130 to 190,35 is +20,-95, which turns 120,120,320,270
    // into 140,25,340,175; top 25 is under 30, so the handler shifts it to 0. In the border case
    // 328 to 128 is -200, which leaves a width of 30 that the handler widens to 100. Sizing 2 is
    // WMSZ_RIGHT and 8 is WMSZ_BOTTOMRIGHT.
    std::vector<std::string> log;
    RECT after;
  } cases[] = {
      {"caption: moved, then snapped to the top by the handler",
       {150, 110},
       {{170, 130}, {190, 35}},
       {"enter", "moving 120,120,320,270", "moving 140,25,340,175", "exit"},
       {140, 0, 340, 150}},
      {"right border: wider, then held at the minimum width",
       {298, 150},
       {{328, 150}, {128, 150}},
       {"enter", "sizing 2 100,100,330,250", "sizing 2 100,100,130,250", "exit"},
       {100, 100, 200, 250}},
      {"bottom-right corner: both edges follow",
       {298, 248},
       {{318, 268}},
       {"enter", "sizing 8 100,100,320,270", "exit"},
       {100, 100, 320, 270}},
      {"client area: no loop, the window sees its own input",
       {150, 150},
       {{170, 170}},
       {"client down", "client move", "client up"},
       {100, 100, 300, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case moved or sized the window, and the expected rectangles all start from this
    // one.
    SetWindowPos(hwnd_, nullptr, 100, 100, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    MoveSizePump();
    platform::input::Move(c.from.x, c.from.y);
    MoveSizePump();
    g_move_size_log.clear();
    platform::input::Down(platform::input::Button::kLeft);
    MoveSizePump();
    for (POINT p : c.path) {
      platform::input::Move(p.x, p.y);
      MoveSizePump();
    }
    // Released where the last move ended, so the step is zero and the log gains an exit but no
    // further proposal.
    platform::input::Up(platform::input::Button::kLeft);
    MoveSizePump();
    EXPECT_EQ(g_move_size_log, c.log);
    EXPECT_EQ(RectText(WindowRect()), RectText(c.after));
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(MoveSizeLoopTest, InputQueuedBeforeThePumpStillDrivesTheLoop) {
  // Down, moves and up all posted before the window sees the press, as a fast drag or a burst
  // of X events gives them.
  struct Case {
    const char* name;
    std::vector<POINT> path;
    std::vector<std::string> log;
    const char* after;
  } cases[] = {
      {"the pointer stays over the window", {{160, 140}}, {"enter", "moving 110,130,310,280", "exit"},
       "110,130,310,280"},
      {"the pointer leaves the window before the press is seen",
       {{600, 500}, {620, 520}},
       {"enter", "moving 550,490,750,640", "moving 570,510,770,660", "exit"},
       "570,510,770,660"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(hwnd_, nullptr, 100, 100, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    platform::input::Move(150, 110);
    MoveSizePump();
    g_move_size_log.clear();
    platform::input::Down(platform::input::Button::kLeft);
    // Nothing is pumped until the release is queued, so the loop has to follow the screen point
    // stored with each message. From the press at 150,110, a move to 600,500 is +450,+390 and
    // gives 550,490,750,640.
    for (POINT p : c.path) platform::input::Move(p.x, p.y);
    platform::input::Up(platform::input::Button::kLeft);
    MoveSizePump();
    EXPECT_EQ(g_move_size_log, c.log);
    EXPECT_EQ(RectText(WindowRect()), c.after);
    EXPECT_EQ(GetCapture(), nullptr);
    // The press is over: the next move goes to whatever lies under the pointer.
    g_move_size_log.clear();
    // 40,40 lies outside both final rectangles, so an entry in the log would mean that the window
    // still receives the pointer.
    platform::input::Move(40, 40);
    MoveSizePump();
    EXPECT_TRUE(g_move_size_log.empty());
  }
}

TEST_F(MoveSizeLoopTest, LosingThePointerEndsTheLoopWhereTheWindowStands) {
  platform::input::Move(150, 110);
  platform::input::Down(platform::input::Button::kLeft);
  MoveSizePump();
  platform::input::Move(150, 150);
  MoveSizePump();
  HWND other = CreateWindowExW(0, L"qrvl_move_size_frame", L"", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr,
                               nullptr, nullptr, nullptr);
  // Taking the capture sends the loop nothing by itself; it notices at the next pointer message,
  // logs the exit and lets that message go on to the new holder.
  SetCapture(other);
  platform::input::Move(150, 190);
  MoveSizePump();
  // The move goes to the window that holds the pointer now.
  EXPECT_EQ(g_move_size_log, (std::vector<std::string>{"enter", "moving 100,140,300,290", "exit", "client move"}));
  // The pointer went on to y = 190, but the window stays where the move to 150 put it.
  EXPECT_EQ(RectText(WindowRect()), "100,140,300,290");
  ReleaseCapture();
  platform::input::Up(platform::input::Button::kLeft);
  DestroyWindow(other);
  MoveSizePump();
}

}  // namespace
