// The intraday panel's cursor and texts: the cross cursor and its labels, the information
// window, the title-line texts; and the call-auction tip.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "charts/common/fxt_info_frame.h"
#include "charts/intraday/fs_jhjj_tip.h"
#include "charts/intraday/tests/intraday_paint_util.h"

namespace intraday_tests {
namespace {

using IntradayCursorTest = IntradayTest;
using platform::gdi::DrawOp;
using platform::gdi::DrawOps;

// Takes a yyyymmdd number apart by division: 20240105 / 100 % 100 is 1 and 20240105 % 100 is 5,
// which gives "01-05". Five characters and the terminator fit the buffer of eight.
std::wstring MonthDay(int date) {
  wchar_t buf[8];
  swprintf(buf, 8, L"%02d-%02d", date / 100 % 100, date % 100);
  return buf;
}

// WithPen is asked without a colour, so lines of every colour come through and the pen style alone
// decides. The recorded order is kept, which lets the cursor test take the first entry as the
// vertical line and the second as the horizontal one.
std::vector<DrawOp> DottedLines(const DrawOps& ops) {
  std::vector<DrawOp> out;
  for (const DrawOp& op : WithPen(ops, "line")) {
    if (op.pen_style == PS_DOT) out.push_back(op);
  }
  return out;
}

// Each case draws the cursor layer of a ten-minute day on a recording DC and compares it with
// labels computed here. Slots count from one, so slot 4 is minute 570 + 4 - 1 = 573, shown as
// 09:33. A mouse over slot 30 has no minute under it and must fall back to slot 10, the newest.
TEST_F(IntradayCursorTest, TheCursorLayerFollowsTheMouseWithinTheData) {
  struct Case {
    const char* name;
    bool cross;
    int mouse_slot;   // slot under the mouse
    int shown_slot;   // slot the vertical line and the time label show
    bool opening;     // the first record is the opening record (minute 0)
  } cases[] = {
      {"on a minute", true, 4, 4, false},
      {"right of the newest minute", true, 30, 10, false},
      {"the opening record", true, 1, 1, true},
      {"cross cursor off: labels only", false, 4, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFSLineChartPanelUI panel;
    Bind(panel, trade_date_);
    // Differs from two on purpose: a price label that followed the security's decimals would then
    // fail the comparison below.
    Peer(panel).m_nDecimals = 3;
    Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(10, [](int i) { return 10.0 + 0.01 * i; });
    // Minute 0 marks the opening record, whose label carries the word for the opening in place of
    // a clock time.
    if (c.opening) Peer(panel).m_mapDayMin[trade_date_][0].shtMinute = 0;
    Peer(panel).m_dPreClose = 10.0;
    LayOut(panel);
    CFSLineChartPanelUI::s_bCrossCursorOn = c.cross;
    // A price below the previous close of 10.0, so the percentage label has to carry a minus sign.
    const int y = panel.PriceToY(9.95);
    // One pixel right of the slot's own x, so that a line drawn at the mouse can be told from one
    // drawn at the slot.
    panel.UpdateCursor(panel.XOfSlot(c.mouse_slot) + 1, y);
    const DrawOps ops = RecordStep(panel, [&](HDC dc) { panel.DrawCursorLayer(dc); });
    const int minute = 570 + c.shown_slot - 1;
    wchar_t hhmm[8];
    swprintf(hhmm, 8, L"%02d:%02d", minute / 60, minute % 60);
    const std::wstring time = MonthDay(trade_date_) + (c.opening ? L" 开盘" : L" " + std::wstring(hhmm));
    // The label's price is read back from the pixel row, not taken as 9.95, because turning a
    // price into a whole pixel loses precision.
    const double price = panel.YToPrice(y);
    wchar_t left[16], right[16];
    swprintf(left, 16, L"%.2lf", price);  // two decimals whatever the security's
    swprintf(right, 16, L"%0.2lf%%", (price - 10.0) / 10.0 * 100);
    // Exactly three texts in this order: the time, the price on the left and the percentage on the
    // right. An extra or missing label fails here, with the cross cursor on or off.
    EXPECT_EQ((std::vector<std::wstring>{time, left, right}), ops.Of("text").Texts());
    EXPECT_EQ(L'-', right[0]);
    const auto dotted = DottedLines(ops);
    if (!c.cross) {
      EXPECT_TRUE(dotted.empty());
      continue;
    }
    ASSERT_EQ(2u, dotted.size());
    // Over a slot that has data the vertical line stands at the mouse, one pixel off the slot.
    // When the slot was replaced by the newest one, the line stands at that slot's own x.
    const long x = c.mouse_slot == c.shown_slot ? panel.XOfSlot(c.mouse_slot) + 1 : panel.XOfSlot(c.shown_slot);
    EXPECT_EQ(x, dotted[0].points[0].x);
    EXPECT_EQ(y, dotted[1].points[0].y);  // the horizontal line keeps the mouse's height
  }
}


// Adds a reader for the information window, which is a window apart from the panel and so does not
// appear in the panel's own drawing.
class IntradayInfoTest : public IntradayTest {
 protected:
  // Repaints the window and returns the texts it draws. A missing window and a hidden one both
  // give an empty list, so the tests need only check for emptiness to know that nothing is shown.
  std::vector<std::wstring> FrameTexts() {
    FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
    if (frame == nullptr || !::IsWindowVisible(frame->GetHWND())) return {};
    return Repaint(frame->GetHWND()).Of("text").Texts();
  }
};

// Hovers and double-clicks over slot 1 of an open panel. The double click toggles the static
// cross-cursor flag, and the window must appear and vanish with it.
TEST_F(IntradayInfoTest, TheInformationWindowShowsTheMinuteOnlyWithTheCrossCursor) {
  CFSLineChartPanelUI* panel = OpenPanel(800, 600);
  ASSERT_NE(panel, nullptr);
  Peer(panel).m_nSimpleMode = 0;
  panel->SetHostWnd(window_->GetHWND());  // the owner hands its host window over
  panel->SetStock(1, L"600000", INT_MAX, false);
  Peer(panel).m_nTradeDate = trade_date_;
  Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(10, [](int i) { return 10.0 + 0.01 * i; });
  // Turns slot 1 into the opening record, so the window is expected to show the label for the
  // opening price and 10.00.
  Peer(panel).m_mapDayMin[trade_date_][0].shtMinute = 0;
  Peer(panel).m_dPreClose = 10.0;
  // The day and the previous close were written straight into the panel's fields, so the same
  // rectangle is set again to lay the panel out over them before coordinates are asked for.
  panel->SetPos(panel->GetPos());
  const int y = panel->PriceToY(10.0);

  panel->OnMouseMove(panel->XOfSlot(1), y);
  EXPECT_TRUE(FrameTexts().empty());  // cross cursor off: no window

  panel->OnLButtonDblClk(panel->XOfSlot(1), y);  // on
  ASSERT_TRUE(CFSLineChartPanelUI::s_bCrossCursorOn);
  const std::vector<std::wstring> texts = FrameTexts();
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"开盘价"));
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"10.00"));
  EXPECT_EQ(1, Peer(panel).m_nInfoIndex);

  panel->OnLButtonDblClk(panel->XOfSlot(1), y);  // off again
  EXPECT_FALSE(CFSLineChartPanelUI::s_bCrossCursorOn);
  EXPECT_TRUE(FrameTexts().empty());
  // INT_MAX is the index when no slot is shown; the slot under the mouse gave 1 above.
  EXPECT_EQ(INT_MAX, Peer(panel).m_nInfoIndex);

  // An owner that cleared its flag keeps the cross cursor off.
  panel->SetOwnerFlag(false);
  panel->OnLButtonDblClk(panel->XOfSlot(1), y);
  EXPECT_FALSE(CFSLineChartPanelUI::s_bCrossCursorOn);
}

// Moves the mouse into the call-auction area, within it and out again, and checks the tip at each
// step. The two points are injected with times in hhmmss form, and the information window must
// read from them, not from the minutes.
TEST_F(IntradayInfoTest, TheCallAuctionAreaShowsItsTipOncePerEntryAndItsOwnInformation) {
  CFSLineChartPanelUI* panel = OpenPanel(800, 600);
  ASSERT_NE(panel, nullptr);
  Peer(panel).m_nSimpleMode = 0;
  panel->SetHostWnd(window_->GetHWND());
  Peer(panel).m_bShowJhjj = true;
  panel->SetStock(1, L"600000", INT_MAX, false);
  Peer(panel).m_nTradeDate = trade_date_;
  Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(10, [](int) { return 10.0; });
  Peer(panel).m_vecJhjj = {{91500, 10.05, 1200, 0, false}, {92000, 9.98, 0, 100, true}};
  Peer(panel).m_dPreClose = 10.0;
  panel->SetPos(panel->GetPos());
  // This is the tip the panel itself works with. It must not carry the no-more flag, which would
  // keep it from showing, and it is hidden so that the first move counts as an entry.
  CFsJhjjTip* tip = GetJhjjTip();
  ASSERT_FALSE(tip->no_more());
  tip->Hide();
  CFSLineChartPanelUI::s_bCrossCursorOn = true;
  const int y = panel->PriceToY(10.0);
  auto tip_left = [&] {
    RECT r{};
    ::GetWindowRect(tip->GetHWND(), &r);
    return r.left;
  };
  panel->OnMouseMove(Peer(panel).m_rcJhjj.left + 2, y);
  ASSERT_TRUE(tip->IsShown());
  const long first_left = tip_left();
  // A tip that followed the mouse would shift by 28 pixels here.
  panel->OnMouseMove(Peer(panel).m_rcJhjj.left + 30, y);  // still inside: the tip stays put
  EXPECT_EQ(first_left, tip_left());
  // The tip opens five pixels left of where the mouse entered: entry at 2 inside the area puts its
  // edge at 3 before it.
  EXPECT_EQ(Peer(panel).m_rcJhjj.left + 2 - 5, first_left - panel->left);
  // The information window shows the point under the mouse, the last one here: 09:20, matched
  // at 9.98 with no matched volume.
  FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
  ASSERT_NE(nullptr, frame);
  const std::vector<std::wstring> texts = Repaint(frame->GetHWND()).Of("text").Texts();
  // The percentage is taken against the previous close: (9.98 - 10) / 10 is -0.20%.
  for (const wchar_t* want : {L"09:20", L"匹配价", L"9.98", L"-0.20%", L"---"}) {
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), want)) << DuiLib::WideToUtf8(want);
  }
  panel->OnMouseMove(Peer(panel).m_rcPrice.left + 40, y);  // out of the area
  EXPECT_FALSE(tip->IsShown());
  // Leaving the control from inside the price area keeps the cursor where it was.
  panel->OnMouseLeave();
  EXPECT_EQ(Peer(panel).m_rcPrice.left + 40, Peer(panel).m_ptMouse.x);
  // A point outside the price area: leaving from here clears the mouse position to INT_MAX, unlike
  // the leave just before.
  panel->OnMouseMove(10, 5);
  panel->OnMouseLeave();
  EXPECT_EQ(INT_MAX, Peer(panel).m_ptMouse.x);
}

// The sign and the colour follow the change as rounded for display: 0.001 and -0.001 both read
// 0.00%, without a sign and in the zero colour, while 1.234 becomes +1.23% in the rise colour.
TEST_F(IntradayCursorTest, TitleLineTexts) {
  struct Case {
    double change;
    std::wstring text;
    // A function rather than a value, because the colours are fields of a panel that is created
    // only inside the loop.
    uint32_t (*colour)(CFSLineChartPanelUI&);
  } cases[] = {
      {0.001, L"0.00%", [](CFSLineChartPanelUI& p) { return Peer(p).m_clrZeroChange; }},
      {-0.001, L"0.00%", [](CFSLineChartPanelUI& p) { return Peer(p).m_clrZeroChange; }},
      {1.234, L"+1.23%", [](CFSLineChartPanelUI& p) { return Peer(p).m_clrRise; }},
      {-0.5, L"-0.50%", [](CFSLineChartPanelUI& p) { return Peer(p).m_clrFall; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    CFSLineChartPanelUI panel;
    Bind(panel, trade_date_, 1);
    Peer(panel).m_mapDayMin[trade_date_] = MinuteDay(10, [](int) { return 10.0; });
    LayOut(panel);
    Peer(panel).m_dLivePrice = 10.5;
    Peer(panel).m_dLiveChangePct = c.change;
    const DrawOps ops = RecordStep(panel, [&](HDC dc) { panel.DrawTitleInfo(dc, 0, 0, 600, 20); });
    const auto texts = OpsOf(ops, "text");
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(L"10.50", texts[0].text);
    EXPECT_EQ(c.text, texts[1].text);
    // The panel keeps its colours as ARGB and the recorder reports COLORREF, so the expected value
    // is converted first.
    EXPECT_EQ(Bgr(c.colour(panel)), texts[1].text_color);
  }
  // A history day whose close equals the previous close shows it in the fall colour.
  CFSLineChartPanelUI history;
  Bind(history, trade_date_, 1);
  LayOut(history);
  Peer(history).m_dPreClose = 10.0;
  Peer(history).m_dHisClose = 10.0;
  const DrawOps ops = RecordStep(history, [&](HDC dc) { history.DrawHisTitleInfo(dc, 0, 0, 600, 20); });
  // The result points into ops, which therefore has to stay alive until the colour has been
  // compared.
  const DrawOp* close = TextOp(ops, L"10.00");
  ASSERT_NE(nullptr, close);
  EXPECT_EQ(Bgr(Peer(history).m_clrFall), close->text_color);
}

// Runs a tip of its own through its life: no window yet, shown and moved, then dismissed for good
// by its option.
TEST_F(IntradayCursorTest, TheCallAuctionTipShowsOncePerEntryUntilTheUserAsksForNoMore) {
  CFsJhjjTip tip;
  // Without its window every call does nothing.
  tip.Show();
  tip.MoveTo(10, 10);
  tip.Hide();
  EXPECT_FALSE(tip.IsShown());
  ASSERT_NE(nullptr, tip.Create(nullptr, L"JhjjTip", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 330, 148));
  tip.Show();
  tip.MoveTo(40, 50);
  EXPECT_TRUE(tip.IsShown());
  RECT r{};
  ::GetWindowRect(tip.GetHWND(), &r);
  // The move keeps the size given to Create: 40 + 330 is 370 and 50 + 148 is 198.
  EXPECT_EQ((std::vector<long>{40, 50, 370, 198}), (std::vector<long>{r.left, r.top, r.right, r.bottom}));
  ASSERT_TRUE(Click(tip.GetHWND(), L"OptShowNomore"));
  EXPECT_TRUE(tip.no_more());
  EXPECT_FALSE(tip.IsShown());
  // Once the option was chosen, a further Show has to leave the tip hidden.
  tip.Show();
  EXPECT_FALSE(tip.IsShown());
}

}  // namespace
}  // namespace intraday_tests
