// Composite ranking replies (command 71) through the real dispatch.

#include <gtest/gtest.h>

#include "data_center/structs/rank_records.h"
#include "data_center/structs/requests.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/log_lines.h"

namespace data_center::net {
namespace {

using data_center_testing::AnswerRecorder;
using data_center_testing::BodyWriter;
using RankRecorder = AnswerRecorder<structs::GetZhRank_ans, structs::GetZhRank_req>;

// One ranking item as Reply lays it out: the id at offset 0, the unsigned price at offset 24, and
// one value for each of two rank classes.
struct Item {
  int32_t id;
  uint32_t price;
  int32_t value_2007;  // at offset 60
  int32_t value_2016;  // at offset 108
};

// Builds a reply body around a 28-byte head: sort code, rank class, 12 zero bytes, count and item
// length. The count is written as given and not taken from items, so a test can claim more than it
// sends.
std::string Reply(int32_t result_word, int32_t sort_code, int32_t rank_class, int32_t count,
                  int32_t item_length, const std::vector<Item>& items) {
  BodyWriter w;
  w.I32(sort_code).I32(rank_class).Zeros(12).I32(count).I32(item_length);
  for (const Item& it : items) {
    BodyWriter item;
    item.I32(it.id).PadTo(24).U32(it.price).PadTo(60).I32(it.value_2007);
    // This value ends at 108 + 4 = 112, so an item shorter than that leaves it out.
    if (item_length >= 112) item.PadTo(108).I32(it.value_2016);
    // A claimed length of 120 is filled with zeros after the last value; one below the 64 bytes
    // already written is cut by substr.
    w.Bytes(item.PadTo(static_cast<size_t>(item_length)).bytes().substr(0, static_cast<size_t>(item_length)));
  }
  return data_center_testing::ReplyBody(77, result_word, 71, w.bytes());
}

// The first price has its top bit set, so a signed read would turn it negative; unsigned it is
// 4294967295 / 10000 = 429496.7295. The values are hundredths of a percent: 1234 is 12.34.
const std::vector<Item> kTwoItems = {{100600519, 0xFFFFFFFFu, 1234, -5678},
                                     {200000001, 123400, -250, 99}};

// The class picks the value read from an item: 2007 gives kind 1 and offset 60, 2016 gives kind 4
// and offset 108. An unknown class still answers, with kind 0 and prices, while an unknown sort
// code drops the whole reply.
TEST(RankAnswersTest, RepliesDecodeByTheirSortCodeAndClass) {
  struct Case {
    const char* name;
    int32_t result_word, sort_code, rank_class, count, item_length;
    std::vector<Item> items;
    bool answered;
    int32_t sort_type, rank_kind;
    std::vector<double> values;  // percent
  } cases[] = {
      {"no items, known code", 0, 5, 2016, 0, 112, {}, true, 0, 4, {}},
      {"result word 10003", 10003, 132, 2007, 2, 64, kTwoItems, true, 33, 1, {12.34, -2.5}},
      {"result word 9", 9, 132, 2007, 2, 64, kTwoItems, false, 0, 0, {}},
      {"negative result word", -1, 132, 2007, 2, 64, kTwoItems, false, 0, 0, {}},
      {"sort 132 class 2007", 0, 132, 2007, 2, 120, kTwoItems, true, 33, 1, {12.34, -2.5}},
      {"sort 5 class 2016", 0, 5, 2016, 2, 112, kTwoItems, true, 0, 4, {-56.78, 0.99}},
      {"unknown sort code", 0, 7, 2007, 2, 64, kTwoItems, false, 0, 0, {}},
      {"unknown class keeps prices only", 0, 13, 3000, 2, 64, kTwoItems, true, 30, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case expects one entry or none, so the recorder has to start empty here.
    RankRecorder::Register("zhRank");
    data_center_testing::DispatchReply(
        Reply(c.result_word, c.sort_code, c.rank_class, c.count, c.item_length, c.items));
    ASSERT_EQ(c.answered ? 1u : 0u, RankRecorder::Entries().size());
    if (!c.answered) continue;
    const auto& e = RankRecorder::Entries()[0];
    EXPECT_EQ(77, e.result.nReqId);
    EXPECT_EQ(0, e.result.code);
    ASSERT_EQ(c.values.size(), e.ans.vItem.size());
    for (size_t i = 0; i < c.values.size(); ++i) {
      const structs::ZhRankItem& item = e.ans.vItem[i];
      EXPECT_EQ(c.rank_kind, item.eRankKind);
      EXPECT_NEAR(c.values[i], item.dValue, 1e-9);
      EXPECT_NEAR(i == 0 ? 429496.7295 : 12.34, item.dPrice, 1e-9);
      // Kind 0 leaves the code empty although the wire id is set. For the other kinds id 100600519
      // splits into market 1 and code 600519, and 200000001 into market 0 and code 000001.
      if (c.rank_kind) {
        EXPECT_EQ(i == 0 ? 1 : 0, item.shtMarket);
        EXPECT_EQ(i == 0 ? "600519" : "000001", item.sCode);
      } else {
        EXPECT_EQ("", item.sCode);
      }
    }
  }
}

// Nothing is requested first, so the fields come from the reply: sort code 134 becomes 31, class
// 2016 becomes 4 and the count becomes iNum.
TEST(RankAnswersTest, TheRequestComesBackFromTheReply) {
  RankRecorder::Register("zhRank");
  data_center_testing::DispatchReply(Reply(0, 134, 2016, 2, 112, kTwoItems));
  ASSERT_EQ(1u, RankRecorder::Entries().size());
  const structs::GetZhRank_req& req = RankRecorder::Entries()[0].req;
  EXPECT_EQ(31, req.eSortType);
  EXPECT_EQ(2, req.iNum);
  EXPECT_EQ(4, req.eRankKind);
  EXPECT_EQ(0, req.market);
  EXPECT_EQ(0, req.ePushFlag);
}

TEST(RankAnswersTest, LogsTheThreeLines) {
  data_center_testing::LogLines log;
  RankRecorder::Register("zhRank");
  const std::string body = Reply(20009, 132, 2007, 2, 64, kTwoItems);
  data_center_testing::DispatchReply(body);
  EXPECT_TRUE(RankRecorder::Entries().empty());
  // The logged length is four bytes more than the body built here. All three lines are expected
  // although the reply is not passed on.
  EXPECT_EQ(1u, log.Count("[VESKA_REQUEST_SORT]data length:" + std::to_string(body.size() + 4)));
  // The result word is split by 10000: 20009 / 10000 = 2 and 20009 % 10000 = 9.
  EXPECT_EQ(1u, log.Count("[VESKA_REQUEST_SORT]code:2,type:9"));
  EXPECT_EQ(1u, log.Count("[VESKA_REQUEST_SORT]item len:64,item num:2"));
}

// The minimum lengths are the ends of the fields read: 60 + 4, 108 + 4 and 24 + 4. In the wrapping
// case 0x40000001 x 64 leaves 64 in the low 32 bits, just the one item written, so a 32-bit
// product would accept it.
TEST(RankAnswersTest, ItemsThatDoNotFitAreDropped) {
  struct Case {
    const char* name;
    int32_t rank_class, count, item_length;
    size_t items_written;
  } cases[] = {
      {"2007 item shorter than 64", 2007, 2, 63, 2},
      {"2016 item shorter than 112", 2016, 2, 111, 2},
      {"other class item shorter than its price", 3000, 1, 27, 1},
      {"count beyond the body", 2007, 3, 64, 2},
      {"negative count", 2007, -1, 64, 0},
      {"negative item length", 2007, 2, -64, 0},
      {"count x length wraps 32 bits", 2007, 0x40000001, 64, 1},
      {"both words at their maximum", 2007, 0x7FFFFFFF, 0x7FFFFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RankRecorder::Register("zhRank");
    BodyWriter w;
    w.I32(132).I32(c.rank_class).Zeros(12).I32(c.count).I32(c.item_length);
    // Whole items of the claimed length where it is small, so the length minimum is what fails.
    const size_t written = c.item_length > 0 && c.item_length < 1000 ? c.item_length : 64;
    for (size_t i = 0; i < c.items_written; ++i) w.Zeros(written);
    data_center_testing::DispatchReply(data_center_testing::ReplyBody(1, 0, 71, w.bytes()));
    EXPECT_TRUE(RankRecorder::Entries().empty());
  }
}

}  // namespace
}  // namespace data_center::net
