// Decoding a mass-strategy stock list of 10,000 security identifiers, from the reply text as the
// exchange hands it over (wide) to the filled record. Goal: under 20 ms.

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <string>

#include "base/text/encoding.h"
#include "webapi/gene_patterns_reply_parsers.h"

namespace {

std::wstring MassStockReply(int count) {
  std::string ids;
  for (int i = 0; i < count; ++i) {
    if (i) ids += ',';
    ids += std::to_string((i % 2 ? 100600000 : 200000000) + i);
  }
  return Utf8ToWide(R"({"status":1,"data":{"stockIds":")" + ids + "\"}}");
}

void BM_DecodeMassStrategyStock10k(benchmark::State& state) {
  const std::wstring reply = MassStockReply(10000);
  for (auto _ : state) {
    const std::string text = WideToUtf8(reply);
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    data_web_signal::GetMassStrategyStockRsp rsp;
    gene_patterns::ReadMassStrategyStock(doc, rsp);
    if (rsp.stockIds.size() != 10000) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(rsp.stockIds.data());
  }
}
BENCHMARK(BM_DecodeMassStrategyStock10k)->Unit(benchmark::kMillisecond);

}  // namespace
