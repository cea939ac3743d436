// The chart under the mouse and the keys: the zoom steps, the cursor keys with their history
// pulls and the shared cross flag, and the gestures (date-axis drag, rubber bands, the interval
// drags, the right-button release, double clicks and the mouse leave).
#include <climits>
#include <functional>

#include "charts/kline/tests/kline_chart_fixture.h"
#include "charts/kline/tests/kline_recorders.h"

namespace kline_tests {
namespace {

class KLineInputTest : public KLineChartTest {
 protected:
  void TearDown() override {
    CBaseLine::s_bCrossCursorOn = false;
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    KLineChartTest::TearDown();
  }
  static POINT InPlot(const CKLineChartPanelUI& chart, int bar) {
    return POINT{chart.IndexToCenterX(bar), Peer(chart).m_rcPrice.top + 40};
  }
};

TEST_F(KLineInputTest, ZoomStepsAndCursorKeys) {
  enum Act { kZoomIn, kZoomOut, kLeft, kRight };
  struct Case {
    const char* name;
    int bars, first, last, cursor, mouseBar;  // mouseBar -1: the mouse is outside
    Act act;
    int wantFirst, wantLast, wantCursor;
    KLStruct::Type wantRequest;
  } const cases[] = {
      {"zoom in at 35 bars changes nothing", 100, 65, 99, INT_MAX, -1, kZoomIn, 65, 99, INT_MAX, KLStruct::eHisDataNone},
      {"zoom in at 36 bars gives 35", 100, 64, 99, INT_MAX, -1, kZoomIn, 65, 99, INT_MAX, KLStruct::eHisDataNone},
      {"zoom out with every bar shown only asks", 40, 0, 39, INT_MAX, -1, kZoomOut, 0, 39, INT_MAX, KLStruct::eZoomIn},
      {"zoom in keeps the cursor bar in view", 300, 100, 299, 150, -1, kZoomIn, 100, 249, 150, KLStruct::eHisDataNone},
      {"zoom out around the cursor", 300, 100, 199, 190, -1, kZoomOut, 100, 249, 190, KLStruct::eHisDataNone},
      {"right arrow from the mouse bar", 100, 0, 99, INT_MAX, 70, kRight, 0, 99, 71, KLStruct::eHisDataNone},
      {"left arrow from the mouse bar", 100, 0, 99, INT_MAX, 70, kLeft, 0, 99, 70, KLStruct::eHisDataNone},
      {"left arrow onto bar 25 asks for older bars", 100, 0, 99, 26, -1, kLeft, 0, 99, 25, KLStruct::eShiftLeft},
      {"left arrow onto bar 26 asks nothing", 100, 0, 99, 27, -1, kLeft, 0, 99, 26, KLStruct::eHisDataNone},
      {"left arrow past the window shifts it", 100, 50, 99, 50, -1, kLeft, 49, 98, 49, KLStruct::eHisDataNone},
      {"right arrow without a cursor starts at the first bar", 100, 40, 99, INT_MAX, -1, kRight, 40, 99, 40,
       KLStruct::eHisDataNone},
  };
  for (const Case& c : cases) {
    CBaseLine::s_bCrossCursorOn = c.mouseBar >= 0;
    auto chart = FedChart(DayBars(c.bars));
    BindQuietly(*chart, 0, L"000001");
    chart->View().SetRange(c.first, c.last);
    chart->ResetCurShowData(false);
    Peer(chart).m_ptMouse = c.mouseBar >= 0 ? InPlot(*chart, c.mouseBar) : POINT{INT_MAX, INT_MAX};
    Peer(chart).m_nCursorBar = c.cursor;
    Peer(chart).m_eHisDataType = KLStruct::eHisDataNone;
    const WPARAM keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
    Send(*chart, WM_KEYDOWN, POINT{0, 0}, keys[c.act]);
    EXPECT_EQ(c.wantFirst, chart->View().First()) << c.name;
    EXPECT_EQ(c.wantLast, chart->View().Last()) << c.name;
    EXPECT_EQ(c.wantCursor, Peer(chart).m_nCursorBar) << c.name;
    EXPECT_EQ(c.wantRequest, Peer(chart).m_eHisDataType) << c.name;
    if (c.act == kLeft || c.act == kRight) {
      // The arrows turn the one cross flag on: another chart reports it too.
      auto other = NewChart();
      KLineConfig config;
      other->GetConfig(&config);
      EXPECT_EQ(1, config.bCrossCursor) << c.name;
      EXPECT_TRUE(Peer(chart).m_bKeyCursor) << c.name;
    }
  }
}

TEST_F(KLineInputTest, Gestures) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(nullptr, chart);
  chart->View().SetRange(60, 199);
  chart->ResetCurShowData(false);
  const HWND hwnd = window_->GetHWND();
  const int slot = static_cast<int>(chart->View().SlotWidth());
  ASSERT_GT(slot, 2);
  const int dateY = (Peer(chart).m_rcDateInner.top + Peer(chart).m_rcDateInner.bottom) / 2;
  const int plotY = Peer(chart).m_rcPrice.top + 60;
  auto window = [&] { return std::make_pair(chart->View().First(), chart->View().Last()); };

  // Over the date axis the pointer is the west-east arrow.
  MoveTo(hwnd, POINT{400, dateY});
  EXPECT_EQ("sizewe", CursorName());
  MoveTo(hwnd, POINT{400, plotY});
  EXPECT_EQ("arrow", CursorName());

  // Date axis: a drag shorter than one bar accumulates; the cursor stays in the strip.
  {
    const POINT press{400, dateY};
    Send(*chart, WM_MOUSEMOVE, press);
    Send(*chart, WM_LBUTTONDOWN, press);
    RECT clip{};
    GetClipCursor(&clip);
    POINT topLeft{Peer(chart).m_rcDateInner.left, Peer(chart).m_rcDateInner.top};
    ClientToScreen(hwnd, &topLeft);
    EXPECT_EQ(topLeft.x, clip.left);
    EXPECT_EQ(topLeft.y, clip.top);
    EXPECT_EQ(Peer(chart).m_rcDateInner.right - Peer(chart).m_rcDateInner.left, clip.right - clip.left);
    const auto before = window();
    Send(*chart, WM_MOUSEMOVE, POINT{press.x + slot - 1, dateY});
    EXPECT_EQ(before, window());
    EXPECT_EQ(-(slot - 1), chart->Gestures().HeldDragPixels());
    // Past one bar the window scrolls back in time.
    Send(*chart, WM_MOUSEMOVE, POINT{press.x + 2 * slot + 2, dateY});
    EXPECT_LT(chart->View().First(), before.first);
    Send(*chart, WM_LBUTTONUP, POINT{press.x + 2 * slot + 2, dateY});
    GetClipCursor(&clip);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), clip.right - clip.left);
    ShowAll(*chart);
  }

  // Left-drag boxes: too low or too narrow neither zooms nor opens a mark's window; a box past
  // both limits zooms; a plain click asks the marks.
  RecordingPeers peers;
  chart->SetPeers(&peers);
  ShowAll(*chart);
  const int allSlot = static_cast<int>(chart->View().SlotWidth());
  struct Box {
    const char* name;
    int width, height;
    bool zooms;
  } const boxes[] = {
      {"15 pixels high", 200, 15, false},
      {"one bar + 1 wide", allSlot + 1, 100, false},
      {"wide and 16 high", 200, 16, true},
  };
  for (const Box& b : boxes) {
    ShowAll(*chart);
    const auto before = window();
    const POINT a{300, plotY}, z{300 + b.width, plotY + b.height};
    Send(*chart, WM_MOUSEMOVE, a);
    Send(*chart, WM_LBUTTONDOWN, a);
    Send(*chart, WM_MOUSEMOVE, z);
    Send(*chart, WM_LBUTTONUP, z);
    EXPECT_EQ(b.zooms, before != window()) << b.name;
    EXPECT_FALSE(chart->Gestures().LeftDown()) << b.name;
  }
  EXPECT_EQ(0, peers.markClicks);
  ShowAll(*chart);
  Send(*chart, WM_MOUSEMOVE, POINT{300, plotY});
  Send(*chart, WM_LBUTTONDOWN, POINT{300, plotY});
  Send(*chart, WM_LBUTTONUP, POINT{300, plotY});
  EXPECT_EQ(1, peers.markClicks);
  EXPECT_FALSE(peers.chipBars.empty());  // the chip view followed the mouse
  chart->SetPeers(nullptr);

  // A right drag that ends on its first bar makes no interval and opens the menu.
  {
    const POINT at = InPlot(*chart, 100);
    Send(*chart, WM_RBUTTONDOWN, at);
    Send(*chart, WM_MOUSEMOVE, POINT{at.x + 1, at.y + 20});
    Send(*chart, WM_RBUTTONUP, POINT{at.x + 1, at.y + 20});
    EXPECT_EQ(0, Peer(chart).m_nIntervalBeginKey);
    EXPECT_NE(nullptr, chart->RightMenu());
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
  }

  // A right drag over 20 bars opens the interval window at the chart's left + 70, top + 250.
  const POINT start = InPlot(*chart, 100), end = InPlot(*chart, 120);
  Send(*chart, WM_RBUTTONDOWN, start);
  Send(*chart, WM_MOUSEMOVE, end);
  Send(*chart, WM_RBUTTONUP, end);
  EXPECT_EQ(nullptr, chart->RightMenu());
  EXPECT_EQ(100, Peer(chart).m_nIntervalStart);
  EXPECT_EQ(120, Peer(chart).m_nIntervalEnd);
  CIntervalStatisticsDlg* dlg = GetIntervalStatisticsDlg(nullptr);
  ASSERT_NE(nullptr, dlg);
  EXPECT_TRUE(IsWindowVisible(dlg->GetHWND()));
  RECT placed{};
  GetWindowRect(dlg->GetHWND(), &placed);
  POINT expected{70, 250};
  ClientToScreen(hwnd, &expected);
  EXPECT_EQ(expected.x, placed.left);
  EXPECT_EQ(expected.y, placed.top);
  auto cycles = [&] { return std::wstring(dlg->GetPaintManager().FindControl(L"cycle_num")->GetText().str()); };
  EXPECT_EQ(L"21", cycles());

  // Handle and body drags move the ends and refresh the window where it stands.
  Record(*chart, [&](HDC dc) { chart->PaintChart(dc); });  // the painter places the handles
  const int mid = (Peer(chart).m_rcIntervalGrab2.top + Peer(chart).m_rcIntervalGrab2.bottom) / 2;
  Send(*chart, WM_MOUSEMOVE, POINT{Peer(chart).m_nIntervalX2, mid});
  Send(*chart, WM_LBUTTONDOWN, POINT{Peer(chart).m_nIntervalX2, mid});
  EXPECT_EQ(kline::Input::IntervalPart::kEndHandle, chart->Gestures().Dragging());
  Send(*chart, WM_MOUSEMOVE, POINT{chart->IndexToCenterX(125), mid});
  Send(*chart, WM_LBUTTONUP, POINT{chart->IndexToCenterX(125), mid});
  EXPECT_EQ(100, Peer(chart).m_nIntervalStart);
  EXPECT_EQ(125, Peer(chart).m_nIntervalEnd);
  EXPECT_EQ(L"26", cycles());
  RECT after{};
  GetWindowRect(dlg->GetHWND(), &after);
  EXPECT_EQ(placed.left, after.left);
  EXPECT_EQ(placed.top, after.top);
  Record(*chart, [&](HDC dc) { chart->PaintChart(dc); });
  const int bodyX = chart->IndexToCenterX(110);
  Send(*chart, WM_MOUSEMOVE, POINT{bodyX, mid});
  Send(*chart, WM_LBUTTONDOWN, POINT{bodyX, mid});
  EXPECT_EQ(kline::Input::IntervalPart::kBody, chart->Gestures().Dragging());
  Send(*chart, WM_MOUSEMOVE, POINT{chart->IndexToCenterX(113), mid});
  Send(*chart, WM_LBUTTONUP, POINT{chart->IndexToCenterX(113), mid});
  EXPECT_EQ(103, Peer(chart).m_nIntervalStart);
  EXPECT_EQ(128, Peer(chart).m_nIntervalEnd);
  EXPECT_EQ(L"26", cycles());

  // A double click on a sub-region maximises it; a second one restores.
  const RECT sub = chart->RegionList()->GetRegion(1)->rect;
  const POINT inSub{(sub.left + sub.right) / 2, (sub.top + sub.bottom) / 2};
  Send(*chart, WM_LBUTTONDBLCLK, inSub);
  EXPECT_EQ(1, chart->RegionList()->MaximisedIndex());
  const RECT inSubAfter = chart->RegionList()->GetRegion(1)->rect;
  Send(*chart, WM_LBUTTONDBLCLK, POINT{(inSubAfter.left + inSubAfter.right) / 2, (inSubAfter.top + inSubAfter.bottom) / 2});
  EXPECT_EQ(-1, chart->RegionList()->MaximisedIndex());

}

TEST_F(KLineInputTest, TheMouseLeavingForTheReadOutChangesNothing) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(60));
  ASSERT_NE(nullptr, chart);
  CBaseLine::s_bCrossCursorOn = true;
  const POINT at = InPlot(*chart, 30);
  Send(*chart, WM_MOUSEMOVE, at);
  FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
  ASSERT_NE(nullptr, frame);
  ASSERT_TRUE(IsWindowVisible(frame->GetHWND()));
  // The pointer enters the read-out window.
  SendMessageW(frame->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(frame->IsMouseOver());
  Send(*chart, WM_MOUSELEAVE, at);
  EXPECT_EQ(at.x, Peer(chart).m_ptMouse.x);
  EXPECT_TRUE(IsWindowVisible(frame->GetHWND()));
  // Left for anywhere else, the chart forgets the mouse and hides the window.
  frame->ClearMouseOver();
  Send(*chart, WM_MOUSELEAVE, at);
  EXPECT_EQ(INT_MAX, Peer(chart).m_ptMouse.x);
  EXPECT_FALSE(IsWindowVisible(frame->GetHWND()));
}

}  // namespace
}  // namespace kline_tests
