// Decoding a 10,000-row holder organisation page (goal: under 20 ms), beside a bare parse of
// the same text, so the cost of the field tables shows apart from the parser's.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

#include "webapi/holders_reply_parsers.h"

namespace {

// Times two loops over one reply text of 10,000 records: the first only parses it, the second
// parses it, checks it against the form's rule and decodes it into a record. Both loops create
// their document afresh in each pass and build the text before timing starts, so their times can
// be subtracted to give the cost of check and decode.
constexpr int kRows = 10000;

std::string OrganisationPage() {
  std::string text = R"({"status":1,"data":{"total":10000,"limitStart":0,"limitEnd":9999,"records":[)";
  for (int i = 0; i < kRows; ++i) {
    if (i) text += ',';
    // Row 0 carries attentionId 0, rows 1 to 6 carry null and row 7 carries 7, so the decoder
    // meets both nulls and numbers; hasNew alternates 0 and 1.
    text += R"({"holderId":)" + std::to_string(100000 + i) +
            R"(,"holderName":"华夏成长私募证券投资基金)" + std::to_string(i) +
            R"(","stockCountOperate":30,"stockCountCurrentHold":12,"successRate":0.6234,)"
            R"("returnAvg":0.1875,"holdCostMax":25.5,"holdMoneyCurrent":1532000000.5,)"
            R"("holdPeriodAvg":3.5,"relatedFunds":4,"attentionId":)" +
            (i % 7 ? std::string("null") : std::to_string(i)) +
            R"(,"companyId":8,"productsId":9,"holderLinksType":2,"hasNew":)" +
            std::to_string(i % 2) + "}";
  }
  return text + "]}}";
}

void BM_ParseOrganisationPage(benchmark::State& state) {
  const std::string text = OrganisationPage();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    benchmark::DoNotOptimize(doc.HasParseError());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseOrganisationPage)->Unit(benchmark::kMillisecond);

void BM_DecodeOrganisationPage(benchmark::State& state) {
  const std::string text = OrganisationPage();
  const auto& form = holders::DataPageListForm();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    data_web_signal::GetCirHolderDataPageListRsp rsp;
    // A refused reply skips the decode and leaves records empty, so the count check below catches
    // a refusal as well as lost rows.
    if (webstep::Accepts(form.rule, doc)) form.decode(doc, rsp);
    if (rsp.records.size() != static_cast<size_t>(kRows)) state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(rsp.records.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeOrganisationPage)->Unit(benchmark::kMillisecond);

}  // namespace
