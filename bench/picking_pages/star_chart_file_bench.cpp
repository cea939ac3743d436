// The star chart page's read of a 2,000-line running-day file, split, named from a code table
// and sorted by heat: under 3 ms. Anchor in the same run: the block folder's history reader
// over the same lines, which splits them into points by code without names or a sort.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/common/median_reporter.h"
#include "data_center/blocks/record_file_parsers.h"
#include "panels/market/picking/feeds/star_chart_file.h"

namespace {

constexpr int kLines = 2000;
constexpr int kSectors = 400;

const std::string& File() {
  static const std::string text = [] {
    std::string t = "time\tsecurity\tkind\theat\tlimitup\tchange\tmainnetbuy\n";
    for (int i = 0; i < kLines; ++i) {
      const int minute = (i * 37) % 241;
      const int from = minute <= 120 ? 570 + minute : 780 + minute - 120;
      t += std::to_string(from / 60 * 100 + from % 60) + "\t" + std::to_string(800880000 + i % kSectors) + "\t1\t" +
           std::to_string((i * 7919) % kLines + 1) + "\t" + std::to_string(i % 13) + "\t" +
           std::to_string((i * 31) % 1300 - 400) + "\t" + std::to_string(int64_t{i} * 1234567 - 900000000) + "\n";
    }
    return t;
  }();
  return text;
}

// A code table of the file's sectors, as the page's lookup sees it.
bool Names(int16_t market, const std::string& code, std::wstring* name) {
  static const std::map<std::string, std::wstring> table = [] {
    std::map<std::string, std::wstring> m;
    for (int i = 0; i < kSectors; ++i) m[std::to_string(880000 + i)] = L"板块" + std::to_wstring(i);
    return m;
  }();
  if (market != 8) return false;
  const auto found = table.find(code);
  if (found == table.end()) return false;
  *name = found->second;
  return true;
}

void BM_StarChartFileRead(benchmark::State& state) {
  const std::string& text = File();
  for (auto _ : state) {
    auto items = starchart::ParseStarChartFile(text.data(), text.size(), starchart::kDefaultStarChartMaxBytes, Names);
    if (items.size() != static_cast<size_t>(kLines)) state.SkipWithError("lines were lost");
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(BM_StarChartFileRead)->Unit(benchmark::kMillisecond);

void BM_HistoryReaderAnchor(benchmark::State& state) {
  const std::string& text = File();
  for (auto _ : state) {
    std::map<std::string, std::vector<data_center::StarChartPoint>> points;
    data_center::ParseStarChart(text.data(), text.size(), &points);
    benchmark::DoNotOptimize(points);
  }
}
BENCHMARK(BM_HistoryReaderAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (!Has("BM_StarChartFileRead")) return;
    std::printf("star-chart file of %d lines read and sorted: %.3f ms CPU (goal under 3 ms)\n", kLines,
                Time("BM_StarChartFileRead"));
    if (HavePair("BM_StarChartFileRead", "BM_HistoryReaderAnchor"))
      std::printf("  history reader over the same lines %.3f ms, ratio %.2fx\n", Time("BM_HistoryReaderAnchor"),
                  Time("BM_StarChartFileRead") / Time("BM_HistoryReaderAnchor"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
