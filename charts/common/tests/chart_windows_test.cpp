// The read-out and introduction windows: the bar read-out's rows, size and drag, the interval
// windows' values, bars, heights and buttons, and the indicator introduction.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "charts/common/fxt_info_frame.h"
#include "charts/common/interval_statistics.h"
#include "charts/common/kline_zbset.h"
#include "platform/testing/modal_action.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/control_registration.h"

namespace {

// The chart windows' owner: a plain window.
LRESULT CALLBACK ChartOwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// The body text of the message box that is up, and closes it; empty when none is.
std::wstring CloseMessageBox() {
  HWND box = FindWindowW(L"MsgBoxWndClass", nullptr);
  if (box == nullptr) return std::wstring();
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(box);
  // Read before the close is requested; a box without a body control gives an empty text, the same
  // as no box.
  std::wstring body = pm && pm->FindControl(L"body") ? pm->FindControl(L"body")->GetText().GetData() : L"";
  // Posted and not sent: this runs inside the box's own modal loop, which should handle the close
  // only after this function has returned.
  PostMessageW(box, WM_CLOSE, 0, 0);
  return body;
}

// Stands in for a chart and records what the interval windows ask of it: the nudge codes in the
// order they came, and how often a reset or an extraction was requested.
class FakeIntervalChart : public IIntervalStatOwner {
 public:
  void NudgeInterval(int kind) override { nudges.push_back(kind); }
  void ResetIntervalSel() override { ++resets; }
  void ExtractGene() override { ++extractions; }
  std::vector<int> nudges;
  int resets = 0;
  int extractions = 0;
};

class ChartWindowsTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
    RegisterCommonControls();  // the message box's controls
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ChartOwnerProc;
    wc.lpszClassName = L"chart_windows_test_owner";
    // The class stays registered for the life of the process, so from the second test on this call
    // fails harmlessly and its result is not looked at.
    RegisterClassExW(&wc);
    owner_ = NewOwner();
  }
  void TearDown() override {
    for (HWND w : owners_) DestroyWindow(w);  // owned popups go with their owner
    // Lets messages still queued by the destroyed windows run before the base class takes the test
    // environment down.
    PumpUntilIdle();
    UiTest::TearDown();
  }

  HWND NewOwner() {
    // The drag test depends on this rectangle: it spans x from 100 to 1000 and y from 100 to 800.
    HWND w = CreateWindowExW(0, L"chart_windows_test_owner", L"chart", WS_POPUP | WS_VISIBLE, 100, 100, 900, 700,
                             nullptr, nullptr, nullptr, nullptr);
    owners_.push_back(w);
    return w;
  }
  std::wstring TextOf(HWND hwnd, const wchar_t* name) {
    DuiLib::CControlUI* c = Find(hwnd, name);
    // A marker text, so that a control absent from the skin cannot pass for one with empty text.
    return c ? std::wstring(c->GetText().GetData()) : L"<missing>";
  }
  DWORD ColourOf(HWND hwnd, const wchar_t* name) {
    auto* l = Find<DuiLib::CLabelUI>(hwnd, name);
    return l ? l->GetTextColor() : 0;
  }
  static RECT WindowRect(HWND hwnd) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return rc;
  }

  HWND owner_ = nullptr;
  std::vector<HWND> owners_;
};

// Builds n read-out items: "L0"/"V0" and so on, with item 0 replaced by a date when `dated` is
// set. Item 1 is red; the others have colour 0, which the read-out shows in its default grey.
std::vector<FxtInfoItem> Items(int n, bool dated) {
  std::vector<FxtInfoItem> items;
  for (int i = 0; i < n; ++i) {
    if (i == 0 && dated) {
      items.push_back({L"日期", L"2024-03-15", 0});
    } else {
      items.push_back({L"L" + std::to_wstring(i), L"V" + std::to_wstring(i), i == 1 ? 0xFFEA2827u : 0u});
    }
  }
  return items;
}

TEST_F(ChartWindowsTest, ReadOutRowsAndSize) {
  EXPECT_EQ(nullptr, GetFxtInfoFrame(nullptr));
  FxtInfoFrame* frame = GetFxtInfoFrame(owner_);
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(frame, GetFxtInfoFrame(owner_));
  // Null asks for the current window without replacing it; the same call gave null at the start of
  // the test, when there was none.
  EXPECT_EQ(frame, GetFxtInfoFrame(nullptr));
  const HWND hwnd = frame->GetHWND();
  EXPECT_FALSE(IsWindowVisible(hwnd));
  auto* rows = Find<DuiLib::CContainerUI>(hwnd, L"fxtinfo_layout");
  ASSERT_NE(nullptr, rows);
  // Child 0 of a row is its label and child 1 its value.
  auto cell = [&](int row, int child) {
    auto* r = dynamic_cast<DuiLib::CContainerUI*>(rows->GetItemAt(row));
    return dynamic_cast<DuiLib::CLabelUI*>(r->GetItemAt(child));
  };

  struct Case {
    int items;
    bool dated;
    int height;
    bool date_row;
    int last_row;          // the last filled row
    std::wstring last_label;
  };
  // Row 0 is reserved for a date. Without one it is hidden and item 0 goes to row 1, so nine
  // undated items end in row 9. There are 15 rows: of twenty undated items the first fourteen fit,
  // and the last one shown is "L13". A further row adds 35 to the height: eight more dated items
  // take it from 100 to 380.
  const Case cases[] = {
      {9, true, 380, true, 8, L"L8"},
      {9, false, 345, false, 9, L"L8"},
      {20, false, 555, false, 14, L"L13"},
      {1, true, 100, true, 0, L"日期"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " items, dated " << c.dated);
    frame->SetInfoItems(Items(c.items, c.dated));
    const RECT rc = WindowRect(hwnd);
    EXPECT_EQ(78, rc.right - rc.left);
    EXPECT_EQ(c.height, rc.bottom - rc.top);
    EXPECT_EQ(c.date_row, rows->GetItemAt(0)->IsVisible());
    EXPECT_EQ(c.last_label, std::wstring(cell(c.last_row, 0)->GetText().GetData()));
    if (c.last_row + 1 < 15) {
      // The row after the last must be blank, which matters most when one item follows twenty:
      // texts left from the longer list have to be cleared.
      EXPECT_EQ(L"", std::wstring(cell(c.last_row + 1, 0)->GetText().GetData()));
    }
    const int first = c.dated ? 0 : 1;
    EXPECT_EQ(0xFFBCBFC4u, cell(first, 1)->GetTextColor());
    if (c.items > 1) {
      EXPECT_EQ(0xFFEA2827u, cell(first + 1, 1)->GetTextColor());
    }
  }
  // The same row count again does not resize.
  frame->SetInfoItems(Items(9, true));
  // Forces a height that does not fit nine items. It survives the next SetInfoItems, which shows
  // that only a changed row count sets the size.
  SetWindowPos(hwnd, nullptr, 0, 0, 78, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  frame->SetInfoItems(Items(9, true));
  EXPECT_EQ(100, WindowRect(hwnd).bottom - WindowRect(hwnd).top);

  frame->SetInfoItems(Items(9, true));
  frame->MoveTo(820, 300);
  frame->ShowFrame();
  PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  SavePng(hwnd, "fxt_info_frame");

  // Another owner replaces the window.
  HWND other = NewOwner();
  FxtInfoFrame* second = GetFxtInfoFrame(other);
  ASSERT_NE(nullptr, second);
  PumpUntilIdle();
  // The old handle is dead once the new owner has its window, and a null request now yields the
  // successor.
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(second, GetFxtInfoFrame(nullptr));
}

TEST_F(ChartWindowsTest, ReadOutDragStaysInsideTheOwner) {
  FxtInfoFrame* frame = GetFxtInfoFrame(owner_);
  ASSERT_NE(nullptr, frame);
  frame->SetInfoItems(Items(9, true));
  frame->MoveTo(900, 300);  // owner spans x 100-1000, y 100-800
  frame->ShowFrame();
  const HWND hwnd = frame->GetHWND();
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  // A move of (400, 5) from the press point. The 78 wide window would pass the owner's right edge,
  // so it stops at x = 1000, while y is free to go from 300 to 305.
  SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10 + 400, 10 + 5));
  RECT rc = WindowRect(hwnd);
  EXPECT_EQ(1000, rc.right);  // flush with the owner's right edge
  EXPECT_EQ(305, rc.top);
  EXPECT_EQ(78, rc.right - rc.left);
  EXPECT_TRUE(frame->IsMouseOver());
  // Up and to the left past the owner's top-left corner.
  SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-2000), static_cast<WORD>(-2000)));
  rc = WindowRect(hwnd);
  EXPECT_EQ(100, rc.left);
  EXPECT_EQ(100, rc.top);
  SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  // With the button up the drag is over, so this move must leave the window where it is.
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));  // no longer dragging
  EXPECT_EQ(100, WindowRect(hwnd).left);
  SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(frame->IsMouseOver());
}

// The figures agree with one another: 6 + 4 + 1 bars make 11, a change of 0.5 on 10 is 5%, an
// inflow of 300 beside an outflow of 100 is 0.75 of the total, and main buy 400 less sell 200
// leaves 200.
IntervalStatData SampleData() {
  IntervalStatData d;
  d.name = L"浦发银行";
  d.code = L"600000";
  d.begin_time = L"2024-03-01";
  d.end_time = L"2024-03-15";
  d.bar_count = 11;
  d.start_price = 10;
  d.end_price = 10.5;
  d.high = 10.8;
  d.low = 9.7;
  d.average = 10.2;
  d.change = 0.5;
  d.change_ratio = 0.05;
  d.amplitude = 0.1134;
  d.volume = 123456789;
  d.amount = 1.5e9;
  d.rising = 6;
  d.falling = 4;
  d.flat = 1;
  d.gene_allowed = 1;
  d.inflow = 300;
  d.outflow = 100;
  d.inflow_ratio = 0.75;
  d.outflow_ratio = 0.25;
  d.main_buy = 400;
  d.main_sell = 200;
  d.net_main = 200;
  d.retail_buy = 100;
  d.retail_sell = 0;
  d.net_retail = 100;
  return d;
}

TEST_F(ChartWindowsTest, KLineIntervalValuesBarsAndHeights) {
  EXPECT_EQ(nullptr, GetIntervalStatisticsDlg(nullptr));
  CIntervalStatisticsDlg* dlg = GetIntervalStatisticsDlg(owner_);
  ASSERT_NE(nullptr, dlg);
  const HWND hwnd = dlg->GetHWND();
  EXPECT_EQ(573, WindowRect(hwnd).right - WindowRect(hwnd).left);
  EXPECT_EQ(30, WindowRect(hwnd).bottom - WindowRect(hwnd).top);

  IntervalStatData d = SampleData();
  // Of the three comparison slots the first has a change, the second has exactly 0 and shows "--"
  // beside its name, and the third is left empty, so its label is hidden.
  d.comparisons[0] = {L"沪深300", 0.015f};
  d.comparisons[1] = {L"创业板指", 0.0f};
  dlg->SetData(d);
  dlg->ShowMoneyFlow(true);
  PumpUntilIdle();
  EXPECT_EQ(540, WindowRect(hwnd).bottom - WindowRect(hwnd).top);
  EXPECT_EQ(291, Find(hwnd, L"topFrame")->GetFixedHeight());
  struct Expect {
    const wchar_t* name;
    std::wstring text;
  };
  const Expect texts[] = {
      {L"name", L"浦发银行"}, {L"cycle_num", L"11"},    {L"qsj", L"10.00"},  {L"zzj", L"10.50"},
      {L"zdz", L"0.50"},     {L"zdf", L"5.00%"},      {L"zf", L"11.34%"},  {L"zs", L"1.23亿"},
      {L"je", L"15亿"},      {L"yang", L"6"},         {L"yin", L"4"},      {L"px", L"1"},
      {L"in_amount_ratio_label", L"75.00%"},          {L"duo_amount_label", L"300"},
      {L"retail_sell_amount_label", L"0"},            {L"dj1", L"沪深300:"}, {L"dj_zdf1", L"1.50%"},
      {L"dj2", L"创业板指:"}, {L"dj_zdf2", L"--"},
  };
  for (const Expect& e : texts) EXPECT_EQ(e.text, TextOf(hwnd, e.name)) << e.name;
  EXPECT_EQ(0xFFEA2827u, ColourOf(hwnd, L"zdf"));
  EXPECT_EQ(0xFFEA2827u, ColourOf(hwnd, L"dj_zdf1"));
  EXPECT_FALSE(Find(hwnd, L"dj3")->IsVisible());
  EXPECT_TRUE(Find(hwnd, L"btnExtractGene")->IsVisible());
  EXPECT_TRUE(Find(hwnd, L"mflow_layout")->IsVisible());
  EXPECT_FALSE(Find(hwnd, L"bottom_line")->IsVisible());
  // Inflow 300 against outflow 100.
  EXPECT_EQ(69, Find(hwnd, L"in_amount_bar")->GetFixedWidth());
  // The larger side gets the full width of 69 and the other its share of that: 69 * 100 / 300 =
  // 23.
  EXPECT_EQ(23, Find(hwnd, L"out_amount_bar")->GetFixedWidth());
  // Main buy is the largest of the four: full height; retail sell empty.
  EXPECT_DOUBLE_EQ(0, Find(hwnd, L"main_in_bar")->GetFloatPercent().top);
  // `top` is the part of the height left empty above a bar that grows from the bottom. Main sell
  // is 200 against the largest value, 400, so half stays empty; a value of 0 leaves it all empty.
  EXPECT_DOUBLE_EQ(0.5, Find(hwnd, L"main_out_bar")->GetFloatPercent().top);
  EXPECT_DOUBLE_EQ(1, Find(hwnd, L"retail_out_bar")->GetFloatPercent().top);
  SavePng(hwnd, "interval_statistics");

  struct Flow {
    double in, out;
    bool in_visible, out_visible;
    int in_width, out_width;
  };
  // 1 against 1000 would be 0.069 pixels wide, but a side that is not zero keeps at least 1. A
  // side of 0 is hidden, and its width is then not checked.
  const Flow flows[] = {{1, 1000, true, true, 1, 69}, {0, 50, false, true, 0, 69}, {50, 0, true, false, 69, 0}};
  for (const Flow& f : flows) {
    SCOPED_TRACE(testing::Message() << f.in << " / " << f.out);
    d.inflow = f.in;
    d.outflow = f.out;
    dlg->SetData(d);
    EXPECT_EQ(f.in_visible, Find(hwnd, L"in_amount_bar")->IsVisible());
    EXPECT_EQ(f.out_visible, Find(hwnd, L"out_amount_bar")->IsVisible());
    if (f.in_visible) {
      EXPECT_EQ(f.in_width, Find(hwnd, L"in_amount_bar")->GetFixedWidth());
    }
    if (f.out_visible) {
      EXPECT_EQ(f.out_width, Find(hwnd, L"out_amount_bar")->GetFixedWidth());
    }
  }
  // No flow at all, no comparisons, no change, a start price of 0.
  d = SampleData();
  d.inflow = d.outflow = 0;
  d.main_buy = d.main_sell = d.retail_buy = d.retail_sell = 0;
  d.change = 0;
  d.change_ratio = 0;
  dlg->SetData(d);
  dlg->ShowMoneyFlow(true);
  // Without comparisons and flow figures the window and its top frame both lose 38: 540 becomes
  // 502 and 291 becomes 253.
  EXPECT_EQ(502, WindowRect(hwnd).bottom - WindowRect(hwnd).top);
  EXPECT_EQ(253, Find(hwnd, L"topFrame")->GetFixedHeight());
  EXPECT_FALSE(Find(hwnd, L"mf_hlayout")->IsVisible());
  EXPECT_FALSE(Find(hwnd, L"mf_main_retail_hlayout")->IsVisible());
  EXPECT_EQ(L"---", TextOf(hwnd, L"duo_amount_label"));
  EXPECT_EQ(L"---", TextOf(hwnd, L"net_retail_amount_label"));
  EXPECT_EQ(L"0.00%", TextOf(hwnd, L"zdf"));
  EXPECT_EQ(0xFFBCBFC4u, ColourOf(hwnd, L"zdf"));
  EXPECT_EQ(0xFFBCBFC4u, ColourOf(hwnd, L"zdz"));
  EXPECT_FALSE(Find(hwnd, L"dj1")->IsVisible());
  // Ratios need a positive start price. At 0, and at -1 below even with a change ratio supplied,
  // the window shows "--" in place of a percentage.
  d.start_price = 0;
  dlg->SetData(d);
  EXPECT_EQ(L"--", TextOf(hwnd, L"zdf"));
  EXPECT_EQ(L"--", TextOf(hwnd, L"zf"));
  d.start_price = -1;
  d.change_ratio = -0.2;
  dlg->SetData(d);
  EXPECT_EQ(L"--", TextOf(hwnd, L"zdf"));
  dlg->ShowMoneyFlow(false);
  EXPECT_FALSE(Find(hwnd, L"mflow_layout")->IsVisible());
  // The bottom line is the counterpart of the money flow part: one is shown exactly when the other
  // is hidden in both states checked here.
  EXPECT_TRUE(Find(hwnd, L"bottom_line")->IsVisible());

  // A second chart window replaces the first one's.
  HWND other = NewOwner();
  CIntervalStatisticsDlg* second = GetIntervalStatisticsDlg(other);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(second, GetIntervalStatisticsDlg(nullptr));
}

TEST_F(ChartWindowsTest, KLineIntervalButtonsReachTheChart) {
  CIntervalStatisticsDlg* dlg = GetIntervalStatisticsDlg(owner_);
  ASSERT_NE(nullptr, dlg);
  FakeIntervalChart chart;
  const HWND hwnd = dlg->GetHWND();
  IntervalStatData d = SampleData();
  dlg->SetData(d);
  dlg->ShowMoneyFlow(false);
  PumpUntilIdle();
  // Without a chart the buttons do nothing.
  ASSERT_TRUE(Click(hwnd, L"end_time_next_btn"));
  dlg->SetOwnerChart(&chart);
  // The "beign" spelling is how the skin names these controls, and the lookup goes by that name.
  for (const wchar_t* name : {L"beign_time_pre_btn", L"beign_time_next_btn", L"end_time_pre_btn", L"end_time_next_btn"}) {
    ASSERT_TRUE(Click(hwnd, name)) << name;
  }
  // Codes 1 and 2 move the interval's beginning back and forward, 3 and 4 its end.
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), chart.nudges);
  ASSERT_TRUE(Click(hwnd, L"closebtn"));
  EXPECT_EQ(1, chart.resets);
  EXPECT_TRUE(IsWindow(hwnd));  // the chart decides what closing means

  struct Gene {
    int bars;
    std::wstring box;  // empty: no message box
    int resets, extractions;
  };
  // An extraction takes 3 to 120 bars, both included. One bar outside either limit brings up the
  // message and resets the selection, and nothing is extracted.
  const Gene genes[] = {
      {2, L"至少框选3根K线数据！", 1, 0},
      {121, L"最多只能框选120根K线数据！", 1, 0},
      {120, L"", 0, 1},
      {3, L"", 0, 1},
  };
  for (const Gene& g : genes) {
    SCOPED_TRACE(g.bars);
    // Assigned in place, so the counters start at zero while the window's pointer to the chart
    // stays valid.
    chart = FakeIntervalChart();
    d.bar_count = g.bars;
    dlg->SetData(d);
    // The click is notified from a posted action; the box's modal loop then runs the second
    // action, posted behind it, which reads and closes the box.
    platform::testing::ModalAction click, close;
    std::wstring box_body;
    click.Post([&] {
      DuiLib::CControlUI* button = Find(hwnd, L"btnExtractGene");
      ASSERT_TRUE(button && button->IsVisible());
      DuiLib::CPaintManagerUI::FromWindow(hwnd)->SendNotify(button, L"click");
    });
    close.Post([&] { box_body = CloseMessageBox(); });
    // Runs both actions to completion before their lambdas' captured locals go out of scope.
    PumpUntilIdle();
    // An empty body means that no box was up when the second action ran.
    EXPECT_EQ(g.box, box_body);
    EXPECT_EQ(g.resets, chart.resets);
    EXPECT_EQ(g.extractions, chart.extractions);
  }
}

TEST_F(ChartWindowsTest, IntradayIntervalWindow) {
  EXPECT_EQ(nullptr, GetFSIntervalStatisticsDlg(nullptr));
  FSIntervalStatisticsDlg* dlg = GetFSIntervalStatisticsDlg(owner_);
  ASSERT_NE(nullptr, dlg);
  FakeIntervalChart chart;
  dlg->SetOwnerChart(&chart);
  const HWND hwnd = dlg->GetHWND();
  IntervalStatData d = SampleData();
  d.bar_count = 31;
  d.begin_time = L"03-15 09:31";
  dlg->SetData(d);
  EXPECT_EQ(FSIntervalStatisticsDlg::kHeight, WindowRect(hwnd).bottom - WindowRect(hwnd).top);
  ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  PumpUntilIdle();
  EXPECT_EQ(L"31", TextOf(hwnd, L"cycle_num"));
  EXPECT_EQ(L"03-15 09:31", TextOf(hwnd, L"beign_time"));
  EXPECT_EQ(L"5.00%", TextOf(hwnd, L"zdf"));
  EXPECT_EQ(0xFFEA2827u, ColourOf(hwnd, L"jj"));
  SavePng(hwnd, "interval_statistics_fs");
  // Clicked in the reverse order of the K-line test, so the codes 4, 3, 2, 1 show that each
  // belongs to its button and not to the sequence of clicks.
  for (const wchar_t* name : {L"end_time_next_btn", L"end_time_pre_btn", L"beign_time_next_btn", L"beign_time_pre_btn"}) {
    ASSERT_TRUE(Click(hwnd, name)) << name;
  }
  EXPECT_EQ((std::vector<int>{4, 3, 2, 1}), chart.nudges);
  ASSERT_TRUE(Click(hwnd, L"closebtn"));
  EXPECT_EQ(1, chart.resets);
  EXPECT_EQ(0, chart.extractions);
  d.start_price = 0;
  dlg->SetData(d);
  EXPECT_EQ(L"--", TextOf(hwnd, L"zdf"));
  EXPECT_EQ(L"--", TextOf(hwnd, L"zf"));
}

TEST_F(ChartWindowsTest, IntervalSelectionRecord) {
  IntervalSelection s;
  // A fresh record is neither a drag nor a selection, even with the second argument true; false
  // there turns both answers off whatever the record holds.
  EXPECT_FALSE(IsLeftDragging(s, true));
  EXPECT_FALSE(HasIntervalRect(s, true));
  s.press = POINT{10, 10};
  s.mouse = POINT{40, 10};
  s.left_down = true;
  EXPECT_TRUE(IsLeftDragging(s, true));
  EXPECT_FALSE(IsLeftDragging(s, false));
  // The button is still down, but a drag also needs the mouse to have left the press point.
  s.mouse = s.press;
  EXPECT_FALSE(IsLeftDragging(s, true));
  s.selecting = true;
  s.rect = RECT{10, 10, 40, 80};
  EXPECT_TRUE(HasIntervalRect(s, true));
  EXPECT_FALSE(HasIntervalRect(s, false));
  // INT_MAX marks a coordinate as unset, and one such edge is enough to make the rectangle count
  // as missing.
  s.rect.bottom = INT_MAX;
  EXPECT_FALSE(HasIntervalRect(s, true));

  // Reset clears the record and hides the owner's K-line window (full mode only).
  CIntervalStatisticsDlg* dlg = GetIntervalStatisticsDlg(owner_);
  // Leaves the window visible, so that the resets below can show whether they hide it.
  dlg->ShowMoneyFlow(false);
  s.first_index = 5;
  s.last_index = 9;
  ResetIntervalSelect(s, false, owner_);
  EXPECT_TRUE(IsWindowVisible(dlg->GetHWND()));
  // Indices go back to 0 and coordinates to INT_MAX, since 0 would be a valid position.
  EXPECT_EQ(0, s.last_index);
  EXPECT_EQ(INT_MAX, s.press.x);
  // The flag allows hiding, but the window belongs to another owner and must stay up.
  ResetIntervalSelect(s, true, NewOwner());  // another chart window's reset
  EXPECT_TRUE(IsWindowVisible(dlg->GetHWND()));
  ResetIntervalSelect(s, true, owner_);
  EXPECT_FALSE(IsWindowVisible(dlg->GetHWND()));
  EXPECT_FALSE(s.selecting);
  EXPECT_EQ(INT_MAX, s.rect.left);
}

TEST_F(ChartWindowsTest, IndicatorIntroduction) {
  EXPECT_EQ(nullptr, KLine_ZBSet::ShowWindowFor(nullptr));
  KLine_ZBSet* first = KLine_ZBSet::ShowWindowFor(owner_);
  ASSERT_NE(nullptr, first);
  const HWND first_hwnd = first->GetHWND();
  EXPECT_FALSE(IsWindowVisible(first_hwnd));
  // Keeping `first` is allowed only as a handle taken beforehand: the object behind it is gone
  // after this call.
  KLine_ZBSet* wnd = KLine_ZBSet::ShowWindowFor(owner_);  // a second request replaces it
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(first_hwnd));
  ASSERT_NE(nullptr, wnd);
  EXPECT_EQ(wnd, KLine_ZBSet::ShowWindowFor(nullptr));
  const HWND hwnd = wnd->GetHWND();
  wnd->ShowIntro(L"MA5", L"移动平均线，反映一段时间内的平均成本。");
  PumpUntilIdle();
  EXPECT_EQ(L"MA指标说明", wnd->title());
  EXPECT_EQ(L"MA指标说明", TextOf(hwnd, L"zbset_title"));
  EXPECT_EQ(L"移动平均线，反映一段时间内的平均成本。", TextOf(hwnd, L"zbset_contet"));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(Find(hwnd, L"edit")->IsVisible());
  EXPECT_FALSE(Find(hwnd, L"web")->IsVisible());
  // The buttons start out in the skin, and the text view hides all three.
  for (const wchar_t* name : {L"maxbtn", L"restorebtn", L"minbtn"}) EXPECT_FALSE(Find(hwnd, name)->IsVisible()) << name;
  SavePng(hwnd, "indicator_introduction");

  // Esc leaves it open and on top, even after another window came over it.
  HWND cover = NewOwner();
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Sends the key to the popup although the other window now covers it.
  SetFocus(hwnd);
  Key(VK_ESCAPE);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  // With null, GetTopWindow returns the window at the top of the whole desktop's order, so this
  // fails if Esc merely left the popup open underneath.
  EXPECT_EQ(hwnd, GetTopWindow(nullptr));

  ASSERT_TRUE(Click(hwnd, L"closebtn"));
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(hwnd));
  // The final message has cleared the current pointer, so a null request finds nothing and no dead
  // object.
  EXPECT_EQ(nullptr, KLine_ZBSet::ShowWindowFor(nullptr));
}

}  // namespace
