// The star chart's overlap picker over 5 sectors of 800 members each: goal under 0.5 ms. Anchor
// in the same run: a plain sorted-vector intersection of the same members' codes, sorted once
// beforehand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "bench/common/median_reporter.h"
#include "panels/market/picking/starchart/sector_overlap.h"

namespace {

constexpr int kSectors = 5;
constexpr int kMembers = 800;

// Sector s holds every stock whose number is not a multiple of s + 2 among 0..1199, cut to 800,
// in the block files' unsorted order.
const std::vector<std::vector<data_center::StkNameInfo>>& Members() {
  static const auto members = [] {
    std::vector<std::vector<data_center::StkNameInfo>> all(kSectors);
    for (int s = 0; s < kSectors; ++s) {
      for (int i = 0; static_cast<int>(all[s].size()) < kMembers; ++i) {
        // 7919 shares no factor with 100000, so no number repeats within a sector. The order is
        // mixed: i = 12 gives 95028 and i = 13 gives 2947.
        const int n = (i * 7919) % 100000;
        // Sector 0 skips nothing, while sector 1 drops multiples of 3, sector 2 multiples of 4 and
        // so on, walking further to reach 800. 7919 passes every test, so 607919 is in all five
        // and the overlap is not empty.
        if (n % (s + 2) == 0 && s > 0) continue;
        char code[8];
        // n stays below 100000, so the codes lie between 600000 and 699999: six digits and the
        // terminator fit the 8 bytes.
        std::snprintf(code, sizeof code, "%06d", 600000 + n % 100000);
        all[s].push_back(data_center::StkNameInfo{1, code, "股票", 0});
      }
    }
    return all;
  }();
  return members;
}

void BM_SectorOverlap(benchmark::State& state) {
  const auto& members = Members();
  const std::vector<std::string> sectors = {"0", "1", "2", "3", "4"};
  for (auto _ : state) {
    // Each sector name is its index as text, so "3" finds members[3]. The lambda returns by value,
    // so every lookup copies 800 entries within the timed pass.
    auto overlap = starchart::OverlapMembers(sectors, [&](const std::string& s) { return members[std::stoul(s)]; });
    benchmark::DoNotOptimize(overlap);
  }
}
BENCHMARK(BM_SectorOverlap)->Unit(benchmark::kMillisecond);

void BM_SortedIntersectionAnchor(benchmark::State& state) {
  std::vector<std::vector<std::string>> codes;
  for (const auto& sector : Members()) {
    std::vector<std::string> c;
    for (const auto& m : sector) c.push_back(m.sCode);
    // std::set_intersection needs sorted input; sorting here keeps that cost out of the timed
    // loop.
    std::sort(c.begin(), c.end());
    codes.push_back(std::move(c));
  }
  for (auto _ : state) {
    // A copy, because codes must stay whole for the next pass.
    std::vector<std::string> overlap = codes[0];
    for (size_t i = 1; i < codes.size() && !overlap.empty(); ++i) {
      std::vector<std::string> kept;
      // The output is sorted as well, so it can go straight into the next round as input.
      std::set_intersection(overlap.begin(), overlap.end(), codes[i].begin(), codes[i].end(), std::back_inserter(kept));
      overlap = std::move(kept);
    }
    benchmark::DoNotOptimize(overlap);
  }
}
BENCHMARK(BM_SortedIntersectionAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    // A filter can leave this benchmark out, and then there is no time to print.
    if (!Has("BM_SectorOverlap")) return;
    std::printf("overlap of %d sectors of %d members: %.3f ms CPU (goal under 0.5 ms)\n", kSectors, kMembers,
                Time("BM_SectorOverlap"));
    if (HavePair("BM_SectorOverlap", "BM_SortedIntersectionAnchor"))
      std::printf("  plain sorted-vector intersection %.3f ms, ratio %.2fx\n", Time("BM_SortedIntersectionAnchor"),
                  Time("BM_SectorOverlap") / Time("BM_SortedIntersectionAnchor"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
