// The stock-pool message of the four decision pages: how a stock code splits, what each member
// stores and lists, what stops or abandons a message, and the cap on the stock array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/market/overview/decision/pool_message.h"

namespace decision_test {
namespace {

using decision_pool::PoolContent;
using decision_pool::PoolItem;
using decision_pool::PoolMessageEnd;

// The lookup result is dereferenced without a null test, so a test may pass only a type that
// FindDecisionMember knows; the cases here use 17, 18, 22 and 52.
const decision_pool::DecisionMember& Member(uint16_t type) { return *decision_pool::FindDecisionMember(type); }

// Writes each item as "market:code", so one vector comparison checks the count, the order and both
// fields: market 1 with code 600000 becomes "1:600000".
std::vector<std::string> Codes(const std::vector<PoolItem>& items) {
  std::vector<std::string> out;
  for (const PoolItem& item : items) out.push_back(std::to_string(item.market) + ":" + item.code);
  return out;
}

// The suffix must match exactly, case included: .SH and .SS give market 1 and .SZ gives market 0,
// while .sh, .HK, a bare dot and a second suffix are refused. An empty code in front of a valid
// suffix still counts as a split.
TEST(PoolStockCode, OnlyTheTwoExchangesSuffixesSplitIntoCodeAndMarket) {
  const struct {
    const char* text;
    bool listed;
    int16_t market;
    const char* code;
  } cases[] = {
      {"600000.SH", true, 1, "600000"}, {"600000.SS", true, 1, "600000"}, {"000001.SZ", true, 0, "000001"},
      {".SH", true, 1, ""},             {"600000", false, 0, ""},         {"600000.SH.X", false, 0, ""},
      {"600000.HK", false, 0, ""},      {"600000.sh", false, 0, ""},      {"600000.", false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Neither "unset" nor -1 is an expected result, so a split that returns true without writing
    // its outputs fails the comparisons below.
    std::string code = "unset";
    int16_t market = -1;
    EXPECT_EQ(c.listed, decision_pool::SplitPoolStockCode(c.text, &code, &market));
    // After a refused split the outputs are not looked at; callers get no promise here about what
    // they then hold.
    if (c.listed) {
      EXPECT_EQ(c.market, market);
      EXPECT_EQ(c.code, code);
    }
  }
}

// One message read on top of a known earlier state: the content values 5, 6, 7 and block "old",
// and one listed stock.
struct Outcome {
  PoolMessageEnd end;
  PoolContent content;
  std::vector<PoolItem> shown;
};
Outcome Read(uint16_t type, const std::string& json) {
  // The values land in block_code, article_type, column_id and product_column_id in that order, so
  // an expected 5, 6 or 7 below means "not stored by this message". The kStopped here is only a
  // start value that the call overwrites.
  Outcome out{PoolMessageEnd::kStopped, {"old", 5, 6, 7}, {}};
  PoolItem earlier;
  earlier.code = "999999";
  earlier.market = 1;
  out.shown.push_back(earlier);
  out.end = decision_pool::ReadPoolMessage(Member(type), json, &out.content, &out.shown);
  return out;
}

// The earlier stock as Codes prints it. A case that expects it says the message left the list
// alone; a listed message replaces the list, even by an empty one.
const std::vector<std::string> kEarlier = {"1:999999"};

// In the full message the second stock, which has neither blockCode nor date, is left out of the
// list.
TEST(PoolMessage, HotSpotStoresItsArticleTypeBeforeTheTypeTestAndNeedsBothBlockNames) {
  const struct {
    const char* what;
    std::string json;
    // kStopped covers missing or foreign content, such as null params or broken JSON; kAbandoned
    // is the end when a value has the wrong kind, here an object where the article type should be
    // a number.
    PoolMessageEnd end;
    // Checked apart from the end, because a stopped message can still have changed it: 4 is stored
    // although hotspotName is missing, and 8 although the type belongs to another page.
    int32_t article_type;
    std::string block;
    std::vector<std::string> codes;
  } cases[] = {
      {"a full message",
       R"({"type":"风口","params":{"articleType":3},"data":{"hotspotName":"h","blockCode":"880501","stock":[
           {"stockCode":"600000.SH","blockCode":"880501","date":"2026-12-18"},{"stockCode":"000001.SZ"}]}})",
       PoolMessageEnd::kListed, 3, "880501", {"1:600000"}},
      {"without hotspotName", R"({"type":"风口","params":{"articleType":4},"data":{"blockCode":"880502",
           "stock":[{"stockCode":"600000.SH","blockCode":"880501"}]}})",
       PoolMessageEnd::kStopped, 4, "old", kEarlier},
      {"another type keeps the article type read before it",
       R"({"type":"财报掘金","params":{"articleType":8},"data":{"hotspotName":"h","blockCode":"1"}})",
       PoolMessageEnd::kStopped, 8, "old", kEarlier},
      {"params null", R"({"type":"风口","params":null,"data":{"hotspotName":"h","blockCode":"1","stock":[]}})",
       PoolMessageEnd::kStopped, 5, "old", kEarlier},
      {"not JSON", "{\"type\":", PoolMessageEnd::kStopped, 5, "old", kEarlier},
      {"an object as the article type", R"({"type":"风口","params":{"articleType":{}}})", PoolMessageEnd::kAbandoned,
       5, "old", kEarlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = Read(17, c.json);
    EXPECT_EQ(c.end, out.end);
    EXPECT_EQ(c.article_type, out.content.article_type);
    EXPECT_EQ(c.block, out.content.block_code);
    EXPECT_EQ(c.codes, Codes(out.shown));
  }
  // Codes drops blockCode and the date, so the full message is read again to check them. It has to
  // stay the first case. The ASSERT ends the test on a wrong size, before shown[0] could index an
  // empty vector.
  const Outcome full = Read(17, cases[0].json);
  ASSERT_EQ(1u, full.shown.size());
  EXPECT_EQ("880501", full.shown[0].blockCode);
  EXPECT_EQ("2026-12-18", full.shown[0].publishDate);
}

TEST(PoolMessage, ColumnPagesStoreTheirColumnValuesOnlyTogetherAndOnlyTheirOwnType) {
  const struct {
    const char* what;
    uint16_t type;
    std::string json;
    PoolMessageEnd end;
    // The two values are stored as a pair: cId 9 alone leaves 6 and 7, yet its stocks are still
    // listed. On page 18 they are stored before the type text is compared, so a foreign type
    // leaves 1 and 2 behind, but a message with no type at all stores nothing.
    int32_t column, product_column;
    // A null stock member counts as an empty list and clears the earlier stock, while an object in
    // its place stops the message and keeps it.
    std::vector<std::string> codes;
  } cases[] = {
      {"Cbjj: cId without productColumnId stores neither", 52,
       R"({"type":"财报掘金","params":{"cId":9},"data":{"stock":[{"stockCode":"600000.SH"}]}})",
       PoolMessageEnd::kListed, 6, 7, {"1:600000"}},
      {"Cbjj: both are stored", 52, R"({"type":"财报掘金","params":{"cId":9,"productColumnId":4},"data":{"stock":null}})",
       PoolMessageEnd::kListed, 9, 4, {}},
      {"Gsxt: the Cbjj type text changes nothing but the column values", 18,
       R"({"type":"财报掘金","params":{"cId":1,"productColumnId":2},"data":{"stock":[{"stockCode":"600000.SH"}]}})",
       PoolMessageEnd::kStopped, 1, 2, kEarlier},
      {"Gsxt: a stock member that is no array", 18, R"({"type":"Graspel形态","params":{},"data":{"stock":{}}})",
       PoolMessageEnd::kStopped, 6, 7, kEarlier},
      {"Gsxt: no type", 18, R"({"params":{"cId":1,"productColumnId":2},"data":{"stock":[]}})", PoolMessageEnd::kStopped,
       6, 7, kEarlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = Read(c.type, c.json);
    EXPECT_EQ(c.end, out.end);
    EXPECT_EQ(c.column, out.content.column_id);
    EXPECT_EQ(c.product_column, out.content.product_column_id);
    EXPECT_EQ(c.codes, Codes(out.shown));
  }
  const Outcome texts = Read(52, R"({"type":"财报掘金","params":{},"data":{"stock":[
      {"stockCode":"600000.SH","blockName":"银行","subjectNature":"业绩","publishTime":"2026-12-18"},
      {"stockCode":"000001.SZ","blockName":"","publishTime":""}]}})");
  ASSERT_EQ(2u, texts.shown.size());
  // The JSON text is compared as GBK bytes, two for each character; the escapes keep the check
  // independent of this source file's own encoding.
  EXPECT_EQ("\xD2\xF8\xD0\xD0", texts.shown[0].themeName) << "the subject name is GBK";
  EXPECT_EQ("\xD2\xB5\xBC\xA8", texts.shown[0].themeType);
  EXPECT_EQ("2026-12-18", texts.shown[0].poolPublishDate);
  EXPECT_EQ("--", texts.shown[1].themeName) << "an empty text keeps the default";
  EXPECT_EQ("--", texts.shown[1].poolPublishDate);
}

// The text id "8" ends the reading at the second stock, so 600036 with its valid id 9 is never
// reached. The result holds 600000 but no longer 999999: the old list is gone before the items are
// read, and an abandoned message leaves a partial list.
TEST(PoolMessage, ValuePageNeedsAnIdPerStockAndATextIdAbandonsAfterTheEarlierItems) {
  const struct {
    const char* what;
    std::string json;
    PoolMessageEnd end;
    // Unlike the column pages, this page stores productColumnId without needing cId, and does so
    // even when the type then stops the message: 3 is kept in the last case.
    int32_t product_column;
    std::vector<std::string> codes;
  } cases[] = {
      {"an element without id is skipped",
       R"({"type":"价值策略","params":{"productColumnId":3,"cId":4},"data":{"stock":[
           {"stockCode":"600000.SH","id":7},{"stockCode":"000001.SZ"}]}})",
       PoolMessageEnd::kListed, 3, {"1:600000"}},
      {"an id given as text", R"({"type":"价值策略","params":{},"data":{"stock":[
           {"stockCode":"600000.SH","id":7},{"stockCode":"000001.SZ","id":"8"},{"stockCode":"600036.SH","id":9}]}})",
       PoolMessageEnd::kAbandoned, 7, {"1:600000"}},
      {"the Cbjj type", R"({"type":"财报掘金","params":{"productColumnId":3},"data":{"stock":[]}})",
       PoolMessageEnd::kStopped, 3, kEarlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = Read(22, c.json);
    EXPECT_EQ(c.end, out.end);
    EXPECT_EQ(c.product_column, out.content.product_column_id);
    EXPECT_EQ(6, out.content.column_id) << "the value page has no column id";
    EXPECT_EQ(c.codes, Codes(out.shown));
  }
  // Reads the first case again, since Codes does not show the id; that case must stay first and
  // keep its listed stock.
  EXPECT_EQ(7, Read(22, cases[0].json).shown[0].id);
}

TEST(PoolMessage, AStockArrayOverTheCapIsCut) {
  std::string stocks;
  // Each element carries a code and an id because this page skips stocks without an id; otherwise
  // the list could fall short for a reason other than the cap. The 12000 has to stay above
  // kMaxPoolStocks, or nothing is cut.
  for (int i = 0; i < 12000; ++i) stocks += std::string(i ? "," : "") + "{\"stockCode\":\"600000.SH\",\"id\":1}";
  const std::string json = "{\"type\":\"价值策略\",\"params\":{},\"data\":{\"stock\":[" + stocks + "]}}";
  PoolContent content;
  std::vector<PoolItem> shown;
  bool cut = false;
  // A cut message still ends as kListed, so the flag is the only sign that stocks were dropped.
  EXPECT_EQ(PoolMessageEnd::kListed, decision_pool::ReadPoolMessage(Member(22), json, &content, &shown, &cut));
  EXPECT_EQ(decision_pool::kMaxPoolStocks, shown.size());
  EXPECT_TRUE(cut);
  shown.clear();
  // The flag is still true from the first read, so the last check passes only if the reader itself
  // writes false for a message that fits.
  decision_pool::ReadPoolMessage(Member(22), R"({"type":"价值策略","params":{},"data":{"stock":[]}})", &content, &shown,
                                 &cut);
  EXPECT_FALSE(cut);
}

}  // namespace
}  // namespace decision_test
