// Tick answers: the paged tick query against the local quote server, the joined answer, the
// trade pushes and the market-event records of "888001".

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

#include "data_center/net/market_events.h"
#include "data_center/net/quote_types.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/net/tick_answers.h"
#include "data_center/structs/requests.h"
#include "data_center/structs/tick_records.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/connection_fixture.h"
#include "data_center/tests/log_lines.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_wire.h"
#include "src/netfw/socket/frame_format.h"

namespace data_center::net {
namespace {

using qrvl_testing::quote::FrameMatch;
using qrvl_testing::quote::QuoteServer;
using qrvl_testing::quote::Trade;
using structs::GetTickData_ans;
using structs::GetTickData_req;

// "tickData" answers, from the worker thread or the test's own.
struct TickRecorder : data_center_testing::AnswerRecorder<GetTickData_ans, GetTickData_req> {
  static void Reset() { Register("tickData"); }
  static std::vector<Entry> Entries() { return Snapshot(); }
};

// Page requests the decoder sends, without a connection.
std::vector<std::string>& SentPages() {
  // One list for the requester and the tests; it lasts as long as the process, so
  // RecordPageRequests empties it before each test.
  static std::vector<std::string> pages;
  return pages;
}
void RecordPageRequests() {
  SentPages().clear();
  // Keeps each request as text, such as "100600519=500-999", and returns true as a successful send
  // would, so the decoder's paging can be followed without a server.
  SetTickPageRequester([](int32_t security, int32_t first, int32_t last) {
    SentPages().push_back(std::to_string(security) + "=" + std::to_string(first) + "-" + std::to_string(last));
    return true;
  });
}

class TickAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The page cache is process-wide: pages held over from an earlier test would be joined into
    // this test's answer.
    TickPageCache::Get().ClearForTesting();
    TickRecorder::Reset();
    RecordPageRequests();
  }
  void TearDown() override {
    SetTickPageRequester(nullptr);
    TickPageCache::Get().ClearForTesting();
  }
};

constexpr int32_t kStock = 100600519;  // market 1, "600519"
constexpr int32_t kEvents = kMarketEventSecurity;

// The values are picked so that each scaling shows in the decoded record: the second serial is
// always the first plus 7, and volume and amount are no multiples of 100.
Trade MakeTrade(int32_t security, int32_t serial, int32_t direction = 1) {
  Trade t;
  t.security = security;
  t.time = 93015123;  // 09:30:15.123
  t.serial = serial;
  t.serial2 = serial + 7;
  // The largest unsigned 32-bit price: read as unsigned it gives 4294967295 / 10000 = 429496.7295,
  // read as signed it would give -0.0001.
  t.price = 0xFFFFFFFFu;
  t.volume = 12345;
  t.amount = 98765;
  t.direction = direction;
  return t;
}

std::vector<Trade> Trades(int32_t security, int32_t first, int32_t count) {
  std::vector<Trade> out;
  for (int32_t i = 0; i < count; ++i) out.push_back(MakeTrade(security, first + i));
  return out;
}

// Decodes the page on the calling thread, so a test can read the recorder, the cache and SentPages
// right after the call without waiting. `first` is the serial the page starts at; the security is
// named only by the records, so an empty page names none.
void DispatchPage(int32_t first, const std::vector<Trade>& trades) {
  DispatchByMsgType(qrvl_testing::quote::TickPageReply(0, 93000, first, trades));
}

// A page whose count word claims `claimed` records (the frame head is 12 bytes, the count
// sits at body offset 24).
void DispatchPageClaiming(int32_t first, const std::vector<Trade>& trades, int32_t claimed) {
  std::string frame = qrvl_testing::quote::TickPageReply(0, 93000, first, trades);
  // Overwrites just the four bytes at frame offset 36. The records and the body length stay as
  // built, which lets the claimed count disagree with what the body holds.
  netfw::frame::PutInt32Le(&frame[12 + 24], claimed);
  DispatchByMsgType(frame);
}

TEST_F(TickAnswersTest, PagesJoinInSerialOrderWhateverTheirArrivalOrder) {
  // A page of exactly 500 records counts as full: no answer goes out yet, and the decoder asks for
  // the next 500 serials itself.
  DispatchPage(0, Trades(kStock, 0, 500));
  EXPECT_EQ((std::vector<std::string>{"100600519=500-999"}), SentPages());
  // The second page's records arrive reversed and one serial of the first page again.
  std::vector<Trade> second = Trades(kStock, 500, 20);
  std::reverse(second.begin(), second.end());
  // The page now has 21 records, fewer than 500, so it ends the day. Joined with the first page
  // that makes 521 records but 520 distinct serials, 0 to 519, as serial 3 comes twice.
  second.push_back(MakeTrade(kStock, 3, 2));
  DispatchPage(500, second);
  ASSERT_EQ(1u, TickRecorder::Entries().size());
  const auto e = TickRecorder::Entries()[0];
  ASSERT_EQ(520u, e.ans.vTicks.size());
  EXPECT_EQ(520, e.ans.iCount);
  EXPECT_EQ(2, e.ans.shtKind);
  for (size_t i = 0; i < e.ans.vTicks.size(); ++i) ASSERT_EQ(static_cast<int32_t>(i), e.ans.vTicks[i].iSerial);
  EXPECT_EQ(-1, e.ans.vTicks[3].shtFlag);  // the later record with that serial replaced the first
  EXPECT_EQ(1, e.req.market);
  EXPECT_EQ("600519", e.req.code);
  EXPECT_EQ(0, e.req.shtFlag);
  EXPECT_EQ(0, e.result.code);
  EXPECT_EQ(-1, e.result.nReqId);
  // Delivering the joined answer empties the cache for this security; otherwise the next query
  // would start with old records.
  EXPECT_EQ(0u, TickPageCache::Get().Held(kStock));
  // Still the one request from the full first page: the short page asked for no further one.
  EXPECT_EQ(1u, SentPages().size());
}

TEST_F(TickAnswersTest, OneRecordDecodesByTheWireRules) {
  DispatchPage(0, {MakeTrade(kStock, 1, 2), MakeTrade(kStock, 2, 1), MakeTrade(kStock, 3, 0)});
  const auto entries = TickRecorder::Entries();
  ASSERT_EQ(1u, entries.size());
  const auto& ticks = entries[0].ans.vTicks;
  ASSERT_EQ(3u, ticks.size());
  EXPECT_EQ(1, ticks[0].shtMarket);
  EXPECT_EQ("600519", ticks[0].sCode);
  // The second serial is carried as sent: 1 + 7 = 8.
  EXPECT_EQ(8, ticks[0].iSerial2);
  // Minutes since midnight, from the time's hour and minute: 9 * 60 + 30 = 570.
  EXPECT_EQ(570, ticks[0].shtMinute);
  EXPECT_EQ(93015123, ticks[0].iTime);
  EXPECT_DOUBLE_EQ(429496.7295, ticks[0].dPrice);
  // The query's volume is divided by 100 and the rest dropped: 12345 becomes 123.
  EXPECT_EQ(123, ticks[0].lVolume);
  // The amount of 98765 that was sent is not carried into a query's answer; the multi-security
  // push below does carry it.
  EXPECT_EQ(0.0, ticks[0].dAmount);
  EXPECT_EQ(0, ticks[0].iColour);
  EXPECT_EQ("", ticks[0].sName);
  // Direction 2 (sell) is -1 in the query's answer; 1 and 0 stay.
  EXPECT_EQ(-1, ticks[0].shtFlag);
  EXPECT_EQ(1, ticks[1].shtFlag);
  EXPECT_EQ(0, ticks[2].shtFlag);
}

// A market event travels in the layout of a trade: the event type sits in the direction field, the
// event's value in the price field, and `event_security` names the stock concerned, while
// `security` stays the virtual one.
Trade Event(int32_t serial, int32_t type, int32_t value, int64_t volume) {
  Trade t = MakeTrade(kEvents, serial, type);
  // The cast keeps the bits of a negative value: -250 goes out as 4294967046 and has to be read
  // back as signed to give -250 / 100 = -2.5.
  t.price = static_cast<uint32_t>(value);
  t.volume = volume;
  t.event_security = 200000001;  // market 0, "000001"
  return t;
}

TEST_F(TickAnswersTest, MarketEventsCarryTheirSecurityAndTableEntry) {
  // Each type takes its divisors from the event table. For 10300 the value is 123456 / 10000 =
  // 12.3456 and the volume 5000 * 100 / 100 = 5000; for 10400 they are 523 / 100 = 5.23 and 7 *
  // 100 / 1 = 700.
  DispatchPage(0, {Event(1, 10300, 123456, 5000), Event(2, 10400, 523, 7), Event(3, 10500, -250, 3)});
  const auto entries = TickRecorder::Entries();
  ASSERT_EQ(1u, entries.size());
  const auto& e = entries[0];
  const auto& ticks = e.ans.vTicks;
  ASSERT_EQ(3u, ticks.size());
  EXPECT_EQ(0, ticks[0].shtMarket);
  EXPECT_EQ("000001", ticks[0].sCode);
  EXPECT_DOUBLE_EQ(12.3456, ticks[0].dPrice);
  EXPECT_EQ(5000, ticks[0].lVolume);
  // For an event the flag holds the event type itself, not a buy or sell direction.
  EXPECT_EQ(10300, ticks[0].shtFlag);
  EXPECT_EQ("主力买入", ticks[0].sName);
  EXPECT_EQ("%.2f/%.0f", ticks[0].sFormat);
  EXPECT_EQ(static_cast<int32_t>(0xFFEA2827u), ticks[0].iColour);
  EXPECT_DOUBLE_EQ(5.23, ticks[1].dPrice);
  EXPECT_EQ(700, ticks[1].lVolume);
  EXPECT_EQ("%.2f%%", ticks[1].sFormat);
  EXPECT_DOUBLE_EQ(-2.5, ticks[2].dPrice);  // the event value is signed
  // The request names the record's own security, the virtual one.
  EXPECT_EQ(9, e.req.market);
  EXPECT_EQ("888001", e.req.code);
}

TEST_F(TickAnswersTest, AnUnknownEventTypeDropsTheWholeAnswerOrPush) {
  // 10302 is not in the table. The valid 10300 record beside it is dropped too, and nothing of the
  // page stays in the cache to turn up in a later answer.
  DispatchPage(0, {Event(1, 10300, 123456, 5000), Event(2, 10302, 1, 1)});
  EXPECT_TRUE(TickRecorder::Entries().empty());
  EXPECT_EQ(0u, TickPageCache::Get().Held(kEvents));
  DispatchByMsgType(qrvl_testing::quote::TradePush(kEvents, {Event(1, 10300, 1, 1), Event(2, 99, 1, 1)}));
  EXPECT_TRUE(TickRecorder::Entries().empty());
}

// An event volume whose scaled value leaves int64_t once met an undefined conversion: the
// answer or push holding it is dropped like one with an unknown event, the largest volume
// near the top still decodes.
TEST_F(TickAnswersTest, AnEventVolumeOutsideInt64DropsTheAnswerOrPush) {
  // With type 10400 the volume is multiplied by 100 and divided by 1. Both limits overflow at
  // once; INT64_MAX / 50 fits as sent but comes to about twice INT64_MAX once scaled.
  for (int64_t volume : {INT64_MAX, INT64_MIN, INT64_MAX / 50}) {
    TickRecorder::Reset();
    DispatchByMsgType(qrvl_testing::quote::TradePush(kEvents, {Event(1, 10400, 1, volume)}));
    // The first record is valid, so an empty recorder shows that the whole page goes, not just the
    // record that overflows.
    DispatchPage(0, {Event(1, 10300, 1, 1), Event(2, 10400, 1, volume)});
    EXPECT_TRUE(TickRecorder::Entries().empty()) << volume;
  }
  // 10^16 * 100 = 10^18, still below the int64_t limit of about 9.22 * 10^18.
  DispatchByMsgType(qrvl_testing::quote::TradePush(kEvents, {Event(1, 10400, 1, 10000000000000000)}));
  const auto entries = TickRecorder::Entries();
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(1000000000000000000, entries[0].ans.vTicks[0].lVolume);
}

TEST_F(TickAnswersTest, TradePushesKeepTheirDirectionAndTheirSecurities) {
  Trade event = Event(5, 10300, 123456, 5000);
  // The records carry security 0 here: in a single-security push they take the one named for the
  // whole push, so both decode as "600519".
  DispatchByMsgType(qrvl_testing::quote::TradePush(kStock, {MakeTrade(0, 1, 2), MakeTrade(0, 2, 1)}));
  DispatchByMsgType(qrvl_testing::quote::TradePush(kEvents, {event}));
  // In a multi-security push each record names its own security, 200000001 being market 2's place
  // in the wire number but decoded as market 0, and 300430047 as market 3, "430047".
  DispatchByMsgType(qrvl_testing::quote::TradeMultiPush(
      kStock, {MakeTrade(200000001, 1, 2), MakeTrade(300430047, 2, 1)}));
  const auto entries = TickRecorder::Entries();
  ASSERT_EQ(3u, entries.size());

  const auto& push = entries[0];
  ASSERT_EQ(2u, push.ans.vTicks.size());
  EXPECT_EQ(2, push.ans.iCount);
  EXPECT_EQ(2, push.ans.vTicks[0].shtFlag);  // not remapped in a push
  EXPECT_EQ("600519", push.ans.vTicks[0].sCode);
  EXPECT_EQ(570, push.ans.vTicks[0].shtMinute);
  EXPECT_EQ(123, push.ans.vTicks[0].lVolume);
  // A push is told from a query's answer by this flag in the request: -1 here, 0 for a query.
  EXPECT_EQ(-1, push.req.shtFlag);
  EXPECT_EQ("600519", push.req.code);
  EXPECT_EQ(0, push.result.code);

  ASSERT_EQ(1u, entries[1].ans.vTicks.size());
  EXPECT_EQ("000001", entries[1].ans.vTicks[0].sCode);
  EXPECT_DOUBLE_EQ(12.3456, entries[1].ans.vTicks[0].dPrice);
  EXPECT_EQ("主力买入", entries[1].ans.vTicks[0].sName);

  const auto& multi = entries[2];
  ASSERT_EQ(2u, multi.ans.vTicks.size());
  EXPECT_EQ(0, multi.ans.vTicks[0].shtMarket);
  EXPECT_EQ("000001", multi.ans.vTicks[0].sCode);
  EXPECT_EQ(3, multi.ans.vTicks[1].shtMarket);
  EXPECT_EQ("430047", multi.ans.vTicks[1].sCode);
  EXPECT_EQ(12345, multi.ans.vTicks[0].lVolume);  // unscaled
  // This push divides the amount, 98765 / 100 = 987.65, but leaves the volume as sent.
  EXPECT_DOUBLE_EQ(987.65, multi.ans.vTicks[0].dAmount);
  EXPECT_EQ(2, multi.ans.vTicks[0].shtFlag);
  // The request keeps the security named for the push as a whole, though neither record belongs to
  // it.
  EXPECT_EQ("600519", multi.req.code);
  EXPECT_EQ(-1, multi.req.shtFlag);
}

TEST_F(TickAnswersTest, AnEmptyPageClosesTheDayItWasAskedFor) {
  DispatchPage(0, Trades(kStock, 0, 500));
  DispatchPage(0, Trades(100600000, 0, 500));  // another query under way
  // The second full page moves "600519" on to serial 1000, while the other query still waits for
  // serial 500.
  DispatchPage(500, Trades(kStock, 500, 500));
  EXPECT_TRUE(TickRecorder::Entries().empty());
  EXPECT_EQ((std::vector<std::string>{"100600519=500-999", "100600000=500-999", "100600519=1000-1499"}),
            SentPages());
  // With no records there is no security to go by; the first serial, 1000, fits only the query
  // that asked for 1000-1499. Its 1000 held records go out as a normal answer.
  DispatchPage(1000, {});
  ASSERT_EQ(1u, TickRecorder::Entries().size());
  EXPECT_EQ(1000u, TickRecorder::Entries()[0].ans.vTicks.size());
  EXPECT_EQ("600519", TickRecorder::Entries()[0].req.code);
  EXPECT_EQ(0, TickRecorder::Entries()[0].result.code);
  // The other query keeps its page and can still be completed.
  EXPECT_EQ(500u, TickPageCache::Get().Held(100600000));

  // An empty page that no full page asked for: an empty answer, reported as such.
  DispatchPage(0, {});
  ASSERT_EQ(2u, TickRecorder::Entries().size());
  EXPECT_TRUE(TickRecorder::Entries()[1].ans.vTicks.empty());
  EXPECT_EQ(-10, TickRecorder::Entries()[1].result.code);
  EXPECT_EQ(-1, TickRecorder::Entries()[1].req.market);
  EXPECT_EQ("", TickRecorder::Entries()[1].req.code);
}

TEST_F(TickAnswersTest, PagesWhoseCountDoesNotFitAreDropped) {
  data_center_testing::LogLines log;
  DispatchPage(0, Trades(kStock, 0, 500));
  // Forgets the request made by the full first page, so that any entry found later comes from a
  // page that should have been dropped.
  SentPages().clear();
  struct Case {
    const char* name;
    int32_t records, claimed;
  } cases[] = {{"above 500", 501, 501}, {"negative", 2, -1}, {"more than the body holds", 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DispatchPageClaiming(500, Trades(kStock, 500, c.records), c.claimed);
  }
  EXPECT_TRUE(TickRecorder::Entries().empty());
  EXPECT_TRUE(SentPages().empty());
  // A dropped page neither adds to the held records nor discards them, so a proper page for serial
  // 500 could still follow.
  EXPECT_EQ(500u, TickPageCache::Get().Held(kStock));  // unchanged
  EXPECT_EQ(2u, log.Count("CollectTickPages|page count out of range, drop."));
  // The body has 28 bytes up to the end of the count word and 48 per record: 28 + 2 * 48 = 124
  // present, 28 + 3 * 48 = 172 needed for the claimed three.
  EXPECT_EQ(1u, log.Count("CollectTickPages|short body, drop. length=124, need=172"));
}

TEST(MarketEventTableTest, EveryEntryAsBuilt) {
  // One line per entry, in table order: type, name, colour as eight hex digits, format, price
  // divisor, volume divisor. A changed, moved or added entry has to be changed here as well.
  const char* const golden =
      "10100|拖拉机买|FFEA2827||1|1\n10101|拖拉机卖|FF0FBA0F||1|1\n10200|挂大买量|FFEA2827||1|1\n"
      "10201|撤大买量|FF0FBA0F||1|1\n10202|挂大卖量|FFEA2827||1|1\n10203|撤大卖量|FF0FBA0F||1|1\n"
      "10300|主力买入|FFEA2827|%.2f/%.0f|10000|100\n10301|主力卖出|FF0FBA0F|%.2f/%.0f|10000|100\n"
      "10400|加速拉升|FFEA2827|%.2f%%|100|1\n10500|加速下跌|FF0FBA0F|%.2f%%|100|1\n"
      "10600|低位反弹|FFEA2827|%.2f%%|100|1\n10700|高位回落|FF0FBA0F|%.2f%%|100|1\n"
      "10800|撑杆跳高|FFEA2827|%.2f%%|100|1\n10900|平台跳水|FF0FBA0F|%.2f%%|100|1\n"
      "11000|单笔冲涨|FFEA2827|%.2f%%|100|1\n11001|单笔冲跌|FF0FBA0F|%.2f%%|100|1\n"
      "11100|区间放量|FFEA2827|%.2f%%/%.1f倍|100|10000\n11101|区间放量|FF0FBA0F|%.2f%%/%.1f倍|100|10000\n"
      "11102|区间放量|FFFFFF11|%.0f%%/%.1f倍|100|10000\n11200|特大多开|FFEA2827||1|1\n"
      "11300|特大多平|FF0FBA0F||1|1\n11400|特大空开|FF0FBA0F||1|1\n11500|特大空平|FFEA2827||1|1\n"
      "11600|大单托盘|FFEA2827|%.2f/%.0f|10000|100\n11700|大单压盘|FF0FBA0F|%.2f/%.0f|10000|100\n"
      "11800|大单压盘|FFDEDEDE|%.2f/%.0f|10000|100\n11900|竞价试买|FF999999|%.2f/%.0f|10000|100\n"
      "11901|竞价试卖|FF999999|%.2f/%.0f|10000|100\n12000|接近涨停|FFEA2827|%.2f/%.0f|10000|100\n"
      "12001|接近跌停|FF0FBA0F|%.2f/%.0f|10000|100\n12002|封涨停板|FFEA2827|%.2f/%.0f|10000|100\n"
      "12003|封跌停板|FF0FBA0F|%.2f/%.0f|10000|100\n12004|封涨大减|FF0FBA0F|%.2f/%.0f|10000|100\n"
      "12005|封跌大减|FFEA2827|%.2f/%.0f|10000|100\n12006|打开涨停|FF0FBA0F|%.2f/%.0f|10000|100\n"
      "12007|打开跌停|FFEA2827|%.2f/%.0f|10000|100\n12100|竞价拉升|FFEA2827||1|1\n"
      "12101|尾盘拉升|FFEA2827||1|1\n12102|竞价打压|FF0FBA0F||1|1\n12103|尾盘打压|FF0FBA0F||1|1\n"
      "12104|竞价对倒|FF999999||1|1\n12105|尾盘对倒|FF999999||1|1\n12200|盘中强势|FFEA2827|%.2f%%|100|1\n"
      "12201|盘中弱势|FF0FBA0F|%.2f%%|100|1\n";
  std::ostringstream built;
  for (size_t i = 0; i < kMarketEventCount; ++i) {
    const MarketEvent& e = MarketEventTable[i];
    char colour[16];
    std::snprintf(colour, sizeof colour, "%08X", e.colour);
    built << e.type << '|' << e.name << '|' << colour << '|' << e.format << '|' << e.price_divisor << '|'
          << e.volume_divisor << '\n';
    // Compares addresses, so the lookup has to return this very entry; two entries with the same
    // type would fail here.
    EXPECT_EQ(&e, FindMarketEvent(e.type));
    EXPECT_LE(std::strlen(e.name), 31u);
  }
  EXPECT_EQ(golden, built.str());
  // A type in the gap between 10301 and 10400 gives null, not the nearest entry.
  EXPECT_EQ(nullptr, FindMarketEvent(10302));
}

// Against the local quote server: the client pages through the day by itself.
class TickQueryTest : public data_center_testing::ConnectionFixture {};

TEST_F(TickQueryTest, TheClientPagesThroughTheDay) {
  struct Case {
    // 1234 ticks end with a short third page of 234. 1000 ticks fill two pages exactly, so a third
    // request is needed, and its empty page closes the day.
    int ticks;
    std::vector<std::string> page_texts;  // after "<id>="
  } cases[] = {{1234, {"0-499", "500-999", "1000-1499"}}, {1000, {"0-499", "500-999", "1000-1499"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    TickPageCache::Get().ClearForTesting();
    TickRecorder::Reset();
    QuoteServer server;
    ASSERT_TRUE(server.Start());
    // The ticks are made before the client connects, so the day is complete when the first page is
    // asked for.
    for (int i = 0; i < c.ticks; ++i) server.Tick();
    const int32_t security = kStock;
    // Replaces the recording requester with one that sends over the real connection, so the
    // decoder's follow-up requests reach the server.
    SetTickPageRequester([this](int32_t s, int32_t first, int32_t last) {
      return conn_->builder().GetTickPage(s, first, last, 0);
    });
    ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
    // The pointer difference is the round's index, so this waits with count 1 in the first round
    // and 2 in the second; the same connection is started again each time.
    ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected, &c - cases + 1).eNetStatusCode);
    // The test asks for the first page alone; the later ones come from the decoder through the
    // requester.
    ASSERT_TRUE(conn_->builder().GetTickPage(security, 0, 499, 0));
    ASSERT_TRUE(TickRecorder::WaitFor(1));
    const auto entries = TickRecorder::Entries();
    ASSERT_EQ(1u, entries.size());
    const auto& ticks = entries[0].ans.vTicks;
    ASSERT_EQ(static_cast<size_t>(c.ticks), ticks.size());
    EXPECT_EQ(c.ticks, entries[0].ans.iCount);
    for (size_t i = 0; i < ticks.size(); ++i) ASSERT_EQ(static_cast<int32_t>(i), ticks[i].iSerial);
    EXPECT_EQ("600519", entries[0].req.code);
    std::vector<std::string> texts;
    // Picks the page requests out of all frames the server received, in order, to prove that no
    // page was skipped or asked for twice.
    for (const auto& m : server.Frames())
      if (m.type == HQ_MSG_COMMAND && m.command == 61) texts.push_back(m.text);
    std::vector<std::string> expected;
    for (const auto& t : c.page_texts) expected.push_back(std::to_string(security) + "=" + t);
    EXPECT_EQ(expected, texts);
    // Stops the connection while this round's server still exists, then removes the requester,
    // whose lambda holds `this` and must not outlive the test.
    conn_->Stop();
    SetTickPageRequester(nullptr);
  }
  // This fixture is not derived from TickAnswersTest, so the shared cache is emptied by hand.
  TickPageCache::Get().ClearForTesting();
}

}  // namespace
}  // namespace data_center::net
