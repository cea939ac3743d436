/*
 * Drives the mini window's frame through its holder with simulated pointer input, window messages
 * and a stepped clock, and compares the resulting screen rectangles, state numbers and signal
 * values with exact expectations. The cases cover opening, docking, sliding away, sizing,
 * minimising and closing. A frame takes its screens when it is made, so UseScreens comes before
 * ShowMini, and the table tests that need a fresh window free the holder at the start of a case.
 * The state recorder lives as long as the test and keeps what earlier steps sent, hence the clears
 * just before the step being judged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/windows/mini/tests/mini_wnd_fixture.h"
#include "ui/controls/tests/log_capture.h"

namespace mini_wnd_test {
namespace {

// Left, top, right and bottom come to 1564, 30, 1864, 681 on a 1920-wide screen: a window 300 by
// 651 whose left side is 356 px from the screen's right.
constexpr RECT kDefaultRect{1920 - 356, 30, 1920 - 356 + 300, 30 + 651};

class MiniWndTest : public MiniWndTestBase {
 protected:
  // Reads the label the fake panel filled when it was built. A later Select changes the holder but
  // not this label, so a new stock here means that a new panel was made. The fallback text equals
  // no expected stock, so a lost panel shows up as a readable mismatch.
  std::wstring ShownStock() {
    auto* label = Find<DuiLib::CLabelUI>(MiniHwnd(), FakeMiniPanel::kStockLabel);
    return label ? label->GetText().str() : L"<no panel>";
  }
  // Puts the pointer on the window (the hit test expands it), then far away, and lets the
  // hover check and the whole slide run.
  void SlideAway(POINT inside, POINT away) {
    platform::input::Move(inside.x, inside.y);
    Run(60);
    platform::input::Move(away.x, away.y);
    // Up to 200 ms for the hover check to notice that the pointer has left, then ten ticks of a
    // tenth each: 300 ms with a 10 ms tick.
    Run(200 + 10 * kSlideTick);
  }
  // Lets |ms| pass a millisecond at a time, as a window's timers see real time: a timer whose
  // period passed twice in one jump would tick once.
  void Run(int ms) {
    for (int i = 0; i < ms; ++i) Advance(1);
  }
  // The slide asks for 5 ms; window timers tick at most every 10 ms.
  static constexpr int kSlideTick = USER_TIMER_MINIMUM;
};

// Each case brings the window into some earlier state, then calls ShowMini once more and checks
// what that second call did. A live window, even slid away, keeps its HWND; a closed one is
// replaced. The expected signals are only those heard from the launcher call, and a fresh frame
// sends none.
TEST_F(MiniWndTest, TheLauncherOpensRestoresOrRemakesTheWindow) {
  UseScreens("1920x1080");
  struct Case {
    const char* name;
    bool shown_before;
    std::function<void()> prepare;
    bool new_frame;
    RECT rect;
    std::vector<int> heard;
    std::wstring stock;
  } cases[] = {
      {"first click: topmost at the default place with the layout's size", false, nullptr, true, kDefaultRect, {},
       L"1,000001"},
      {"shown: left alone where the user put it", true,
       [] { SetWindowPos(MiniHwnd(), nullptr, 400, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, false,
       RECT{400, 200, 700, 851}, {}, L"1,000001"},
      {"slid away at the left edge: stays slid away", true,
       [this] {
         DragCaption({{10, 500}});
         SlideAway({150, 500}, {1000, 500});
         states_.states.clear();
       },
       false, RECT{-298, -2, 2, 1050}, {}, L"1,000001"},
      {"minimised: restored, and the listeners hear 1", true,
       [this] {
         ::SendMessageW(MiniHwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
         PumpUntilIdle();
         // Drops the 0 that minimising sent, so only the 1 from the restore is left to compare.
         states_.states.clear();
       },
       false, kDefaultRect, {1}, L"1,000001"},
      {"closed after docking: a new frame at the default place with the last selected stock", true,
       [this] {
         // The holder outlives the closed frame and carries this stock over to the next one, whose
         // panel reads it while being built. Docking before the close checks that neither the edge
         // position nor the stretched height is passed on.
         FakeMiniPanel::Select(0, L"000002");
         DragCaption({{10, 500}});
         ::SendMessageW(MiniHwnd(), WM_CLOSE, 0, 0);
         PumpUntilIdle();
         states_.states.clear();
       },
       true, kDefaultRect, {}, L"0,000002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the case without a holder, so the stock, the docking and the frame of the previous
    // case cannot leak in. With nothing shown beforehand, before stays null and counts as
    // different from the new handle.
    MiniWndHolder::FreeInstance();
    HWND before = nullptr;
    if (c.shown_before) {
      ShowMini();
      before = MiniHwnd();
      c.prepare();
    }
    // Closing only hides the window, so its handle must still be valid here. It is the next
    // ShowMini that has to destroy it, as checked below for the case with a new frame.
    ASSERT_TRUE(before == nullptr || IsWindow(before));
    ShowMini();
    HWND after = MiniHwnd();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after != before, c.new_frame);
    if (c.new_frame && before) {
      EXPECT_FALSE(IsWindow(before)) << "the closed frame's window is left behind";
    }
    EXPECT_EQ(RectText(MiniRect()), RectText(c.rect));
    EXPECT_TRUE(IsWindowVisible(after));
    EXPECT_FALSE(IsIconic(after));
    EXPECT_NE(GetWindowLongPtrW(after, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // The layout draws its own border and caption: no style bit of the creation is kept.
    EXPECT_EQ(GetWindowLongPtrW(after, GWL_STYLE), static_cast<LONG_PTR>(WS_VISIBLE));
    EXPECT_EQ(MiniWndHolder::GetInstance()->frame()->open_state(), MiniWndFrame::kShown);
    EXPECT_EQ(states_.states, c.heard);
    EXPECT_EQ(ShownStock(), c.stock);
  }
  // The handle is kept because MiniHwnd returns null once the holder is gone. TearDown frees the
  // holder again, so FreeInstance has to accept that none exists.
  HWND last = MiniHwnd();
  MiniWndHolder::FreeInstance();
  EXPECT_FALSE(IsWindow(last)) << "the holder's teardown leaves the window";
  EXPECT_EQ(MiniWndHolder::Existing(), nullptr);
}

TEST_F(MiniWndTest, AFrameWithoutItsPanelSaysSoAndStaysOpen) {
  // Has to precede ShowMini, since the panel is made while the frame is being created. TearDown
  // puts back the creator saved in SetUp, so the null does not reach other tests.
  mini_wnd::SetPanelCreator(nullptr);
  ui_controls_test::ClientLogCapture log;
  ShowMini();
  EXPECT_TRUE(log.Contains("[MiniWndFrame] MiniWndFrame::OnCreate(), failed to create miniwndpanel.")) << log.Joined();
  EXPECT_TRUE(IsWindowVisible(MiniHwnd()));
}

// The pointer's position at the edge decides, not the window's. The press lands at 1624,44, so
// moving to y 21 shifts the window by -23, from top 30 to 7, while y 20 docks it at -2. The bottom
// reaches 50 px up: 1030 docks on a 1080 screen, 1029 does not. A side dock stretches the window
// to the primary screen's height, and side_docked stays true until the window is undocked, even if
// it goes on to the top edge.
TEST_F(MiniWndTest, DraggingNearAnEdgeDocksThereAndTheMiddleUndocks) {
  struct Case {
    const char* name;
    const char* screens;
    std::vector<std::vector<POINT>> drags;  // each: caption press, pointer path, release
    RECT rect;
    int edge;
    bool side;
  } cases[] = {
      {"20 px from the top: docked at minus the edge inset", "1920x1080", {{{1624, 20}}}, {1564, -2, 1864, 649}, 1,
       false},
      {"21 px from the top: moved only", "1920x1080", {{{1624, 21}}}, {1564, 7, 1864, 658}, 0, false},
      {"near the bottom: 30 px above it", "1920x1080", {{{1624, 1030}}}, {1564, 399, 1864, 1050}, 2, false},
      {"just above the bottom's reach: moved only", "1920x1080", {{{1624, 1029}}}, {1564, 1015, 1864, 1666}, 0,
       false},
      {"left: at the edge, the primary's height less 30", "1920x1080", {{{10, 500}}}, {0, -2, 300, 1050}, 3, true},
      {"right", "1920x1080", {{{1900, 500}}}, {1620, -2, 1920, 1050}, 4, true},
      {"left, then the middle: the saved height back", "1920x1080", {{{10, 500}}, {{900, 500}}},
       {840, 486, 1140, 1137}, 0, false},
      {"left, then straight to the top: the screen height kept", "1920x1080", {{{10, 500}, {500, 10}}},
       {490, -2, 790, 1050}, 1, true},
      {"... until undocked", "1920x1080", {{{10, 500}, {500, 10}}, {{900, 500}}}, {840, 486, 1140, 1137}, 0, false},
      {"two monitors: the left edge is the left screen's", "1920x1080;1600x900@-1600,0", {{{-1590, 500}}},
       {-1600, -2, -1300, 1050}, 3, true},
      {"two monitors: the bottom is the taller screen's", "1920x1080;1600x1200@1920,0", {{{1624, 1150}}},
       {1564, 519, 1864, 1170}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseScreens(c.screens);
    MiniWndHolder::FreeInstance();
    ShowMini();
    // Every path is a separate press at the caption's current place. After a left dock the caption
    // point is 60,12, so a drag to 900,500 moves the window from 0,-2 to 840,486. Two points in
    // one path are one drag: docking at 10,500 puts the left side at 0, and the next move adds
    // 490.
    for (const auto& path : c.drags) DragCaption(path);
    MiniWndFrame* frame = MiniWndHolder::GetInstance()->frame();
    EXPECT_EQ(RectText(MiniRect()), RectText(c.rect));
    EXPECT_EQ(frame->dock_edge(), c.edge);
    EXPECT_EQ(frame->side_docked(), c.side);
    // Stays at the undocked height even while the window is stretched to 1052, because undocking
    // restores from it.
    EXPECT_EQ(frame->saved_height(), 651);
  }
}

TEST_F(MiniWndTest, ADockedWindowSlidesAwayAndBackInTenthsAndTellsItsListenersOnce) {
  UseScreens("1920x1080");
  ShowMini();
  DragCaption({{10, 500}});
  platform::input::Move(150, 500);  // the hit test expands the docked window
  Run(60);
  platform::input::Move(1000, 500);
  // Together with the 60 ms above this makes 199 ms, one short of the hover check.
  Run(139);
  EXPECT_EQ(RectText(MiniRect()), "0,-2,300,1050") << "slid before the hover check";
  // The extra millisecond triggers the hover check, and one tick later the first step is done.
  Run(1 + kSlideTick);
  EXPECT_EQ(RectText(MiniRect()), "-30,-2,270,1050") << "one step away: a tenth of the width";
  Run(8 * kSlideTick);
  EXPECT_EQ(RectText(MiniRect()), "-270,-2,30,1050");
  EXPECT_TRUE(states_.states.empty());
  // The tenth step would reach -300 but stops at -298 to leave the strip. Only now is 3 sent; the
  // steps before it are silent.
  Run(kSlideTick);
  EXPECT_EQ(RectText(MiniRect()), "-298,-2,2,1050") << "a 2-pixel strip is left";
  EXPECT_EQ(states_.states, std::vector<int>{3});
  Run(500);
  EXPECT_EQ(states_.states, std::vector<int>{3}) << "heard again after the slide ended";
  SavePng(MiniHwnd(), "mini_wnd_slid_away_left");

  // The strip under the pointer brings it back, a tenth a tick.
  platform::input::Move(1, 500);
  Run(kSlideTick);
  EXPECT_EQ(RectText(MiniRect()), "-268,-2,32,1050");
  // Nine more steps of 30 from -268 would overshoot to 2, so the last one is cut to end at 0.
  // Coming back needs no hover wait, as the move onto the strip starts it.
  Run(9 * kSlideTick);
  EXPECT_EQ(RectText(MiniRect()), "0,-2,300,1050");
  EXPECT_EQ(states_.states, (std::vector<int>{3, 2}));

  // Up to 10 px outside keeps it; one more pixel sends it away again.
  platform::input::Move(309, 500);
  // Long enough for several hover checks. The window's last pixel column is 299, so 309 is exactly
  // 10 px outside.
  Run(1000);
  EXPECT_EQ(RectText(MiniRect()), "0,-2,300,1050");
  platform::input::Move(310, 500);
  Run(200 + 10 * kSlideTick);
  EXPECT_EQ(RectText(MiniRect()), "-298,-2,2,1050");
  EXPECT_EQ(states_.states, (std::vector<int>{3, 2, 3}));
}

// Slid away, 2 px remain inside the desktop: at the top -649 + 651 = 2, at the bottom 1080 - 2 =
// 1078. The bottom case does not return to its docked place, which ended at 1050, but to the
// desktop's edge at 1080. With two screens the right edge is that of the whole desktop, 3520.
TEST_F(MiniWndTest, EachEdgeSlidesToItsStripAndBackIntoTheDesktop) {
  struct Case {
    const char* name;
    const char* screens;
    POINT dock_at, inside, away, strip;
    RECT slid_away, in_view;
  } cases[] = {
      {"top", "1920x1080", {1624, 10}, {1700, 300}, {900, 800}, {1700, 0}, {1564, -649, 1864, 2},
       {1564, -2, 1864, 649}},
      {"bottom: back in view flush with the desktop's bottom", "1920x1080", {1624, 1040}, {1700, 700}, {900, 300},
       {1700, 1079}, {1564, 1078, 1864, 1729}, {1564, 429, 1864, 1080}},
      {"left", "1920x1080", {10, 500}, {150, 500}, {1000, 500}, {0, 500}, {-298, -2, 2, 1050}, {0, -2, 300, 1050}},
      {"right of two screens", "1920x1080;1600x900@1920,0", {3515, 500}, {3300, 500}, {1000, 500}, {3519, 500},
       {3518, -2, 3818, 1050}, {3220, -2, 3520, 1050}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseScreens(c.screens);
    MiniWndHolder::FreeInstance();
    ShowMini();
    DragCaption({c.dock_at});
    // Leaves only the slide's own signals, 3 for away and 2 for back, to be compared.
    states_.states.clear();
    SlideAway(c.inside, c.away);
    EXPECT_EQ(RectText(MiniRect()), RectText(c.slid_away));
    platform::input::Move(c.strip.x, c.strip.y);
    Run(10 * kSlideTick);
    EXPECT_EQ(RectText(MiniRect()), RectText(c.in_view));
    EXPECT_EQ(states_.states, (std::vector<int>{3, 2}));
    if (std::string(c.name) == "left") SavePng(MiniHwnd(), "mini_wnd_docked_left");
  }
}

// The minimum is 276 by 651, and the side opposite the dragged one stays put: from the left, 200
// wide gives 300 - 276 = 24. A single edge changes only its own dimension, but sets it to the
// minimum when either dimension is too small, so 300x500 from the left still becomes 276 wide. A
// corner corrects just the dimension that falls short.
TEST_F(MiniWndTest, SizingKeepsTheMinimumByTheDraggedEdge) {
  UseScreens("1920x1080");
  ShowMini();
  struct Case {
    int edge;
    int w, h;
    RECT after;  // from 100,100 + (w, h)
  } cases[] = {
      {WMSZ_LEFT, 200, 500, {24, 100, 300, 600}},          {WMSZ_LEFT, 300, 500, {124, 100, 400, 600}},
      {WMSZ_LEFT, 200, 700, {24, 100, 300, 800}},          {WMSZ_LEFT, 300, 700, {100, 100, 400, 800}},
      {WMSZ_RIGHT, 200, 500, {100, 100, 376, 600}},        {WMSZ_RIGHT, 300, 500, {100, 100, 376, 600}},
      {WMSZ_RIGHT, 200, 700, {100, 100, 376, 800}},        {WMSZ_RIGHT, 300, 700, {100, 100, 400, 800}},
      {WMSZ_TOP, 200, 500, {100, -51, 300, 600}},          {WMSZ_TOP, 200, 700, {100, 149, 300, 800}},
      {WMSZ_TOP, 300, 500, {100, -51, 400, 600}},          {WMSZ_TOP, 300, 700, {100, 100, 400, 800}},
      {WMSZ_BOTTOM, 200, 500, {100, 100, 300, 751}},       {WMSZ_BOTTOM, 200, 700, {100, 100, 300, 751}},
      {WMSZ_BOTTOM, 300, 500, {100, 100, 400, 751}},       {WMSZ_BOTTOM, 300, 700, {100, 100, 400, 800}},
      {WMSZ_TOPLEFT, 200, 500, {24, -51, 300, 600}},       {WMSZ_TOPLEFT, 200, 700, {24, 100, 300, 800}},
      {WMSZ_TOPLEFT, 300, 500, {100, -51, 400, 600}},      {WMSZ_TOPLEFT, 300, 700, {100, 100, 400, 800}},
      {WMSZ_TOPRIGHT, 200, 500, {100, -51, 376, 600}},     {WMSZ_TOPRIGHT, 200, 700, {100, 100, 376, 800}},
      {WMSZ_TOPRIGHT, 300, 500, {100, -51, 400, 600}},     {WMSZ_BOTTOMLEFT, 200, 500, {24, 100, 300, 751}},
      {WMSZ_BOTTOMLEFT, 200, 700, {24, 100, 300, 800}},    {WMSZ_BOTTOMLEFT, 300, 500, {100, 100, 400, 751}},
      {WMSZ_BOTTOMRIGHT, 200, 500, {100, 100, 376, 751}},  {WMSZ_BOTTOMRIGHT, 200, 700, {100, 100, 376, 800}},
      {WMSZ_BOTTOMRIGHT, 300, 500, {100, 100, 400, 751}},  {WMSZ_BOTTOMRIGHT, 300, 700, {100, 100, 400, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("edge " + std::to_string(c.edge) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    // WM_SIZING passes the proposed screen rectangle by pointer and the handler edits it in place,
    // so the result is read from r and the window itself does not move.
    RECT r{100, 100, 100 + c.w, 100 + c.h};
    ::SendMessageW(MiniHwnd(), WM_SIZING, static_cast<WPARAM>(c.edge), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(RectText(r), RectText(c.after));
  }
  // As a user sizes it: the right border dragged to 200 px wide ends at the minimum.
  const RECT before = MiniRect();
  // The press is 2 px inside the right side, on the sizing border. Moving 100 px left asks for a
  // width of 200, and the window stops at 276 with its left side unmoved.
  DragFrom(POINT{before.right - 2, before.top + 300}, {{before.right - 102, before.top + 300}});
  EXPECT_EQ(RectText(MiniRect()), RectText(RECT{before.left, before.top, before.left + 276, before.bottom}));
}

// The listeners hear 0 for minimised, 1 for restored and 4 for closed. The frame pointer is used
// throughout, even after the close, because closing hides the window and keeps the frame.
TEST_F(MiniWndTest, MinimiseRestoreAndCloseSetTheStateAndTellTheListeners) {
  UseScreens("1920x1080");
  ui_controls_test::ClientLogCapture log;
  MiniWndFrame* frame = ShowMini();
  HWND hwnd = MiniHwnd();
  ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  PumpUntilIdle();
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_EQ(frame->open_state(), MiniWndFrame::kMinimised);
  EXPECT_EQ(states_.states, std::vector<int>{0});
  EXPECT_TRUE(log.Contains("[MiniWndFrame] 迷你窗口最小化的信号")) << log.Joined();
  ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  PumpUntilIdle();
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(frame->open_state(), MiniWndFrame::kShown);
  EXPECT_EQ(states_.states, (std::vector<int>{0, 1}));
  EXPECT_TRUE(log.Contains("[MiniWndFrame] 迷你窗口从最小化到还原的信号")) << log.Joined();

  // Closed by its button in the middle of a slide: hidden, not destroyed, undocked, and the
  // slide's next steps do not bring it back.
  DragCaption({{10, 500}});
  platform::input::Move(150, 500);
  Run(60);
  platform::input::Move(1000, 500);
  // Ends 280 ms after the pointer entered the window, while the hover check and ten steps need
  // 300, so the slide is still under way.
  Run(200 + 2 * kSlideTick);
  const RECT mid = MiniRect();
  // Without a slide in progress the checks after the close would prove nothing, so the test stops
  // here.
  ASSERT_LT(mid.right, 300);
  states_.states.clear();
  ASSERT_TRUE(Click(hwnd, L"closebtn"));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(frame->open_state(), MiniWndFrame::kClosed);
  EXPECT_EQ(frame->dock_edge(), MiniWndFrame::kNone);
  // One jump is enough: a slide timer left running would tick at least once and move the window
  // off mid.
  Advance(500);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(RectText(MiniRect()), RectText(mid));
  // Just the close is heard; a 3 here would mean that the slide had run to its end.
  EXPECT_EQ(states_.states, std::vector<int>{4});
}

}  // namespace
}  // namespace mini_wnd_test
