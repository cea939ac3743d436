// The tagged decoding of the cache-file bodies of one 5,000-code market (code table, finance,
// base information, money flow), reported in bytes per second (goal: at least 100 MB/s). The
// full load itself is timed in a fresh process by bench_data_center_store_first_load: in this
// program the earlier benchmarks leave the heap warm, which hides most of what a start-up pays.

#include <benchmark/benchmark.h>

#include "bench/data_center_store/load_fixture.h"

namespace {

void BM_TaggedDecoding(benchmark::State& state) {
  static const store_bench::Bodies b = store_bench::MakeBodies();
  for (auto _ : state) {
    netfw::RegCodesData table;
    std::vector<netfw::CWData> finance;
    std::vector<netfw::BaseInfoData> base;
    std::vector<netfw::MFlowData> flows;
    bool ok = netfw::DecodeCodeTableBody(b.codes.data(), b.codes.size(), &table).ok &&
              netfw::DecodeCWDataBody(b.finance.data(), b.finance.size(), &finance).ok &&
              netfw::DecodeBaseInfoBody(b.base.data(), b.base.size(), &base).ok &&
              netfw::DecodeMFlowBody(b.mflow.data(), b.mflow.size(), &flows).ok;
    if (!ok) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(flows.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(b.codes.size() + b.finance.size() + b.base.size() + b.mflow.size()));
}
BENCHMARK(BM_TaggedDecoding)->Unit(benchmark::kMillisecond);

}  // namespace
