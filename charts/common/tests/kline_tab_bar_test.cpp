// The period tab bar: hover, selection and callbacks from forwarded messages, and what it paints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/common/kline_tab_bar.h"
#include "platform/display.h"
#include "platform/gdi_recorder.h"
#include "platform/testing/ui_test.h"

namespace {

// One callback call kept as a value. The equality operator lets a whole vector of calls be
// compared at once, so the number and order of calls count as well as their contents.
struct TabEvent {
  int code;
  int id;
  bool operator==(const TabEvent& o) const { return code == o.code && id == o.id; }
};

// The context must be the vector given to SetCallback and must outlive the bar's calls. The tests
// declare the vector before the bar, so it is destroyed after it.
void RecordTabEvent(int code, int id, void* context) {
  static_cast<std::vector<TabEvent>*>(context)->push_back(TabEvent{code, id});
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

class TabBarTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
    // strings.
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
  }
  // A bar that asks its host through the callback, with tabs A and B (ids 10 and 20, 60 x 28).
  static void Prepare(CKLineTabBar& bar, std::vector<TabEvent>* events) {
    bar.SetPaintMode(1);
    // The callback is set before the tabs are added, so whatever the setup reports also lands in
    // `events`. Tests clear the vector just before the step they check.
    bar.SetCallback(&RecordTabEvent, events);
    bar.AddItem(10, L"A", 60, 28);
    bar.AddItem(20, L"B", 60, 28);
  }
};

// Bar at (10, 5), 300 x 30; tabs 60 wide from x 1 with spacing 2: host x 11-71, 73-133, 135-195.
TEST_F(TabBarTest, MessagesMoveHoverAndSelection) {
  struct Step {
    UINT message;
    int x, y;
  };
  struct Case {
    const char* what;
    bool enabled;
    std::vector<Step> before;  // while enabled
    std::vector<Step> steps;
    // Indices, not ids. A hover of -1 means no tab, while a selection of 0 is the first tab, which
    // the cases without a hit expect to stay selected.
    int selected, hover;
    std::vector<TabEvent> events;  // callbacks of `steps`
  };
  // Worked example: a click at x 100 falls in 73-133, the second tab, so index 1 is selected and
  // id 20 reported after the repaint request. In the hover case only the first move changes the
  // hovered tab, so the moves to x 250 and y 80 add no event.
  const Case cases[] = {
      {"click on a tab selects it and reports its id", true, {}, {{WM_LBUTTONDOWN, 100, 15}}, 1, -1,
       {{15, -100}, {513, 20}}},
      {"click on the free space right of the last tab", true, {}, {{WM_LBUTTONDOWN, 250, 15}}, 0, -1, {}},
      {"click outside the bar", true, {}, {{WM_LBUTTONDOWN, 100, 60}}, 0, -1, {}},
      {"hover stays over free space and outside until leave", true, {},
       {{WM_MOUSEMOVE, 100, 15}, {WM_MOUSEMOVE, 250, 15}, {WM_MOUSEMOVE, 100, 80}}, 0, 1, {{15, -100}}},
      {"leave clears the hover", true, {{WM_MOUSEMOVE, 140, 15}}, {{WM_MOUSELEAVE, 0, 0}}, 0, -1, {{15, -100}}},
      {"moving within the hovered tab asks no repaint", true, {{WM_MOUSEMOVE, 140, 15}},
       {{WM_MOUSEMOVE, 150, 20}}, 0, 2, {}},
      {"a disabled bar ignores clicks, moves and paints", false, {{WM_MOUSEMOVE, 140, 15}},
       {{WM_LBUTTONDOWN, 100, 15}, {WM_MOUSEMOVE, 20, 15}, {WM_PAINT, 0, 0}}, 0, 2, {}},
      {"a disabled bar still clears the hover on leave", false, {{WM_MOUSEMOVE, 140, 15}},
       {{WM_MOUSELEAVE, 0, 0}}, 0, -1, {{15, -100}}},
      {"an enabled paint message asks the host", true, {}, {{WM_PAINT, 0, 0}}, 0, -1, {{15, -100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TabEvent> events;
    // A new bar for each case, so no selection or hover carries over to the next row.
    CKLineTabBar bar;
    Prepare(bar, &events);
    bar.AddItem(30, L"C", 60, 28);
    bar.SetPos(10, 5, 300, 30);
    for (const Step& s : c.before) bar.HandleMessage(s.message, 0, At(s.x, s.y));
    // Disabling comes after `before`, because a disabled bar ignores moves and could not get the
    // hover that some cases start from.
    bar.SetEnabled(c.enabled);
    events.clear();
    // The result is 0 for every step, also for points outside the bar and while it is disabled.
    for (const Step& s : c.steps) EXPECT_EQ(0, bar.HandleMessage(s.message, 0, At(s.x, s.y)));
    EXPECT_EQ(c.selected, bar.selected_index());
    EXPECT_EQ(c.hover, bar.hover_index());
    EXPECT_EQ(c.events, events);
  }
}

TEST_F(TabBarTest, TabsAndSelectionById) {
  std::vector<TabEvent> events;
  CKLineTabBar bar;
  Prepare(bar, &events);
  bar.AddItem(10, L"dup", 200, 28);  // the first tab keeps its text and size
  ASSERT_EQ(2u, bar.size());
  EXPECT_EQ(L"A", bar.text_of(0));
  bar.SetPos(0, 0, 300, 30);
  events.clear();
  // With the bar at x 0 the tabs cover 1-61 and 63-123, so x 64 hits the second one. Had the
  // duplicate's width of 200 been taken, the first tab would reach 201 and get this click.
  bar.HandleMessage(WM_LBUTTONDOWN, 0, At(64, 10));  // x 62 would be the dup's width
  EXPECT_EQ(20, bar.selected_id());
  // An unknown id leaves the selection as it was.
  bar.SelectById(999);
  EXPECT_EQ(20, bar.selected_id());
  bar.SelectById(10);
  EXPECT_EQ(10, bar.selected_id());
  events.clear();
  bar.RemoveAll();
  EXPECT_EQ(0u, bar.size());
  // The inner parentheses keep the comma in the braces from splitting the macro's argument.
  EXPECT_EQ(std::vector<TabEvent>{(TabEvent{15, -100})}, events);
  events.clear();
  bar.RemoveAll();  // nothing to remove: no repaint
  EXPECT_TRUE(events.empty());
}

// A window that paints one tab bar: the chart's period bar stand-in.
LRESULT CALLBACK TabBarHostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The pointer is zero until the test stores a bar, so messages sent while the window is being
  // created go to the default procedure. The window does not own the bar.
  auto* bar = reinterpret_cast<CKLineTabBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_PAINT && bar != nullptr) {
    PAINTSTRUCT ps;
    // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH back = CreateSolidBrush(RGB(9, 9, 16));
    FillRect(dc, &rc, back);
    DeleteObject(back);
    bar->Paint(dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(TabBarTest, PeriodBarPaintsTwelveTabsInItsColours) {
  std::vector<TabEvent> events;
  CKLineTabBar bar;
  ConfigurePeriodTabBar(bar, nullptr, &RecordTabEvent, &events, 8);
  ASSERT_EQ(12u, bar.size());
  EXPECT_EQ(8, bar.selected_id());
  // text_of takes an index, not an id: the selected tab has id 8 but stands at index 9.
  EXPECT_EQ(L"月线", bar.text_of(9));
  bar.SetPos(0, 0, 760, 30);
  bar.HandleMessage(WM_MOUSEMOVE, 0, At(150, 10));  // the day tab (x 120-180)

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TabBarHostProc;
  wc.lpszClassName = L"tab_bar_test_host";
  RegisterClassExW(&wc);
  HWND host = CreateWindowExW(0, L"tab_bar_test_host", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 780, 40, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, host);
  SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bar));
  const platform::gdi::DrawOps ops = Repaint(host);
  // Background and twelve tab fills through GDI+, texts in the state colours, one copy to the host.
  EXPECT_EQ(13u, ops.Of("gp_fill_path").size());
  std::vector<std::wstring> texts = ops.Texts();
  ASSERT_EQ(12u, texts.size());
  EXPECT_EQ(L"分时", texts[0]);
  // Kept in a named variable because ops() refers into it; looping over a temporary would leave
  // the reference dangling.
  const platform::gdi::DrawOps text_ops = ops.Of("text");
  for (const auto& op : text_ops.ops()) {
    const bool bright = op.text == L"月线" || op.text == L"日线";  // selected and hovered
    EXPECT_EQ(bright ? RGB(0xE5, 0xE5, 0xE5) : RGB(0x94, 0x94, 0x94), op.text_color) << std::string(op.text.begin(), op.text.end());
  }
  EXPECT_EQ(48u, ops.Of("line").size());
  ASSERT_EQ(1u, ops.Of("blt").size());
  EXPECT_EQ(host, ops.Of("blt")[0].hwnd);
  SavePng(host, "period_tab_bar");

  // Transparent colours (the constructor's) fill nothing.
  CKLineTabBar plain;
  plain.AddItem(1, L"x", 40, 20);
  plain.SetPos(0, 0, 100, 22);
  // The same window now paints the second bar, so the recorded operations are those of a bar
  // without configured colours.
  SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&plain));
  EXPECT_TRUE(Repaint(host).Of("gp_fill_path").empty());
  // The window holds a raw pointer to a local bar, so it goes before that bar does.
  DestroyWindow(host);
}

}  // namespace
