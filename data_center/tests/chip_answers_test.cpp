// Chip distribution (command 501) and NXM (command 98) replies through the real dispatch,
// with chip streams compressed by zlib itself.

#include <gtest/gtest.h>
#include <zlib.h>

#include "data_center/structs/chip_records.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/log_lines.h"

namespace data_center::net {
namespace {

using data_center_testing::AnswerRecorder;
using data_center_testing::BodyWriter;
using data_center_testing::DispatchReply;
using data_center_testing::ReplyBody;

using ChipRecorder = AnswerRecorder<structs::GetChip_ans, structs::GetChip_req>;
using NmxRecorder = AnswerRecorder<structs::GetMarketNMX_ans, structs::GetMarketNMX_req>;

// window_bits 15: zlib header; 31: gzip header; -15: raw deflate without a header.
std::string Deflate(const std::string& data, int window_bits) {
  // Zeroing the stream leaves its allocator hooks null, which makes zlib use its own; deflateInit2
  // reads them, so they must be set before the call.
  z_stream zs{};
  EXPECT_EQ(Z_OK, deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY));
  // The output must hold the whole stream, because the single deflate call below reaches
  // Z_STREAM_END only if it never runs out of room. deflateBound needs the initialised stream,
  // hence its place after deflateInit2.
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(Z_STREAM_END, deflate(&zs, Z_FINISH));
  // Cuts the spare room off, so that the reply carries the compressed bytes alone and no trailing
  // zeros.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// The inflated chip data: the eight head words, the count, then `levels` levels (fewer may be
// written than the count claims).
std::string ChipData(int32_t count, int levels) {
  // The fixed part is 36 bytes, eight head words and the count at 4 bytes each, and a level adds
  // 12. Three levels thus give 36 + 3 * 12 = 72 bytes.
  BodyWriter w;
  w.I32(20261217).U32(0xFFFFFFFFu).U32(95000).I32(6543).U32(101234).U32(100000).I32(35).I32(-7);
  w.I32(count);
  // Price and volume both change with the index, so swapped or repeated levels show up. The
  // volumes exceed 32 bits, which exposes a decoder that narrows them.
  for (int i = 0; i < levels; ++i) w.U32(100000 + 100 * i).I64(5000000000LL + i);
  return w.bytes();
}

TEST(ChipAnswersTest, ZlibAndGzipFramedStreamsDecode) {
  for (int bits : {15, 31}) {
    SCOPED_TRACE(bits);
    // Registering again empties the recorder, so the count of one below holds for each framing
    // separately.
    ChipRecorder::Register("getChip");
    DispatchReply(ReplyBody(7, 0, 501, Deflate(ChipData(3, 3), bits)));
    ASSERT_EQ(1u, ChipRecorder::Entries().size());
    const auto& e = ChipRecorder::Entries()[0];
    const structs::GetChip_ans& a = e.ans;
    EXPECT_EQ(20261217, a.iDate);
    EXPECT_EQ(0xFFFFFFFFu, a.uPressurePrice);  // stored as received, never negative
    EXPECT_EQ(95000u, a.uSupportPrice);
    EXPECT_EQ(6543, a.iProfitRatio);
    EXPECT_EQ(101234u, a.uAvgCost);
    EXPECT_EQ(100000u, a.uBasePrice);
    EXPECT_EQ(35, a.iBreakdownProb);
    EXPECT_EQ(-7, a.iBreakthroughProb);
    EXPECT_EQ(3, a.iCount);
    ASSERT_EQ(3u, a.vecLevels.size());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(static_cast<uint32_t>(100000 + 100 * i), a.vecLevels[i].uPrice);
      EXPECT_EQ(5000000000LL + i, a.vecLevels[i].lVolume);
    }
    // The reply head was sent with request id 7, yet the callback's result is expected to hold 0:
    // the id is not handed on.
    EXPECT_EQ(0, e.result.nReqId);
    EXPECT_EQ(0, e.result.code);
  }
}

// A count of zero is a valid answer, not a short body: the callback still runs and the head fields
// are filled.
TEST(ChipAnswersTest, AnEmptyLevelListStillAnswers) {
  ChipRecorder::Register("getChip");
  DispatchReply(ReplyBody(7, 0, 501, Deflate(ChipData(0, 0), 15)));
  ASSERT_EQ(1u, ChipRecorder::Entries().size());
  EXPECT_EQ(0, ChipRecorder::Entries()[0].ans.iCount);
  EXPECT_TRUE(ChipRecorder::Entries()[0].ans.vecLevels.empty());
  EXPECT_EQ(6543, ChipRecorder::Entries()[0].ans.iProfitRatio);
}

// One registration serves all the cases, since none may leave an entry. The cut head keeps 30 of
// its 36 bytes and so ends inside the eighth word.
TEST(ChipAnswersTest, UnreadableChipRepliesAreDropped) {
  data_center_testing::LogLines log;
  ChipRecorder::Register("getChip");
  struct Case {
    const char* name;
    std::string stream;
  } cases[] = {
      {"raw deflate without a header", Deflate(ChipData(3, 3), -15)},
      {"more levels claimed than held", Deflate(ChipData(4, 3), 15)},
      {"negative level count", Deflate(ChipData(-1, 0), 15)},
      {"head cut short", Deflate(ChipData(0, 0).substr(0, 30), 15)},
      {"no stream at all", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DispatchReply(ReplyBody(7, 0, 501, c.stream));
  }
  EXPECT_TRUE(ChipRecorder::Entries().empty());
  // Only the case that claims four levels and holds three gives these numbers: 72 bytes present
  // against 36 + 4 * 12 = 84 needed.
  EXPECT_EQ(1u, log.Count("DecodeChipReply|short body, drop. length=72, need=84"));
}

// The value is in ten-thousandths and is cut toward zero: 123456 gives 12, 9999 gives 0, and
// -123456 gives -12 where rounding down would give -13. An answer also needs id 100000300 and a
// count of exactly 1.
TEST(ChipAnswersTest, NxmKeepsTheWholePartOfItsOneValue) {
  struct Case {
    int32_t id;
    int32_t count;
    int32_t value;
    bool answered;
    int32_t nmx;
  } cases[] = {
      {100000300, 1, 123456, true, 12}, {100000300, 1, 9999, true, 0}, {100000300, 1, -5, true, 0},
      {100000300, 1, -123456, true, -12}, {100000300, 2, 123456, false, 0}, {100000301, 1, 123456, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.count << " " << c.value);
    NmxRecorder::Register("nmx");
    BodyWriter w;
    w.I32(c.id).I32(c.count).I32(c.value);
    DispatchReply(ReplyBody(9, 0, 98, w.bytes()));
    ASSERT_EQ(c.answered ? 1u : 0u, NmxRecorder::Entries().size());
    if (c.answered) {
      EXPECT_EQ(c.nmx, NmxRecorder::Entries()[0].ans.iNmx);
      EXPECT_EQ(0, NmxRecorder::Entries()[0].result.nReqId);
    }
  }
  // Shorter than 28 bytes: the value would lie in the trailer.
  NmxRecorder::Register("nmx");
  // The 16-byte reply head plus two words makes 24 bytes, one word less than the accepted replies
  // above.
  BodyWriter short_reply;
  short_reply.I32(100000300).I32(1);
  DispatchReply(ReplyBody(9, 0, 98, short_reply.bytes()));
  EXPECT_TRUE(NmxRecorder::Entries().empty());
}

// The first body is one that decodes when sent as a command reply, so a recorder would fill if
// type 165 were routed to the chip decoder. The second push is empty and lacks even a reply head.
TEST(ChipAnswersTest, OrderQueueNoticeReachesNoCallback) {
  ChipRecorder::Register("getChip");
  NmxRecorder::Register("nmx");
  data_center_testing::DispatchPush(165, ReplyBody(0, 0, 501, Deflate(ChipData(0, 0), 15)));
  data_center_testing::DispatchPush(165, std::string());
  EXPECT_TRUE(ChipRecorder::Entries().empty());
  EXPECT_TRUE(NmxRecorder::Entries().empty());
}

}  // namespace
}  // namespace data_center::net
