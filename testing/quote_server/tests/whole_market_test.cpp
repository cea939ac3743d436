// The quote server over the whole seeded market: what a client gets at a morning and at an
// evening start agrees with the model (minute line, ticks, snapshot), rankings follow the sort
// code asked, "888001" answers its tick query, and the same seed and start give the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>

#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_test_client.h"
#include "testing/quote_server/whole_market_simulator.h"

namespace qrvl_testing::quote {
namespace {

constexpr int32_t kDate = 20261217;
// Times of day are seconds since midnight, so this is 37800, the form the clock options and the
// model's QuoteAt take.
constexpr int32_t k1030 = 10 * 3600 + 30 * 60;
// An id is a market base plus a six-digit code: 100000000 + 600000.
constexpr int32_t kStock = 100600000;

using Frame = QuoteTestClient::Frame;

// Built on the first call and kept for the whole test process. The servers that Start makes are
// given this same object, so the expected values and the served ones have one source and the
// market is not generated again for every test.
std::shared_ptr<const market::MarketModel> Model() {
  static const std::shared_ptr<const market::MarketModel> model = market::MarketModel::Shared(market::MarketOptions{7, kDate});
  return model;
}

class WholeMarketTest : public ::testing::Test {
 protected:
  // Brings up a server whose clock begins at start_seconds and a client that is logged in. It
  // returns void because the ASSERT macros leave the function with a plain return.
  void Start(int32_t start_seconds) {
    QuoteServerOptions options;
    options.market = Model();
    options.clock.start_seconds = start_seconds;
    server_ = std::make_unique<QuoteServer>(options);
    ASSERT_TRUE(server_->Start());
    client_ = std::make_unique<QuoteTestClient>();
    ASSERT_TRUE(client_->Connect(server_->port()));
    ASSERT_TRUE(client_->Login());
    // The login reply is awaited here, so it is already among the received frames when Push takes
    // its first count.
    ASSERT_TRUE(client_->WaitForType(kMsgLogin).has_value());
  }
  // The client goes first, while its server is still there. The null checks let this run twice:
  // tests that loop over start times call it themselves, and TearDown calls it again, also after
  // an ASSERT has left a test halfway.
  void Stop() {
    if (client_) client_->Close();
    client_.reset();
    if (server_) server_->Stop();
    server_.reset();
  }
  void TearDown() override { Stop(); }
  // Subscribes to one push type, as in "100600000=+120", and returns the first new frame of that
  // type whose body begins with the security's id. An empty result means that none came.
  std::optional<Frame> Push(int32_t type, int32_t security) {
    // Counted before the request goes out. Counted after it, a quick answer could fall among the
    // skipped frames; without a count, a frame of an earlier subscription could be taken for this
    // one.
    const size_t skip = client_->FrameCount();
    EXPECT_TRUE(client_->Send(kMsgSubscribe, 0, 0, 0, std::to_string(security) + "=+" + std::to_string(type)));
    return client_->WaitFor([&](const Frame& f) { return f.type == type && f.Int(0) == security; }, skip);
  }

  std::unique_ptr<QuoteServer> server_;
  std::unique_ptr<QuoteTestClient> client_;
};

TEST_F(WholeMarketTest, MinuteLineTicksAndSnapshotAgreeWithTheClock) {
  // At 10:30:00 the minute that has just begun counts too, so 60 full minutes and that one make
  // 61. At the close there is no further minute to begin, and the two sessions of 120 make 240.
  const struct {
    int32_t start;
    size_t minutes;
    int32_t hhmmss;
  } kStarts[] = {{k1030, 61, 103000}, {market::kAfternoonClose, 240, 150000}};
  for (const auto& c : kStarts) {
    SCOPED_TRACE(c.hhmmss);
    Start(c.start);
    EXPECT_EQ(server_->TimeHhmmss(), c.hhmmss);
    const market::Quote expected = Model()->QuoteAt(kStock, c.start);
    const auto line = Push(120, kStock);
    ASSERT_TRUE(line.has_value());
    // The body is a 4-byte id followed by 44-byte bars, so 61 bars make 4 + 44 * 61 = 2688 bytes.
    // The remainder is checked first because the division below would hide a torn bar.
    ASSERT_EQ((line->body.size() - 4) % 44, 0u);
    EXPECT_EQ((line->body.size() - 4) / 44, c.minutes);
    // For 61 bars the last one starts at 4 + 44 * 60 = 2644, and its close is read 20 bytes
    // further on.
    const size_t last = 4 + 44 * (c.minutes - 1);
    EXPECT_EQ(static_cast<uint32_t>(line->Int(last + 20)), expected.last);  // the last minute's close
    const auto snap = Push(100, kStock);
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(static_cast<uint32_t>(snap->Int(24)), expected.last);
    EXPECT_EQ(snap->Int64(36), expected.volume);
    // The request number 5 is what WaitForReply matches below, so the pushes that arrive in
    // between are not mistaken for the answer.
    ASSERT_TRUE(client_->Send(kMsgCommand, 5, 0, kCmdTick, std::to_string(kStock) + "=0-499"));
    const auto ticks = client_->WaitForReply(kCmdTick, 5);
    ASSERT_TRUE(ticks.has_value());
    const int32_t count = ticks->Int(24);
    ASSERT_GT(count, 0);
    // The count stands at 24, and the tick records follow straight after it.
    const size_t first_tick = 28;
    EXPECT_EQ(ticks->Int(first_tick + 16), static_cast<int32_t>(expected.open));  // the opening trade
    // Tick times are HHMMSS times 1000, so 09:30:00 reads 93000000.
    EXPECT_EQ(ticks->Int(first_tick + 4), 93000000);
    // Start replaces both objects, so this round's client and server are closed in order before
    // the next start time.
    Stop();
  }
}

TEST_F(WholeMarketTest, RankingsFollowTheSortCodeAsked) {
  Start(k1030);
  // The text holds the sort code, a sign with the class, and the range of places. "6=+2007;0-19"
  // asks for the first twenty by the five-minute move with the lowest first; a minus puts the
  // highest first.
  const struct {
    const char* text;
    int32_t rank_class;
  } kAsks[] = {{"5=-2007;0-19;100,102", 2007}, {"2=-2016;0-19;100,102", 2016}, {"6=+2007;0-19;100,102", 2007}};
  std::vector<std::vector<int32_t>> orders;
  int32_t req = 10;
  for (const auto& ask : kAsks) {
    SCOPED_TRACE(ask.text);
    // The number goes up before each use, giving 11, 12 and 13, so a reply to an earlier ask
    // cannot satisfy the wait for this one.
    ASSERT_TRUE(client_->Send(kMsgCommand, ++req, 0, kCmdRank, ask.text));
    const auto reply = client_->WaitForReply(kCmdRank, req);
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(reply->Int(36), 20);
    // The field that holds the sorted value depends on the class: the turnover of 2016 is read at
    // 108 within the item, the changes of 2007 at 60.
    const size_t value_at = ask.rank_class == 2016 ? 108 : 60;
    const bool descending = std::string(ask.text).find("=-") != std::string::npos;
    std::vector<int32_t> ids;
    for (int i = 0; i < 20; ++i) {
      // Items are 112 bytes long and start at 44, so the twentieth begins at 44 + 112 * 19 = 2172.
      const size_t item = 44 + 112 * static_cast<size_t>(i);
      ids.push_back(reply->Int(item));
      if (i > 0) {
        const int32_t before = reply->Int(item - 112 + value_at);
        const int32_t now = reply->Int(item + value_at);
        // Neighbours may be equal, since two stocks can share a value and the order between them
        // is not fixed by the request.
        EXPECT_TRUE(descending ? before >= now : before <= now) << i;
      }
    }
    orders.push_back(ids);
  }
  EXPECT_NE(orders[0], orders[1]);  // by change, by turnover
  // The top riser's change is the model's.
  const market::Quote top = Model()->QuoteAt(orders[0][0], k1030);
  EXPECT_GT(top.last, top.pre_close);
}

TEST_F(WholeMarketTest, MarketEventsAnswerTheirTickQuery) {
  Start(k1030);
  // The range 0-499 is wider than the events there can be by 10:30, so the reply holds the whole
  // list from the first event on.
  ASSERT_TRUE(client_->Send(kMsgCommand, 3, 0, kCmdTick, std::to_string(MarketSource::kEventSecurity) + "=0-499"));
  const auto reply = client_->WaitForReply(kCmdTick, 3);
  ASSERT_TRUE(reply.has_value());
  // One event every 15 s from 09:30:15 to 10:30:00.
  EXPECT_EQ(reply->Int(24), 240);
  // Records are 48 bytes from offset 28. The field at 40 names the stock the event is about, while
  // the query itself went to the event code.
  const int32_t about = reply->Int(28 + 40);
  EXPECT_NE(Model()->FindSecurity(about), nullptr);
  // Every kind comes round, and the percentage kinds carry a move and a multiple in the units
  // their value formats divide by.
  std::map<int32_t, int> kinds;
  for (int i = 0; i < 240; ++i) {
    const size_t at = 28 + 48 * static_cast<size_t>(i);
    const int32_t kind = reply->Int(at + 36);
    ++kinds[kind];
    if (kind != 10400 && kind != 11100) continue;
    const int32_t stock = reply->Int(at + 40);
    // Turns the event's time back into seconds: 103000000 / 1000 is 103000, which splits into 10,
    // 30 and 0 and gives 37800. The quote has to be the one at the event's own second, not at
    // 10:30.
    const market::Quote q = Model()->QuoteAt(stock, reply->Int(at + 4) / 1000 / 10000 * 3600 +
                                                        reply->Int(at + 4) / 1000 / 100 % 100 * 60 +
                                                        reply->Int(at + 4) / 1000 % 100);
    // In 1/10000 of the previous close: from 100000 to 102500 is 250, or 2.50 %. The widening to
    // 64 bits comes before the subtraction, so a fall turns out negative instead of wrapping.
    const int64_t move = (static_cast<int64_t>(q.last) - q.pre_close) * 10000 / q.pre_close;
    EXPECT_EQ(std::max<int64_t>(1, move < 0 ? -move : move), reply->Int(at + 16)) << i;
    if (kind == 11100) {
      // The multiple is in 1/10000, so the bounds are 1.5 and 6 times.
      EXPECT_GE(reply->Int64(at + 20), 15000) << i;
      EXPECT_LE(reply->Int64(at + 20), 60000) << i;
    }
  }
  // The kind follows from the event's number and not from a random draw, so 240 events over six
  // kinds give exactly 40 of each. Comparing whole maps also catches a kind that should not be
  // there.
  EXPECT_EQ((std::map<int32_t, int>{{10100, 40}, {10200, 40}, {10300, 40}, {10301, 40}, {10400, 40}, {11100, 40}}),
            kinds);
}

TEST_F(WholeMarketTest, IndexAndBlockPushesCarryTheirMembersCounts) {
  Start(k1030);
  for (int32_t id : {100000001, 200399678, 800880301}) {
    const auto breadth = Push(170, id);
    ASSERT_TRUE(breadth.has_value()) << id;
    const market::Quote q = Model()->QuoteAt(id, k1030);
    // The three counts stand at 8, 12 and 16, in the order rising, falling, flat. The sum is
    // checked at the end because a record of zeros would agree with a model that counted nothing.
    EXPECT_EQ(breadth->Int(8), q.rising) << id;
    EXPECT_EQ(breadth->Int(12), q.falling) << id;
    EXPECT_EQ(breadth->Int(16), q.flat) << id;
    EXPECT_GT(q.rising + q.falling + q.flat, 0);
  }
}

// The market statistics of "888002" count the stocks by their move, and "888201" to "888203"
// spread the same stocks over bands of whole percent: the bands of Shanghai and Shenzhen and the
// Beijing stocks add up to the whole market's, and every band holds the stocks the model puts there.
TEST_F(WholeMarketTest, MarketStatisticsCountTheStocksByTheirMove) {
  Start(k1030);
  // The quotes come in the order of securities(), so index i means the same stock in both.
  const std::vector<market::Quote> quotes = Model()->StockQuotesAt(k1030);
  const auto& securities = Model()->securities();
  int32_t rising = 0, falling = 0, flat = 0, up_limit = 0;
  std::map<int32_t, std::map<int32_t, int32_t>> bands;  // market base -> band -> stocks
  for (size_t i = 0; i < securities.size(); ++i) {
    if (securities[i].suspended) continue;
    const market::Quote& q = quotes[i];
    rising += q.last > q.pre_close;
    falling += q.last < q.pre_close;
    flat += q.last == q.pre_close;
    up_limit += q.last >= Model()->LimitUp(securities[i]);
    const int64_t bp = (static_cast<int64_t>(q.last) - q.pre_close) * 10000 / q.pre_close;
    // The division truncates toward zero, so band 0 holds moves from -0.99 % to 0.99 %. Larger
    // moves are clamped: 1230 hundredths of a percent gives 12 and lands in band 10.
    ++bands[securities[i].id / 100000000 * 100000000][static_cast<int32_t>(std::max<int64_t>(-10, std::min<int64_t>(10, bp / 100)))];
  }
  const auto counters = Push(170, 900888002);
  ASSERT_TRUE(counters.has_value());
  ASSERT_EQ(counters->body.size() % 28, 0u);
  std::map<int32_t, size_t> at;  // record type -> offset
  // Keyed by type, so the checks below do not depend on the order in which the records are sent.
  for (size_t r = 0; r < counters->body.size(); r += 28) at[counters->Int(r + 24)] = r;
  ASSERT_EQ(at.size(), 5u);
  EXPECT_EQ(counters->Int(at[1] + 8), rising);
  EXPECT_EQ(counters->Int(at[1] + 12), falling);
  EXPECT_EQ(counters->Int(at[1] + 16), flat);
  EXPECT_EQ(counters->Int(at[4] + 8), up_limit);
  EXPECT_GT(rising, 0);
  EXPECT_GT(falling, 0);
  const struct {
    int32_t security;
    std::vector<int32_t> bases;
  } kSpreads[] = {{900888201, {market::kShanghaiBase, market::kShenzhenBase}},
                  {900888202, {market::kShanghaiBase}},
                  {900888203, {market::kShenzhenBase}}};
  for (const auto& spread : kSpreads) {
    SCOPED_TRACE(spread.security);
    const auto frame = Push(170, spread.security);
    ASSERT_TRUE(frame.has_value());
    // One record for each band from -10 to 10, empty bands included: 21 * 28 = 588 bytes.
    ASSERT_EQ(frame->body.size(), 21u * 28);
    for (size_t r = 0; r < frame->body.size(); r += 28) {
      const int32_t sign = frame->Int(r + 20);
      // The field at 20 is the band itself, and its sign tells which count is filled. Band -3 has
      // its stocks at 12, band 4 at 8 and band 0 at 16.
      const int32_t value = sign > 0 ? frame->Int(r + 8) : sign < 0 ? frame->Int(r + 12) : frame->Int(r + 16);
      int32_t expected = 0;
      // A band without stocks has no entry yet, and the map's operator[] makes it with the 0 that
      // is expected.
      for (int32_t base : spread.bases) expected += bands[base][sign];
      EXPECT_EQ(frame->Int(r + 24), 2);
      EXPECT_EQ(value, expected) << sign;
    }
  }
}

// "888003" against the stocks' last days: new highs and lows of the span, and crossings of the
// 5-day average between the last close and now.
TEST_F(WholeMarketTest, HighsLowsAndAverageCrossingsCountTheStocks) {
  const int32_t kTimes[] = {k1030, market::kAfternoonClose};
  for (int32_t at : kTimes) {
    SCOPED_TRACE(at);
    Start(at);
    const std::vector<market::Quote> quotes = Model()->StockQuotesAt(at);
    const auto& securities = Model()->securities();
    int32_t highs = 0, lows = 0, above = 0, below = 0;
    for (size_t i = 0; i < securities.size(); ++i) {
      const std::vector<market::Bar> all = Model()->RecentDays(securities[i].id, WholeMarketSimulator::kHighLowDays);
      // Without five closes there is no 5-day average, and size() - 5 below would wrap round,
      // being unsigned.
      if (securities[i].suspended || all.size() < 5) continue;
      uint32_t high = 0, low = UINT32_MAX;
      for (size_t k = 0; k < all.size(); ++k) {
        high = std::max(high, all[k].high);
        low = std::min(low, all[k].low);
      }
      const market::Quote& q = quotes[i];
      // Strictly above: reaching the old high again is not a new one. The days come from the
      // history before the trade date, so today's high is not compared with itself.
      highs += q.high > high;
      lows += q.low < low;
      int64_t five_before = 0, five_now = q.last;  // five times the averages
      for (size_t k = all.size() - 5; k < all.size(); ++k) five_before += all[k].close;
      for (size_t k = all.size() - 4; k < all.size(); ++k) five_now += all[k].close;
      // Both sides are five times the price, which avoids rounding an average. Closes of 10, 10,
      // 10, 10, 9 sum to 49 and 45 is below that; a last of 11 makes the new sum 50, and 55 is
      // above it, so the stock counts as an upward crossing.
      const bool was_above = int64_t{all.back().close} * 5 >= five_before;
      const bool is_above = int64_t{q.last} * 5 >= five_now;
      above += !was_above && is_above;
      below += was_above && !is_above;
    }
    const auto frame = Push(170, 900888003);
    ASSERT_TRUE(frame.has_value());
    std::map<int32_t, size_t> record;  // record type -> offset
    for (size_t r = 0; r < frame->body.size(); r += 28) record[frame->Int(r + 24)] = r;
    ASSERT_EQ(2u, record.size());
    ASSERT_TRUE(record.count(7) && record.count(8));
    // Record 7 carries the highs and lows, record 8 the upward and downward crossings.
    EXPECT_EQ(highs, frame->Int(record[7] + 8));
    EXPECT_EQ(lows, frame->Int(record[7] + 12));
    EXPECT_EQ(above, frame->Int(record[8] + 8));
    EXPECT_EQ(below, frame->Int(record[8] + 12));
    EXPECT_GT(highs + lows + above + below, 0);
    Stop();
  }
}

// A stock's last days, walked alone on a fresh model, are the tail of its whole history.
TEST(WholeMarketBytesTest, RecentDaysAreTheTailOfTheWholeHistory) {
  // Two models of the same options instead of the shared one: "walked" is never asked for a whole
  // history here, so its recent days cannot be cut from one.
  const auto walked = std::make_shared<const market::MarketModel>(market::MarketOptions{7, kDate});
  const auto whole = std::make_shared<const market::MarketModel>(market::MarketOptions{7, kDate});
  // Flattens the bars into plain integers, which EXPECT_EQ can compare and print.
  const auto fields = [](const std::vector<market::Bar>& bars, size_t from) {
    std::vector<std::vector<int64_t>> out;
    for (size_t k = from; k < bars.size(); ++k) {
      const market::Bar& b = bars[k];
      out.push_back({b.time, b.pre_close, b.open, b.high, b.low, b.close, b.volume, b.amount});
    }
    return out;
  };
  const auto& securities = whole->securities();
  ASSERT_GT(securities.size(), 40u);
  // About forty stocks spread over the list: 5000 securities would give a step of 125. The size
  // check above also keeps the step from being 0, with which the loop would not end.
  for (size_t i = 0; i < securities.size(); i += securities.size() / 40) {
    SCOPED_TRACE(securities[i].id);
    const std::vector<market::Bar> recent = walked->RecentDays(securities[i].id, WholeMarketSimulator::kHighLowDays);
    const std::vector<market::Bar>& all = whole->DailyHistory(securities[i].id);
    // A stock with a shorter history than the span gives all the days it has. The equality also
    // keeps the subtraction below from going under zero.
    ASSERT_EQ(std::min(all.size(), WholeMarketSimulator::kHighLowDays), recent.size());
    EXPECT_EQ(fields(all, all.size() - recent.size()), fields(recent, 0));
    // Once the whole history is made, the tail comes from it.
    EXPECT_EQ(fields(recent, 0), fields(whole->RecentDays(securities[i].id, WholeMarketSimulator::kHighLowDays), 0));
  }
}

TEST(WholeMarketBytesTest, SameSeedAndStartGiveTheSameFirstFrames) {
  std::vector<std::string> firsts;
  for (int run = 0; run < 2; ++run) {
    QuoteServerOptions options;
    // A new model for each run, so equal bytes show that the generation itself repeats and not
    // just that one object was read twice.
    options.market = std::make_shared<const market::MarketModel>(market::MarketOptions{7, kDate});
    options.clock.start_seconds = k1030;
    QuoteServer server(options);
    ASSERT_TRUE(server.Start());
    QuoteTestClient client;
    ASSERT_TRUE(client.Connect(server.port()));
    ASSERT_TRUE(client.Send(kMsgSubscribe, 0, 0, 1, std::to_string(MarketBase(1)) + "=+" + std::to_string(kFullShares)));
    const auto all = client.WaitFor([](const Frame& f) { return f.type == kFullShares; });
    ASSERT_TRUE(all.has_value());
    ASSERT_TRUE(client.Send(kMsgSubscribe, 0, 0, 0, "200300750=+120,+100,+110"));
    // Waits for the type named last in the request before the received frames are gathered.
    ASSERT_TRUE(client.WaitFor([](const Frame& f) { return f.type == 110; }).has_value());
    std::string bytes = all->body;
    for (const Frame& f : client.Frames()) {
      // The bodies are joined in the order of arrival, so a change in that order shows as well;
      // frames of other types stay out of the comparison.
      if (f.type == 100 || f.type == 110 || f.type == 120) bytes += f.body;
    }
    firsts.push_back(bytes);
    client.Close();
    server.Stop();
  }
  // Two empty results would be equal too, so a fair amount of data is required first.
  EXPECT_GT(firsts[0].size(), 1000u);
  EXPECT_EQ(firsts[0], firsts[1]);
}

}  // namespace
}  // namespace qrvl_testing::quote

namespace qrvl_testing::quote {
namespace {

TEST(WholeMarketHistoryTest, MatrixRowsCarryPricesAndTurnoverOfTheModel) {
  WholeMarketSimulator sim(Model(), {k1030, 1.0});
  Matrix matrix;
  ASSERT_TRUE(sim.FullMatrix(MarketBase(1), kFullShares, &matrix));
  ASSERT_EQ(matrix.columns, 96);
  const market::Security& s = *Model()->FindSecurity(kStock);
  const market::Quote q = Model()->QuoteAt(kStock, k1030);
  // Column 0 holds the id. The row is searched for because its place depends on which securities
  // come before it, and the return at the match makes the FAIL below mean that no row was found.
  for (int32_t r = 0; r < matrix.rows; ++r) {
    const int32_t* row = &matrix.cells[static_cast<size_t>(r) * 96];
    if (row[0] != kStock) continue;
    EXPECT_EQ(static_cast<uint32_t>(row[5]), q.last);
    EXPECT_EQ(row[18], static_cast<int32_t>(q.volume * 10000 / s.float_shares));  // 1/100 percent
    return;
  }
  FAIL() << "no row of " << kStock;
}

TEST(WholeMarketHistoryTest, DayBarsPageBackThroughTwentyYears) {
  WholeMarketSimulator sim(Model(), {k1030, 1.0});
  std::vector<Bar> all;
  // A date after the trade date, so the first page ends with today's bar.
  int32_t date = 20261220;
  for (int page = 0; page < 10; ++page) {
    const std::vector<Bar> bars = sim.KLines(kStock, kCmdKLineDay, date, 1000);
    if (bars.empty()) break;
    all.insert(all.begin(), bars.begin(), bars.end());
    // The next page ends on the trading day before the oldest bar so far. Pages then neither
    // overlap nor leave a gap, which the total and the rising dates below confirm.
    date = market::PreviousTradingDay(bars.front().time);
  }
  ASSERT_EQ(all.size(), Model()->DailyHistory(kStock).size() + 1);  // and the trade date's bar
  EXPECT_EQ(all.back().time, kDate);
  for (size_t i = 1; i < all.size(); ++i) {
    ASSERT_LT(all[i - 1].time, all[i].time);
    ASSERT_TRUE(market::IsTradingDay(all[i].time)) << all[i].time;
    ASSERT_GT(all[i].low, 0u);
    ASSERT_LE(all[i].high, all.back().close * 20);
  }
}

}  // namespace
}  // namespace qrvl_testing::quote
