// Seeded mutations of every circulating-holder list reply through its reading rule and decoder:
// whatever the server sends, decoding ends (possibly with an exception the step turns into flag
// 0) without touching memory it does not own, and never yields more entries than the reply
// holds. Runs under the address and undefined-behaviour sanitizers in CI.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "webapi/holders_reply_parsers.h"
#include "webapi/json_reader.h"
#include "webapi/worker_step.h"

namespace {

using namespace data_web_signal;

// Rounds in one Mutate call. ExpectExercised derives its floors from this, so 1000 demands more
// than 100 parsed texts and more than 50 accepted ones.
constexpr int kMutations = 1000;

// Pieces that make mutations reach the decoders instead of the parser's error paths.
const char* const kTokens[] = {"null", "true", "-1", "1.5", "\"x\"", "[]", "{}", "2147483648",
                               "\"2026-12-17 09:30:00\"", ",", ":", "\"attentionId\"", "0"};

// Edits a copy and draws every random number from |rng|, so a fixed seed replays the same texts.
// It takes plain remainders of the generator's output, which the standard fixes for mt19937; the
// library's distributions may give different results on different platforms.
std::string Mutated(const std::string& text, std::mt19937& rng) {
  std::string out = text;
  const int edits = 1 + static_cast<int>(rng() % 3);
  // An erase can empty the text, and the remainder by a size of zero would then be undefined, so
  // the loop ends early.
  for (int e = 0; e < edits && !out.empty(); ++e) {
    const size_t at = rng() % out.size();
    switch (rng() % 4) {
      case 0:
        // The range 0 to 127 includes NUL, and a byte written into a multi-byte character leaves
        // broken UTF-8.
        out[at] = static_cast<char>(rng() % 128);
        break;
      case 1:
        // Removes one to eight bytes; std::string cuts the count at the end of the text.
        out.erase(at, 1 + rng() % 8);
        break;
      case 2:
        out.insert(at, kTokens[rng() % (sizeof(kTokens) / sizeof(kTokens[0]))]);
        break;
      default: {  // replace a value after a colon with a token
        // The search starts at the random position, so a position past the last colon turns this
        // edit into a no-op.
        const size_t colon = out.find(':', at);
        if (colon == std::string::npos) break;
        // Brackets are not matched. In "successRate":0.62, just 0.62 is replaced, but in
        // "data":{"total":3, the cut runs to the comma after 3 and takes the opening brace with
        // it.
        const size_t end = out.find_first_of(",}]", colon + 1);
        // Without a closing delimiter the count is zero, so the token is inserted after the colon
        // and the rest of the text stays.
        out.replace(colon + 1, end == std::string::npos ? 0 : end - colon - 1,
                    kTokens[rng() % (sizeof(kTokens) / sizeof(kTokens[0]))]);
      }
    }
  }
  return out;
}

// The number of elements in the reply's list at |path| ("data", "data.records" or
// "data.list"); 0 when it is absent or not an array.
size_t ListSize(const rapidjson::Value& root, const std::string& path) {
  // Counts in the parsed reply and not in the decoder's output, which gives Mutate an independent
  // upper bound.
  const rapidjson::Value* v = webjson::Member(root, "data");
  if (v && path == "data.records") v = webjson::Member(*v, "records");
  if (v && path == "data.list") v = webjson::Member(*v, "list");
  return v && v->IsArray() ? v->Size() : 0;
}

// A round of Mutate raises these in order, so parsed >= accepted >= decoded; the gap between the
// last two is the number of decodes that threw.
struct Tally {
  int parsed = 0;
  int accepted = 0;
  int decoded = 0;
};

// |entries| reads the list size from the decoded record and |path| locates the same list in the
// reply. The two must name the same list, or the comparison means nothing.
template <class Rsp>
Tally Mutate(const holders::ReplyForm<Rsp>& form, const std::string& reply,
             const std::string& path, const std::function<size_t(const Rsp&)>& entries,
             uint32_t seed) {
  std::mt19937 rng(seed);
  Tally tally;
  for (int i = 0; i < kMutations; ++i) {
    // Each round starts again from the original reply, so damage does not pile up.
    const std::string text = Mutated(reply, rng);
    rapidjson::Document doc;
    // The length is passed because a mutated text may hold a NUL, which would otherwise end it
    // early.
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) continue;
    ++tally.parsed;
    // A new record each round keeps entries from carrying over, and declaring it outside the try
    // keeps what was read before a throw.
    Rsp rsp;
    bool accepted = false;
    try {
      // If the rule check itself throws, |accepted| stays false and the size check below is
      // skipped.
      accepted = webstep::Accepts(form.rule, doc);
      if (!accepted) continue;
      ++tally.accepted;
      form.decode(doc, rsp);
      ++tally.decoded;
    } catch (const std::exception&) {
      // the step delivers flag 0 with the entries read so far
    }
    // This also runs after decode has thrown, when the record may be only partly filled, hence at
    // most and not equal.
    if (accepted) {
      EXPECT_LE(entries(rsp), ListSize(doc, path)) << text;
    }
  }
  return tally;
}

// One element shared by the four organisation lists. It mixes integers, fractions, an exponent, a
// null and multi-byte text, so edits land on different kinds of value.
const char kOrg[] =
    R"({"holderId":11,"holderName":"华夏","stockCountOperate":30,"stockCountCurrentHold":12,)"
    R"("successRate":0.62,"returnAvg":0.18,"holdCostMax":25.5,"holdMoneyCurrent":1.5e9,)"
    R"("holdPeriodAvg":3.5,"relatedFunds":4,"attentionId":null,"companyId":8,"productsId":9,)"
    R"("holderLinksType":2,"hasNew":1})";

// Goes with the path "data.records"; the unmutated reply gives a bound of three entries.
std::string Records(const std::string& element) {
  return R"({"status":1,"data":{"total":3,"limitStart":0,"limitEnd":2,"records":[)" + element +
         "," + element + "," + element + "]}}";
}
std::string DataList(const std::string& element) {
  return R"({"status":1,"data":[)" + element + "," + element + "," + element + "]}";
}

// Returns a std::function and not a bare lambda, because Mutate deduces Rsp from this argument too
// and a lambda would not match.
template <class Rsp, class Item>
std::function<size_t(const Rsp&)> SizeOf(std::vector<Item> Rsp::*list) {
  return [list](const Rsp& rsp) { return (rsp.*list).size(); };
}

void ExpectExercised(const Tally& t) {
  // The mutations must reach the decoders often, or the run proves little.
  EXPECT_GT(t.parsed, kMutations / 10);
  // The floor is lower than for parsed texts, since the reading rule may turn some of those away.
  EXPECT_GT(t.accepted, kMutations / 20);
  EXPECT_GT(t.decoded, 0);
}

// Every call has its own seed, here 1 to 4, so a failing form can be replayed without running the
// others.
TEST(HolderListMutationTest, OrganisationListsSurviveMutatedReplies) {
  ExpectExercised(Mutate(holders::BullListForm(), Records(kOrg), "data.records",
                         SizeOf(&GetCirHolderBullListRsp::records), 1));
  ExpectExercised(Mutate(holders::AttentionOrgListForm(), DataList(kOrg), "data",
                         SizeOf(&GetCirHolderAttentionOrgStatsListRsp::data), 2));
  ExpectExercised(Mutate(holders::DataPageListForm(), Records(kOrg), "data.records",
                         SizeOf(&GetCirHolderDataPageListRsp::records), 3));
  ExpectExercised(Mutate(holders::SeriesRelaPageListForm(), Records(kOrg), "data.records",
                         SizeOf(&GetCirHolderSeriesRelaPageListRsp::records), 4));
}

TEST(HolderListMutationTest, HoldingsListsSurviveMutatedReplies) {
  ExpectExercised(Mutate(
      holders::HoldRecordListForm(),
      Records(R"({"stockId":100600519,"maxHoldingCost":9.5,"holdingStatus":2,)"
              R"("holdingQuantity":150000,"holdingPeriod":3,"changeVolume":-5000,)"
              R"("floatingProfitLoss":0.1,"endDateInt":20260930,"attentionId":5,)"
              R"("productsName":"己","holderId":7,"currentValue":null,"holdingShareValue":2.5,)"
              R"("startEndDateInt":null})"),
      "data.records", SizeOf(&GetCirHolderHoldRecordListRsp::records), 5));
  // The bound covers the outer list only. The second stock of the nested list leaves out its name
  // and date, so absent members occur even before mutation.
  ExpectExercised(Mutate(
      holders::JointOperationListForm(),
      DataList(R"({"jointHolderName":"甲","attentionId":null,"commonStockNum":2,)"
               R"("operateStockList":[{"stockCode":"600519","stockName":"茅台",)"
               R"("declareDate":"2026-10-30"},{"stockCode":"000001"}]})"),
      "data", SizeOf(&GetCirHolderJointOperationListRsp::data), 6));
  // The elements are bare integers instead of objects, and the bound is four.
  ExpectExercised(Mutate(holders::EndDateListForm(),
                         R"({"status":1,"data":[20260930,20260630,20260331,20251231]})", "data",
                         SizeOf(&GetCirHolderEndDateIntListRsp::data), 7));
  ExpectExercised(Mutate(
      holders::AttentionStockListForm(),
      DataList(R"({"stockId":100600519,"holderName":"戊","maxHoldingCost":null,)"
               R"("floatingProfitLoss":0.2,"attentionStockTime":"2026-12-17 09:30:00",)"
               R"("attentionPriceFwd":12.5,"endDateInt":20260930,"blockName":"银行",)"
               R"("holderId":7,"attentionId":3,"holderType":2})"),
      "data", SizeOf(&GetCirHolderAttentionStockStatsListRsp::data), 8));
}

TEST(HolderListMutationTest, StatisticsListsSurviveMutatedReplies) {
  ExpectExercised(Mutate(
      holders::PeriodStatsListForm(),
      DataList(R"({"stockId":100600519,"holdChangeCount":3,"holdingQuantityChange":100,)"
               R"("increaseRatioToCirculating":0.01,"increasedAmount":2.5e7,)"
               R"("maxBullHolderName":null,"declareDateInt":20261030,"declareDate":"2026-10-30",)"
               R"("endDateInt":20260930,"trappedBullHolderName":"庚","holdingCost":10.5,)"
               R"("trappedRatio":null,"holdVolume":800,"bullHoldVolume":900,"attentionId":null,)"
               R"("holderId":7,"blockName":"白酒","floatProfitRatio":-0.05,"holderType":1,)"
               R"("declareProfitRatio":0.1,"declareRangeProfitRatio":0.25})"),
      "data", SizeOf(&GetCirHolderStockPeriodStatsListRsp::data), 9));
  // The list sits one level down, at data.list, and its second element carries only stockId; the
  // unmutated bound is two.
  ExpectExercised(Mutate(
      holders::RobberyForm(),
      R"({"status":1,"data":{"list":[{"stockId":1,"holdChangeCount":2,"holdVolume":3,)"
      R"("changeVolume":4,"maxHolderName":null,"floatProfitRatio":0.5,"blockName":"b",)"
      R"("declareDateInt":20261030,"endDateInt":20260930,"attentionId":1,"holderId":2,)"
      R"("holderType":3},{"stockId":2}]}})",
      "data.list", SizeOf(&GetCirHolderRobberyRsp::list), 10));
  ExpectExercised(Mutate(
      holders::HoldStatsListForm(),
      DataList(R"({"holderId":3,"holderName":"辛","holdingStatus":1,"holdingCosts":12.5,)"
               R"("recordHoldPct":0.03,"floatingProfitLoss":null,"bullFlag":1,"holderType":2})"),
      "data", SizeOf(&GetCirHolderStockHoldStatsLatListRsp::data), 11));
  ExpectExercised(Mutate(
      holders::ReturnInvestListForm(),
      DataList(R"({"updateTime":"2026-09-30","profit":5,"loss":2,"profit20":1,"profit50":2,)"
               R"("profitBeyond50":2,"loss20":1,"loss50":1,"lossBeyond50":0})"),
      "data", SizeOf(&GetCirHolderReturnInvestListRsp::data), 12));
}

}  // namespace
