// Money-flow pushes and daily replies through the real dispatch.

#include <gtest/gtest.h>

#include "data_center/net/recv_dispatch.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/log_lines.h"
#include "data_center/trade_date.h"

namespace data_center::net {
namespace {

using data_center_testing::AnswerRecorder;
using data_center_testing::BodyWriter;
using structs::GetStockMFlow_ans;
using structs::kInvalidDouble;

using PushRecorder = AnswerRecorder<GetStockMFlow_ans, structs::GetStockMFlow_req>;
using DayRecorder = AnswerRecorder<structs::GetStockMFlowByDay_ans, structs::GetStockMFlowByDay_req>;

// Amounts are in hundredths, largest class first. The nets are in minus out, for example (500 -
// 100) / 100 = 4.0, and the third class is negative on purpose (200 - 300) to check the sign.
const int64_t kIn[4] = {500, 300, 200, 100};
const int64_t kOut[4] = {100, 100, 300, 50};

// One money-flow block: words at 0 and 4, 64 unread bytes, the flows, the extended amounts.
std::string Block(int32_t first, int32_t second, size_t length, int64_t e1 = 0) {
  // The offsets add up to 8 + 64 + 8 * 8 = 136 bytes, the ordinary push. Three extended amounts
  // bring it to 160, and the 144-byte daily block is the ordinary one plus padding.
  BodyWriter w;
  w.I32(first).I32(second).Zeros(64);
  for (int64_t v : kIn) w.I64(v);
  for (int64_t v : kOut) w.I64(v);
  if (length >= 160) w.I64(e1).I64(-250).I64(99);
  return w.PadTo(length).bytes();
}

// Holds only what differs between the two pushes; the flows and their nets are the same for both.
struct PushCase {
  const char* name;
  int32_t type;
  const char* callback;
  double main_net;
  double ext2;
  double ext3;
};

TEST(MoneyFlowTest, PushesFillTheTwentyTwoDoubles) {
  // The pushed block has 0 in its second word and so brings no date; the answer's date has to come
  // from this setting.
  SetCurrentTradeDate(20261217);
  const PushCase cases[] = {
      {"ordinary", 132, "stockMFlow", 6.0, kInvalidDouble, kInvalidDouble},
      {"extended", 134, "stockMFlowEx", 7.0, -2.5, 0.99},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Registering again must also start an empty record list, because each pass expects exactly
    // one entry.
    PushRecorder::Register(c.callback);
    data_center_testing::DispatchPush(c.type, Block(100600519, 0, c.type == 134 ? 160 : 136, 700));
    ASSERT_EQ(1u, PushRecorder::Entries().size());
    const auto& e = PushRecorder::Entries()[0];
    const GetStockMFlow_ans& a = e.ans;
    EXPECT_EQ(20261217, a.iDate);
    EXPECT_EQ(1, a.iMarket);
    EXPECT_STREQ("600519", a.szCode);
    // A push belongs to no request and reports id -1, whereas the daily replies below return the
    // id they were sent with.
    EXPECT_EQ(-1, e.result.nReqId);
    EXPECT_EQ(0, e.result.code);
    EXPECT_EQ(0, e.result.iVersion);
    const double expected[] = {5.0, 1.0, 3.0, 1.0, 2.0, 3.0, 1.0, 0.5};
    const double got[] = {a.dIn1, a.dOut1, a.dIn2, a.dOut2, a.dIn3, a.dOut3, a.dIn4, a.dOut4};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(expected[i], got[i]) << i;
    EXPECT_DOUBLE_EQ(4.0, a.dNet1);
    EXPECT_DOUBLE_EQ(2.0, a.dNet2);
    EXPECT_DOUBLE_EQ(-1.0, a.dNet3);
    EXPECT_DOUBLE_EQ(0.5, a.dNet4);
    // Without the extended amounts the main net is the sum of the two largest classes, 4.0 + 2.0 =
    // 6.0. With them it is the first extended amount, 700 / 100 = 7.0.
    EXPECT_DOUBLE_EQ(c.main_net, a.dMainNet);
    EXPECT_DOUBLE_EQ(c.ext2, a.dExt2);
    EXPECT_DOUBLE_EQ(c.ext3, a.dExt3);
    // These comparisons rely on the marker for an unset value being an ordinary number, since a
    // NaN would not equal itself.
    for (double unset : {a.dExtra, a.dSpare1, a.dSpare2, a.dSpare3, a.dSpare4, a.dSpare5, a.dSpare6})
      EXPECT_EQ(kInvalidDouble, unset);
  }
}

TEST(MoneyFlowTest, TheCodeKeepsAtMostSixCharacters) {
  // A market-0 id whose remainder prints wider than six digits.
  PushRecorder::Register("stockMFlow");
  // The leading 2 of the id is reported as market 0, and the remainder 99999999 is two digits too
  // long for a code.
  data_center_testing::DispatchPush(132, Block(299999999, 0, 136));
  ASSERT_EQ(1u, PushRecorder::Entries().size());
  const GetStockMFlow_ans& a = PushRecorder::Entries()[0].ans;
  EXPECT_EQ(0, a.iMarket);
  EXPECT_STREQ("999999", a.szCode);  // "99999999" cut to six
  // The cut must leave the terminator in place, with no leftover seventh or eighth digit behind
  // it.
  EXPECT_EQ('\0', a.szCode[6]);
  EXPECT_EQ('\0', a.szCode[7]);
}

TEST(MoneyFlowTest, DailyRepliesGiveOneRecordPerDay) {
  DayRecorder::Register("stockMFlowByDay");
  BodyWriter rest;
  // In daily replies the security and the record count come once, ahead of the blocks. Each block
  // then has 0 in its first word and its own date in the second, the reverse of a push.
  rest.I32(100000001).I32(3);
  for (int32_t date : {20261215, 20261216, 20261217}) rest.Bytes(Block(0, date, 144));
  data_center_testing::DispatchReply(data_center_testing::ReplyBody(42, 0, 99, rest.bytes()));
  ASSERT_EQ(1u, DayRecorder::Entries().size());
  const auto& e = DayRecorder::Entries()[0];
  EXPECT_EQ(42, e.result.nReqId);
  ASSERT_EQ(3u, e.ans.size());
  const int32_t dates[] = {20261215, 20261216, 20261217};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dates[i], e.ans[i].iDate);
    EXPECT_EQ(1, e.ans[i].iMarket);
    EXPECT_STREQ("000001", e.ans[i].szCode);
    EXPECT_DOUBLE_EQ(6.0, e.ans[i].dMainNet);
    EXPECT_EQ(kInvalidDouble, e.ans[i].dExt2);
  }

  DayRecorder::Register("stockMFlowByDayEx");
  BodyWriter ex;
  // The extended reply uses 160-byte blocks, so the main net is again taken from the 700 and not
  // summed from the flows.
  ex.I32(100000001).I32(1).Bytes(Block(0, 20261217, 160, 700));
  data_center_testing::DispatchReply(data_center_testing::ReplyBody(43, 0, 380, ex.bytes()));
  ASSERT_EQ(1u, DayRecorder::Entries().size());
  ASSERT_EQ(1u, DayRecorder::Entries()[0].ans.size());
  EXPECT_DOUBLE_EQ(7.0, DayRecorder::Entries()[0].ans[0].dMainNet);
  EXPECT_DOUBLE_EQ(-2.5, DayRecorder::Entries()[0].ans[0].dExt2);
}

TEST(MoneyFlowTest, EmptyOrShortBodiesReachNoCallback) {
  data_center_testing::LogLines log;
  PushRecorder::Register("stockMFlowEx");
  DayRecorder::Register("stockMFlowByDayEx");
  // N = 0, N negative, N larger than the records held, a push one byte short.
  for (int32_t count : {0, -1, 2}) {
    BodyWriter rest;
    rest.I32(1000001).I32(count).Bytes(Block(0, 20261217, 160));
    data_center_testing::DispatchReply(data_center_testing::ReplyBody(1, 0, 380, rest.bytes()));
  }
  // The block is built whole and then cut, so the length is the only thing wrong with it.
  data_center_testing::DispatchPush(134, Block(100600519, 0, 160).substr(0, 159));
  EXPECT_TRUE(DayRecorder::Entries().empty());
  EXPECT_TRUE(PushRecorder::Entries().empty());
  // Only the count of 2 produces this exact line: 24 bytes of headers plus one 160-byte block make
  // 184, while two blocks need 24 + 320 = 344.
  EXPECT_EQ(1u, log.Count("HandleMFlowByDayExReply|short body, drop. length=184, need=344"));
  EXPECT_EQ(1u, log.Count("HandleMFlowExPush|short body, drop. length=159, need=160"));
}

}  // namespace
}  // namespace data_center::net
