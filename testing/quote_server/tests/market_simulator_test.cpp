// The seeded simulator: its clock, its calendar, the same bytes for the same seed, and a long
// run with clients connected (this suite also runs under ASan/LSan, which fails it on a leak).

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "testing/quote_server/market_simulator.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_test_client.h"

namespace qrvl_testing::quote {
namespace {

using Frame = QuoteTestClient::Frame;

TEST(MarketCalendarTest, CivilDaysAndTradingDays) {
  EXPECT_EQ(DaysFromCivil(19700101), 0);
  EXPECT_EQ(CivilFromDays(0), 19700101);
  EXPECT_EQ(CivilFromDays(DaysFromCivil(20240229)), 20240229);
  // 2024 is a leap year, so February 29 lies between the two dates and the difference is 2, not 1.
  EXPECT_EQ(DaysFromCivil(20240301) - DaysFromCivil(20240228), 2);
  EXPECT_TRUE(IsWeekday(20240105));   // Friday
  EXPECT_FALSE(IsWeekday(20240106));  // Saturday
  EXPECT_FALSE(IsWeekday(20240107));  // Sunday
  EXPECT_EQ(PreviousTradingDay(20240108), 20240105);
  // January 1 counts as a trading day here: the calendar skips weekends but not this holiday.
  EXPECT_EQ(PreviousTradingDay(20240102), 20240101);
}

TEST(MarketSimulatorTest, ClockRunsTradingHoursOnly) {
  MarketSimulator market(SimulatorOptions{});
  // No minute is open before the first step, which the index shows as -1 while the clock already
  // stands at 09:30:00.
  EXPECT_EQ(market.MinuteIndex(), -1);
  EXPECT_EQ(market.TimeHhmmss(), 93000);
  market.Step();
  EXPECT_EQ(market.TimeHhmmss(), 93001);
  EXPECT_EQ(market.MinuteIndex(), 0);
  // Starts at 1 because one step is already done: 7200 steps of one second in all end the morning
  // at 11:30:00.
  for (int i = 1; i < 2 * 3600; ++i) market.Step();
  EXPECT_EQ(market.TimeHhmmss(), 113000);
  // The closing second stays in the last morning minute, 119; minute 120 opens only with the first
  // second after lunch.
  EXPECT_EQ(market.MinuteIndex(), 119);
  market.Step();  // the lunch break is skipped
  EXPECT_EQ(market.TimeHhmmss(), 130001);
  EXPECT_EQ(market.MinuteIndex(), 120);
  while (!market.Closed()) market.Step();
  EXPECT_EQ(market.TimeHhmmss(), 150000);
  EXPECT_EQ(market.MinuteIndex(), 239);
  // Stepping a closed market must change nothing, so the trade count is taken before one more step
  // and compared after it.
  const size_t trades = market.Trades(100600000).size();
  market.Step();
  EXPECT_EQ(market.Trades(100600000).size(), trades);
  // Two sessions of 120 minutes give 240 records, with none added for the closing second.
  EXPECT_EQ(market.MinuteLine(100600000).size(), 240u);
}

TEST(MarketSimulatorTest, SameSeedSameBytes) {
  SimulatorOptions options;
  options.seed = 42;
  options.extra_stocks = 3;
  MarketSimulator a(options);
  MarketSimulator b(options);
  options.seed = 43;
  // Differs from the other two in its seed alone, so a difference in its output comes from the
  // seed.
  MarketSimulator c(options);
  for (int i = 0; i < 200; ++i) {
    a.Step();
    b.Step();
    c.Step();
  }
  ASSERT_EQ(a.securities().size(), b.securities().size());
  bool differs = false;
  for (const SecurityInfo& info : a.securities()) {
    // Comparing the encoded frames covers every field that goes on the wire, without naming each
    // one.
    EXPECT_EQ(SnapshotPush(a.SnapshotOf(info.id)), SnapshotPush(b.SnapshotOf(info.id)));
    EXPECT_EQ(DepthPush(a.DepthOf(info.id)), DepthPush(b.DepthOf(info.id)));
    EXPECT_EQ(MinutePush(120, info.id, a.MinuteLine(info.id)), MinutePush(120, info.id, b.MinuteLine(info.id)));
    // Gathered over all securities, because a single one might happen to show the same snapshot
    // under both seeds.
    differs |= SnapshotPush(a.SnapshotOf(info.id)) != SnapshotPush(c.SnapshotOf(info.id));
  }
  EXPECT_TRUE(differs);
  // The daily history is compared too, since it is not part of the live pushes above.
  EXPECT_EQ(BarsReply(0, 0, 0, 90, 100600000, a.KLines(100600000, 90, 20240105, 50)),
            BarsReply(0, 0, 0, 90, 100600000, b.KLines(100600000, 90, 20240105, 50)));
}

TEST(MarketSimulatorTest, PricesStayWithinTheDailyLimit) {
  SimulatorOptions options;
  options.seed = 3;
  MarketSimulator market(options);
  // 14400 steps of one second cover both two-hour sessions, so high and low are those of the full
  // day.
  for (int i = 0; i < 4 * 3600; ++i) market.Step();
  for (const SecurityInfo& info : market.securities()) {
    const Snapshot s = market.SnapshotOf(info.id);
    // The limit is a tenth either way, with one price unit of slack for integer division: a base
    // of 100005 gives 110005 + 1 at the top and 90004 - 1 at the bottom. The cast to 64 bits keeps
    // the product from overflowing.
    EXPECT_LE(s.high, static_cast<uint64_t>(info.base_price) * 11 / 10 + 1) << info.id;
    EXPECT_GE(s.low, static_cast<uint64_t>(info.base_price) * 9 / 10 - 1) << info.id;
    EXPECT_LE(s.low, s.last);
    EXPECT_GE(s.high, s.last);
  }
}

// Ten simulated minutes with two clients holding different subscriptions, one of which drops
// and comes back halfway. Each client's pushes are checked for what a client relies on: its own
// securities only, a minute line that grows with the clock, trades without gaps or repeats.
TEST(QuoteSimulatorRunTest, TenMinutesWithClientsConnected) {
  QuoteServerOptions options;
  options.simulator.seed = 11;
  options.simulator.extra_stocks = 20;
  QuoteServer server(options);
  ASSERT_TRUE(server.Start());

  auto connect = [&server](const std::vector<std::string>& subscriptions) {
    auto client = std::make_unique<QuoteTestClient>();
    EXPECT_TRUE(client->Connect(server.port()));
    EXPECT_TRUE(client->Login());
    for (const std::string& text : subscriptions) {
      // ";full" is a mark of this test only: it selects sub-kind 1 and is cut off before sending.
      // Without a semicolon, find returns npos and substr keeps the whole text.
      const bool full = text.find(";full") != std::string::npos;
      EXPECT_TRUE(client->Send(kMsgSubscribe, 1, 0, full ? 1 : 0, text.substr(0, text.find(';'))));
    }
    // A heartbeat answered means every subscription before it was handled.
    EXPECT_TRUE(client->Send(kMsgHeartbeat, 2, 0, 0, ""));
    EXPECT_TRUE(client->WaitForType(kMsgHeartbeat).has_value());
    return client;
  };
  const std::vector<std::string> a_subs = {"100600000,100000001=+100,+102,+110,+130,+132,+134,+170",
                                           "100600000=+120,+123"};
  // 536870912 is kFullShares and 268435456 is kFullIndex, written in decimal as the subscription
  // text needs them.
  const std::vector<std::string> b_subs = {"200000002,200000858=+100,+136",
                                           "100000000=+536870912;full", "200000000=+268435456;full"};
  auto a = connect(a_subs);
  auto b = connect(b_subs);

  for (int tick = 0; tick < 600; ++tick) {
    server.Tick();
    if (tick == 300) {
      a->Close();
      // Waits until the server has dropped the old connection and only the second client is left,
      // so the new connection cannot be mistaken for it.
      ASSERT_TRUE(server.WaitForConnections(1));
      // The new client replaces the old one along with its frames, so the checks on `a` below see
      // only what arrived after the reconnect.
      a = connect(a_subs);
    }
  }
  // Ordered behind every push of the last tick.
  for (auto* client : {a.get(), b.get()}) {
    // Counted before sending, so the wait cannot be met by the heartbeat reply left over from
    // connecting.
    const size_t seen = client->FrameCount();
    ASSERT_TRUE(client->Send(kMsgHeartbeat, 3, 0, 0, ""));
    ASSERT_TRUE(client->WaitForType(kMsgHeartbeat, seen).has_value());
  }

  std::map<int32_t, int> a_types;
  int32_t next_serial = -1;
  int32_t last_minute_records = 0;
  for (const Frame& f : a->Frames()) {
    ++a_types[f.type];
    if (f.type == 100 || f.type == 102 || f.type == 110) {
      EXPECT_TRUE(f.Int(0) == 100600000 || f.Int(0) == 100000001) << f.Int(0);
    }
    if (f.type == 120) {
      const int32_t records = static_cast<int32_t>((f.body.size() - 4) / 44);
      // Equal counts are allowed because the line can be pushed again within the same minute. Only
      // one security is subscribed to type 120, so a single counter is enough.
      EXPECT_GE(records, last_minute_records);
      last_minute_records = records;
    }
    if (f.type == 130 && f.Int(0) == 100600000) {
      // Records of 48 bytes follow the 4-byte security id, each with its serial at offset 4.
      for (size_t r = 4; r + 48 <= f.body.size(); r += 48) {
        const int32_t serial = f.Int(r + 4);
        // The first serial seen is taken as the start; from then on each must be one more than the
        // last, across frames as well as within one.
        if (next_serial >= 0) {
          EXPECT_EQ(serial, next_serial);
        }
        next_serial = serial + 1;
      }
    }
  }
  for (int32_t type : {100, 102, 110, 120, 123, 130, 132, 134, 170}) EXPECT_GT(a_types[type], 0) << type;
  EXPECT_EQ(last_minute_records, 11);  // 600 seconds after 09:30:00 open the 09:40 minute
  // One trade per tick numbers this security's trades 0 to 599, so the next would be 600; a lost
  // tail would leave a lower number.
  EXPECT_EQ(next_serial, 600);

  std::map<int32_t, int> b_types;
  for (const Frame& f : b->Frames()) {
    ++b_types[f.type];
    if (f.type == 100) {
      EXPECT_TRUE(f.Int(0) == 200000002 || f.Int(0) == 200000858);
    }
    if (f.type == 136) {
      // Each 52-byte record names its own security, so every record is checked and not just the id
      // at the head of the body.
      for (size_t r = 4; r + 52 <= f.body.size(); r += 52) {
        EXPECT_TRUE(f.Int(r) == 200000002 || f.Int(r) == 200000858);
      }
    }
  }
  for (int32_t type : {100, 136, kFullShares, kFullIndex}) EXPECT_GT(b_types[type], 0) << type;
  // count looks a type up without inserting it, unlike operator[]; the sum is 0 only if none of
  // the three types arrived.
  EXPECT_EQ(b_types.count(102) + b_types.count(130) + b_types.count(120), 0u);
  server.Stop();
}

TEST(MarketSimulatorTest, MarketEventsOfTheVirtualSecurityConcernStocksOnly) {
  MarketSimulator market{SimulatorOptions{}};
  EXPECT_FALSE(market.Has(MarketSimulator::kEventSecurity)) << "no quote of its own";
  EXPECT_TRUE(market.Trades(MarketSimulator::kEventSecurity).empty());
  // One event falls in each period, so four periods yield serials 0 to 3.
  for (int i = 0; i < 4 * MarketSimulator::kEventPeriod; ++i) market.Step();
  const std::vector<Trade>& events = market.Trades(MarketSimulator::kEventSecurity);
  ASSERT_EQ(4u, events.size());
  std::set<int32_t> kinds;
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(static_cast<int32_t>(i), events[i].serial);
    kinds.insert(events[i].direction);
    ASSERT_TRUE(market.Has(events[i].event_security));
    // Starts as true so that an id absent from the securities list fails the check as well.
    bool index = true;
    for (const SecurityInfo& info : market.securities()) {
      if (info.id == events[i].event_security) index = info.index;
    }
    EXPECT_FALSE(index) << events[i].event_security;
  }
  // Four events and four distinct kinds mean that each kind came up exactly once. The extra
  // parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ((std::set<int32_t>{10100, 10200, 10300, 10301}), kinds);
}

}  // namespace
}  // namespace qrvl_testing::quote
