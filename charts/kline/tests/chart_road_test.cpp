// The chart against the local quote and web servers: binding, the road at the day period, the
// periods, and the quote that moves today's bar. The servers' recorded frames and requests are
// the oracle.
#include <climits>
#include <string>
#include <vector>

#include "charts/kline/tests/kline_test_util.h"
#include "charts/indicators/zb_mgr.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace kline_tests {
namespace {

using KLineRoadTest = KLineTest;

// Binds charts to securities and switches their periods, then compares what the servers received
// and what the chart stored. To count the frames of one step, a test takes FrameCount() before it
// and Barrier() after it, and subtracts the Commands() found from the second position from those
// found from the first. Most answers arrive asynchronously, so a test waits for the push answer
// before it reads bars, and polls with RunUntil for later effects. Stray replies are emitted
// straight into the signals, where their ids can be chosen. Overlays, the embedded intraday
// periods and the indicator stores are checked the same way.
const std::string kPufaText = "100600000";

// Adds i to the date as a plain number: 450 bars run from 20200101 to 20200550, past what a
// calendar has. Such bars suit tests that count or order keys, not ones that group days into
// weeks. The flat price of 10 keeps prices out of the result.
KLineBarMap SomeBars(int n, int firstDate = 20200101) {
  KLineBarMap bars;
  for (int i = 0; i < n; ++i) {
    KLineBar b;
    b.iDate = firstDate + i;  // distinct keys are all the window rules need
    b.dOpen = b.dHigh = b.dLow = b.dClose = 10;
    bars[kline::DayKey(b.iDate)] = b;
  }
  return bars;
}

// The cases share one chart and run in order, each starting from the binding the one before left
// behind. Reordering them changes what is tested: the history date, for example, has to follow a
// live binding of the same security.
TEST_F(KLineRoadTest, BindingRules) {
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  // The size under the live binding is the yardstick: an unchanged size means the call was
  // ignored, a smaller one that the old bars were dropped.
  const size_t bars = chart->GetPeriodData(0)->bars.size();
  struct Case {
    const char* name;
    int16_t market;
    const wchar_t* code;
    int date;
    bool rebinds;
    size_t kline_frames;
  } cases[] = {
      {"same security, live date", 1, L"600000", INT_MAX, false, 0},
      {"same security, a history date", 1, L"600000", 20240103, true, 1},
      {"unbinding", -1, L"", INT_MAX, true, 0},
      {"unknown code", 1, L"999999", INT_MAX, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = FrameCount();
    chart->SetStock(c.market, c.code, true, c.date, 0);
    // The barrier closes the step: frames from here on are subtracted below, so only those caused
    // by SetStock remain in the count.
    const size_t marker = Barrier();
    EXPECT_EQ(c.kline_frames, Commands(kCmdKLineDay, ".*", before).size() -
                                  Commands(kCmdKLineDay, ".*", marker).size());
    EXPECT_EQ(c.market, Peer(chart).m_nMarket);
    EXPECT_EQ(std::wstring(c.code), Peer(chart).m_strCode);
    if (c.rebinds) {
      EXPECT_LT(chart->GetPeriodData(0)->bars.size(), bars);
    } else {
      EXPECT_EQ(bars, chart->GetPeriodData(0)->bars.size());
    }
    if (c.kline_frames == 0 && c.rebinds) {
      // Nothing of the quote service: no subscription, no money flow.
      EXPECT_EQ(0u, SubscribeFrames(R"(.*999999.*)"));
      EXPECT_EQ(0u, Commands(kCmdMoneyFlowByDay, ".*", before).size() -
                        Commands(kCmdMoneyFlowByDay, ".*", marker).size());
    }
    // The answer of this request has to be in before the next case starts, or its late arrival
    // would mix with that case's bars and frames.
    if (c.rebinds && c.kline_frames) { ASSERT_TRUE(WaitForPushAnswer(*chart)); }
  }
}

TEST_F(KLineRoadTest, TheRoadAtTheDayPeriodInFullMode) {
  // Taken before the chart exists, so the requests sent while it binds fall inside the count.
  const size_t before = FrameCount();
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  EXPECT_EQ(600000, Peer(chart).m_nHqReqID);
  EXPECT_EQ(1u, SubscribeFrames(R"(100600000=\+100,\+102,\+120,\+123)"));
  const std::string today = std::to_string(trade_date_);
  EXPECT_EQ(1u, Commands(kCmdKLineDay, kPufaText + "=" + today + ",300", before).size());
  EXPECT_EQ(1u, Commands(kCmdMoneyFlowByDay, kPufaText + "=" + today + ",300", before).size());
  EXPECT_EQ(1u, Commands(kCmdMoneyFlowByDayEx, kPufaText + "=" + today + ",300", before).size());
  // Web requests travel apart from the quote frames, so the push answer says nothing about them
  // and they need a wait of their own.
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor("IDR_URL_GET_HSGTZB").empty(); }));
  EXPECT_NE(std::string::npos, web_service().RequestsFor("IDR_URL_GET_HSGTZB")[0].target.find("600000"));
  // The answer shows the newest 120 bars.
  const int n = static_cast<int>(chart->GetPeriodData(0)->bars.size());
  ASSERT_GT(n, 120);
  // Both ends are indexes into the stored bars and both are shown: with n = 300 the window is 180
  // to 299. Index n is one past the end and gives nullptr.
  EXPECT_EQ(n - 120, chart->View().First());
  EXPECT_EQ(n - 1, chart->View().Last());
  EXPECT_EQ(chart->GetPeriodData(0)->bars.rbegin()->first, chart->GetShowBarKey(n - 1));
  EXPECT_EQ(nullptr, chart->GetShowBar(n));

  // A reply with another id changes nothing.
  structs::RegKLine_ans stray;
  // Bars of 1990 can't coincide with stored ones, so merging them would raise the count by five
  // and show up below.
  stray.mapBars = SomeBars(5, 19900101);
  structs::RegKLine_req req = PufaDayRequest(1);
  structs::ResultMsg result;
  result.nReqId = 987654;
  data_center::GetRegKLineSignal().emit(stray, req, result);
  // The same stray is sent once as a push answer and once as a history answer, since both kinds
  // have to be matched against a request id.
  req.ePushFlag = 0;
  data_center::GetRegKLineSignal().emit(stray, req, result);
  EXPECT_EQ(static_cast<size_t>(n), chart->GetPeriodData(0)->bars.size());

  // Two history pulls while the first is pending send one request, keyed by the oldest bar.
  const size_t pulls_before = FrameCount();
  // Read before the pulls, because an answer adds older bars and would move the first key.
  const std::string oldest = std::to_string(chart->GetPeriodData(0)->bars.begin()->second.iDate);
  chart->KLineDataReq(KLStruct::eShiftLeft, false);
  chart->KLineDataReq(KLStruct::eShiftLeft, false);
  const size_t marker = Barrier();
  EXPECT_EQ(1u, Commands(kCmdKLineDay, ".*", pulls_before).size() - Commands(kCmdKLineDay, ".*", marker).size());
  EXPECT_EQ(1u, Commands(kCmdKLineDay, kPufaText + "=" + oldest + ",300", pulls_before).size());
}

TEST_F(KLineRoadTest, CompactModeShowsSixtyAndAsksNoSideData) {
  const size_t before = FrameCount();
  // The last argument is the show mode; 1 is compact, and leaving it out gives the full mode of
  // the test above.
  auto chart = DayChart(1, L"600000", 1);
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  const int n = static_cast<int>(chart->GetPeriodData(0)->bars.size());
  EXPECT_EQ(n - 60, chart->View().First());
  const size_t marker = Barrier();
  EXPECT_EQ(0u, Commands(kCmdMoneyFlowByDay, kPufaText + ".*", before).size() -
                    Commands(kCmdMoneyFlowByDay, kPufaText + ".*", marker).size());
  EXPECT_EQ(0u, Commands(kCmdMoneyFlowByDayEx, ".*", before).size());
}

TEST_F(KLineRoadTest, StockConnectMoneyOnlyForTheTwoIndexes) {
  struct Case {
    int16_t market;
    const wchar_t* code;
    const char* market_type;
  } cases[] = {{1, L"000001", "001"}, {0, L"399001", "003"}, {1, L"600000", nullptr}};
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.market);
    auto chart = DayChart(c.market, c.code);
    ASSERT_TRUE(WaitForPushAnswer(*chart));
    // The request log is shared and only grows, so each chart waits for the count to pass what the
    // former ones left. That the wait succeeds for the indexes too shows that this request is not
    // limited to stocks.
    ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_GET_HSGTZB").size() > seen; }));
    seen = web_service().RequestsFor("IDR_URL_GET_HSGTZB").size();
  }
  const auto money = web_service().RequestsFor("IDR_URL_GET_HSGTMONEY");
  // Two for three charts: the stock added none. The order follows the cases, which the two checks
  // below rely on.
  ASSERT_EQ(2u, money.size());
  EXPECT_NE(std::string::npos, money[0].target.find("markettype=001"));
  EXPECT_NE(std::string::npos, money[1].target.find("markettype=003"));
}

TEST_F(KLineRoadTest, PeriodSwitchesWithoutASecurity) {
  RecordingListener listener;
  struct Case {
    const char* name;
    int mode;
    size_t stored;
    size_t kept;
    // The window holds at most 120 bars in full mode and 60 in compact mode, and ends at the
    // newest: 301 bars give 181 to 300, 200 compact ones 140 to 199. With fewer bars it starts at
    // 0.
    int first, last;
  } cases[] = {
      {"450 bars keep the newest 301", 0, 450, 301, 181, 300},
      {"301 bars keep all", 0, 301, 301, 181, 300},
      {"200 bars, full", 0, 200, 200, 80, 199},
      {"200 bars, compact", 1, 200, 200, 140, 199},
      {"50 bars", 0, 50, 50, 0, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKLineChartPanelUI chart;
    // The owner travels as an integer, so the pointer is first turned into the interface type;
    // casting the listener's own address could give a different value if the interface is not its
    // first base.
    chart.SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(&listener)));
    chart.SetShowMode(c.mode);
    // The bars go into the store before the period is chosen, so it is the switch that trims them
    // and sets the window.
    chart.GetPeriodData(kline::kPeriodMin5)->bars = SomeBars(static_cast<int>(c.stored));
    chart.SetPeriod(kline::kPeriodMin5);
    EXPECT_EQ(c.kept, chart.GetPeriodData(kline::kPeriodMin5)->bars.size());
    EXPECT_EQ(c.first, chart.View().First());
    EXPECT_EQ(c.last, chart.View().Last());
  }
  // The same period only tells the listener.
  CKLineChartPanelUI chart;
  chart.SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(&listener)));
  chart.SetPeriod(kline::kPeriodWeek);
  // A first index of 7 is one that a real switch would not choose, so finding it afterwards proves
  // that the window was left alone.
  chart.View().SetRange(7, chart.View().Last());
  // Drops the notice of the switch above, leaving only the one from repeating the period.
  listener.periods.clear();
  chart.SetPeriod(kline::kPeriodWeek);
  EXPECT_EQ(std::vector<int>{kline::kPeriodWeek}, listener.periods);
  EXPECT_EQ(7, chart.View().First());
  // SetConfig with the same period still applies the ex-rights type and the cross flag.
  KLineConfig config;
  config.nPeriod = kline::kPeriodWeek;
  config.nQXType = 2;
  config.bCrossCursor = 1;
  config.nDayNum = 3;
  ASSERT_TRUE(chart.SetConfig(config));
  EXPECT_EQ(2, chart.Bars().QXType());
  EXPECT_TRUE(CBaseLine::s_bCrossCursorOn);
  KLineConfig back;
  ASSERT_TRUE(chart.GetConfig(&back));
  EXPECT_EQ(3, back.nDayNum);
  EXPECT_EQ(kline::kPeriodWeek, back.nPeriod);
  EXPECT_EQ(1, back.bCrossCursor);
  // The embedded intraday chart's period switch reaches the chart; its second value is unread.
  IFSLineChartOwner* owner = &chart;
  owner->SetPeriod(kline::kPeriodIntraday, 77);
  EXPECT_EQ(kline::kPeriodIntraday, chart.Bars().Period());
  EXPECT_TRUE(chart.Bars().IsCurrentIntraday());
}

TEST_F(KLineRoadTest, MinutePeriodsAskTheirCountsAndIntradayPeriodsNothing) {
  auto chart = DayChart(1, L"600000", 1);
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  const int commands[] = {300, 301, 302, 303, 304};
  const int counts[] = {2, 6, 19, 38, 75};
  for (int p = 1; p <= 5; ++p) {
    SCOPED_TRACE(p);
    const size_t before = FrameCount();
    chart->SetPeriod(p);
    // The empty pattern accepts whatever text comes first on this command, so a wrong count fails
    // in the comparison with both texts shown instead of as a timeout.
    const auto frame = quote_server().WaitForFrame({-1, commands[p - 1], ""}, before);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(kPufaText + "=" + std::to_string(trade_date_) + "," + std::to_string(counts[p - 1]), frame->text);
  }
  for (int p : {kline::kPeriodIntraday, kline::kPeriodMultiDay}) {
    const size_t before = FrameCount();
    chart->SetPeriod(p);
    const size_t marker = Barrier();
    for (int cmd : {90, 91, 92, 93, 94, 300, 301, 302, 303, 304}) {
      // The multi-day view asks for its earlier days' minutes, on the one-minute command.
      if (p == kline::kPeriodMultiDay && cmd == 300) continue;
      EXPECT_EQ(Commands(cmd, ".*", before).size(), Commands(cmd, ".*", marker).size()) << p << " " << cmd;
    }
    // These views don't page through the bar store, and both ends of its window are left at 0.
    EXPECT_EQ(0, chart->View().First());
    EXPECT_EQ(0, chart->View().Last());
  }
}

TEST_F(KLineRoadTest, AWeekWithoutDayBarsAsksTheDayBaseFirst) {
  const size_t before = FrameCount();
  auto chart = NewChart();
  chart->SetShowMode(0);
  // The period is set before the security, so the binding itself starts at the week with no day
  // bars in the store. In the other order it would begin at another period.
  chart->SetPeriod(kline::kPeriodWeek);
  chart->SetStock(1, L"600000", true, INT_MAX, 0);
  const std::string today = std::to_string(trade_date_);
  // The base is pulled in pages of 1000, not the 300 of the plain day period; the 2500 days
  // expected below therefore take at least three pages.
  ASSERT_TRUE(quote_server().WaitForFrame({-1, kCmdKLineDay, kPufaText + "=" + today + ",1000"}, before));
  // The week request waits for the last page of the day history.
  EXPECT_TRUE(Commands(kCmdKLineWeek, ".*", before).empty());
  ASSERT_TRUE(WaitForPushAnswer(*chart, kline::kPeriodWeek));
  EXPECT_EQ(1u, Commands(kCmdKLineWeek, ".*", before).size());
  EXPECT_GE(chart->Bars().DayRanges().days.size(), 2500u);  // the whole paged history
  EXPECT_NE(0, chart->Bars().ComposeMode());
  // Every week bar's first day is a trading day of the day-bar cache.
  for (const auto& bar : chart->GetPeriodData(kline::kPeriodWeek)->bars) {
    // A week's first day must be found among the cached days, otherwise the week could not be tied
    // back to its day bars.
    ASSERT_EQ(1u, chart->Bars().DayRanges().days.count(static_cast<int32_t>(bar.second.lPeriodDate))) << bar.first;
  }
  // The day bars of the base answer are not stored.
  EXPECT_TRUE(chart->GetPeriodData(kline::kPeriodDay)->bars.empty());
}

TEST_F(KLineRoadTest, DayToMinutesEmptiesOverlaysAndBackRestoresThem) {
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  ASSERT_TRUE(chart->AddOverlay(1, "600036"));
  EXPECT_FALSE(chart->AddOverlay(1, "600000"));  // the chart's own security
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(R"(100600036=\+100,\+102,\+120,\+123)") == 1; }));
  const int32_t key = CKLineChartPanelUI::MakeCompareKey(1, "600036");
  // The overlay's page, not only today's bar from its quote.
  ASSERT_TRUE(RunUntil([&] { return Peer(chart).m_mapOverlay[key].bars.size() > 100; }));
  chart->SetPeriod(kline::kPeriodMin5);
  EXPECT_TRUE(Peer(chart).m_mapOverlay.empty());
  // The quote reference of the overlay is released when its map is emptied, but the count falls
  // later, hence the wait.
  ASSERT_TRUE(RunUntil([&] { return HqRef(kZhaoshang, 100) == 0; }));
  chart->SetPeriod(kline::kPeriodDay);
  // Checked through count() first, because operator[] would create an empty overlay under the key.
  // No wait precedes it: the bars come back from the saved copy, not from a new answer.
  ASSERT_EQ(1u, Peer(chart).m_mapOverlay.count(key));
  EXPECT_FALSE(Peer(chart).m_mapOverlay[key].bars.empty());
  // The log keeps the subscription made before the minutes, so 2 means one new subscription. The
  // reference count is back at 1, not 2, since the first was released.
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(R"(100600036=\+100,\+102,\+120,\+123)") == 2; }));
  EXPECT_EQ(1, HqRef(kZhaoshang, 100));
  chart->ClearOverlays();
  // The saved copy has to go as well, or the next return to the day period would bring the
  // overlays back.
  EXPECT_TRUE(Peer(chart).m_mapOverlay.empty() && Peer(chart).m_mapOverlaySaved.empty());
  ASSERT_TRUE(RunUntil([&] { return HqRef(kZhaoshang, 100) == 0; }));
}

TEST_F(KLineRoadTest, APushedQuoteMovesTodaysBar) {
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  structs::HStockHq quote;
  const int64_t todayKey = kline::DayKey(trade_date_);
  for (int i = 0; i < 3; ++i) quote_server().Tick();
  // The quote is read anew in each round, because bar and quote have to agree at one moment. The
  // volume test keeps a still empty quote from matching an empty bar.
  ASSERT_TRUE(RunUntil([&] {
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote)) return false;
    const auto& bars = chart->GetPeriodData(0)->bars;
    const auto it = bars.find(todayKey);
    return it != bars.end() && quote.lVolume > 0 && it->second.lVolume == quote.lVolume &&
           it->second.dClose == quote.dNowPrice;
  }));
  // The quote changed today's bar and the window still ends on the newest one.
  EXPECT_EQ(chart->View().Last(), static_cast<int>(chart->GetPeriodData(0)->bars.size()) - 1);
}

// The overlay's security is not the chart's own: its pushed quotes still reach the overlay.
TEST_F(KLineRoadTest, AnOverlaysPushedQuoteReachesTheOverlay) {
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  ASSERT_TRUE(chart->AddOverlay(1, "600036"));
  const int32_t key = CKLineChartPanelUI::MakeCompareKey(1, "600036");
  ASSERT_TRUE(RunUntil([&] { return Peer(chart).m_mapOverlay[key].bars.size() > 100; }));
  structs::HStockHq quote;
  for (int i = 0; i < 3; ++i) quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] {
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600036", quote)) return false;
    // Until the first quote arrives this record is not valid, so the flag is tested along with the
    // figures.
    const kline::BarQuote& shown = Peer(chart).m_mapOverlay[key].quote;
    return quote.lVolume > 0 && shown.valid && shown.volume == quote.lVolume && shown.last == quote.dNowPrice;
  }));
}

}  // namespace
}  // namespace kline_tests

namespace kline_tests {
namespace {

TEST_F(KLineRoadTest, LayoutsBuildTheChartByItsClassName) {
  window_ = std::make_unique<duitest::MarkupWindow>(
      duitest::InWindow(L"<VerticalLayout><KLineChartPanel name=\"kl\"/></VerticalLayout>", 640, 480));
  HWND hwnd = window_->Open(0, 0, 640, 480);
  PumpUntilIdle();
  CKLineChartPanelUI* chart = Find<CKLineChartPanelUI>(hwnd, L"kl");
  ASSERT_NE(nullptr, chart);
  EXPECT_TRUE(chart->IsShowing());
  // The markup sets no attributes, so intraday and compact are what a chart starts with.
  EXPECT_EQ(kline::kPeriodIntraday, chart->Bars().Period());
  EXPECT_EQ(1, Peer(chart).m_nShowMode);
  // A chart made by the layout gets its web client here, ahead of SetStock, which may already need
  // it for requests.
  chart->SetWebClient(&web_client());
  chart->SetStock(1, L"600000", false, INT_MAX, 0);
  // Read straight after binding with no wait, so the name can't depend on a server's answer.
  EXPECT_EQ(L"浦发银行", Peer(chart).m_strName);
  chart->ClearAll();
  EXPECT_EQ(-1, Peer(chart).m_nMarket);
  EXPECT_TRUE(Peer(chart).m_strCode.empty());
}

}  // namespace
}  // namespace kline_tests

namespace kline_tests {
namespace {

TEST_F(KLineRoadTest, StockConnectRepliesReachTheIndicatorStoresOnlyForTheRequestKept) {
  // The stores belong to a single shared manager; clearing them at both ends keeps earlier data
  // out of this test and its data out of later ones.
  ZBMgr::GetInstance().ResetForTesting();
  qrvl_testing::HttpReply reply;
  reply.body = R"({"status":"1","data":[{"stockCode":"600000","statDate":"2023-12-29","holdNum":1200,"aStkPctCor":1.5}]})";
  // The reply must be in place before the chart binds, since binding sends the request.
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_HSGTZB", reply));
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  ASSERT_TRUE(RunUntil([&] { return !ZBMgr::GetInstance().GetHSGTZBData(1, L"600000").empty(); }));
  // The date text 2023-12-29 becomes the integer key 20231229, and the first value of the pair is
  // holdNum.
  EXPECT_EQ(1200.0f, ZBMgr::GetInstance().GetHSGTZBData(1, L"600000").at(20231229).first);
  // A reply to a request the chart did not keep is dropped.
  data_web_signal::GetHSGTZBRsp stray;
  // The id is moved away from the one kept, while code and market are right, so only the id can
  // cause the drop. The day 20231228 is missing from the scripted reply and would betray an
  // accepted stray.
  stray.id = Peer(chart).m_nHSGTZBReqID + 1000;
  stray.stockCode = L"600000";
  stray.data[20231228] = data_web_signal::HSGTZBItem{5, 5};
  data_web_signal::GetDataSignalHub()->m_sigGetHSGTZB(1, stray);
  EXPECT_EQ(0u, ZBMgr::GetInstance().GetHSGTZBData(1, L"600000").count(20231228));
  // The index's money reply lands under its market type.
  auto index = DayChart(1, L"000001");
  ASSERT_TRUE(RunUntil([&] { return !ZBMgr::GetInstance().GetHSGTMoneyData(1).empty(); }));
  ZBMgr::GetInstance().ResetForTesting();
}

}  // namespace
}  // namespace kline_tests
