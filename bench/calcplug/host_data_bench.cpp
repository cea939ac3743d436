// The functions that ask the host, each call through its registered row against a host that
// answers at once from prepared records: the index alignment by date (every date present, and
// an index that has none of the chart's dates, where each bar searches the rest of the answer),
// STKINDI, a money-flow field, DYNAINFO's per-bar turnover and the order book. Figures: bars per
// second at 10,000 and 100,000 bars.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "plugins/calcplug/tests/linked_plugin.h"
#include "testing/calc_host/calc_host.h"

namespace {

// What the bench host answers with; one bench runs at a time.
struct Answers {
  std::vector<fc::BarRecord> index;
  fc::QuoteSnapshot quote{};
  fc::FinanceRecord finance{};
} g_answers;

int32_t BenchDataIO(const fc::DataRequest* r) {
  const uint32_t n = r->count;
  switch (r->request) {
    case fc::kReqQuote:
      std::memcpy(r->out, &g_answers.quote, sizeof g_answers.quote);
      return 1;
    case fc::kReqFinance:
      std::memcpy(r->out, &g_answers.finance, sizeof g_answers.finance);
      return 1;
    case fc::kReqMoneyFlow: {
      auto* out = static_cast<fc::MoneyFlowRecord*>(r->out);
      for (uint32_t i = 0; i < n; ++i) out[i].flow[2] = static_cast<float>(i);
      return static_cast<int32_t>(n);
    }
    case fc::kPDay: {
      const uint32_t m = std::min<uint32_t>(n, static_cast<uint32_t>(g_answers.index.size()));
      std::memcpy(r->out, g_answers.index.data(), sizeof(fc::BarRecord) * m);
      return static_cast<int32_t>(m);
    }
    default:
      return -1;
  }
}

void Run(benchmark::State& state, const char* name, int32_t nargs, float argument,
         bool dates_match) {
  const int32_t bars = static_cast<int32_t>(state.range(0));
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  fc::RegisterExternCalc(nullptr, &BenchDataIO);
  auto kernel = host.NewKernel();
  std::vector<float> closes(static_cast<size_t>(bars));
  for (int32_t i = 0; i < bars; ++i) closes[i] = 10.0f + (i % 97) / 10.0f;
  std::vector<fc::BarRecord> chart = calc_host::BarsFromCloses(closes);
  kernel->SetBars(chart);
  fc::CalcKernelContext& ctx = kernel->ctx();
  ctx.data_io = &BenchDataIO;
  ctx.period = fc::kPDay;
  ctx.market = 1;
  std::strncpy(ctx.code, "600000", sizeof ctx.code - 1);

  g_answers.index = chart;
  for (auto& r : g_answers.index) {
    r.close *= 300.0f;
    if (!dates_match) r.year = 1990;
  }
  g_answers.quote.price = 10.5f;
  g_answers.finance.tradable_shares = 1e8f;

  const fc::CalcFunctionRecord* row = host.Find(name, nargs);
  if (!row) {
    state.SkipWithError("row not registered");
    return;
  }
  std::vector<float> out(static_cast<size_t>(bars));
  // A number broadcast over the bars; STKINDI never reads its three, they only have to exist.
  std::vector<float> arg(static_cast<size_t>(bars) + fc::kTextBytes, argument);
  void* args[] = {arg.data(), arg.data(), arg.data()};
  for (auto _ : state) {
    benchmark::DoNotOptimize(row->fn(&ctx, out.data(), args, nargs));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * bars);
}

void BM_IndexCloseByDate(benchmark::State& s) { Run(s, "INDEXC", 0, 0, true); }
void BM_IndexCloseNoDateMatches(benchmark::State& s) { Run(s, "INDEXC", 0, 0, false); }
void BM_StkindiByDate(benchmark::State& s) { Run(s, "STKINDI", 3, 0, true); }
void BM_MoneyFlowField(benchmark::State& s) { Run(s, "SYS_BIGIN", 0, 0, true); }
void BM_TurnoverPerBar(benchmark::State& s) { Run(s, "DYNAINFO(37)", 1, 37, true); }
void BM_OrderBookLevel(benchmark::State& s) { Run(s, "L2_BIDPRICE", 1, 3, true); }

BENCHMARK(BM_IndexCloseByDate)->Arg(10000)->Arg(100000);
BENCHMARK(BM_IndexCloseNoDateMatches)->Arg(10000);
BENCHMARK(BM_StkindiByDate)->Arg(10000)->Arg(100000);
BENCHMARK(BM_MoneyFlowField)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TurnoverPerBar)->Arg(10000)->Arg(100000);
BENCHMARK(BM_OrderBookLevel)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
