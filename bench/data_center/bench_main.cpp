// The data-centre benches' main: medians of interleaved repetitions, then the full-market
// matrices beside zlib's bare uncompress of the same bytes (goal: a whole matrix applied in at
// most 1.5x the uncompress).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/common/median_reporter.h"

namespace {

class FullMarketReporter : public qrvl_bench::MedianReporter {
 public:
  FullMarketReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const struct {
      const char* ours;
      const char* anchor;
      const char* what;
    } pairs[] = {{"BM_FullMarketAll", "BM_FullMarketAllBareUncompress", "full-market ALL, 5,000 x 96 (goal <= 1.5x)"},
                 {"BM_FullMarketAdd5Percent", "BM_FullMarketAddBareUncompress", "full-market ADD, 5% of the cells"}};
    double load[1] = {0};
    getloadavg(load, 1);
    for (const auto& p : pairs) {
      if (!HavePair(p.ours, p.anchor) || Unit(p.ours) != Unit(p.anchor)) continue;
      std::printf("%s: %.0f %s, bare uncompress %.0f %s: %.2fx; %d runs, load average %.2f\n", p.what, Time(p.ours),
                  Unit(p.ours).c_str(), Time(p.anchor), Unit(p.anchor).c_str(), Time(p.ours) / Time(p.anchor),
                  Runs(p.ours), load[0]);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  FullMarketReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
