// Decoding a branch-summary reply of 5,000 entries: parse, status check and the records with
// their ANSI texts, beside a bare RapidJSON parse of the same text in the same run, so the
// difference is the decoder's own cost. Goal: at least 50 MB/s of reply text.

#include <benchmark/benchmark.h>

#include <string>

#include <rapidjson/document.h>

#include "webapi/lhb_reply_parsers.h"
#include "webapi/web_records.h"
#include "webapi/worker_step.h"

namespace {

// Compares a full decode of a 5,000-entry reply with a bare parse of the same string. Both
// benchmarks take the text from SummaryReply, which builds it once, and both report bytes per
// second. The gap between the two rates is therefore the cost of the rule check and the record
// fill.
constexpr int kEntries = 5000;

const std::string& SummaryReply() {
  // The lambda runs on the first call only, and both benchmarks make that call before their loop,
  // so building the text is never timed.
  static const std::string text = [] {
    std::string t =
        R"({"status":"1","message":"OK","data":{"total":5000,"pages":1,"pageNum":1,"pageSize":5000,)"
        R"("size":5000,"prePage":0,"nextPage":0,"isFirstPage":true,"isLastPage":true,)"
        R"("hasPreviousPage":false,"hasNextPage":false,"list":[)";
    for (int i = 0; i < kEntries; ++i) {
      if (i) t += ',';
      const std::string code = std::to_string(600000 + i);
      t += R"({"marketType":)" + std::to_string(1 + i % 2) + R"(,"stockCode":")" + code +
           R"(","stockName":"\u6d66\u53d1\u94f6\u884c","tradeDate":20261216,"waveType":)" +
           std::to_string(i % 7) + R"(,"waveValue":)" + std::to_string(i * 0.37) +
           R"(,"waveName":"\u65e5\u6da8\u5e45\u504f\u79bb\u503c\u8fbe7%","priceChg":)" +
           std::to_string(i % 11 - 5.5) + R"(,"tradeAmount":)" + std::to_string(1000.5 * i) +
           R"(,"tradeMoney":)" + std::to_string(12345.25 * i) + R"(,"buyAllMoney":)" +
           std::to_string(5432.5 * i) + R"(,"sellAllMoney":)" + std::to_string(4321.75 * i) + "}";
    }
    t += "]}}";
    return t;
  }();
  return text;
}

void BM_DecodeBranchSummary(benchmark::State& state) {
  const std::string& text = SummaryReply();
  webstep::StepRule rule;
  // The reply holds its status as the quoted text "1", not as a number, and the rule has to match
  // that form.
  rule.status = webstep::StatusRule::kTextOne;
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    data_web_signal::GetLhbBranchSeatStockRsp rsp;
    // rsp is new in each pass, so a refused reply shows up as zero entries in the check below.
    if (webstep::Accepts(rule, doc)) lhb::DecodeBranchSummary(doc, rsp);
    if (rsp.entries.size() != kEntries) state.SkipWithError("the reply did not decode whole");
    benchmark::DoNotOptimize(rsp.entries.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeBranchSummary)->Unit(benchmark::kMillisecond);

void BM_BareParseOfTheSameReply(benchmark::State& state) {
  const std::string& text = SummaryReply();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    // Using a result of the parse keeps the compiler from dropping the work.
    benchmark::DoNotOptimize(doc.IsObject());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BareParseOfTheSameReply)->Unit(benchmark::kMillisecond);

}  // namespace
