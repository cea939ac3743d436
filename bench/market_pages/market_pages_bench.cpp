// A fund-ranking file of 5,000 lines (the A shares over three periods, as the CDN publishes a
// day): read under 5 ms. Anchor in the same run: splitting the same bytes into lines and
// counting them, the ratio printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/common/median_reporter.h"
#include "panels/market/overview/ranking/fund_ranking_file.h"

namespace {

constexpr int kLines = 5000;

std::string RankingFile() {
  std::string file = "id,rank,period,security,netbuy,ratio\r\n";
  char line[128];
  const int periods[] = {1, 3, 5};
  for (int i = 0; i < kLines; ++i) {
    const int period = periods[i % 3];
    const int rank = kLines - i;  // the reader sorts them all
    const int security = (i % 2 ? 100600000 : 200000001) + i;
    std::snprintf(line, sizeof line, "%d, %d ,%d,%d,%lld,%d\r\n", i, rank, period, security,
                  static_cast<long long>(i) * 123457 - 300000000, i % 2000 - 1000);
    file += line;
  }
  return file;
}

const std::string& File() {
  static const std::string file = RankingFile();
  return file;
}

void BM_FundRankingFile(benchmark::State& state) {
  const std::string& file = File();
  for (auto _ : state) {
    market_overview::FundRankLists lists =
        market_overview::ReadFundRankingFile(file.data(), file.size(), market_overview::kDefaultFundRankingMaxBytes);
    const size_t rows = lists[0].size() + lists[2].size() + lists[3].size();
    if (rows != static_cast<size_t>(kLines)) state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(lists);
  }
}
BENCHMARK(BM_FundRankingFile)->Unit(benchmark::kMillisecond);

void BM_LineSplitAnchor(benchmark::State& state) {
  const std::string& file = File();
  for (auto _ : state) {
    size_t lines = 0;
    const char* p = file.data();
    const char* const end = p + file.size();
    while (p < end) {
      const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      ++lines;
      if (!newline) break;
      p = newline + 1;
    }
    if (lines != static_cast<size_t>(kLines) + 1) state.SkipWithError("lines lost");
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_LineSplitAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    std::printf("ranking file size: %.1f KB\n", File().size() / 1e3);
    if (!Has("BM_FundRankingFile")) return;
    std::printf("fund-ranking file, 5,000 lines: %.3f ms CPU (goal under 5 ms)\n", Time("BM_FundRankingFile"));
    if (HavePair("BM_FundRankingFile", "BM_LineSplitAnchor")) {
      std::printf("  plain line split %.3f ms, ratio %.2fx\n", Time("BM_LineSplitAnchor"),
                  Time("BM_FundRankingFile") / Time("BM_LineSplitAnchor"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
