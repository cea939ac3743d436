// The formula kernel with the real calcplug, in three parts, each on the same seeded random walk:
//  - anchored cases: X:MA(C,20), X:EMA(C,20), X:SAR(10,2,20), X:SMA(C,20,1) and X:Std(C,20) as
//    bars/s of Calc on a bound kernel, beside Tulip Indicators and TA-Lib (goals: MA 1.0x
//    Tulip's bars/s, EMA 0.5x, SAR 0.8x, Std 1.0x; SMA has none). MA and SAR also run paired:
//    every iteration times one Calc and one Tulip pass back to back, so that each repetition's
//    ratio shares the machine's load of the same moments, and the slowest repetition's ratio is
//    the one held against the goal. Without the reference sources only our cases run, and the
//    bench says so;
//  - functions: MA, EMA, SMA, REF, HHV, SUM, CROSS and Std through the kernel against a plain
//    loop of the same definition (goal: within 2x), and the operators against theirs (1.5x); the
//    loops are the fair algorithms (HHV and Std slide their window, never rescan it);
//  - the chart: MA, MA2, VOL, MACD, KDJ, RSI, BOLL, WR, DMI and BIAS over 1,200 and 10,000 bars,
//    each in the chart's per-run order, every bar computed (an older bar changed before every
//    pass; goal: under 5 ms in all), also as a multiple of one ti_sma pass; and the same with
//    the newest bar changed before every pass (a tick), as a share of computing every bar.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/median_reporter.h"
#include "platform/formulacore/calc_abi.h"
#include "platform/formulacore/calc_kernel.h"

#ifdef CALC_REFERENCE_FOUND
extern "C" {
#include "indicators.h"
#include "ta_libc.h"
}
#endif

namespace {

std::vector<fc::BarRecord> Walk(int32_t count) {
  std::mt19937 rng(20240102);
  std::normal_distribution<float> step(0.0f, 0.2f);
  std::uniform_real_distribution<float> wick(0.0f, 0.3f);
  std::vector<fc::BarRecord> bars(static_cast<size_t>(count));
  float close = 50.0f;
  for (int32_t i = 0; i < count; ++i) {
    fc::BarRecord& b = bars[static_cast<size_t>(i)];
    b.year = static_cast<uint16_t>(1990 + i / 240);
    b.month = static_cast<uint8_t>(1 + (i / 20) % 12);
    b.day = static_cast<uint8_t>(1 + i % 20);
    b.open = close;
    close = std::max(1.0f, close + step(rng));
    b.close = close;
    b.high = std::max(b.open, b.close) + wick(rng);
    b.low = std::max(0.5f, std::min(b.open, b.close) - wick(rng));
    b.volume = 100000 + static_cast<int64_t>(rng() % 900000);
    b.amount = static_cast<float>(b.volume) * b.close;
  }
  return bars;
}

// The bench formulas, appended to the shipped set so the chart binds the shipped formulas.
const std::map<int32_t, const char*>& BenchBodies() {
  static const std::map<int32_t, const char*> bodies = {
      {9001, "X:MA(C,20);"},  {9002, "X:EMA(C,20);"}, {9003, "X:SAR(10,2,20);"},
      {9004, "X:SMA(C,20,1);"}, {9005, "X:REF(C,20);"}, {9006, "X:HHV(H,20);"},
      {9007, "X:SUM(C,20);"}, {9008, "X:CROSS(C,O);"}, {9009, "X:Std(C,20);"},
      {9010, "X:IF(C>O,(H-L)/C*100,0);"}};
  return bodies;
}

// One root for the whole run (the kernel allows one), over a temporary program folder.
class BenchRoot {
 public:
  static BenchRoot& Get() {
    static BenchRoot* root = new BenchRoot;
    return *root;
  }
  int32_t IdOf(const char* name) {
    const fc::FormulaRecord* f = root_->GetFormula(0, name);
    return f ? f->id : -1;
  }

 private:
  BenchRoot() {
    // The cases run Calc again and again over the same bars, which a kernel would otherwise take
    // as a tick of the newest bar: they time computing every bar. Only the chart's tick case
    // turns tail runs on.
    fc::AllowTailRuns(false);
    std::string templ = (std::filesystem::temp_directory_path() / "fc_bench_XXXXXX").string();
    folder_ = mkdtemp(templ.data());
    std::filesystem::create_directory(folder_ + "/formulas");
    std::ifstream in(std::string(FORMULA_FILES_DIR) + "/group0.fml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf() << "\n";
    for (const auto& [id, body] : BenchBodies())
      text << "formula BENCH" << id << "\nid " << id << "\nbody\n" << body << "\nend\n";
    std::ofstream(folder_ + "/formulas/group0.fml", std::ios::binary) << text.str();
    root_ = fc::NewSelfFaceEx(fc::RootOptions{folder_.c_str(), CALCPLUG_SO_PATH});
    root_->LoadGroup(0, 0);
    if (*root_->GetLoadReport()) std::fprintf(stderr, "load report:\n%s\n", root_->GetLoadReport());
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
  fc::IFormulaRoot* root_ = nullptr;
};

// A kernel of formula |id| over |bars|, or null (the run skipped with the kernel's error).
fc::ICalcKernel* KernelOver(benchmark::State& state, int32_t id, const std::vector<fc::BarRecord>& bars) {
  fc::ICalcKernel* k = fc::NewCalcKernel();
  if (!k->SetFormula(id, 0, 0)) {
    state.SkipWithError(k->GetLastError());
    fc::DelCalcKernel(k);
    return nullptr;
  }
  k->SetData(fc::kPDay, 1, "600000", bars.data(), static_cast<int32_t>(bars.size()), 0, 0);
  return k;
}

// One calculation with its outputs taken, as a chart takes them.
void CalcOnce(fc::ICalcKernel* k) {
  benchmark::DoNotOptimize(k->Calc());
  int32_t count = 0;
  benchmark::DoNotOptimize(k->GetOutputs(&count)->values);
}

void OursCalc(benchmark::State& state, int32_t id) {
  BenchRoot::Get();
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<fc::BarRecord> bars = Walk(n);
  fc::ICalcKernel* k = KernelOver(state, id, bars);
  if (!k) return;
  for (auto _ : state) CalcOnce(k);
  state.SetItemsProcessed(state.iterations() * n);
  fc::DelCalcKernel(k);
}

// ---- Plain loops of the same definitions (float, as the kernel computes) ----

enum class Loop { kMA, kEMA, kSMA, kREF, kHHV, kSUM, kCROSS, kStd, kOperators };

void PlainLoop(benchmark::State& state, Loop which) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<fc::BarRecord> bars = Walk(n);
  std::vector<float> o(n), h(n), l(n), c(n), out(n);
  std::vector<float> from_start(n), to_end(n);  // the sliding maximum's block maxima
  for (int32_t i = 0; i < n; ++i) {
    o[i] = bars[i].open, h[i] = bars[i].high, l[i] = bars[i].low, c[i] = bars[i].close;
  }
  const int32_t p = 20;
  for (auto _ : state) {
    switch (which) {
      case Loop::kMA: {
        double sum = 0;
        for (int32_t i = 0; i < n; ++i) {
          sum += c[i];
          if (i >= p) sum -= c[i - p];
          out[i] = i >= p - 1 ? static_cast<float>(sum / p) : 0.0f;
        }
        break;
      }
      case Loop::kEMA:
      case Loop::kSMA: {
        const float a = which == Loop::kEMA ? 2.0f / (p + 1) : 1.0f / p;
        float y = c[0];
        for (int32_t i = 0; i < n; ++i) out[i] = y = i == 0 ? c[0] : a * c[i] + (1 - a) * y;
        break;
      }
      case Loop::kREF:
        for (int32_t i = 0; i < n; ++i) out[i] = c[std::max(0, i - p)];
        break;
      case Loop::kHHV: {
        // A sliding window's maximum without rescanning the window (van Herk and Gil-Werman):
        // in blocks of p bars, the running maximum from each block's start and the one to its
        // end; a window spans at most two blocks, so its maximum is one of each. Three
        // comparisons a bar and no branch on the data.
        for (int32_t b = 0; b < n; b += p) {
          const int32_t e = std::min(n, b + p);
          float m = from_start[b] = h[b];
          for (int32_t i = b + 1; i < e; ++i) from_start[i] = m = std::max(m, h[i]);
          m = to_end[e - 1] = h[e - 1];
          for (int32_t i = e - 2; i >= b; --i) to_end[i] = m = std::max(m, h[i]);
        }
        for (int32_t i = 0; i < n; ++i) out[i] = i < p - 1 ? from_start[i] : std::max(to_end[i - p + 1], from_start[i]);
        break;
      }
      case Loop::kSUM: {
        double sum = 0;
        for (int32_t i = 0; i < n; ++i) {
          sum += c[i];
          if (i >= p) sum -= c[i - p];
          out[i] = static_cast<float>(sum);
        }
        break;
      }
      case Loop::kCROSS:
        // CROSS's own rule: a margin of 0.000001, and a touch on the bar before is looked past.
        out[0] = 0;
        for (int32_t i = 1; i < n; ++i) {
          const int32_t q = c[i - 1] == o[i - 1] && i > 1 ? i - 2 : i - 1;
          const bool up = c[i] - o[i] >= 0.000001f, was_below = o[q] - c[q] >= 0.000001f;
          out[i] = (up && was_below) ? 1.0f : 0.0f;
        }
        break;
      case Loop::kStd: {
        // Running sums of the window and of its squares, each bar added and dropped once.
        const double per_bar = 1.0 / p, per_degree = 1.0 / (p - 1);
        double s = 0, s2 = 0;
        for (int32_t i = 0; i < n; ++i) {
          s += c[i], s2 += double(c[i]) * c[i];
          if (i >= p) s -= c[i - p], s2 -= double(c[i - p]) * c[i - p];
          if (i >= p - 1)
            out[i] = static_cast<float>(std::sqrt(std::max(0.0, (s2 - s * s * per_bar) * per_degree)));
        }
        break;
      }
      case Loop::kOperators:
        for (int32_t i = 0; i < n; ++i)
          out[i] = c[i] > o[i] ? (c[i] == 0 ? 0.0f : (h[i] - l[i]) / c[i] * 100) : 0.0f;
        break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

#define FUNCTION_CASE(NAME, ID)                                          \
  BENCHMARK_CAPTURE(OursCalc, NAME, ID)->Arg(4000)->Arg(10000);          \
  BENCHMARK_CAPTURE(PlainLoop, NAME, Loop::k##NAME)->Arg(4000)->Arg(10000);
FUNCTION_CASE(MA, 9001)
FUNCTION_CASE(EMA, 9002)
FUNCTION_CASE(SMA, 9004)
FUNCTION_CASE(REF, 9005)
FUNCTION_CASE(HHV, 9006)
FUNCTION_CASE(SUM, 9007)
FUNCTION_CASE(CROSS, 9008)
FUNCTION_CASE(Std, 9009)
FUNCTION_CASE(Operators, 9010)
BENCHMARK_CAPTURE(OursCalc, SAR, 9003)->Arg(4000)->Arg(10000);

// ---- The chart: ten indicators, each run as the chart runs it ----

const char* const kChart[] = {"MA", "MA2", "VOL", "MACD", "KDJ", "RSI", "BOLL", "WR", "DMI",
                              "BIAS"};

// With `tick`, the newest bar changes before every pass, as it does while the market is open:
// the first kernel then copies the bars and the other nine find that copy, and each kernel
// recomputes the newest bar where its formula allows. Without it the oldest bar changes
// instead, as after a reload, so that every pass computes every bar. ChartTickWhole is the tick
// with tail runs turned off: every bar computed, as before ticks were recomputed in part.
void RunChart(benchmark::State& state, bool tick, bool tails = true) {
  BenchRoot& root = BenchRoot::Get();
  fc::AllowTailRuns(tails);
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<fc::BarRecord> bars = Walk(n);
  std::vector<fc::ICalcKernel*> kernels;
  std::vector<int32_t> ids;
  for (const char* name : kChart) {
    kernels.push_back(fc::NewCalcKernel());
    ids.push_back(root.IdOf(name));
  }
  float step = 0.01f;
  for (auto _ : state) {
    (tick ? bars.back() : bars.front()).close += step;
    step = -step;
    for (size_t i = 0; i < kernels.size(); ++i) {
      fc::ICalcKernel* k = kernels[i];
      k->SetData(fc::kPDay, 1, "600000", bars.data(), n, 0, 0);
      k->SetFormula(ids[i], 0, 0);
      int32_t count = 0;
      benchmark::DoNotOptimize(k->GetParams(&count));
      benchmark::DoNotOptimize(k->Calc());
      benchmark::DoNotOptimize(k->GetOutputs(&count));
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  for (fc::ICalcKernel* k : kernels) fc::DelCalcKernel(k);
  fc::AllowTailRuns(false);
}
void Chart(benchmark::State& state) { RunChart(state, false); }
void ChartTick(benchmark::State& state) { RunChart(state, true); }
void ChartTickWhole(benchmark::State& state) { RunChart(state, true, false); }
BENCHMARK(Chart)->Arg(1200)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartTick)->Arg(1200)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartTickWhole)->Arg(1200)->Arg(10000)->Unit(benchmark::kMillisecond);

#ifdef CALC_REFERENCE_FOUND
std::vector<double> Column(const std::vector<fc::BarRecord>& bars, float fc::BarRecord::*field) {
  std::vector<double> v;
  for (const fc::BarRecord& b : bars) v.push_back(b.*field);
  return v;
}

enum class Ti { kSma, kEma, kPsar, kWilders, kStddev };

// The walk as Tulip takes it, and one Tulip pass of a case over it.
class TulipPass {
 public:
  explicit TulipPass(const std::vector<fc::BarRecord>& bars)
      : n_(static_cast<int>(bars.size())),
        close_(Column(bars, &fc::BarRecord::close)),
        high_(Column(bars, &fc::BarRecord::high)),
        low_(Column(bars, &fc::BarRecord::low)),
        out_(bars.size()) {}
  void Run(Ti which) {
    double* outputs[] = {out_.data()};
    switch (which) {
      case Ti::kSma:
      case Ti::kEma:
      case Ti::kWilders: {
        const double* inputs[] = {close_.data()};
        const double options[] = {20};
        const auto fn = which == Ti::kSma ? ti_sma : which == Ti::kEma ? ti_ema : ti_wilders;
        benchmark::DoNotOptimize(fn(n_, inputs, options, outputs));
        break;
      }
      case Ti::kPsar: {
        const double* inputs[] = {high_.data(), low_.data()};
        const double options[] = {0.02, 0.2};
        benchmark::DoNotOptimize(ti_psar(n_, inputs, options, outputs));
        break;
      }
      case Ti::kStddev: {
        const double* inputs[] = {close_.data()};
        const double options[] = {20};
        benchmark::DoNotOptimize(ti_stddev(n_, inputs, options, outputs));
        break;
      }
    }
    benchmark::ClobberMemory();
  }

 private:
  const int n_;
  const std::vector<double> close_, high_, low_;
  std::vector<double> out_;
};

void Tulip(benchmark::State& state, Ti which) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  TulipPass tulip(Walk(n));
  for (auto _ : state) tulip.Run(which);
  state.SetItemsProcessed(state.iterations() * n);
}

void TaLib(benchmark::State& state, Ti which) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<fc::BarRecord> bars = Walk(n);
  const std::vector<double> close = Column(bars, &fc::BarRecord::close),
                            high = Column(bars, &fc::BarRecord::high),
                            low = Column(bars, &fc::BarRecord::low);
  std::vector<double> out(n);
  for (auto _ : state) {
    int begin = 0, count = 0;
    switch (which) {
      case Ti::kSma:
        benchmark::DoNotOptimize(TA_SMA(0, n - 1, close.data(), 20, &begin, &count, out.data()));
        break;
      case Ti::kEma:
        benchmark::DoNotOptimize(TA_EMA(0, n - 1, close.data(), 20, &begin, &count, out.data()));
        break;
      default:
        benchmark::DoNotOptimize(
            TA_SAR(0, n - 1, high.data(), low.data(), 0.02, 0.2, &begin, &count, out.data()));
        break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// One Calc of ours and one Tulip pass of the same definition, alternated within each iteration
// (which goes first alternates too); the counter is Tulip's time over ours, so above 1 is
// faster than Tulip.
void Paired(benchmark::State& state, int32_t id, Ti which) {
  BenchRoot::Get();
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<fc::BarRecord> bars = Walk(n);
  TulipPass pass(bars);
  fc::ICalcKernel* k = KernelOver(state, id, bars);
  if (!k) return;
  const auto ours = [&] { CalcOnce(k); };
  const auto tulip = [&] { pass.Run(which); };
  double ours_ns = 0, tulip_ns = 0;
  bool ours_first = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const double t0 = qrvl_bench::ThreadCpuNs();
      (side == 0) == ours_first ? ours() : tulip();
      ((side == 0) == ours_first ? ours_ns : tulip_ns) += qrvl_bench::ThreadCpuNs() - t0;
    }
    ours_first = !ours_first;
  }
  state.counters["tulip_over_ours"] = ours_ns > 0 ? tulip_ns / ours_ns : 0;
  state.SetItemsProcessed(state.iterations() * n);
  fc::DelCalcKernel(k);
}

double Slowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

BENCHMARK_CAPTURE(Paired, MA, 9001, Ti::kSma)->Arg(4000)->Arg(10000)->ComputeStatistics("min", Slowest);
BENCHMARK_CAPTURE(Paired, SAR, 9003, Ti::kPsar)->Arg(4000)->Arg(10000)->ComputeStatistics("min", Slowest);

BENCHMARK_CAPTURE(Tulip, sma, Ti::kSma)->Arg(4000)->Arg(10000);
BENCHMARK_CAPTURE(Tulip, ema, Ti::kEma)->Arg(4000)->Arg(10000);
BENCHMARK_CAPTURE(Tulip, psar, Ti::kPsar)->Arg(4000)->Arg(10000);
BENCHMARK_CAPTURE(Tulip, wilders, Ti::kWilders)->Arg(4000)->Arg(10000);
BENCHMARK_CAPTURE(Tulip, stddev, Ti::kStddev)->Arg(4000)->Arg(10000);
BENCHMARK_CAPTURE(TaLib, SMA, Ti::kSma)->Arg(4000)->Arg(10000);
BENCHMARK_CAPTURE(TaLib, EMA, Ti::kEma)->Arg(4000)->Arg(10000);
BENCHMARK_CAPTURE(TaLib, SAR, Ti::kPsar)->Arg(4000)->Arg(10000);
#endif

class FormulaReporter : public qrvl_bench::MedianReporter {
 public:
  FormulaReporter() : MedianReporter(Clock::kCpu) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    MedianReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto ratio = run.counters.find("tulip_over_ours");
      if (run.error_occurred || ratio == run.counters.end()) continue;
      Paired& p = paired_[run.run_name.str()];
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") p.slowest = ratio->second;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") p.median = ratio->second;
      if (run.run_type == Run::RT_Aggregate) p.runs = static_cast<int>(run.repetitions);
    }
  }
  void Finalize() override {
    MedianReporter::Finalize();
    for (const auto& [name, p] : paired_) {
      const double goal = name.rfind("Paired/SAR", 0) == 0 ? 0.8 : 1.0;
      std::printf("%s: paired with Tulip, %.2fx its speed in the slowest of %d runs (median %.2fx; goal >= %.1f "
                  "in every run)\n", name.c_str(), p.slowest, p.runs, p.median, goal);
    }
    for (const char* bars : {"/4000", "/10000"}) {
      const std::string b = bars;
      struct Anchor { const char* ours; const char* other; const char* label; double goal; };
      const Anchor anchors[] = {
          {"OursCalc/MA", "Tulip/sma", "Tulip", 1.0},    {"OursCalc/MA", "TaLib/SMA", "TA-Lib", 0},
          {"OursCalc/EMA", "Tulip/ema", "Tulip", 0.5},   {"OursCalc/EMA", "TaLib/EMA", "TA-Lib", 0},
          {"OursCalc/SAR", "Tulip/psar", "Tulip", 0.8},  {"OursCalc/SAR", "TaLib/SAR", "TA-Lib", 0},
          {"OursCalc/SMA", "Tulip/wilders", "Tulip", 0}, {"OursCalc/Std", "Tulip/stddev", "Tulip", 1.0}};
      for (const Anchor& a : anchors) {
        if (!HavePair(a.ours + b, a.other + b)) continue;
        char goal[32] = "";
        if (a.goal > 0) std::snprintf(goal, sizeof(goal), " (goal >= %.1f)", a.goal);
        std::printf("%s%s: %.2fx %s's bars/s%s\n", a.ours, bars, Time(a.other + b) / Time(a.ours + b), a.label,
                    goal);
      }
      for (const char* f : {"MA", "EMA", "SMA", "REF", "HHV", "SUM", "CROSS", "Std", "Operators"}) {
        const std::string ours = std::string("OursCalc/") + f + b, loop = std::string("PlainLoop/") + f + b;
        if (!HavePair(ours, loop)) continue;
        std::printf("%s: %.2fx the plain loop's time (goal <= %s)\n", ours.c_str(),
                    Time(ours) / Time(loop), std::string(f) == "Operators" ? "1.5" : "2");
      }
    }
    for (const char* bars : {"/1200", "/10000"}) {
      const std::string tick = std::string("ChartTick") + bars, whole = std::string("Chart") + bars;
      if (Has(tick))
        std::printf("%s: %.3f ms for ten indicators, newest bar changed (goal < 5)\n", tick.c_str(),
                    Time(tick));
      if (HavePair(tick, whole))
        std::printf("%s: %.2fx the time of computing every bar (%s)\n", tick.c_str(),
                    Time(tick) / Time(whole), whole.c_str());
      const std::string off = std::string("ChartTickWhole") + bars;
      if (HavePair(tick, off))
        std::printf("%s: %.2fx the same tick with tail runs off (%s, %.3f ms)\n", tick.c_str(),
                    Time(tick) / Time(off), off.c_str(), Time(off));
    }
    if (Has("Chart/10000")) {
      std::printf("Chart/10000: %.3f ms for ten indicators (goal < 5)\n", Time("Chart/10000"));
      // Chart is in ms, Tulip in ns.
      if (HavePair("Chart/10000", "Tulip/sma/10000"))
        std::printf("Chart/10000: %.1fx one ti_sma pass\n",
                    Time("Chart/10000") * 1e6 / Time("Tulip/sma/10000"));
    }
#ifndef CALC_REFERENCE_FOUND
    std::printf("Reference libraries absent (scripts/install-deps): our cases only\n");
#endif
  }

 private:
  struct Paired {
    double slowest = 0, median = 0;
    int runs = 0;
  };
  std::map<std::string, Paired> paired_;
};

}  // namespace

int main(int argc, char** argv) {
  FormulaReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
