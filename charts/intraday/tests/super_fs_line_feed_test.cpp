// The compact intraday chart's feed against the local quote server: the one minute query and
// the registration it brings, the answers it takes, pushed quotes merged into today's minutes
// (update, append, a gap that reconnects), the call-auction points, the trading clock, a
// reconnect to another server and a re-bind while shown. The server's recorded frames and the
// service's registration counts are the oracle.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "charts/intraday/tests/super_fs_line_test_util.h"
#include "data_center/datacenter_manager.h"

namespace intraday_tests {
namespace {

using SuperFSLineFeedTest = SuperFSLineTest;

// These patterns are counted against the frames the server recorded. The key is the market digit
// followed by the code padded to eight digits, so market 1 and 600000 give 100600000. The raw
// string lets \+ reach the matcher as a literal plus sign. A registration has +100 right after the
// equals sign, so this pattern does not count it as a query.
const char kPufaQuery[] = R"(100600000=\+120)";
// One registration frame carries four kinds together, although the tests follow its lifetime
// through the reference count of kind 120 alone.
const char kPufaRegister[] = R"(100600000=\+100,\+102,\+120,\+123)";
const char kPufaRelease[] = R"(100600000=-120)";

// Minutes count from midnight, so 570 is 09:30 and 690 is 11:30. The volume is in shares, a
// hundred to the lot, and the average price simply equals the price.
structs::MinItem SfsMinute(int16_t minute, double price, int64_t shares) {
  structs::MinItem m;
  m.shtMinute = minute;
  m.dPrice = m.dAvgPrice = price;
  m.lVolume = shares;
  return m;
}

TEST_F(SuperFSLineFeedTest, ShowingSendsOneQueryWhoseAnswerBringsOneRegistration) {
  RunMarket(3 * 60);
  CSuperFSLineChartUI* chart = OpenChart(600, 400, 0, false);
  ASSERT_NE(nullptr, chart);
  PumpUntilIdle();
  EXPECT_EQ(0u, SubscribeFrames(kPufaQuery));  // bound but hidden: nothing asked
  chart->OnVisible(true);
  // The reference count belongs to the client's service and the frame to the server's record, and
  // the two need not change at the same moment, so each gets its own wait.
  ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 1 && !Day(chart, trade_date_).empty(); }));
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(kPufaRegister) == 1; }));
  EXPECT_EQ(1u, SubscribeFrames(kPufaQuery));
  // The query is finished once its id is back at INT_MAX, while the registration on the next line
  // keeps the security's number for as long as it lasts.
  EXPECT_EQ(INT_MAX, Peer(chart).m_nMinReqId);
  EXPECT_EQ(600000, Peer(chart).m_nHqReqId);
  EXPECT_GT(Peer(chart).m_dPreClose, 0);
  EXPECT_NE(DBL_MAX, Peer(chart).m_dAxisTop);

  chart->OnVisible(false);
  ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 0; }));
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(kPufaRelease) == 1; }));
  EXPECT_EQ(INT_MAX, Peer(chart).m_nHqReqId);
}

TEST_F(SuperFSLineFeedTest, AFullDayOnlySubscribes) {
  CSuperFSLineChartUI* chart = OpenChart(600, 400, 1, false);
  ASSERT_NE(nullptr, chart);
  // The day has to be complete before the chart is shown, because showing it is what decides
  // between asking for minutes and registering straight away.
  Day(chart, trade_date_) = MinuteDay(chart->TotalMinutes(), [](int) { return 10.0; });
  chart->OnVisible(true);
  ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 1 && SubscribeFrames(kPufaRegister) == 1; }));
  EXPECT_EQ(0u, SubscribeFrames(kPufaQuery));  // sent before the registration, so recorded by now
}

TEST_F(SuperFSLineFeedTest, OnlyTheAnswerToItsOwnQueryIsTaken) {
  // Shenzhen 000001 shares its number with the Shanghai index 000001.
  CSuperFSLineChartUI chart;
  chart.SetStock(0, L"000001", INT_MAX);
  // Plants a pending query, so hand-made answers can be emitted on the signal without a server.
  // The first four cases meet this id; the one that is taken resets it, which is why the fifth is
  // refused.
  Peer(chart).m_nMinReqId = 1;
  struct Case {
    const char* name;
    int16_t market;
    const char* code;
    int32_t id;
    bool taken;
  } cases[] = {
      {"the other market's same number", 1, "000001", 1, false},
      {"another security", 0, "000002", 1, false},
      {"another id", 0, "000001", 2, false},
      {"its own", 0, "000001", 1, true},
      {"a second answer after it", 0, "000001", 1, false},
  };
  // Each case carries its own previous close, from 20 to 24, so a match can only come from that
  // case's answer. Only the fourth, with 23, should ever appear in the chart.
  double pre_close = 20.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    structs::GetMinData_ans ans;
    ans.vItems = {SfsMinute(0, pre_close, 0), SfsMinute(570, pre_close, 100)};
    ans.dPreClose = pre_close;
    structs::GetMinData_req req;
    req.market = c.market;
    req.code = c.code;
    structs::ResultMsg result;
    result.nReqId = c.id;
    data_center::GetRtMinDataSignal().emit(ans, req, result);
    EXPECT_EQ(c.taken, Peer(chart).m_dPreClose == pre_close);
    EXPECT_EQ(c.taken, Peer(chart).m_mapDayMin[trade_date_].size() == 2);
    if (c.taken) {
      EXPECT_EQ(INT_MAX, Peer(chart).m_nMinReqId);
      // Emptying the chart after the accepted answer, without restoring the id, lets the last case
      // show that a repeated answer stores neither minutes nor a previous close.
      Peer(chart).m_mapDayMin.clear();
      Peer(chart).m_dPreClose = DBL_MAX;
    }
    pre_close += 1;
  }
}

TEST_F(SuperFSLineFeedTest, PushesUpdateOrAppendTheLastMinuteAndAGapReconnects) {
  RunMarket(60);
  CSuperFSLineChartUI* chart = OpenChart(600, 400, 1, true);
  ASSERT_NE(nullptr, chart);
  ASSERT_TRUE(SettleFeed(chart));
  // Today so far: the opening minute with 1,000 lots (100,000 shares).
  auto& day = Day(chart, trade_date_);
  // A snapshot carries the day's total in lots, while a minute keeps its own shares, so the last
  // minute gets the total less the minutes before it. With 1,300 lots after an opening minute of
  // 100,000 shares, minute 571 gets 130,000 - 100,000 = 30,000. In the lunch case it is 260,000 -
  // 200,000 = 60,000, and 781 directly after 690 is no gap.
  struct Push {
    const char* name;
    std::vector<structs::MinItem> before;
    int hhmmss;
    double price;
    int64_t day_lots;
    std::vector<int> minutes_after;
    int64_t last_shares;  // the last minute's volume afterwards, in shares
  } pushes[] = {
      {"09:30:00 updates the opening minute", {SfsMinute(570, 10.0, 100000)}, 93000, 10.10, 1500, {570}, 150000},
      {"09:30:30 appends 571", {SfsMinute(570, 10.0, 100000)}, 93030, 10.20, 1300, {570, 571}, 30000},
      {"13:00:30 follows 11:30", {SfsMinute(689, 10.0, 100000), SfsMinute(690, 10.0, 100000)}, 130030, 10.30, 2600,
       {689, 690, 781}, 60000},
  };
  for (const Push& p : pushes) {
    SCOPED_TRACE(p.name);
    day = p.before;
    ASSERT_EQ(1u, PushSnapshot(p.hhmmss, p.price, p.day_lots));
    // Every pushed price differs from the 10.0 in the starting list, so this wait can't be
    // satisfied before the push has been handled.
    ASSERT_TRUE(RunUntil([&] { return SamePrice(Day(chart, trade_date_).back().dPrice, p.price); }));
    std::vector<int> minutes;
    for (const auto& m : Day(chart, trade_date_)) minutes.push_back(m.shtMinute);
    EXPECT_EQ(p.minutes_after, minutes);
    EXPECT_EQ(p.last_shares, Day(chart, trade_date_).back().lVolume);  // shares, as the answer's
  }
  // 09:31:10 is minute 572 while the list ends at 570: the chart reconnects, once.
  day = {SfsMinute(570, 10.0, 100000)};
  ASSERT_EQ(1u, PushSnapshot(93110, 10.40, 1600));
  // The first showing already sent one query and one registration, so a single reconnect brings
  // both counts to two.
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(kPufaQuery) == 2 && SubscribeFrames(kPufaRegister) == 2; }));
  ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 1 && Peer(chart).m_nMinReqId == INT_MAX; }));
  EXPECT_EQ(1u, SubscribeFrames(kPufaRelease));
  // Pumping until idle before counting again gives a second reconnect the chance to show itself.
  PumpUntilIdle();
  EXPECT_EQ(2u, SubscribeFrames(kPufaQuery));
  EXPECT_EQ(1, HqRef(kPufa, 120));
}

TEST_F(SuperFSLineFeedTest, QuotesThatFitNoListChangeNothing) {
  CSuperFSLineChartUI chart;
  Fill(chart, trade_date_, 3);
  // Gives the chart the id a live registration would have, so the quotes below are turned away for
  // their own content and not for want of a registration.
  Peer(chart).m_nHqReqId = 600000;
  const auto before = Peer(chart).m_mapDayMin;
  struct Case {
    const char* name;
    structs::HStockHq quote;
  } cases[] = {
      {"a zero last price", Quote(93230, 0.0, 99999)},
      {"a day without a list", [&] {
         // Time, price and volume would all suit the chart. Only the date differs, and it has no
         // list in the map.
         structs::HStockHq q = Quote(93230, 10.5, 99999);
         q.depth.iDate = wire::PreviousTradingDay(trade_date_);
         return q;
       }()},
      {"another security", Quote(93230, 10.5, 99999, "600036")},
      {"the other market", Quote(93230, 10.5, 99999, "600000", 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Emit(c.quote);
    // The size comes first because indexing the map on the next lines could itself add an entry.
    // It also shows that the unknown date was not given a list.
    ASSERT_EQ(before.size(), Peer(chart).m_mapDayMin.size());
    EXPECT_EQ(before.at(trade_date_).size(), Peer(chart).m_mapDayMin[trade_date_].size());
    EXPECT_EQ(before.at(trade_date_).back().dPrice, Peer(chart).m_mapDayMin[trade_date_].back().dPrice);
  }
}

TEST_F(SuperFSLineFeedTest, CallAuctionQuotesMakeThePoints) {
  // Before 09:25 the point comes from the book: the first bid price, the first bid volume as
  // matched, and the second level as unmatched. Bids of 300 and 40 with no asks give 300 matched
  // and 40 left on the buy side; 70 on the second ask level gives 70 on the sell side. From 09:25
  // the last price and the day's lots are used, and 09:26 rewrites the 92500 point as 10.06 and
  // 950.
  struct Step {
    int hhmmss;
    double price;
    int64_t lots;
    std::vector<double> bid_prices;
    std::vector<int64_t> bids, asks;
  };
  struct Case {
    const char* name;
    const char* code;
    std::vector<Step> steps;
    std::vector<int> times;
    std::vector<double> prices;
    std::vector<int64_t> matched, unmatched;
    std::vector<bool> buy;
  } cases[] = {
      {"09:15 to 09:24 append, the first 09:25 closes, later ones update it",
       "600000",
       {{91500, 10.0, 0, {10.01, 10.0}, {300, 40}, {0, 0}},
        {92000, 10.0, 0, {10.02, 10.0}, {500, 0}, {0, 70}},
        {92500, 10.05, 900, {}, {}, {}},
        {92600, 10.06, 950, {}, {}, {}}},
       {91500, 92000, 92500},
       {10.01, 10.02, 10.06},
       {300, 500, 950},
       {40, 70, 0},
       {true, false, false}},
      {"a quote without the book counts its levels as 0",
       "600000",
       {{91600, 10.0, 0, {}, {}, {}}, {91700, 10.0, 0, {10.03}, {200}, {}}},
       {91600, 91700},
       {0, 10.03},
       {0, 200},
       {0, 0},
       {false, false}},
      {"an empty list at 09:25 receives the closing point", "600000", {{92510, 10.04, 800, {}, {}, {}}}, {92500},
       {10.04}, {800}, {0}, {false}},
      {"an index has no call auction", "000001", {{91500, 3000, 0, {3001}, {100, 5}, {0, 0}}}, {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSuperFSLineChartUI chart;
    chart.SetStock(1, Utf8ToWide(c.code), INT_MAX);
    // The indexing alone matters here: it creates today's empty list, since a quote for a day
    // without a list is ignored.
    Peer(chart).m_mapDayMin[trade_date_];
    // Marks the chart as registered; INT_MAX would mean that it is not.
    Peer(chart).m_nHqReqId = 1;
    for (const Step& s : c.steps) {
      structs::HStockHq q = Quote(s.hhmmss, s.price, s.lots, c.code);
      q.depth.vBuyp = s.bid_prices;
      q.depth.vBuyv = s.bids;
      q.depth.vSellv = s.asks;
      Emit(q);
    }
    std::vector<int> times;
    std::vector<double> prices;
    std::vector<int64_t> matched, unmatched;
    std::vector<bool> buy;
    // Splitting the points into columns makes a failure name the property that differs, and an
    // empty list compares just as well, as the index case needs.
    for (const SuperJhjjPoint& p : Peer(chart).m_vecJhjj) {
      times.push_back(p.time);
      prices.push_back(p.price);
      matched.push_back(p.matched);
      unmatched.push_back(p.unmatched);
      buy.push_back(p.buySide);
    }
    EXPECT_EQ(c.times, times);
    EXPECT_EQ(c.prices, prices);
    EXPECT_EQ(c.matched, matched);
    EXPECT_EQ(c.unmatched, unmatched);
    EXPECT_EQ(c.buy, buy);
  }
}

TEST_F(SuperFSLineFeedTest, CallAuctionSnapshotsFromTheServerAppendPoints) {
  RunMarket(60);
  CSuperFSLineChartUI* chart = OpenChart(600, 400, 0, true);
  ASSERT_NE(nullptr, chart);
  ASSERT_TRUE(SettleFeed(chart));
  Peer(chart).m_vecJhjj.clear();
  // The book first (kind 10 does not register it, so it comes by hand), then the snapshots.
  wire::Depth book;
  book.security = kPufa;
  // On the wire prices are scaled by 10,000 and volumes are in shares, so this level is 10.01 with
  // 300 lots and the next holds 40 lots. Those become the matched and unmatched volumes checked at
  // the end.
  book.bids[0] = {100100, 30000};
  book.bids[1] = {100000, 4000};
  const auto connections = quote_server().Connections();
  ASSERT_FALSE(connections.empty());
  // The book must go out ahead of the snapshots, because the auction points take their volumes
  // from it.
  ASSERT_TRUE(quote_server().PushRaw(connections.front(), wire::DepthPush(book)));
  for (int t : {91500, 91800, 92400}) ASSERT_EQ(1u, PushSnapshot(t, 10.01, 0));
  ASSERT_TRUE(RunUntil([&] { return Peer(chart).m_vecJhjj.size() >= 3; }));
  ASSERT_EQ(1u, PushSnapshot(92500, 10.02, 350));
  ASSERT_TRUE(RunUntil([&] { return Peer(chart).m_vecJhjj.back().time == 92500; }));
  std::vector<int> times;
  for (const SuperJhjjPoint& p : Peer(chart).m_vecJhjj) times.push_back(p.time);
  EXPECT_EQ((std::vector<int>{91500, 91800, 92400, 92500}), times);
  EXPECT_DOUBLE_EQ(10.01, Peer(chart).m_vecJhjj.front().price);
  EXPECT_EQ(300, Peer(chart).m_vecJhjj.front().matched);  // lots
  EXPECT_EQ(40, Peer(chart).m_vecJhjj.front().unmatched);
  EXPECT_TRUE(Peer(chart).m_vecJhjj.front().buySide);
  EXPECT_EQ(350, Peer(chart).m_vecJhjj.back().matched);
}

TEST_F(SuperFSLineFeedTest, ClocksStartANewDayHiddenOrShown) {
  const int next_day = trade_date_ + 1;  // any later trading day
  struct Case {
    const char* name;
    bool shown;
    int trading_day;
    bool new_day;
  } cases[] = {
      {"same day, shown", true, 0, false},
      {"new day, shown", true, next_day, true},
      {"new day, hidden", false, next_day, true},
  };
  RunMarket(60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trading clock is static and shared by all charts, so a case that moved it on would
    // otherwise leave the next one starting on the later day.
    SetClock(1, trade_date_, trade_date_);
    PumpUntilIdle();
    spy_.quotes = 0;  // the previous case's quotes
    CSuperFSLineChartUI* chart = OpenChart(600, 400, 0, c.shown);
    ASSERT_NE(nullptr, chart);
    if (c.shown) {
      ASSERT_TRUE(SettleFeed(chart));
    }
    // The last price, 10.5, differs from the planted previous close of 10.0, so the check after
    // the day change can tell which of them was carried over.
    Day(chart, trade_date_) = {SfsMinute(570, 10.0, 100), SfsMinute(571, 10.5, 100)};
    Peer(chart).m_mapPreClose[trade_date_] = 10.0;
    Peer(chart).m_dPreClose = 10.0;
    Peer(chart).m_vecJhjj = {SuperJhjjPoint{92500, 10.0, 100, 0, false}};
    // The server's record grows across the cases, so the new query is counted from this baseline.
    // The hidden chart is expected to send it too.
    const size_t queries = SubscribeFrames(kPufaQuery);
    const int day = c.new_day ? c.trading_day : trade_date_;
    SetClock(1, day, day, true);
    if (!c.new_day) {
      EXPECT_EQ(2u, Day(chart, trade_date_).size());
      EXPECT_EQ(1u, Peer(chart).m_vecJhjj.size());
      EXPECT_DOUBLE_EQ(10.0, Peer(chart).m_dPreClose);
      PumpUntilIdle();
      EXPECT_EQ(queries, SubscribeFrames(kPufaQuery));
    } else {
      EXPECT_EQ(1u, Peer(chart).m_mapDayMin.size());
      EXPECT_TRUE(Peer(chart).m_mapDayMin[day].empty());
      EXPECT_TRUE(Peer(chart).m_mapPreClose.empty());
      EXPECT_TRUE(Peer(chart).m_vecJhjj.empty());
      EXPECT_DOUBLE_EQ(10.5, Peer(chart).m_dPreClose);  // the previous day's last price
      EXPECT_EQ(day, CSuperFSLineChartUI::s_cptClock.tradeDay);
      ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(kPufaQuery) == queries + 1; }));
    }
    // Closing the window and waiting for the release lets the next case start without a
    // registration left over from this one.
    window_.reset();
    ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 0; }));
  }
}

TEST_F(SuperFSLineFeedTest, AfterAReconnectPushesArriveOnOneRegistration) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  structs::ServerAddrInfo next{"127.0.0.1", second.port(), "B", 1};
  // The next address has to be known before the first server stops, as that is where the link goes
  // when it drops.
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  RunMarket(60);
  for (int i = 0; i < 60; ++i) second.Tick();
  CSuperFSLineChartUI* chart = OpenChart(600, 400, 1, true);
  ASSERT_NE(nullptr, chart);
  ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 1 && Peer(chart).m_nMinReqId == INT_MAX; }));

  quote_server().Stop();
  PumpUntilIdle();
  spy_.quotes = 0;
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] {
    return SubscribeFrames(second, kPufaQuery) == 1 && SubscribeFrames(second, kPufaRegister) == 1 &&
           Peer(chart).m_nMinReqId == INT_MAX;
  }));
  EXPECT_EQ(1, HqRef(kPufa, 120));
  ASSERT_TRUE(SettleFeed(chart, &second));
  // With the list reset to the opening minute, a push at 09:30:20 must append 571. That proves
  // quotes from the second server reach the chart.
  Day(chart, trade_date_) = {SfsMinute(570, 10.0, 100000)};
  ASSERT_EQ(1u, PushSnapshot(93020, 10.77, 1200, kPufa, &second));
  ASSERT_TRUE(RunUntil([&] { return SamePrice(Day(chart, trade_date_).back().dPrice, 10.77); }));
  EXPECT_EQ(571, Day(chart, trade_date_).back().shtMinute);
  EXPECT_EQ(1u, SubscribeFrames(second, kPufaRegister));
  window_.reset();
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(second, kPufaRelease) == 1; }));
}

TEST_F(SuperFSLineFeedTest, AQueryLostWithItsConnectionIsAskedAgainOnTheNext) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  structs::ServerAddrInfo next{"127.0.0.1", second.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  for (int i = 0; i < 60; ++i) second.Tick();
  CSuperFSLineChartUI* chart = OpenChart(600, 400, 1, false);
  ASSERT_NE(nullptr, chart);
  // The fault is set before the chart is shown, so the server records the query but leaves it
  // unanswered.
  quote_server().InjectFault(wire::QuoteServer::Fault::kSilence);
  chart->OnVisible(true);
  ASSERT_TRUE(RunUntil([&] { return SubscribeFrames(kPufaQuery) == 1; }));
  EXPECT_EQ(600000, Peer(chart).m_nMinReqId);  // pending: this connection will never answer it

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  // A non-empty day is part of the wait because the second query must also be answered, not merely
  // sent.
  ASSERT_TRUE(RunUntil([&] {
    return SubscribeFrames(second, kPufaQuery) == 1 && SubscribeFrames(second, kPufaRegister) == 1 &&
           !Day(chart, trade_date_).empty();
  }));
  EXPECT_EQ(1, HqRef(kPufa, 120));
}

TEST_F(SuperFSLineFeedTest, ARebindWhileShownMovesTheFeed) {
  RunMarket(60);
  CSuperFSLineChartUI* chart = OpenChart(600, 400, 0, true);
  ASSERT_NE(nullptr, chart);
  // The first security must be registered before the re-bind, or there would be nothing to
  // release.
  ASSERT_TRUE(RunUntil([&] { return HqRef(kPufa, 120) == 1; }));
  chart->SetStock(1, L"600036", INT_MAX);
  // In the server's recorded frames: the old security released, the new one asked and registered.
  ASSERT_TRUE(RunUntil([&] {
    return SubscribeFrames(kPufaRelease) == 1 && SubscribeFrames(R"(100600036=\+120)") == 1 &&
           SubscribeFrames(R"(100600036=\+100,\+102,\+120,\+123)") == 1;
  }));
  EXPECT_EQ(1, HqRef(kZhaoshang, 120));
  EXPECT_EQ(0, HqRef(kPufa, 120));
  EXPECT_FALSE(Day(chart, trade_date_).empty());
  // A hidden chart binds without asking.
  chart->OnVisible(false);
  ASSERT_TRUE(RunUntil([&] { return HqRef(kZhaoshang, 120) == 0; }));
  chart->SetStock(1, L"600000", INT_MAX);
  PumpUntilIdle();
  // The one query counted is from the first showing, so binding back to 600000 while hidden has
  // added none.
  EXPECT_EQ(1u, SubscribeFrames(kPufaQuery));
}

}  // namespace
}  // namespace intraday_tests
