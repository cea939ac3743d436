// Malformed k-line and minute-line bodies: counts past the body, negative counts, short bodies
// and seeded mutations of valid forms either decode within the received bytes or are dropped
// (the suite also runs under AddressSanitizer).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data_center/net/kline_answers.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/structs/kline_records.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/requests.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/chart_answer_recorders.h"
#include "src/netfw/socket/frame_format.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center::net {
namespace {

using qrvl_testing::quote::Bar;
using qrvl_testing::quote::BarsReply;
using qrvl_testing::quote::MinutePush;
using namespace structs;
using namespace data_center_testing;


constexpr int32_t kStock = 100600519;
// Offsets into a body are added to this when a test edits a finished frame in place.
constexpr size_t kFrameHead = 12;

// Times run 60 apart from first_time and prices rise by one per bar, so no two bars of a form are
// equal. The same generator serves the daily and the minute forms.
std::vector<Bar> Bars(int n, int32_t first_time) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i) {
    Bar b;
    b.time = first_time + i * 60;
    b.pre_close = b.open = b.high = b.low = b.close = 100000 + i;
    b.volume = b.amount = 100;
    bars.push_back(b);
  }
  return bars;
}

// Sums four recorders and leaves out SnapRecorder, so a test that sends minute pushes has to check
// that one itself.
size_t Delivered() {
  return KLineRecorder::Snapshot().size() + RtRecorder::Snapshot().size() + BatchRecorder::Snapshot().size() +
         HisRecorder::Snapshot().size();
}

class KLineMalformedTest : public ::testing::Test {
 protected:
  // The stub requester accepts page requests without a connection. The day range cache outlives a
  // test, so it is emptied on both sides of each one.
  void SetUp() override {
    data_center_testing::RegisterChartAnswerRecorders();
    SetKLinePageRequester([](const RegKLine_req&, int32_t*) { return true; });
    DayRangeCache().clear();
  }
  void TearDown() override {
    SetKLinePageRequester(nullptr);
    DayRangeCache().clear();
  }
};

// Three bars are sent while the count word claims more. 4 is one too many, and 0x40000000 times a
// record size divisible by 4 is 0 modulo 2^32, so a length check done in 32 bits would let it
// through.
TEST_F(KLineMalformedTest, CountsThatDoNotFitTheBodyAreDropped) {
  struct Case {
    int32_t command, sub_kind, count;
  } cases[] = {{90, 0, 4}, {90, 0, 0x7fffffff}, {301, 0, 1000}, {300, 2, 4}, {300, 3, 0x40000000}};
  for (const Case& c : cases) DispatchByMsgType(BarsReply(1, c.sub_kind, 0, c.command, kStock, Bars(3, 0), c.count));
  EXPECT_EQ(0u, Delivered());
  // Negative counts read as none: each form still answers, with nothing in it.
  for (const Case& c : cases) {
    std::string frame = BarsReply(1, c.sub_kind, 0, c.command, kStock, Bars(3, 0));
    // The count word is at body offset 20, which is byte 32 of the frame.
    netfw::frame::PutInt32Le(&frame[kFrameHead + 20], -3);
    DispatchByMsgType(frame);
  }
  // Nothing was delivered by the first loop and the recorders are not cleared in between, so the
  // five answers are one for each case here.
  EXPECT_EQ(5u, Delivered());
  for (const auto& e : KLineRecorder::Snapshot()) EXPECT_TRUE(e.ans.mapBars.empty());
  for (const auto& e : HisRecorder::Snapshot()) EXPECT_TRUE(e.ans.vItems.empty());
  for (const auto& e : BatchRecorder::Snapshot()) EXPECT_TRUE(e.ans.mapItems.empty());
}

TEST_F(KLineMalformedTest, ShortBodiesAreDropped) {
  for (int32_t command : {90, 94, 300, 304}) {
    // Lengths 0 to 43 are tried. A word is filled in only when the body has room for all four of
    // its bytes, hence 16 bytes for the one at offset 12 and 8 for the one at offset 4.
    for (size_t n = 0; n < 44; ++n) {
      std::string body(n, '\0');
      if (n >= 16) netfw::frame::PutInt32Le(&body[12], command);
      if (n >= 8 && command == 300) netfw::frame::PutInt32Le(&body[4], 3);
      // The same bytes go out as a command reply and as both minute pushes, so each length meets
      // all three ways in.
      DispatchByMsgType(netfw::frame::BuildFrame(HQ_MSG_COMMAND, body));
      DispatchByMsgType(netfw::frame::BuildFrame(120, body));
      DispatchByMsgType(netfw::frame::BuildFrame(123, body));
    }
  }
  // Only 28-byte heads with a zero count are whole replies; no body under 48 bytes holds a
  // whole minute record after its security id.
  EXPECT_TRUE(RtRecorder::Snapshot().empty());
  EXPECT_TRUE(SnapRecorder::Snapshot().empty());
  for (const auto& e : KLineRecorder::Snapshot()) EXPECT_TRUE(e.ans.mapBars.empty());
}

TEST_F(KLineMalformedTest, SeededMutationsDecodeOrDropCleanly) {
  // A fixed seed makes a failing mutation repeatable, since the standard fixes the output sequence
  // of mt19937.
  std::mt19937 rng(20261217);
  const std::vector<std::string> forms{
      BarsReply(1, 0, 0, 90, kStock, Bars(12, 20240101)), BarsReply(1, 0, 0, 91, kStock, Bars(5, 20240101)),
      BarsReply(1, 0, 0, 300, kStock, Bars(12, 1718011860)), BarsReply(1, 2, 0, 300, kStock, Bars(7, 1718011860)),
      BarsReply(1, 3, 0, 300, kStock, Bars(9, 1718011860)), MinutePush(120, kStock, Bars(10, 0)),
      MinutePush(120, 900888004, Bars(10, 0)), MinutePush(123, kStock, Bars(15, 0))};
  for (const std::string& form : forms) {
    // The message type is read back from the head, so the mutated body can be framed again under
    // the same type.
    const int32_t type = netfw::frame::GetInt32Le(&form[4]);
    const std::string contents = form.substr(kFrameHead, form.size() - kFrameHead - 4);  // no trailer
    for (int i = 0; i < 10000; ++i) {
      std::string body = contents;
      const int edits = 1 + static_cast<int>(rng() % 4);
      // A cut may leave the body too short for the word edit below, which reaches at most offset
      // 20 and so needs 24 bytes. Editing stops once the body is that short.
      for (int k = 0; k < edits && body.size() > 24; ++k) {
        const size_t at = rng() % body.size();
        switch (rng() % 3) {
          case 0: body[at] = static_cast<char>(rng()); break;
          case 1: body.resize(at); break;
          // Overwrites one of the first six words, where the command, sub kind and count are, so a
          // body may also end up at another decoder.
          default: netfw::frame::PutInt32Le(&body[4 * (rng() % 6)], static_cast<int32_t>(rng()));
        }
      }
      // The frame is built anew around the changed body, so its head fits the new length and the
      // damage is met by the body decoders.
      DispatchByMsgType(netfw::frame::BuildFrame(type, body));
    }
  }
  // The recorders hold the answers of all 80000 bodies by now, so each bound covers every form at
  // once. 12 is the longest bar list sent in a reply and 15 the longest in a minute push.
  for (const auto& e : KLineRecorder::Snapshot()) EXPECT_LE(e.ans.mapBars.size(), 12u);
  for (const auto& e : HisRecorder::Snapshot()) EXPECT_LE(e.ans.vItems.size(), 7u);
  for (const auto& e : SnapRecorder::Snapshot()) EXPECT_LE(e.ans.vItems.size(), 15u);
  for (const auto& e : RtRecorder::Snapshot()) EXPECT_LE(e.ans.vItems.size() + e.ans.vPairs.size(), 11u);
}

}  // namespace
}  // namespace data_center::net
