// The compact intraday chart's input: the arrow keys stepping the cross cursor, the double click,
// Enter kept from the chart and its container, the information window of the full display with
// its "---" for a minute without a price, and the call-auction tip once per entry.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "charts/common/fxt_info_frame.h"
#include "charts/intraday/fs_jhjj_tip.h"
#include "charts/intraday/tests/super_fs_line_test_util.h"

namespace intraday_tests {
namespace {

// A layout that records the events that reach it from its children.
class SfsEventSinkUI : public DuiLib::CVerticalLayoutUI {
 public:
  // The control factory creates the layout from markup, so a test has no handle on the instance.
  // The list is therefore static and shared by every sink, and it outlives each window until
  // something clears it.
  static std::vector<std::pair<int, int>>& Seen() {
    static std::vector<std::pair<int, int>> seen;
    return seen;
  }
  // The event is noted as a type and key pair before the base class handles it, so the layout
  // still behaves as a normal one.
  void DoEvent(DuiLib::TEventUI& event) override {
    Seen().emplace_back(event.Type, static_cast<int>(event.chKey));
    CVerticalLayoutUI::DoEvent(event);
  }
};

class SuperFSLineInputTest : public SuperFSLineTest {
 protected:
  void SetUp() override {
    SuperFSLineTest::SetUp();
    // The class name is the markup tag with C in front and UI behind, which is how the
    // SfsEventSink element in DataChart finds this creator. It has to be registered before that
    // markup is built.
    DuiLib::CControlFactory::GetInstance()->RegistControl(
        L"CSfsEventSinkUI", []() -> DuiLib::CControlUI* { return new SfsEventSinkUI(); });
    SfsEventSinkUI::Seen().clear();
  }
  // A chart inside the recording layout, with `minutes` minutes of today.
  CSuperFSLineChartUI* DataChart(int minutes, int simple = 0) {
    // Replacing window_ destroys the window of an earlier call, so a chart pointer from that call
    // must not be used afterwards.
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(
        L"<SfsEventSink name=\"sink\"><SuperFSLineChart name=\"kline\"/></SfsEventSink>", 700, 400));
    HWND hwnd = window_->Open(0, 0, 700, 400);
    PumpUntilIdle();
    auto* chart = Find<CSuperFSLineChartUI>(hwnd, L"kline");
    if (chart == nullptr) return nullptr;
    chart->SetHostWnd(hwnd);
    Peer(chart).m_nSimpleMode = simple;
    chart->SetStock(1, L"600000", INT_MAX);
    // With no minutes, today gets no entry at all, which is the empty chart of the tests.
    // Otherwise prices cycle from 10.00 to 10.06 with a zero-based i, so slot 3 holds i = 2 and
    // costs 10.02.
    if (minutes > 0)
      Peer(chart).m_mapDayMin[trade_date_] = MinuteDay(minutes, [](int i) { return 10.0 + 0.01 * (i % 7); });
    Peer(chart).m_dPreClose = 10.0;
    // The fields above were written directly, past the chart's own update path. Setting the
    // unchanged position again lays the chart out with them.
    chart->SetPos(chart->GetPos());
    return chart;
  }
  // The event goes straight to the chart and needs no keyboard focus. Whatever the sink records
  // has been passed up by the chart itself.
  static void Key(CSuperFSLineChartUI* chart, wchar_t key) {
    DuiLib::TEventUI event;
    event.Type = DuiLib::UIEVENT_KEYDOWN;
    event.chKey = key;
    event.pSender = chart;
    chart->DoEvent(event);
  }
  // An empty result stands for a missing or hidden window alike. A visible one is repainted and
  // its texts are taken from the recorded drawing.
  std::vector<std::wstring> FrameTexts() {
    FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
    if (frame == nullptr || !::IsWindowVisible(frame->GetHWND())) return {};
    return Repaint(frame->GetHWND()).Of("text").Texts();
  }
};

TEST_F(SuperFSLineInputTest, ArrowKeysStepTheCrossCursorWithinTheMinutes) {
  struct Case {
    const char* name;
    int minutes;
    std::wstring keys;
    bool cross_on;
    // Cursor positions count from 1, and INT_MAX means none was set. Of 25 left arrows on 20
    // minutes, the first lands on 20, the next 19 walk down to 1 and the last 5 change nothing.
    int index;
  } cases[] = {
      {"the first left arrow: on, at the last minute", 20, {VK_LEFT}, true, 20},
      {"the first right arrow: on, at the first minute", 20, {VK_RIGHT}, true, 1},
      {"left arrows stop at the first minute", 20, std::wstring(25, VK_LEFT), true, 1},
      {"right arrows stop at the last minute", 20, std::wstring(25, VK_RIGHT), true, 20},
      {"left, then right", 20, {VK_LEFT, VK_LEFT, VK_RIGHT}, true, 20},
      {"the right arrow on an empty chart does nothing", 0, {VK_RIGHT}, false, INT_MAX},
      {"the left arrow on an empty chart still turns the cursor on", 0, {VK_LEFT}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is static and survives the chart, so each case has to start with it off for its
    // first arrow to be the one that turns the cursor on.
    CBaseLine::s_bCrossCursorOn = false;
    CSuperFSLineChartUI* chart = DataChart(c.minutes);
    ASSERT_NE(nullptr, chart);
    for (wchar_t k : c.keys) Key(chart, k);
    EXPECT_EQ(c.cross_on, CBaseLine::s_bCrossCursorOn);
    EXPECT_EQ(c.index, Peer(chart).m_nCursorIndex);
  }
  CBaseLine::s_bCrossCursorOn = false;
}

TEST_F(SuperFSLineInputTest, EnterReachesNeitherTheChartNorItsContainer) {
  struct Case {
    const char* name;
    wchar_t key;
    bool chart_moved;
    bool container_saw;
  } cases[] = {
      {"the left arrow", VK_LEFT, true, true},
      {"Enter", VK_RETURN, false, false},
      {"a letter", L'A', false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBaseLine::s_bCrossCursorOn = false;
    CSuperFSLineChartUI* chart = DataChart(10);
    ASSERT_NE(nullptr, chart);
    // Opening the window can already have sent events through the sink; only those caused by the
    // key below should count.
    SfsEventSinkUI::Seen().clear();
    Key(chart, c.key);
    EXPECT_EQ(c.chart_moved, Peer(chart).m_nCursorIndex != INT_MAX);
    const auto& seen = SfsEventSinkUI::Seen();
    const bool saw = std::find(seen.begin(), seen.end(), std::make_pair(static_cast<int>(DuiLib::UIEVENT_KEYDOWN),
                                                                        static_cast<int>(c.key))) != seen.end();
    EXPECT_EQ(c.container_saw, saw);
  }
  CBaseLine::s_bCrossCursorOn = false;
}

TEST_F(SuperFSLineInputTest, ADoubleClickTogglesTheCrossCursorInsideTheChartOnly) {
  CBaseLine::s_bCrossCursorOn = false;
  CSuperFSLineChartUI* chart = DataChart(10);
  ASSERT_NE(nullptr, chart);
  // The clicks share one chart and build on each other: the second must find the cursor on to show
  // that it leaves it so, and the third turns it off.
  struct Click {
    const char* name;
    int x, y;
    bool on_after;
  } clicks[] = {
      {"inside: on", chart->SlotX(3), chart->PriceToY(10.0), true},
      {"on the time axis: unchanged", chart->SlotX(3), Peer(chart).m_rcChart.bottom + 5, true},
      {"inside again: off", chart->SlotX(3), chart->PriceToY(10.0), false},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.name);
    // Slot and price positions are relative to the chart, while the mouse message carries window
    // coordinates, hence the added left and top.
    chart->HandleMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(c.x + chart->left, c.y + chart->top));
    EXPECT_EQ(c.on_after, CBaseLine::s_bCrossCursorOn);
  }
}

TEST_F(SuperFSLineInputTest, TheInformationWindowShowsDashesForAMinuteWithoutAPrice) {
  CBaseLine::s_bCrossCursorOn = false;
  CSuperFSLineChartUI* chart = DataChart(10);
  ASSERT_NE(nullptr, chart);
  Peer(chart).m_mapDayMin[trade_date_][4].dPrice = 0;  // slot 5: a minute that had no trade
  const int y = chart->PriceToY(10.0);
  chart->OnMouseMove(chart->SlotX(3) + 1, y);
  EXPECT_TRUE(FrameTexts().empty());  // cross cursor off: no window
  chart->HandleMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(chart->SlotX(3) + 1 + chart->left, y + chart->top));
  ASSERT_TRUE(CBaseLine::s_bCrossCursorOn);
  EXPECT_EQ(3, Peer(chart).m_nInfoIndex);
  std::vector<std::wstring> texts = FrameTexts();
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"10.02"));
  EXPECT_EQ(0, std::count(texts.begin(), texts.end(), L"---"));

  Key(chart, VK_RIGHT);
  Key(chart, VK_RIGHT);
  // The arrows continue from the minute the double click chose: 3, then 4, then 5.
  ASSERT_EQ(5, Peer(chart).m_nCursorIndex);
  texts = FrameTexts();
  // Price, average, change, change ratio, volume and amount.
  EXPECT_EQ(6, std::count(texts.begin(), texts.end(), L"---"));
  wchar_t time[32];
  // The trade date is a yyyymmdd number: 20240315 gives 03-15. Slot 5 is the fourth minute after
  // 09:30.
  swprintf(time, 32, L"%02d-%02d 09:34", trade_date_ / 100 % 100, trade_date_ % 100);
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), time));

  // Out of the price area the window goes.
  chart->OnMouseMove(chart->SlotX(3), Peer(chart).m_rcPrice.top - 5);
  EXPECT_TRUE(FrameTexts().empty());
  EXPECT_EQ(INT_MAX, Peer(chart).m_nInfoIndex);
  // A double click toggles, so the flag must be off again or the one on the simple chart would
  // switch the cursor off.
  CBaseLine::s_bCrossCursorOn = false;

  // The simple display never shows it.
  CSuperFSLineChartUI* simple = DataChart(10, 1);
  ASSERT_NE(nullptr, simple);
  simple->HandleMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(simple->SlotX(3) + simple->left, y + simple->top));
  ASSERT_TRUE(CBaseLine::s_bCrossCursorOn);
  Key(simple, VK_LEFT);
  simple->OnMouseMove(simple->SlotX(4), y);
  EXPECT_TRUE(FrameTexts().empty());
  EXPECT_EQ(INT_MAX, Peer(simple).m_nInfoIndex);
  CBaseLine::s_bCrossCursorOn = false;
}

TEST_F(SuperFSLineInputTest, TheCallAuctionTipOpensOncePerEntry) {
  CBaseLine::s_bCrossCursorOn = false;
  CSuperFSLineChartUI* chart = nullptr;
  {
    window_ = std::make_unique<duitest::MarkupWindow>(
        duitest::InWindow(L"<VerticalLayout><SuperFSLineChart name=\"kline\"/></VerticalLayout>", 700, 400));
    HWND hwnd = window_->Open(0, 0, 700, 400);
    PumpUntilIdle();
    chart = Find<CSuperFSLineChartUI>(hwnd, L"kline");
    ASSERT_NE(nullptr, chart);
    chart->SetHostWnd(hwnd);
    Peer(chart).m_nSimpleMode = 0;
    // Set before the final SetPos, so that the layout reserves the call-auction area the mouse
    // moves through below.
    Peer(chart).m_bShowJhjj = true;
    chart->SetStock(1, L"600000", INT_MAX);
    Peer(chart).m_mapDayMin[trade_date_] = MinuteDay(10, [](int) { return 10.0; });
    Peer(chart).m_dPreClose = 10.0;
    chart->SetPos(chart->GetPos());
  }
  CFsJhjjTip* tip = GetJhjjTip();
  ASSERT_NE(nullptr, tip);
  // Hidden first, so that the tip seen below was opened by the mouse move.
  tip->Hide();
  auto tip_left = [&] {
    RECT r{};
    ::GetWindowRect(tip->GetHWND(), &r);
    return r.left;
  };
  const int y = chart->PriceToY(10.0);
  chart->OnMouseMove(Peer(chart).m_rcJhjj.left + 2, y);
  ASSERT_TRUE(tip->IsShown());
  const long first_left = tip_left();
  // The tip opens 5 pixels left of the mouse. Its screen position compares with the chart's
  // because the window was opened at 0, 0.
  EXPECT_EQ(Peer(chart).m_rcJhjj.left + 2 - 5, first_left - chart->left);
  chart->OnMouseMove(Peer(chart).m_rcJhjj.left + 30, y);  // still inside: not moved again
  EXPECT_EQ(first_left, tip_left());
  chart->OnMouseMove(Peer(chart).m_rcPrice.left + 40, y);  // out
  EXPECT_FALSE(tip->IsShown());
  chart->OnMouseMove(Peer(chart).m_rcJhjj.left + 30, y);  // a new entry
  ASSERT_TRUE(tip->IsShown());
  // The first entry was at 2 pixels and this one is at 30, so the tip stands 28 further right.
  EXPECT_EQ(first_left + 28, tip_left());
  tip->Hide();
}

}  // namespace
}  // namespace intraday_tests
