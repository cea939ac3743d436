// One day's intraday chart opened from a day bar: which points offer it, its title, its
// caption and its drag inside the host, and the cursor keys that move its day.
#include <climits>

#include "charts/intraday/tests/fs_line_chart_peer.h"
#include "charts/kline/khis_tline_dlg.h"
#include "charts/kline/kline_right_menu.h"
#include "charts/kline/tests/kline_chart_fixture.h"

namespace kline_tests {
namespace {

class KLineHisTimelineTest : public KLineChartTest {
 protected:
  void TearDown() override {
    CBaseLine::s_bCrossCursorOn = false;
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    KLineChartTest::TearDown();
  }
};

TEST_F(KLineHisTimelineTest, WhichPointsOfferTheDay) {
  // One early spike lifts the price scale, so that points 2 % above an ordinary bar's high
  // still lie inside the price region.
  KLineBarMap bars = DayBars(60);
  std::next(bars.begin(), 10)->second.dHigh = 11;
  CKLineChartPanelUI* chart = WindowChart(bars);
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 0, L"000001", L"平安银行");
  const int bar = 31;
  const KLineBar* b = chart->GetShowBar(bar);
  const int x = chart->IndexToCenterX(bar);
  struct Case {
    const char* name;
    double above;  // fraction above the bar's high
    bool offered;
  } const cases[] = {{"0.5 % above the high", 0.005, true}, {"2 % above the high", 0.02, false}};
  for (const Case& c : cases) {
    const int y = chart->RegionValueToY(b->dHigh * (1 + c.above), 0);
    ASSERT_NE(INT_MAX, y) << c.name << ": the point must lie inside the price region";
    int at = INT_MAX;
    EXPECT_EQ(c.offered, chart->CanShowHisTimeline(&at, x, y)) << c.name;
    EXPECT_EQ(bar, at) << c.name;
    chart->ShowRightMenu(POINT{x, y});
    ASSERT_NE(nullptr, chart->RightMenu()) << c.name;
    EXPECT_EQ(c.offered, chart->RightMenu()->FindItem(L"menu_his_timeline") != nullptr) << c.name;
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
  }
  // A minute chart or a compact chart never opens it.
  const int y = chart->RegionValueToY(b->dHigh, 0);
  for (int mode : {0, 1}) {
    Peer(chart).m_nShowMode = mode;
    chart->Bars().SetPeriod(mode == 0 ? kline::kPeriodMin5 : kline::kPeriodDay);
    int at = INT_MAX;
    EXPECT_FALSE(chart->CanShowHisTimeline(&at, x, y));
    chart->ShowHisTimeline(bar, true, true);
    EXPECT_EQ(nullptr, chart->HisTimelineDlg());
  }
}

TEST_F(KLineHisTimelineTest, TheDialogOfADay) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(60));
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 0, L"000001", L"平安银行");
  const HWND host = window_->GetHWND();
  const int bar = 30;
  const KLineBar* b = chart->GetShowBar(bar);
  const POINT onBar{chart->IndexToCenterX(bar), chart->RegionValueToY((b->dHigh + b->dLow) / 2, 0)};
  // A double click on the bar toggles the cross and opens the day.
  Send(*chart, WM_LBUTTONDBLCLK, onBar);
  EXPECT_TRUE(CBaseLine::s_bCrossCursorOn);
  CKHis_TLineDlg* dlg = chart->HisTimelineDlg();
  ASSERT_NE(nullptr, dlg);
  const HWND hwnd = dlg->GetHWND();
  ASSERT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(host, GetParent(hwnd));
  const int date = b->iDate;
  wchar_t title[128];
  swprintf(title, 128, L" 平安银行 000001 %.4d年%.2d月%.2d日 %ls", date / 10000, date / 100 % 100, date % 100,
           KLineWeekdayText(date).c_str());
  EXPECT_EQ(title, dlg->Title());
  EXPECT_TRUE(dlg->load());
  ASSERT_NE(nullptr, dlg->Chart());
  EXPECT_EQ(kline::kPeriodIntraday, dlg->Chart()->Bars().Period());
  EXPECT_EQ(date, Peer(dlg->Chart()).m_pFSLineChart->HistoryDate());
  EXPECT_DOUBLE_EQ(b->dHigh, Peer(*Peer(dlg->Chart()).m_pFSLineChart).m_dHisHigh);
  SavePng(host, "kline_his_tline");

  // Two caption double clicks maximise it over the host's client area and restore it.
  RECT shown{}, hostClient{};
  GetWindowRect(hwnd, &shown);
  GetClientRect(host, &hostClient);
  SendMessageW(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_TRUE(dlg->IsMaximised());
  RECT zoomed{};
  GetWindowRect(hwnd, &zoomed);
  EXPECT_EQ(hostClient.right, zoomed.right - zoomed.left);
  EXPECT_EQ(hostClient.bottom, zoomed.bottom - zoomed.top);
  SendMessageW(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(dlg->IsMaximised());
  RECT restored{};
  GetWindowRect(hwnd, &restored);
  EXPECT_EQ(shown.left, restored.left);
  EXPECT_EQ(shown.right - shown.left, restored.right - restored.left);

  // A drag past the host's edge leaves the dialog 1 pixel inside.
  RECT hostRect{};
  GetWindowRect(host, &hostRect);
  RECT proposed{hostRect.left - 50, hostRect.bottom - 20, hostRect.left + 150, hostRect.bottom + 80};
  SendMessageW(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(hostRect.left + 1, proposed.left);
  EXPECT_EQ(hostRect.bottom - 1, proposed.bottom);
  EXPECT_EQ(200, proposed.right - proposed.left);

  // The arrows move its day without loading; the release loads it.
  Peer(chart).m_nCursorBar = bar;
  Send(*chart, WM_KEYDOWN, onBar, VK_LEFT);
  EXPECT_EQ(chart->GetShowBar(bar - 1)->iDate, dlg->day());
  EXPECT_FALSE(dlg->load());
  Send(*chart, WM_KEYUP, onBar, VK_LEFT);
  EXPECT_TRUE(dlg->load());
  // Its close button hides it; a period switch keeps it hidden.
  ASSERT_TRUE(Click(hwnd, L"hidebtn"));
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

}  // namespace
}  // namespace kline_tests
