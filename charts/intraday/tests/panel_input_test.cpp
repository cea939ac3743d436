// The intraday panel's input and interval: the right-button gestures, handle and band drags,
// the arrow keys, and the interval's statistics, step buttons and band.
#include <climits>
#include <string>
#include <vector>

#include "charts/intraday/tests/intraday_paint_util.h"

namespace intraday_tests {
namespace {

// The tests drive the panel through HandleMessage and read the outcome from its private fields
// through Peer. Coordinates given to the helpers count from the panel's own corner, as m_rcPrice
// does.
class IntradayInputTest : public IntradayTest {
 protected:
  // A full-display panel with `minutes` minutes of today, in a window, as its owner sets it up.
  CFSLineChartPanelUI* DataPanel(int minutes = 20, int simple = 0) {
    CFSLineChartPanelUI* panel = OpenPanel(800, 600);
    Peer(panel).m_pPaintManager = &window_->pm();
    panel->SetHostWnd(window_->GetHWND());
    Peer(panel).m_nSimpleMode = simple;
    panel->SetStock(1, L"600000", INT_MAX, false);
    Peer(panel).m_nTradeDate = trade_date_;
    // Prices climb from 10.00 to 10.06 and start again after seven minutes, so slot 7 holds 10.06
    // and slot 8 holds 10.00.
    Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(minutes, [](int i) { return 10.0 + 0.01 * (i % 7); });
    Peer(panel).m_dPreClose = 10.0;
    // Setting the same position again repeats the layout now that the mode, the minutes and the
    // previous close are in place; MidX depends on the geometry it leaves.
    panel->SetPos(panel->GetPos());
    return panel;
  }
  // wParam is 0 even for the moves inside a drag, so the panel has to follow a drag from its own
  // state and not from the button flags of the message.
  static void Send(CFSLineChartPanelUI* panel, UINT message, int x, int y) {
    panel->HandleMessage(message, 0, MAKELPARAM(x + panel->left, y + panel->top));
  }
  // The middle of slot s, away from the rounding at its edges.
  static int MidX(CFSLineChartPanelUI* panel, int s) {
    // Slots count from 1. With the left edge at 150 and 2.4 pixels a slot, slot 5 gives 150 + 4.5
    // * 2.4 = 160.8, cut to 160.
    return static_cast<int>(Peer(panel).m_rcPrice.left + (s - 0.5) * Peer(panel).m_dPixelPerMin);
  }
  // A right drag from slot a to slot b at the price area's middle height.
  static void RightDrag(CFSLineChartPanelUI* panel, int a, int b) {
    // With a equal to b the press, the move and the release share one point, which makes a plain
    // right click.
    const int y = (Peer(panel).m_rcPrice.top + Peer(panel).m_rcPrice.bottom) / 2;
    Send(panel, WM_RBUTTONDOWN, MidX(panel, a), y);
    Send(panel, WM_MOUSEMOVE, MidX(panel, b), y);
    Send(panel, WM_RBUTTONUP, MidX(panel, b), y);
  }
  // The queue is pumped after closing so that work posted by a closing menu is done before the
  // caller destroys the window.
  void CloseMenus() {
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
  }
};

TEST_F(IntradayInputTest, RightButtonGestures) {
  struct Case {
    const char* name;
    int simple;
    int from, to;
    bool menu, selection;
  } cases[] = {
      {"a right click opens the menu and selects nothing", 0, 5, 5, true, false},
      {"a right drag selects and opens no menu", 0, 5, 9, false, true},
      {"a drag from slot 1 starts at slot 2", 0, 1, 9, false, true},
      {"the simple display does neither", 1, 5, 9, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSLineChartPanelUI* panel = DataPanel(20, c.simple);
    RightDrag(panel, c.from, c.to);
    EXPECT_EQ(c.menu, panel->RightMenu() != nullptr);
    EXPECT_EQ(c.selection, Peer(panel).m_bHasSelection);
    if (c.selection) {
      // The band's sides snap to the minutes under the press and the release.
      EXPECT_EQ(panel->XOfSlot(std::max(c.from, 2)), Peer(panel).m_nSelX1);
      EXPECT_EQ(panel->XOfSlot(c.to), Peer(panel).m_nSelX2);
    }
    CloseMenus();
    window_.reset();
  }
}

TEST_F(IntradayInputTest, DraggingAHandleOrTheBandStaysWithinTheData) {
  CFSLineChartPanelUI* panel = DataPanel(20);
  RightDrag(panel, 6, 10);
  ASSERT_TRUE(Peer(panel).m_bHasSelection);
  (void)Repaint(window_->GetHWND());  // painting the band places the handles
  // The same height serves both drags below: it hits the right handle first and the inside of the
  // band later.
  const int mid = (Peer(panel).m_rcSelHandleR.top + Peer(panel).m_rcSelHandleR.bottom) / 2;
  // The right handle dragged far right stops on the newest minute.
  Send(panel, WM_MOUSEMOVE, Peer(panel).m_nSelX2, mid);
  EXPECT_EQ("sizewe", CursorName());
  Send(panel, WM_LBUTTONDOWN, Peer(panel).m_nSelX2, mid);
  ASSERT_TRUE(Peer(panel).m_bDragRight);
  // The day has just 20 minutes, so this point near the right edge lies far beyond the newest one.
  Send(panel, WM_MOUSEMOVE, Peer(panel).m_rcPrice.right - 2, mid);
  Send(panel, WM_LBUTTONUP, Peer(panel).m_rcPrice.right - 2, mid);
  EXPECT_EQ(panel->XOfSlot(20), Peer(panel).m_nSelX2);
  // The whole band moved far left stops with its left side at slot 2.
  (void)Repaint(window_->GetHWND());
  // The band now runs from slot 6 to slot 20, so its centre is well away from both handles and the
  // press takes hold of the whole band.
  const int inside = (Peer(panel).m_nSelX1 + Peer(panel).m_nSelX2) / 2;
  Send(panel, WM_LBUTTONDOWN, inside, mid);
  ASSERT_TRUE(Peer(panel).m_bDragWhole);
  // The moves go on for 20 pixels past the left edge, so the band must hold at slot 2 while
  // further moves keep arriving.
  for (int x = inside - 3; x > Peer(panel).m_rcPrice.left - 20; x -= 3) Send(panel, WM_MOUSEMOVE, x, mid);
  Send(panel, WM_LBUTTONUP, Peer(panel).m_rcPrice.left - 20, mid);
  EXPECT_EQ(panel->XOfSlot(2), Peer(panel).m_nSelX1);
  // The interval begins one slot after the slot that SlotAtX finds at the left side's pixel, so
  // the two numbers differ by one.
  EXPECT_EQ(panel->SlotAtX(Peer(panel).m_nSelX1) + 1, Peer(panel).m_nSelBegin);
}

TEST_F(IntradayInputTest, ArrowKeysAddAndRemoveADay) {
  CFSLineChartPanelUI* panel = DataPanel(20);
  // 0x28 is the down arrow, which adds a day, and 0x26 the up arrow, which takes one away.
  panel->HandleMessage(WM_KEYDOWN, 0x28, 0);
  EXPECT_EQ(2, Peer(panel).m_nDayNum);
  panel->HandleMessage(WM_KEYDOWN, 0x28, 0);
  EXPECT_EQ(3, Peer(panel).m_nDayNum);
  panel->HandleMessage(WM_KEYDOWN, 0x26, 0);
  EXPECT_EQ(2, Peer(panel).m_nDayNum);
}

// The interval's ends are set directly, without a drag, and both ends count. Slots 19 to 30 are
// cut to 19 and 20, which are i = 18 and 19 with prices 10.04 and 10.05, hence two minutes.
TEST_F(IntradayInputTest, IntervalStatistics) {
  struct Case {
    const char* name;
    bool index;
    int begin, end;
    int minutes;
    double first, last, high, low, average;
  } cases[] = {
      // Prices 10.00 + 0.01 * (i % 7) at slot i + 1; volume 10000 + 100 i; amount price x volume.
      {"one minute", false, 4, 4, 1, 10.03, 10.03, 10.03, 10.03, 10.03 / 100 * 100},
      {"an index reports its mean price", true, 2, 4, 3, 10.01, 10.03, 10.03, 10.01, 10.02},
      {"a selection wider than the data is cut to it", false, 19, 30, 2, 10.04, 10.05, 10.05, 10.04, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSLineChartPanelUI* panel = DataPanel(20);
    // The flag is forced on a panel bound to a stock, so the same minutes serve the index case.
    Peer(panel).m_bIsIndex = c.index;
    Peer(panel).m_nSelBegin = c.begin;
    Peer(panel).m_nSelEnd = c.end;
    const auto data = panel->IntervalStats();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(c.minutes, data->bar_count);
    EXPECT_DOUBLE_EQ(c.first, data->start_price);
    EXPECT_DOUBLE_EQ(c.last, data->end_price);
    EXPECT_DOUBLE_EQ(c.high, data->high);
    EXPECT_DOUBLE_EQ(c.low, data->low);
    // Change is measured from the interval's own first price, not from the previous close; the
    // amplitude is divided by the interval's low.
    EXPECT_DOUBLE_EQ(c.last - c.first, data->change);
    EXPECT_DOUBLE_EQ((c.last - c.first) / c.first, data->change_ratio);
    EXPECT_DOUBLE_EQ((c.high - c.low) / c.low, data->amplitude);
    // An average of 0 in the table means that the case does not check it.
    if (c.average > 0) { EXPECT_NEAR(c.average, data->average, 1e-9); }
    window_.reset();
  }
}

TEST_F(IntradayInputTest, AnEndPricedZeroCountsAsMissingAndZerosInsideAreLeftOut) {
  CFSLineChartPanelUI* panel = DataPanel(20);
  auto& day = Peer(panel).m_mapDayMin[trade_date_];
  day[2].dPrice = 0;  // slot 3
  Peer(panel).m_nSelBegin = 3;
  Peer(panel).m_nSelEnd = 6;
  // Slot 3 is now the first end of the interval and has no price, so there is no result at all.
  EXPECT_FALSE(panel->IntervalStats().has_value());
  Peer(panel).m_nSelBegin = 2;
  const auto data = panel->IntervalStats();
  ASSERT_TRUE(data.has_value());
  // From slot 2 the zero lies inside. Were it counted, the low would be 0 and the amplitude would
  // divide by it; left out, the low is slot 2's 10.01 and the high slot 6's 10.05.
  EXPECT_DOUBLE_EQ(10.01, data->low);
  EXPECT_DOUBLE_EQ((10.05 - 10.01) / 10.01, data->amplitude);
}

TEST_F(IntradayInputTest, StepButtonsStopAtSlotTwoAndTheLastSlot) {
  CFSLineChartPanelUI* panel = DataPanel(20);
  Peer(panel).m_nSelBegin = 2;
  Peer(panel).m_nSelEnd = 20;
  Peer(panel).m_bHasSelection = true;
  // Kinds 1 and 2 move the left side one slot left or right, 3 and 4 the right side. The side's
  // pixel is set even when the slot is already at its limit, as the next check of m_nSelX1 shows.
  panel->NudgeInterval(1);
  EXPECT_EQ(2, Peer(panel).m_nSelBegin);
  EXPECT_EQ(panel->XOfSlot(2), Peer(panel).m_nSelX1);
  panel->NudgeInterval(4);
  EXPECT_EQ(20, Peer(panel).m_nSelEnd);
  panel->NudgeInterval(3);
  EXPECT_EQ(19, Peer(panel).m_nSelEnd);
  EXPECT_EQ(panel->XOfSlot(19), Peer(panel).m_nSelX2);
  panel->NudgeInterval(2);
  EXPECT_EQ(3, Peer(panel).m_nSelBegin);
  panel->NudgeInterval(7);  // unknown kinds do nothing
  EXPECT_EQ(3, Peer(panel).m_nSelBegin);
  EXPECT_EQ(19, Peer(panel).m_nSelEnd);
}

TEST_F(IntradayInputTest, TheBandIsTranslucentWhateverItsColourAndTheRubberBandIsDotted) {
  CFSLineChartPanelUI panel;
  Bind(panel, trade_date_);
  Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(20, [](int) { return 10.0; });
  Peer(panel).m_dPreClose = 10.0;
  LayOut(panel);
  // The top byte asks for an alpha of 0x80, but the fill is expected at 0x14: the band takes just
  // the colour part from this field.
  Peer(panel).m_clrSelBand = 0x80B2CDFF;
  Peer(panel).m_bHasSelection = true;
  Peer(panel).m_nSelX1 = panel.XOfSlot(3);
  Peer(panel).m_nSelX2 = panel.XOfSlot(9);
  Peer(panel).m_bSelecting = true;
  Peer(panel).m_ptSelStart = POINT{panel.XOfSlot(2), 100};
  Peer(panel).m_ptSelEnd = POINT{panel.XOfSlot(5), 150};
  const auto ops = RecordStep(panel, [&](HDC dc) {
    panel.DrawIntervalBand(dc);
    panel.DrawSelRect(dc);
  });
  // One fill and one outline are expected in total, the fill from the band and the outline from
  // the rubber band.
  const auto fills = OpsOf(ops, "gp_fill_path");
  ASSERT_EQ(1u, fills.size());
  EXPECT_EQ(0x14, fills[0].alpha);
  EXPECT_EQ(Bgr(0xB2CDFF), fills[0].brush);
  const auto outline = OpsOf(ops, "gp_draw_path");
  ASSERT_EQ(1u, outline.size());
  EXPECT_EQ(Bgr(Peer(panel).m_clrSelRect), outline[0].pen);
  EXPECT_NE(0, outline[0].pen_style);  // dashed, 1 on 1 off
  // Drawing the band also places the handles that a drag must hit, here from 2 pixels left of the
  // side to 2 pixels right of it.
  EXPECT_EQ((std::vector<long>{Peer(panel).m_nSelX1 - 2, Peer(panel).m_nSelX1 + 2}),
            (std::vector<long>{Peer(panel).m_rcSelHandleL.left, Peer(panel).m_rcSelHandleL.right}));
}

}  // namespace
}  // namespace intraday_tests
