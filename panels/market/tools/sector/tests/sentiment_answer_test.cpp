// The sentiment page's get_data answers as pure functions over a small store: the golden answer
// text, which sectors and stocks are read and how, which calls get nothing or go on to the
// default handling, which callbacks are run, and the caps on what one call reads.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/crypto/base64.h"
#include "panels/market/tools/sector/sentiment_answer.h"

namespace sector_tools {
namespace {

using data_center::structs::HStockHq;

// An in-memory store keyed by market and code. It counts single quote reads, so tests can check
// how much a call reads as well as what it answers.
struct FakeStore {
  std::map<std::pair<int16_t, std::string>, HStockHq> quotes;
  std::map<std::string, int32_t> members;
  int quote_reads = 0;

  // A price of 0 also leaves volume and amount at 0, which makes the entry untraded, yet chg is
  // stored as given. An answer that used the stale change would therefore show it. The up and down
  // counts sit in slots 3 and 4 of iCount.
  void Put(int16_t market, const std::string& code, double price, double chg, int32_t up = 0, int32_t down = 0) {
    HStockHq q{};
    q.dNowPrice = price;
    q.lVolume = price > 0 ? 1000 : 0;
    q.dAmount = price > 0 ? price * 1000 : 0;
    q.dChangePercent = chg;
    q.hqExt.iCount[3] = up;
    q.hqExt.iCount[4] = down;
    quotes[{market, code}] = q;
  }
  SentimentReads Reads() {
    SentimentReads reads;
    // The callbacks hold a pointer to this store, so it must outlive the returned reads. The count
    // goes up before the lookup, so a code without a quote counts as a read too.
    reads.quote = [this](int16_t market, const std::string& code, HStockHq* out) {
      ++quote_reads;
      auto it = quotes.find({market, code});
      if (it == quotes.end()) return false;
      *out = it->second;
      return true;
    };
    // A sector that is not in the map has 0 members, which the answer writes as a plain 0.
    reads.member_count = [this](const std::string& code) {
      auto it = members.find(code);
      return it == members.end() ? 0 : it->second;
    };
    return reads;
  }
  // Reads() with the member stocks read in one pass, as the store gives them.
  SentimentReads PassReads() {
    SentimentReads reads = Reads();
    // Calls back once per stock with its position in the request, and with null when there is no
    // quote, so the receiver can keep results in order. These reads do not add to quote_reads;
    // sector quotes still go through quote.
    reads.stock_quotes = [this](const std::vector<data_center::StkNameInfo>& stocks,
                                const std::function<void(size_t, const HStockHq*)>& each) {
      for (size_t i = 0; i < stocks.size(); ++i) {
        auto it = quotes.find({stocks[i].shtMarket, stocks[i].sCode});
        each(i, it == quotes.end() ? nullptr : &it->second);
      }
    };
    return reads;
  }
};

// The decoded argument of an answer script "<name>(\"<Base64>\")", or "" when it has not that form.
std::string Decoded(const std::string& script, std::string* name = nullptr) {
  const size_t open = script.find("(\"");
  // The four characters are the opening (" and the closing "). Checking the length first keeps the
  // two from overlapping, as in x("), where the size 4 is below 1 + 4, and keeps the subtraction
  // below from wrapping round.
  if (open == std::string::npos || script.size() < open + 4 || script.compare(script.size() - 2, 2, "\")") != 0)
    return "";
  if (name) *name = script.substr(0, open);
  // For cb("QQ==") the size is 10 and open is 2, so the text starts at 4 and is 10 - 2 - 4 = 4
  // characters long.
  const std::string b64 = script.substr(open + 2, script.size() - open - 4);
  std::string text;
  if (!Base64Decode(b64.data(), b64.size(), &text)) return "";
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// Ids in these tests are the market times 100000000 plus the code as a number: 800000001 is market
// 8, code 000001, and 100600000 is market 1, code 600000. The seeded entries follow that scheme.
class SentimentAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.Put(8, "000001", 10.0, 1.5, 3, 2);
    store.members["000001"] = 7;
    store.Put(8, "000002", 0, 99.0, 4, 1);  // not traded today
    store.Put(1, "600000", 9.8, 2.25);
    store.Put(0, "000001", 12.1, -1.5);
    store.Put(0, "300750", 200.0, 3.0);
  }
  SentimentOutcome Answer(const std::string& json, SentimentLimits limits = {}) {
    return SentimentAnswer(json, store.Reads(), limits);
  }
  FakeStore store;
};

// Compares the whole script, so a change in key order, number format, line end or Base64 form
// fails here even if the JSON would still mean the same.
TEST_F(SentimentAnswerTest, TwoSectorsGiveTheGoldenScript) {
  const SentimentOutcome out = Answer(
      R"({"type":"get_data","data":{"callback":"onSentiment","reqid":"r7","block":[)"
      R"({"blockId":800000001,"stock":[100600000,200000001,300000001,100999999]},{"blockId":800000002}]}})");
  ASSERT_EQ(SentimentResult::kAnswered, out.result);
  EXPECT_EQ(
      "onSentiment(\""
      "eyJibG9jayI6W3siYmxvY2tJZCI6ODAwMDAwMDAxLCJjaGdSYXRpbyI6MS41LCJjb25zdGl0dWVudFN0b2NrTnVtIjo3LCJkb3duTnVtIjoy"
      "LCJzdG9jayI6W3siY2hnUmF0aW8iOjIuMjUsInN0b2NrSWQiOjEwMDYwMDAwMH0seyJjaGdSYXRpbyI6LTEuNSwic3RvY2tJZCI6MjAwMDAw"
      "MDAxfV0sInVwTnVtIjozfSx7ImJsb2NrSWQiOjgwMDAwMDAwMiwiY2hnUmF0aW8iOjc2NTQzMjEuMCwiY29uc3RpdHVlbnRTdG9ja051bSI6"
      "MCwiZG93bk51bSI6MSwic3RvY2siOltdLCJ1cE51bSI6NH1dLCJyZXFpZCI6InI3In0K\")",
      out.script);
  EXPECT_FALSE(out.capped);
}

// Every kind of figure the answer writes, byte for byte: fractions, tiny and huge ratios, a
// ratio JSON cannot hold, whole ratios, codes of eight digits, ids sent as decimals, repeats,
// skipped elements and a request id that needs escapes.
TEST_F(SentimentAnswerTest, EveryKindOfFigureIsWrittenExactly) {
  store.Put(1, "600001", 9.0, 0.1);
  store.Put(1, "600002", 9.0, -0.000001);
  // An eight-digit code in market 0 is reached by the id 299999999.
  store.Put(0, "99999999", 9.0, 1e21);
  // JSON has no form for NaN, so the expected text has null for this stock.
  store.Put(1, "600003", 9.0, std::numeric_limits<double>::quiet_NaN());
  store.Put(1, "600004", 0, 4.0);  // not traded today
  store.Put(0, "000002", 9.0, 5.0);
  // The ratio has more digits than a short format would keep; the answer must write them all.
  store.Put(8, "000003", 3.5, -12.345678901234567, 40, 60);
  store.members["000003"] = 1234;
  // The null, the element without a blockId and the sector id of market 1 are skipped. 800000001.0
  // counts as a whole number. Of the stocks, 300000001 is of another market and 100000005 has no
  // quote, so both drop out, while 100600001 and 200000002 are sent twice and must be answered
  // twice, in the order asked.
  const std::string call =
      R"({"type":"get_data","data":{"callback":"a.b","reqid":"q\"\\\u00e9\n\u0001","block":[null,{"x":1},)"
      R"({"blockId":100000001,"stock":[100600001]},)"
      R"({"blockId":800000001.0,"stock":[100600001,100600002,299999999,100600003,100600004,200000002,100000005,)"
      R"(100600001.0,300000001,200000002]},)"
      R"({"blockId":800000003,"stock":[]},{"blockId":800000002,"stock":[200300750]}]}})";
  const SentimentOutcome out = Answer(call);
  ASSERT_EQ(SentimentResult::kAnswered, out.result);
  std::string name;
  // Keys stand in alphabetical order. Untraded entries show 7654321.0 in place of their stored 4.0
  // and 99.0, but sector 800000002 keeps its up and down counts. The é comes back as two UTF-8
  // bytes, which need an ordinary literal because a raw one would keep the backslashes, while the
  // control character stays escaped.
  EXPECT_EQ(
      R"({"block":[{"blockId":800000001,"chgRatio":1.5,"constituentStockNum":7,"downNum":2,"stock":[)"
      R"({"chgRatio":0.1,"stockId":100600001},{"chgRatio":-1e-06,"stockId":100600002},)"
      R"({"chgRatio":1e+21,"stockId":299999999},{"chgRatio":null,"stockId":100600003},)"
      R"({"chgRatio":7654321.0,"stockId":100600004},{"chgRatio":5.0,"stockId":200000002},)"
      R"({"chgRatio":0.1,"stockId":100600001},{"chgRatio":5.0,"stockId":200000002}],"upNum":3},)"
      R"({"blockId":800000003,"chgRatio":-12.345678901234567,"constituentStockNum":1234,"downNum":60,"stock":[],"upNum":40},)"
      R"({"blockId":800000002,"chgRatio":7654321.0,"constituentStockNum":0,"downNum":1,"stock":[)"
      R"({"chgRatio":3.0,"stockId":200300750}],"upNum":4}],"reqid":"q\"\\)"
      "\xC3\xA9"
      R"(\n\u0001"})"
      "\n",
      Decoded(out.script, &name));
  EXPECT_EQ("a.b", name);

  // Read in one pass, the stocks land in the same places.
  EXPECT_EQ(out.script, SentimentAnswer(call, store.PassReads(), SentimentLimits{}).script);
}

// Two kinds of refusal are told apart. A call that is not get_data, lacks a part, has a block that
// is no array, or names no sector gets kNoAnswer. A value of the wrong kind where an id or the
// data object belongs gets kPassOn.
TEST_F(SentimentAnswerTest, CallsGetTheirAnswerOrNone) {
  // A block that would be answered, so in the rows using it only the type or the callback can
  // cause the refusal.
  const char* kBlock = R"("block":[{"blockId":800000001}])";
  const struct {
    const char* name;
    std::string json;
    SentimentResult result;
    const char* contains;  // in the decoded answer
  } cases[] = {
      {"other markets only", R"({"type":"get_data","data":{"callback":"cb","block":[{"blockId":100600000},{"blockId":200000001}]}})",
       SentimentResult::kNoAnswer, nullptr},
      {"sector code of market 8", R"({"type":"get_data","data":{"callback":"cb","block":[{"blockId":800000001}]}})",
       SentimentResult::kAnswered, R"("blockId":800000001,"chgRatio":1.5,"constituentStockNum":7,"downNum":2)"},
      {"a sector without a quote is still answered",
       R"({"type":"get_data","data":{"callback":"cb","block":[{"blockId":800000009,"stock":[200300750]}]}})",
       SentimentResult::kAnswered,
       R"({"blockId":800000009,"chgRatio":7654321.0,"constituentStockNum":0,"downNum":0,"stock":[{"chgRatio":3.0,"stockId":200300750}],"upNum":0})"},
      {"element without blockId skipped", R"({"type":"get_data","data":{"callback":"cb","block":[{"x":1}]}})",
       SentimentResult::kNoAnswer, nullptr},
      {"type not get_data", std::string(R"({"type":"get_info","data":{"callback":"cb",)") + kBlock + "}}",
       SentimentResult::kNoAnswer, nullptr},
      {"no type", std::string(R"({"data":{"callback":"cb",)") + kBlock + "}}", SentimentResult::kNoAnswer, nullptr},
      {"no callback", std::string(R"({"type":"get_data","data":{)") + kBlock + "}}", SentimentResult::kNoAnswer, nullptr},
      {"no block", R"({"type":"get_data","data":{"callback":"cb"}})", SentimentResult::kNoAnswer, nullptr},
      {"block not an array", R"({"type":"get_data","data":{"callback":"cb","block":{"blockId":800000001}}})",
       SentimentResult::kNoAnswer, nullptr},
      {"not JSON", "{\"type\":\"get_data\",", SentimentResult::kNoAnswer, nullptr},
      {"blockId a text", R"({"type":"get_data","data":{"callback":"cb","block":[{"blockId":"800000001"}]}})",
       SentimentResult::kPassOn, nullptr},
      {"stock id an object",
       R"({"type":"get_data","data":{"callback":"cb","block":[{"blockId":800000001,"stock":[{}]}]}})",
       SentimentResult::kPassOn, nullptr},
      {"data an array", R"({"type":"get_data","data":[1]})", SentimentResult::kPassOn, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SentimentOutcome out = Answer(c.json);
    EXPECT_EQ(c.result, out.result);
    // Rows without an answer leave contains null, so the loop must move on before the search below
    // uses it.
    if (c.result != SentimentResult::kAnswered) {
      EXPECT_TRUE(out.script.empty());
      continue;
    }
    EXPECT_NE(std::string::npos, Decoded(out.script).find(c.contains)) << Decoded(out.script);
  }
}

// The name is written into the script as it stands, so anything beyond dotted identifiers would
// become code. Each part must be non-empty and not start with a digit: "a.b_c$1" passes, "a..b"
// and "a.1b" do not. A name of 128 characters is still accepted and one of 200 is refused.
TEST_F(SentimentAnswerTest, OnlyADottedNameIsRunAsTheCallback) {
  const struct {
    std::string callback;
    bool run;
  } cases[] = {
      {"cb", true},           {"a.b_c$1", true},  {"$.x", true},           {"alert(1);x", false},
      {"1a", false},          {"a b", false},     {"a..b", false},         {"a.", false},
      {"a.1b", false},        {"", false},        {std::string(128, 'a'), true},
      {std::string(200, 'a'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callback);
    // The name is pasted into the JSON unescaped, so table entries must hold no quotes or
    // backslashes. An empty name gives kBadCallback, unlike a missing one, which gives kNoAnswer.
    const SentimentOutcome out = Answer(R"({"type":"get_data","data":{"callback":")" + c.callback +
                                        R"(","block":[{"blockId":800000001}]}})");
    EXPECT_EQ(c.run ? SentimentResult::kAnswered : SentimentResult::kBadCallback, out.result);
    std::string name;
    if (c.run) {
      EXPECT_FALSE(Decoded(out.script, &name).empty());
      EXPECT_EQ(c.callback, name);
    } else {
      EXPECT_TRUE(out.script.empty());
    }
  }
}

TEST_F(SentimentAnswerTest, ReadsAtMostTheCappedSectorsAndStocks) {
  std::string blocks;
  // The same sector is repeated on purpose: repeats are not merged, so each one uses up part of
  // the cap.
  for (int i = 0; i < 5000; ++i) blocks += (i ? "," : "") + std::string(R"({"blockId":800000001})");
  std::string stocks;
  for (int i = 0; i < 300; ++i) stocks += (i ? "," : "") + std::string("100600000");
  const SentimentOutcome many = Answer(R"({"type":"get_data","data":{"callback":"cb","block":[)" + blocks + "]}}");
  ASSERT_EQ(SentimentResult::kAnswered, many.result);
  EXPECT_TRUE(many.capped);
  const std::string text = Decoded(many.script);
  size_t sectors = 0;
  // Stocks carry stockId instead, so counting this key counts the answered sectors.
  for (size_t at = text.find("\"blockId\""); at != std::string::npos; at = text.find("\"blockId\"", at + 1)) ++sectors;
  EXPECT_EQ(1000u, sectors);
  // One read for each of the 1000 answered sectors: the cap limits the work on the store, not just
  // the length of the answer.
  EXPECT_EQ(1000, store.quote_reads);

  // The first call's 1000 reads are cleared so that the next count stands alone.
  store.quote_reads = 0;
  SentimentLimits small;
  small.max_stocks = 200;
  const SentimentOutcome wide = Answer(
      R"({"type":"get_data","data":{"callback":"cb","block":[{"blockId":800000001,"stock":[)" + stocks + "]}]}}", small);
  ASSERT_EQ(SentimentResult::kAnswered, wide.result);
  EXPECT_TRUE(wide.capped);
  // One read for the sector itself and 200 for its stocks, out of the 300 sent.
  EXPECT_EQ(1 + 200, store.quote_reads);

  // A call within the limits must not be marked as capped.
  const SentimentOutcome few = Answer(R"({"type":"get_data","data":{"callback":"cb","block":[{"blockId":800000001}]}})");
  EXPECT_FALSE(few.capped);
}

// The codes asked of the store, at every length an id's code can have: six digits with leading
// zeros, seven and eight, for sectors and for stocks of both exchanges; ids just outside the
// exchanges' ranges are not asked.
TEST_F(SentimentAnswerTest, CodesAreAskedAtEveryLength) {
  std::vector<std::pair<int16_t, std::string>> sectors, stocks;
  SentimentReads reads = store.PassReads();
  // Reporting no quote does not stop a sector from being answered, so the test needs no seeded
  // data for these codes. Sectors arrive here and stocks in the pass below, which keeps the two
  // lists apart.
  reads.quote = [&sectors](int16_t market, const std::string& code, HStockHq*) {
    sectors.push_back({market, code});
    return false;
  };
  reads.stock_quotes = [&stocks](const std::vector<data_center::StkNameInfo>& asked,
                                 const std::function<void(size_t, const HStockHq*)>& each) {
    for (size_t i = 0; i < asked.size(); ++i) {
      stocks.push_back({asked[i].shtMarket, asked[i].sCode});
      each(i, nullptr);
    }
  };
  // The code is the id's remainder after the market's hundred millions, padded to six digits:
  // 200000042 gives 000042, 101000000 gives 1000000. 99999999, 300000000 and the negative id fall
  // outside 100000000 to 299999999 and must not be asked.
  const SentimentOutcome out = SentimentAnswer(
      R"({"type":"get_data","data":{"callback":"cb","block":[)"
      R"({"blockId":800000000,"stock":[99999999,100000000,100999999,-100000001,101000000,199999999,300000000]},)"
      R"({"blockId":801234567,"stock":[200000042,210000000,299999999]},{"blockId":899999999}]}})",
      reads, SentimentLimits{});
  EXPECT_EQ(SentimentResult::kAnswered, out.result);
  const std::vector<std::pair<int16_t, std::string>> kSectors = {
      {8, "000000"}, {8, "1234567"}, {8, "99999999"}};
  const std::vector<std::pair<int16_t, std::string>> kStocks = {
      {1, "000000"}, {1, "999999"}, {1, "1000000"}, {1, "99999999"},
      {0, "000042"}, {0, "10000000"}, {0, "99999999"}};
  // Whole lists are compared, so an extra, missing or reordered request fails. Stocks of both
  // sectors are gathered in one list, in the order they were sent.
  EXPECT_EQ(kSectors, sectors);
  EXPECT_EQ(kStocks, stocks);
}

}  // namespace
}  // namespace sector_tools
