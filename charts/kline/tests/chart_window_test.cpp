// The chart's indicator regions and visible window: the default formulas, where an added
// formula goes, the regions a binding keeps, the slot width, the price range, the value grid,
// the date labels, the zoom and scroll, the coordinate service of the drawing objects, the
// layout and the routing of input.
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "charts/kline/tests/kline_chart_fixture.h"

namespace kline_tests {
namespace {

using Names = std::vector<std::wstring>;

class KLineWindowTest : public KLineChartTest {};

// AddZB toggles: it adds a formula that is not shown and takes away one that is. The expectations
// therefore form a chain, each resting on the regions the call before it left, and a step cannot
// be moved or dropped alone.
TEST_F(KLineWindowTest, FormulasGoWhereTheyBelong) {
  auto chart = NewChart();
  EXPECT_EQ((Names{L"MA", L"VOL"}), RegionNames(*chart));
  ASSERT_TRUE(chart->AddZB(L"MACD"));
  ASSERT_TRUE(chart->AddZB(L"KDJ"));
  EXPECT_EQ((Names{L"MA", L"VOL", L"MACD", L"KDJ"}), RegionNames(*chart));
  // A fourth sub-chart drops the first one and goes to the bottom.
  ASSERT_TRUE(chart->AddZB(L"RSI"));
  // The limit is three sub-charts beside the main region, so RSI pushes out VOL, which stood first
  // below MA.
  EXPECT_EQ((Names{L"MA", L"MACD", L"KDJ", L"RSI"}), RegionNames(*chart));
  // A shown formula toggles off; a main-chart one empties region 0.
  ASSERT_TRUE(chart->AddZB(L"KDJ"));
  EXPECT_EQ((Names{L"MA", L"MACD", L"RSI"}), RegionNames(*chart));
  // Giving a sub-region the name "none" removes it: index 2 held RSI, and the list shrinks to two
  // entries.
  ASSERT_TRUE(chart->ChangeRegionZB(2, L"none"));
  EXPECT_EQ((Names{L"MA", L"MACD"}), RegionNames(*chart));
  // MA is already shown, so this call switches it off. Region 0 stays in the list with an empty
  // name, which is why MACD keeps index 1.
  ASSERT_TRUE(chart->AddZB(L"MA"));
  EXPECT_EQ((Names{L"", L"MACD"}), RegionNames(*chart));
  ASSERT_TRUE(chart->AddZB(L"BOLL"));
  EXPECT_EQ((Names{L"BOLL", L"MACD"}), RegionNames(*chart));
  // An empty name is refused, while an unknown one returns true and still leaves the regions as
  // they were. The return value alone does not tell that a formula was added.
  EXPECT_FALSE(chart->AddZB(L""));
  EXPECT_TRUE(chart->AddZB(L"NOSUCHFORMULA"));
  EXPECT_EQ((Names{L"BOLL", L"MACD"}), RegionNames(*chart));
  EXPECT_FALSE(chart->DelZBRegion(7));
}

TEST_F(KLineWindowTest, ABindingKeepsOnlyTheRegionsTheSecurityCanShow) {
  // The two Shanghai codes go into the engine before a chart binds to them; they are entered with
  // different type values, 1 and 7, and the cases below expect different regions for them.
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(
      1, 1, "", {intraday_tests::CodeEntry("000001", 1, L"上证指数"), intraday_tests::CodeEntry("600000", 7, L"浦发银行")});
  const std::wstring sh = L"沪股通资金流入", sz = L"深股通资金流入", fund = L"私募变动";
  // Each case adds one formula to the default MA and VOL and then binds a security. A flow formula
  // of the other market is replaced by the one that fits the index, and on a stock it goes away
  // without a replacement.
  struct Case {
    const char* name;
    std::wstring shown;
    int16_t market;
    const wchar_t* code;
    Names expected;
  } const cases[] = {
      {"SZ flow on the Shanghai index", sz, 1, L"000001", {L"MA", L"VOL", sh}},
      {"SH flow on the Shenzhen index", sh, 0, L"399001", {L"MA", L"VOL", sz}},
      {"SH flow kept on the Shanghai index", sh, 1, L"000001", {L"MA", L"VOL", sh}},
      {"SZ flow on a stock", sz, 1, L"600000", {L"MA", L"VOL"}},
      {"SH flow on a stock", sh, 0, L"000002", {L"MA", L"VOL"}},
      {"private funds never stay", fund, 1, L"000001", {L"MA", L"VOL"}},
  };
  for (const Case& c : cases) {
    auto chart = NewChart();
    chart->SetShowMode(0);
    ASSERT_TRUE(chart->AddZB(c.shown)) << c.name;
    // Three regions before the binding prove that the formula was really shown, so a region
    // missing afterwards was taken away by SetStock.
    ASSERT_EQ(3u, RegionNames(*chart).size()) << c.name;
    chart->SetStock(c.market, c.code, false, INT_MAX, 0);
    EXPECT_EQ(c.expected, RegionNames(*chart)) << c.name;
  }
}

TEST_F(KLineWindowTest, TheWindowsSlotWidthRangeAndGrid) {
  // A 400-pixel price region: the chart is 530 wide (70 and 60 pixels of axes).
  auto chart = FedChart(DayBars(10), RECT{0, 0, 530, 500});
  ASSERT_EQ(400, Peer(chart).m_rcPrice.right - Peer(chart).m_rcPrice.left);
  // Five of the 400 pixels stay free and the rest is split into 35 slots although just ten bars
  // are fed: 395 / 35 is about 11.29. The cast is needed because the width carries float rounding,
  // which a double comparison would otherwise reject.
  EXPECT_DOUBLE_EQ(static_cast<float>(395.0 / 35), chart->View().SlotWidth());
  EXPECT_DOUBLE_EQ(chart->View().SlotWidth() * 4 / 5, chart->View().BodyWidth());
  // Highest high and lowest low with their bars; a later equal value wins.
  const KLineBarMap& bars = *chart->Bars().Shown();
  // The extremes are worked out again from the bars themselves, so the chart's stored values are
  // checked against an independent result.
  double high = 0, low = 1e9;
  for (const auto& e : bars) high = std::max(high, e.second.dHigh), low = std::min(low, e.second.dLow);
  EXPECT_DOUBLE_EQ(high, Peer(chart).m_dHighest);
  EXPECT_DOUBLE_EQ(low, Peer(chart).m_dLowest);
  EXPECT_DOUBLE_EQ(high, chart->GetShowBar(Peer(chart).m_nHighestIndex)->dHigh);
  // The VOL grid starts at 0; region 0's grid takes in the price range.
  const tagTREGION* vol = chart->RegionList()->GetRegion(1);
  EXPECT_EQ(0.0, vol->min_value);
  const tagTREGION* main = chart->RegionList()->GetRegion(0);
  EXPECT_LT(main->min_value, low);
  EXPECT_GT(main->max_value, high);
  const RegionGrid* grid = chart->GridOf(0);
  ASSERT_NE(nullptr, grid);
  EXPECT_GT(grid->steps, 0);
  // The steps fill the grid's range exactly: the span divided by the step value is the step count.
  // Rounding absorbs the floating-point remainder of that division.
  EXPECT_EQ(std::lround((main->max_value - main->min_value) / grid->stepValue), grid->steps);
  EXPECT_DOUBLE_EQ(std::abs(main->plot.bottom - main->plot.top) / static_cast<double>(grid->steps), grid->stepPixels);

  // Flat prices widen by 5 % each way, never below 0.
  KLineBarMap flat;
  // With every price at 4 the range would have no height. Five percent of 4 is 0.2, which gives an
  // axis from 3.8 to 4.2.
  for (int i = 0; i < 5; ++i) flat[kline::DayKey(20240102 + i)] = MakeBar(20240102 + i, 4, 4, 4, 4, 4);
  auto level = FedChart(flat);
  EXPECT_DOUBLE_EQ(4.2, Peer(level).m_dAxisMax);
  EXPECT_DOUBLE_EQ(3.8, Peer(level).m_dAxisMin);
  KLineBarMap zero;
  // At a price of 0 the lower end has to stay at 0, since a price axis must not turn negative.
  zero[kline::DayKey(20240102)] = MakeBar(20240102, 0, 0, 0, 0, 0);
  auto nothing = FedChart(zero);
  EXPECT_DOUBLE_EQ(0.0, Peer(nothing).m_dAxisMin);
}

// The labels are tested on hand-made groups. The slot width decides how many groups lie between
// two labels, and the labels fall on calendar marks, not on the first group: 120 months from
// January 2019 at 0.15 give 2020 and 2025.
TEST_F(KLineWindowTest, DateLabelTables) {
  struct Case {
    const char* name;
    int period;
    double slot;
    int groups;  // months (day-like) or days
    Names expected;
  };
  // Month groups from January 2019; day groups from 2 January 2024.
  const Case cases[] = {
      {"day at 0.4: years", kline::kPeriodDay, 0.4, 30, {L"2019", L"2020", L"2021"}},
      {"day at 2.0: quarters", kline::kPeriodDay, 2.0, 15, {L"2019-03", L"06", L"09", L"12", L"2020-03"}},
      {"day gap 60 months", kline::kPeriodDay, 0.15, 120, {L"2020", L"2025"}},
      {"5 minutes at 2.0: every second day", kline::kPeriodMin5, 2.0, 5, {L"01/02", L"01/04", L"01/06"}},
      {"5 minutes at 0.25: every 16th day", kline::kPeriodMin5, 0.25, 20, {L"01/02", L"01/18"}},
  };
  for (const Case& c : cases) {
    auto chart = NewChart();
    chart->SetPeriod(c.period);
    // One bar is enough to give the chart data. The slot width and the groups are set after it and
    // ResetCurDataRule runs last, so the labels come from the made-up groups and not from this
    // bar.
    Feed(*chart, DayBars(1), c.period);
    chart->View().SetSlotWidth(c.slot);
    std::vector<DateGroup> groups;
    const bool dayLike = kline::IsDayLikePeriod(c.period);
    for (int g = 0; g < c.groups; ++g) {
      // Day-like keys carry the month with a day of 00, so group 14 becomes 20200300. The other
      // keys are plain dates; the largest, 20240102 + 19, is still in January, so adding to the
      // number is valid.
      const int key = dayLike ? (2019 + g / 12) * 10000 + (g % 12 + 1) * 100 : 20240102 + g;
      groups.push_back(DateGroup{key, g, 100 + g, 1});
    }
    chart->View().SetDateGroups(std::move(groups));
    chart->ResetCurDataRule();
    Names texts;
    for (const DateLabel& l : chart->View().DateLabels()) texts.push_back(l.text);
    // A quarter label carries the year when it is the first or when the year has changed: 2019-03,
    // 06, 09, 12, then 2020-03.
    EXPECT_EQ(c.expected, texts) << c.name;
  }
}

TEST_F(KLineWindowTest, FiveMinuteBarsAtTwentyPixelsGetTimesAndDays) {
  KLineBarMap bars;
  for (int day = 0; day < 2; ++day) {
    for (int i = 0; i < 48; ++i) {
      // Minutes count from midnight and skip the noon break: 24 bars from 575 (9:35) to 690
      // (11:30), then 24 from 785 (13:05) to 900 (15:00).
      const int minute = i < 24 ? 575 + 5 * i : 785 + 5 * (i - 24);
      const int date = 20240102 + day;
      bars[data_center::structs::KLineBarKey(date, static_cast<int16_t>(minute))] = MakeBar(date, 10, 10.1, 9.9, 10, 10, 100, minute);
    }
  }
  auto chart = FedChart(bars, RECT{0, 0, 800, 600}, kline::kPeriodMin5);
  // Bar 30 is 785 + 5 * 6 = 815, or 13:35 of day one. Bar 64 is the 17th of day two, 10:55, so the
  // 11:00 mark lies just outside the window.
  chart->View().SetRange(30, 64);
  // The 5 pixels added are the margin that the slot width leaves out: (705 - 5) / 35 = 20. Range
  // and plot must both be set before ResetCurShowData, which derives the width from them.
  chart->View().SetPlot(chart->View().PlotLeft(), chart->View().PlotLeft() + 5 + 35 * 20);  // 20 pixels a bar
  chart->ResetCurShowData(false);
  ASSERT_DOUBLE_EQ(20.0, chart->View().SlotWidth());
  Names texts;
  for (const DateLabel& l : chart->View().DateLabels()) texts.push_back(l.text);
  // From 13:35: the 30-minute marks of day one, the new day at its first bar, then its marks.
  EXPECT_EQ((Names{L"14:00", L"14:30", L"15:00", L"01/03", L"10:00", L"10:30"}), texts);
  // Day two starts at bar 48, 18 slots after the first shown bar, so its label stands 360 pixels
  // from the left edge.
  EXPECT_EQ(Peer(chart).m_rcPrice.left + (48 - 30) * 20, chart->View().DateLabels()[3].x);
}

TEST_F(KLineWindowTest, ZoomScrollAndTheCoordinateService) {
  auto chart = FedChart(DayBars(200), RECT{0, 0, 830, 600});
  chart->View().SetRange(100, 134);  // 35 bars
  chart->ResetCurShowData(false);
  // The window already shows 35 bars, the fewest a zoom goes down to, so there is nothing to
  // enlarge and the call fails.
  EXPECT_FALSE(chart->ZoomToRange(110, 120));
  chart->View().SetRange(60, 199);
  chart->ResetCurShowData(false);
  // The ends may come in either order. The 11 bars from 110 to 120 are fewer than 35, so the
  // window is extended to the right, up to 144.
  ASSERT_TRUE(chart->ZoomToRange(120, 110));
  EXPECT_EQ(110, chart->View().First());
  EXPECT_EQ(144, chart->View().Last());
  // The zoom before has narrowed the window to 35 bars, so it is widened again; otherwise the next
  // zoom would be refused.
  chart->View().SetRange(60, 199);
  chart->ResetCurShowData(false);
  // Extending 190 to the right would end at 224, past the newest bar 199. The window is moved back
  // instead and starts at 199 - 34 = 165.
  ASSERT_TRUE(chart->ZoomToRange(190, 195));
  EXPECT_EQ(165, chart->View().First());
  EXPECT_EQ(199, chart->View().Last());

  // XToIndex: outside the region nothing, past the last slot the last bar.
  const int left = Peer(chart).m_rcPrice.left;
  // The price region is 700 pixels wide here, so a slot is 695 / 35, about 19.86 pixels. The right
  // edge then falls into a 36th slot, and XToIndex has to hold it at the last bar.
  const double slot = chart->View().SlotWidth();
  struct {
    int x;
    int index;
  } const xs[] = {{left - 1, INT_MAX}, {left, 165}, {left + static_cast<int>(slot * 3 + 1), 168},
                  {Peer(chart).m_rcPrice.right, 199}, {Peer(chart).m_rcPrice.right + 1, INT_MAX}};
  for (const auto& c : xs) EXPECT_EQ(c.index, chart->XToIndex(c.x)) << c.x;
  // Bar 164 exists but stands left of the window, and INT_MAX is the answer for a bar that is not
  // shown.
  EXPECT_EQ(INT_MAX, chart->IndexToX(164));
  EXPECT_EQ(left, chart->IndexToX(165));
  EXPECT_EQ(left + std::max(1, static_cast<int>(2 * chart->View().BodyFifth())), chart->IndexToCenterX(165));

  // The drawing objects' service.
  EXPECT_EQ(static_cast<int>(left + slot * 0.5), chart->TimeToX(chart->GetShowBarKey(165)));
  EXPECT_EQ(-1, chart->TimeToX(chart->GetShowBarKey(164)));
  for (int i = 166; i <= 199; ++i) {
    const int before = chart->GetShowBar(i - 1)->iDate, date = chart->GetShowBar(i)->iDate;
    if (NextWeekday(before) == date && date - before > 1) {  // a weekend between two shown bars
      // A Saturday between two shown bars has no bar of its own. It gets no position either,
      // rather than that of a neighbour.
      EXPECT_EQ(-1, chart->TimeToX(kline::DayKey(before + 1)));
      break;
    }
  }
  EXPECT_EQ(chart->GetShowBarKey(165), chart->XToTime(left));
  EXPECT_EQ(-1, chart->XToTime(left - 1));
  const tagTREGION* main = chart->RegionList()->GetRegion(0);
  // The linear mapping ties the ends of the grid's range, not the highest and lowest price, to the
  // plot's top and bottom.
  EXPECT_EQ(main->plot.top, chart->PriceToYLinear(main->max_value));
  EXPECT_EQ(main->plot.bottom, chart->PriceToYLinear(main->min_value));
  EXPECT_EQ(-1.0, chart->YToPrice(main->plot.top - 1));
  EXPECT_NEAR(main->min_value, chart->YToPrice(main->plot.bottom), 1e-9);
  EXPECT_EQ(-1, chart->PriceToY(main->max_value * 10));

  // Scrolling: right at the newest bar nothing; left asks for history near the oldest bars.
  chart->ScrollByPixels(100);
  EXPECT_EQ(199, chart->View().Last());
  // Negative pixels lead to older bars. Ten slots are about 198.57 pixels, which the cast cuts to
  // 198, just short of ten; the extra pixel makes it ten whole slots, from 165 to 155.
  chart->ScrollByPixels(-static_cast<int>(slot * 10) - 1);
  EXPECT_EQ(155, chart->View().First());
  EXPECT_EQ(189, chart->View().Last());
  // A scroll far beyond the oldest bar stops at index 0 and keeps the 35 bars of the window.
  chart->ScrollByPixels(-100000);
  EXPECT_EQ(0, chart->View().First());
  EXPECT_EQ(34, chart->View().Last());
}

class KLineHistoryScrollTest : public KLineChartTest {
 protected:
  // The simulator gets a long history, so that the test below has enough day bars to scroll
  // through.
  wire::QuoteServerOptions QuoteOptions() const override {
    wire::QuoteServerOptions options;
    options.simulator.history_days = 1000;
    return options;
  }
};

TEST_F(KLineHistoryScrollTest, ScrollingLeftNearTheOldestBarAsksForHistory) {
  auto chart = DayChart(1, L"600000");
  // The start-up traffic has to be over before frames are counted, or its day requests could be
  // taken for those of a scroll.
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  RECT rc{0, 0, 800, 600};
  chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
  auto scrollFrom = [&](int first) {
    chart->View().SetRange(first, first + 50);
    chart->ResetCurShowData(false);
    const size_t before = FrameCount();
    chart->ScrollByPixels(-static_cast<int>(chart->View().SlotWidth() * 5) - 1);
    EXPECT_EQ(first - 5, chart->View().First());
    const size_t marker = Barrier();
    // Both counts run to the end of the record, so their difference is the day requests sent after
    // `before` and ahead of the barrier, which are those the scroll caused.
    return Commands(kCmdKLineDay, ".*", before).size() - Commands(kCmdKLineDay, ".*", marker).size();
  };
  // The scroll that must stay silent runs first, while no history request is under way. It ends at
  // bar 145, the second one at bar 95, so the threshold lies between them.
  EXPECT_EQ(0u, scrollFrom(150));
  EXPECT_EQ(1u, scrollFrom(100));
}

TEST_F(KLineWindowTest, LayoutAndInputRouting) {
  auto chart = FedChart(DayBars(50));
  EXPECT_EQ(70, Peer(chart).m_rcPrice.left);
  EXPECT_EQ(740, Peer(chart).m_rcPrice.right);
  EXPECT_EQ(555, Peer(chart).m_rcDateStrip.top);
  EXPECT_EQ(575, Peer(chart).m_rcDateStrip.bottom);
  // Too narrow or too low: no areas.
  for (RECT small : {RECT{0, 0, 134, 600}, RECT{0, 0, 800, 19}}) {
    // The size message carries a pointer to the rectangle, which has to stay alive during the
    // call. At 134 pixels wide, the two axes' 130 leave 4, less than the 5 of the margin.
    chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&small));
    EXPECT_EQ(0, Peer(chart).m_rcChart.right - Peer(chart).m_rcChart.left);
    EXPECT_EQ(0, Peer(chart).m_rcPrice.right - Peer(chart).m_rcPrice.left);
  }
  RECT rc{0, 0, 800, 600};
  // The last small rectangle left the chart without areas, so it is given a usable size again
  // before input is tried.
  chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
  // Enter never reaches the handlers; another key does.
  DuiLib::TEventUI key;
  key.Type = DuiLib::UIEVENT_KEYDOWN;
  key.wParam = VK_RETURN;
  // m_nInputCount rises when an event reaches the chart's own handlers, so the routing is checked
  // by comparing it before and after an event.
  const int before = Peer(chart).m_nInputCount;
  chart->DoEvent(key);
  EXPECT_EQ(before, Peer(chart).m_nInputCount);
  key.wParam = VK_LEFT;
  chart->DoEvent(key);
  EXPECT_EQ(before + 1, Peer(chart).m_nInputCount);
  // In the intraday periods the embedded chart gets everything but the size message.
  chart->SetPeriod(kline::kPeriodIntraday);
  const int routed = Peer(chart).m_nInputCount;
  DuiLib::TEventUI move;
  move.Type = DuiLib::UIEVENT_MOUSEMOVE;
  move.ptMouse = POINT{300, 300};
  chart->DoEvent(move);
  EXPECT_EQ(routed, Peer(chart).m_nInputCount);
  RECT wider{0, 0, 900, 600};
  chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&wider));
  // The size message is the exception in these periods: the chart keeps the new rectangle for
  // itself and also hands it on to the embedded chart.
  EXPECT_EQ(900, Peer(chart).m_rcStored.right);
  EXPECT_EQ(900, Peer(chart).m_rcEmbedded.right);
}

// The page lays itself out again many times a second while quotes change its labels: a pass
// that moves nothing keeps the cached layer, one that changes the chart's size rebuilds it.
TEST_F(KLineWindowTest, OnlyALayoutPassThatMovesTheChartRebuildsItsLayer) {
  struct Case {
    const char* name;
    RECT rc;
    bool rebuilt;
  };
  const Case cases[] = {
      {"the same rectangle", RECT{0, 0, 800, 600}, false},
      {"wider", RECT{0, 0, 900, 600}, true},
      {"lower", RECT{0, 0, 800, 500}, true},
      {"moved without resizing", RECT{10, 20, 810, 620}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto chart = FedChart(DayBars(50));
    // The flag is cleared after the feed, so that if it is set below, the size message set it.
    Peer(chart).m_bLayerDirty = false;
    RECT rc = c.rc;
    chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
    EXPECT_EQ(c.rebuilt, Peer(chart).m_bLayerDirty);
    // Either way the window spans the price area it is laid out over.
    EXPECT_EQ(rc.right - rc.left - 60, Peer(chart).m_rcPrice.right);
    EXPECT_GT(chart->View().SlotWidth(), 0);
  }
  // A region added between two passes over the same rectangle moves the regions: rebuilt.
  auto chart = FedChart(DayBars(50));
  ASSERT_TRUE(chart->AddZB(L"MACD"));
  // Adding the region comes first and the flag is cleared after it, so the rebuild seen below is
  // due to the layout pass alone.
  Peer(chart).m_bLayerDirty = false;
  RECT rc{0, 0, 800, 600};
  chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
  EXPECT_TRUE(Peer(chart).m_bLayerDirty);
}

TEST_F(KLineWindowTest, HeaderLimitsOfTheRegions) {
  auto chart = FedChart(DayBars(50));
  // A region that does not exist sets no limit, which INT_MAX expresses: a header text compared
  // with it is never cut.
  EXPECT_EQ(INT_MAX, chart->GetFirstRightBtnPosX(5));
  const RECT h = chart->RegionList()->GetRegion(0)->GetHeaderRect();
  // The main region keeps 116 pixels free at the right of its header, a sub-region 20.
  EXPECT_EQ(h.right - 116, chart->GetFirstRightBtnPosX(0));
  const RECT h1 = chart->RegionList()->GetRegion(1)->GetHeaderRect();
  EXPECT_EQ(h1.right - 20, chart->GetFirstRightBtnPosX(1));
}

TEST_F(KLineWindowTest, IntradayPeriodsLeaveTheChartOnlyThePeriodButton) {
  auto chart = FedChart(DayBars(50));
  chart->SetShowMode(1);
  // The layout pass places the period button, so the wish for it must be set before the size
  // message; otherwise its rectangle could be empty and the assertion below would stop the test.
  Peer(chart).m_bPeriodButtonWanted = true;
  RECT rc{0, 0, 800, 600};
  chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
  const RECT button = Peer(chart).m_rcPeriodBtn;
  ASSERT_LT(button.left, button.right);
  struct Case {
    int period;
    POINT at;
    bool chartTakesIt;
  } const cases[] = {
      {kline::kPeriodIntraday, POINT{300, 300}, false},
      {kline::kPeriodMultiDay, POINT{300, 300}, false},
      {kline::kPeriodIntraday, POINT{button.left + 2, button.top + 2}, true},
      {kline::kPeriodMultiDay, POINT{button.left + 2, button.top + 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.period) + (c.chartTakesIt ? " on the button" : " elsewhere"));
    chart->SetPeriod(c.period);
    const int before = Peer(chart).m_nInputCount;
    // The same message goes to both spots. In an intraday period the input count rises for a press
    // inside the button's rectangle and stays put elsewhere, where the embedded chart takes the
    // press.
    chart->HandleChartMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(c.at.x, c.at.y));
    EXPECT_EQ(before + (c.chartTakesIt ? 1 : 0), Peer(chart).m_nInputCount);
  }
}

}  // namespace
}  // namespace kline_tests
