// Minute-line answers: the intraday push (with the "888004" pair line) and the historical
// minute lines of one day and of several days.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/net/kline_answers.h"
#include "data_center/net/minute_answers.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/structs/kline_records.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/requests.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/chart_answer_recorders.h"
#include "data_center/trade_date.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center::net {
namespace {

using qrvl_testing::quote::Bar;
using qrvl_testing::quote::BarsReply;
using qrvl_testing::quote::MinutePush;
using namespace structs;
using namespace data_center_testing;


// Security ids pack the market above eight decimal digits: 100000001 splits into market 1 and
// remainder 1, which is padded to "000001".
constexpr int32_t kStock = 100000001;  // market 1, "000001"
constexpr int32_t kPairs = 900888004;  // market 9, "888004"
constexpr int32_t kPairsMarket1 = 100888004;

// Prices are in ten-thousandths, so the fixed previous close and open read back as 9.0 and 9.5.
// The time is a minute index in pushes but Unix seconds in history replies.
Bar Minute(int32_t time, uint32_t close) {
  Bar b;
  b.time = time;
  b.pre_close = 90000;
  b.open = 95000;
  b.high = close + 100;
  b.low = close - 100;
  b.close = close;
  b.volume = 12345;
  b.amount = 98765;
  return b;
}

// The trade date is shared state outside the fixture, so it is saved before being pinned to
// 20240610 and put back afterwards. Pushes carry only minute indexes, and the date in their bar
// keys comes from this pinned value.
class MinuteAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_center_testing::RegisterChartAnswerRecorders();
    saved_date_ = CurrentTradeDate();
    SetCurrentTradeDate(20240610);
  }
  void TearDown() override { SetCurrentTradeDate(saved_date_); }
  int32_t saved_date_ = 0;
};

TEST_F(MinuteAnswersTest, MinutePushFromTheOpening) {
  // Indexes 119 and 120 sit on either side of the midday break: 570 + 119 = 689 (11:29), while 120
  // jumps to 780 (13:00).
  DispatchByMsgType(MinutePush(120, kStock, {Minute(0, 100000), Minute(1, 101000), Minute(119, 102000),
                                             Minute(120, 103000), Minute(121, 0), Minute(122, 104000)}));
  const auto entries = RtRecorder::Snapshot();
  ASSERT_EQ(1u, entries.size());
  const auto& e = entries[0];
  EXPECT_DOUBLE_EQ(9.0, e.ans.dPreClose);
  // The opening point, then one point per traded minute; the zero close ends the line.
  ASSERT_EQ(5u, e.ans.vItems.size());
  // The extra point at minute 0 takes the first record's open, 95000 / 10000 = 9.5, and carries no
  // volume.
  EXPECT_EQ(0, e.ans.vItems[0].shtMinute);
  EXPECT_DOUBLE_EQ(9.5, e.ans.vItems[0].dPrice);
  EXPECT_EQ(0, e.ans.vItems[0].lVolume);
  EXPECT_EQ(570, e.ans.vItems[1].shtMinute);
  // The expected average equals the scaled close, 100000 / 10000. Dividing the amount by the
  // volume would give about 0.08 instead.
  EXPECT_DOUBLE_EQ(10.0, e.ans.vItems[1].dAvgPrice);
  EXPECT_EQ(12345, e.ans.vItems[1].lVolume);
  EXPECT_DOUBLE_EQ(987.65, e.ans.vItems[1].dAmount);
  EXPECT_EQ(689, e.ans.vItems[3].shtMinute);
  EXPECT_EQ(780, e.ans.vItems[4].shtMinute);
  // The bar map has no opening point, so it holds one entry fewer than the line.
  ASSERT_EQ(4u, e.ans.mapBars.size());
  // Keys are the pinned trade date followed by hour and minute, so map order is time order across
  // the midday break.
  EXPECT_EQ(202406100930LL, e.ans.mapBars.begin()->first);
  EXPECT_EQ(202406101300LL, e.ans.mapBars.rbegin()->first);
  // Bars hold the volume divided by 100 and truncated, 12345 to 123, whereas the line items above
  // keep 12345. The bar's time stays the raw index, not the clock minute.
  EXPECT_EQ(123, e.ans.mapBars.begin()->second.lVolume);
  EXPECT_EQ(120, e.ans.mapBars.rbegin()->second.lTime);
  EXPECT_TRUE(e.ans.vPairs.empty());
  EXPECT_EQ(1, e.req.market);
  EXPECT_EQ("000001", e.req.code);
  EXPECT_EQ(1, e.result.nReqId);
  EXPECT_EQ(0, e.result.iVersion);
}

TEST_F(MinuteAnswersTest, MinutePushFromLaterMinuteHasNoOpeningPoint) {
  DispatchByMsgType(MinutePush(120, kStock, {Minute(5, 100000)}));
  const auto entries = RtRecorder::Snapshot();
  ASSERT_EQ(1u, entries.size());
  ASSERT_EQ(1u, entries[0].ans.vItems.size());
  EXPECT_EQ(575, entries[0].ans.vItems[0].shtMinute);
  // The record does carry a previous close of 90000, but a push that starts after index 0 leaves
  // the answer's field at zero.
  EXPECT_EQ(0.0, entries[0].ans.dPreClose);
}

// Pair record: index, validity, security, value, security, value (signed 1/10000).
Bar Pair(int32_t index, uint32_t valid, int32_t first, int32_t value, int32_t second, int32_t value2) {
  Bar b;
  b.time = index;
  b.pre_close = valid;
  b.open = static_cast<uint32_t>(first);
  // The cast keeps the bit pattern of a negative value: -12345 travels as 4294954951 and must be
  // read back as signed to give -1.2345.
  b.high = static_cast<uint32_t>(value);
  b.low = static_cast<uint32_t>(second);
  b.close = static_cast<uint32_t>(value2);
  return b;
}

TEST_F(MinuteAnswersTest, PairLineOnlyInMarketNine) {
  // The record with validity 0 ends the line, as a zero close does in the ordinary one: index 122
  // is valid, yet only indexes 0 and 120 come out.
  const std::vector<Bar> bars{Pair(0, 1, 100600519, -12345, 200000001, 5000),
                              Pair(120, 1, 100600000, 1, 200000002, 2), Pair(121, 0, 1, 1, 1, 1),
                              Pair(122, 1, 100600000, 1, 200000002, 2)};
  DispatchByMsgType(MinutePush(120, kPairs, bars));
  // Identical bytes under market 1 prove that the choice of format depends on the market as well
  // as the code.
  DispatchByMsgType(MinutePush(120, kPairsMarket1, bars));
  const auto entries = RtRecorder::Snapshot();
  ASSERT_EQ(2u, entries.size());
  const auto& pairs = entries[0].ans;
  EXPECT_TRUE(pairs.vItems.empty());
  EXPECT_TRUE(pairs.mapBars.empty());
  ASSERT_EQ(2u, pairs.vPairs.size());
  EXPECT_EQ(570, pairs.vPairs[0].shtMinute);
  EXPECT_EQ(1, pairs.vPairs[0].iMarket);
  EXPECT_EQ("600519", pairs.vPairs[0].sCode);
  EXPECT_DOUBLE_EQ(-1.2345, pairs.vPairs[0].dValue);
  EXPECT_EQ("000001", pairs.vPairs[0].sCode2);
  EXPECT_DOUBLE_EQ(0.5, pairs.vPairs[0].dValue2);
  EXPECT_EQ(780, pairs.vPairs[1].shtMinute);
  // The same code elsewhere is an ordinary line.
  EXPECT_TRUE(entries[1].ans.vPairs.empty());
  EXPECT_FALSE(entries[1].ans.vItems.empty());
}

// An index near the top of int32 once overflowed the minute sum; such records are dropped
// and the well-formed ones around them kept, in the ordinary line and the pair line alike.
TEST_F(MinuteAnswersTest, MinuteIndexesOutsideTheDayDropTheirRecord) {
  // 780 is the first index past the day, since 570 + 780 + 90 for the midday break is 1440. For
  // 2147483000 the same sum is 2147483660, above the int32 maximum, so the range has to be checked
  // before adding.
  for (int32_t index : {-1, 780, 2147483000, 2147483647}) {
    EXPECT_EQ(-1, MinuteOfIndex(index)) << index;
  }
  EXPECT_EQ(570, MinuteOfIndex(0));
  EXPECT_EQ(1439, MinuteOfIndex(779));

  // The bad index sits between two good ones to show that it drops only its own record, unlike a
  // zero close, which ends the line.
  DispatchByMsgType(MinutePush(120, kStock, {Minute(3, 100000), Minute(2147483000, 101000), Minute(4, 102000)}));
  DispatchByMsgType(MinutePush(120, kPairs, {Pair(2147483000, 1, 100600519, 1, 200000001, 1),
                                             Pair(-7, 1, 100600519, 1, 200000001, 1),
                                             Pair(1, 1, 100600519, 1, 200000001, 1)}));
  const auto entries = RtRecorder::Snapshot();
  ASSERT_EQ(2u, entries.size());
  ASSERT_EQ(2u, entries[0].ans.vItems.size());
  EXPECT_EQ(573, entries[0].ans.vItems[0].shtMinute);
  EXPECT_EQ(574, entries[0].ans.vItems[1].shtMinute);
  EXPECT_EQ(2u, entries[0].ans.mapBars.size());
  ASSERT_EQ(1u, entries[1].ans.vPairs.size());
  EXPECT_EQ(571, entries[1].ans.vPairs[0].shtMinute);
}

TEST_F(MinuteAnswersTest, MinutePushWithoutAWholeRecordIsIgnored) {
  // The frame is built by hand because a truncated body is needed here. Such a body yields no
  // answer at all, not an empty one.
  for (size_t length : {0u, 4u, 43u}) {
    std::string body(length, '\0');
    DispatchByMsgType(netfw::frame::BuildFrame(120, body));
  }
  EXPECT_TRUE(RtRecorder::Snapshot().empty());
}

TEST_F(MinuteAnswersTest, AuctionMinutesSkipZeroPrices) {
  DispatchByMsgType(MinutePush(123, kStock, {Minute(0, 100000), Minute(1, 0), Minute(2, 102000)}));
  // A push whose only price is zero still reaches the callback, with an empty item list, hence two
  // recorded entries.
  DispatchByMsgType(MinutePush(123, kStock, {Minute(0, 0)}));
  const auto entries = SnapRecorder::Snapshot();
  ASSERT_EQ(2u, entries.size());
  const auto& items = entries[0].ans.vItems;
  ASSERT_EQ(2u, items.size());
  // Auction minutes count from 9:15 (555) instead of 9:30, and the second time field spells the
  // same minute as HHMMSS, 91500.
  EXPECT_EQ(555, items[0].shtMinute);
  EXPECT_EQ(91500, items[0].iTime);
  EXPECT_DOUBLE_EQ(10.0, items[0].dPrice);
  EXPECT_EQ(123, items[0].lVolume);
  EXPECT_EQ(557, items[1].shtMinute);  // the skipped record still takes its minute
  EXPECT_EQ(91700, items[1].iTime);
  EXPECT_EQ(1, entries[0].result.nReqId);
  EXPECT_EQ("000001", entries[0].req.code);
  EXPECT_TRUE(entries[1].ans.vItems.empty());
}

// Eight hours further east this instant is already 06:13 on 11 June, so a conversion to such a
// local time would change both the date and the minute.
constexpr int32_t k221320 = 1718057600;  // 2024-06-10 22:13:20 UTC

TEST_F(MinuteAnswersTest, BatchHistorySplitsByUtcDate) {
  Bar a = Minute(k221320, 100000), b = Minute(k221320 + 60, 101000);
  // Exactly one day later, with its own previous close and open, so the test can tell whether each
  // date takes them from its own first record.
  Bar c = Minute(k221320 + 86400, 102000);
  c.pre_close = 80000;
  c.open = 85000;
  DispatchByMsgType(BarsReply(5, 3, 0, 300, kStock, {a, b, c}));
  ASSERT_TRUE(KLineRecorder::Snapshot().empty());
  const auto entries = BatchRecorder::Snapshot();
  ASSERT_EQ(1u, entries.size());
  const auto& ans = entries[0].ans;
  ASSERT_EQ(2u, ans.mapItems.size());
  ASSERT_EQ(2u, ans.mapPreClose.size());
  EXPECT_DOUBLE_EQ(9.0, ans.mapPreClose.at(20240610));
  EXPECT_DOUBLE_EQ(8.0, ans.mapPreClose.at(20240611));
  const auto& first = ans.mapItems.at(20240610);
  // Each date gets its own opening point before its records: 1 + 2 here and 1 + 1 for the next
  // day. The 20 odd seconds are dropped, so 22:13:20 becomes 22 * 60 + 13 = 1333.
  ASSERT_EQ(3u, first.size());
  EXPECT_EQ(0, first[0].shtMinute);
  EXPECT_DOUBLE_EQ(9.5, first[0].dPrice);
  EXPECT_EQ(1333, first[1].shtMinute);
  EXPECT_EQ(1334, first[2].shtMinute);
  const auto& second = ans.mapItems.at(20240611);
  ASSERT_EQ(2u, second.size());
  EXPECT_DOUBLE_EQ(8.5, second[0].dPrice);
  EXPECT_EQ(1, entries[0].result.nReqId);
  EXPECT_EQ("000001", entries[0].req.code);
}

TEST_F(MinuteAnswersTest, OneDayHistory) {
  DispatchByMsgType(BarsReply(5, 2, 0, 300, kStock, {Minute(k221320, 100000), Minute(k221320 + 60, 0)}));
  DispatchByMsgType(BarsReply(5, 2, 0, 300, kStock, {}));
  ASSERT_TRUE(KLineRecorder::Snapshot().empty());
  const auto entries = HisRecorder::Snapshot();
  ASSERT_EQ(2u, entries.size());
  // The one-day form differs from the batch: it adds no opening point, so the first item is
  // already minute 1333, and it keeps the record whose close is zero.
  ASSERT_EQ(2u, entries[0].ans.vItems.size());
  EXPECT_EQ(1333, entries[0].ans.vItems[0].shtMinute);
  EXPECT_DOUBLE_EQ(9.0, entries[0].ans.dPreClose);
  EXPECT_EQ(100, entries[0].result.iVersion);
  EXPECT_EQ(1, entries[0].result.nReqId);
  // A reply with no records is still delivered, with an empty line and a zero previous close, so
  // the requester gets an answer.
  EXPECT_TRUE(entries[1].ans.vItems.empty());
  EXPECT_EQ(0.0, entries[1].ans.dPreClose);
}

// The last argument declares two records while one is sent. Neither history form may deliver the
// part that did arrive.
TEST_F(MinuteAnswersTest, HistoryShorterThanItsCountIsDropped) {
  for (int32_t sub_kind : {2, 3})
    DispatchByMsgType(BarsReply(5, sub_kind, 0, 300, kStock, {Minute(k221320, 1)}, 2));
  EXPECT_TRUE(HisRecorder::Snapshot().empty());
  EXPECT_TRUE(BatchRecorder::Snapshot().empty());
}

}  // namespace
}  // namespace data_center::net
