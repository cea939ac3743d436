// A fund-ranking file of 5,000 lines (the A shares over three periods, as the CDN publishes a
// day): read under 5 ms. Anchor in the same run: splitting the same bytes into lines and
// counting them, the ratio printed.
//
// A limit-up board file of 5,000 lines (thirteen tab-separated fields, GBK names, CRLF endings):
// read under 5 ms. Anchor in the same run: the same plain line split of its bytes.
//
// The tracking model's row filter over 5,000 history rows (half of them of the trade date, whose
// live net buy decides), as it runs on every full-market answer: under 2 ms. Anchor in the same
// run: 5,000 copies of a stock's live record out of the store in a plain loop, the ratio printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/median_reporter.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/ranking/fund_ranking_file.h"
#include "panels/market/overview/ranking/limit_up_file.h"
#include "ui/grid_models/grid_model_ggzj.h"

namespace {

constexpr int kLines = 5000;

// The anchor of a file reader: the file's lines found with memchr and nothing else.
size_t LineCount(const std::string& file) {
  size_t lines = 0;
  const char* p = file.data();
  const char* const end = p + file.size();
  while (p < end) {
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    ++lines;
    if (!newline) break;
    p = newline + 1;
  }
  return lines;
}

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
    const size_t lines = LineCount(file);
    if (lines != static_cast<size_t>(kLines) + 1) state.SkipWithError("lines lost");
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_LineSplitAnchor)->Unit(benchmark::kMillisecond);

std::string LimitUpFile() {
  std::string file = "id\tname\tchg\tprice\tdays\tsealvol\tsealamt\tvol\tamt\tfirst\tlast\tchange\tturnover\r\n";
  char line[256];
  for (int i = 0; i < kLines; ++i) {
    const int security = (i % 2 ? 100600000 : 200000001) + i;
    // "浦发银行" in GBK.
    std::snprintf(line, sizeof line,
                  "%d\t\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0\t%d\t%d\t%d\t%d\t%lld\t%d\t%lld\t%d\t%d\t%d\t%d\r\n",
                  security, 1000 + i % 50, 118800 + i, 1 + i % 5, 45600 + i, static_cast<long long>(i) * 54172,
                  789000 + i, static_cast<long long>(i) * 937320, 93000000 + i, 145959120, 10800, 123 + i % 900);
    file += line;
  }
  return file;
}

const std::string& CeilingFile() {
  static const std::string file = LimitUpFile();
  return file;
}

void BM_LimitUpFile(benchmark::State& state) {
  const std::string& file = CeilingFile();
  for (auto _ : state) {
    market_overview::LimitUpFile read =
        market_overview::ReadLimitUpFile(0, file.data(), file.size(), 20261217, market_overview::kDefaultLimitUpMaxBytes);
    if (read.rows.size() != static_cast<size_t>(kLines)) state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_LimitUpFile)->Unit(benchmark::kMillisecond);

void BM_LimitUpLineSplitAnchor(benchmark::State& state) {
  const std::string& file = CeilingFile();
  for (auto _ : state) {
    const size_t lines = LineCount(file);
    if (lines != static_cast<size_t>(kLines) + 1) state.SkipWithError("lines lost");
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_LimitUpLineSplitAnchor)->Unit(benchmark::kMillisecond);

constexpr int kTrackedRows = 5000;
constexpr int32_t kTradeDate = 20261217;
constexpr int32_t kDayBefore = 20261216;

std::string TrackedCode(int i) {
  char code[8];
  std::snprintf(code, sizeof code, "%06d", 600000 + i);
  return code;
}

// The store holds 5,000 Shanghai A shares with a live quote whose main-force net buy is above
// zero for two in three, and both markets' clocks on the trade date; the history rows list each
// stock once, every other one dated the trade date.
const std::vector<HQGridRow>& TrackedRows() {
  static const std::vector<HQGridRow> rows = [] {
    data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
    std::vector<data_center::MarketCodeInfo> codes(kTrackedRows);
    std::vector<data_center::structs::StockHqItem> items(kTrackedRows);
    std::vector<HQGridRow> history;
    for (int i = 0; i < kTrackedRows; ++i) {
      codes[i].sCode = TrackedCode(i);
      codes[i].sName = "NAME" + std::to_string(i);
      codes[i].cDecimals = 2;
      codes[i].shtType = 2;
      auto& item = items[i];
      item.shtKind = 3;
      item.shtMarket = 1;
      item.sCode = codes[i].sCode;
      item.price.dPreClose = 10;
      item.price.dNowPrice = item.price.dOpen = item.price.dHigh = item.price.dLow = 10 + i % 7 * 0.01;
      item.price.lVolume = 1000 + i;
      item.price.dAmount = 1e6 + i;
      item.mflow.sCode = item.sCode;
      item.mflow.shtMarket = 1;
      for (int f = 0; f < 8; ++f) item.mflow.dFlow[f] = 1e6;
      item.mflow.dFlow[9] = i % 3 == 0 ? -1e5 : 2e5;
      history.push_back({1, codes[i].sCode, codes[i].sName, i % 2 ? kTradeDate : kDayBefore});
    }
    store->UpdateMarketCodes(1, 1, "", codes);
    store->UpdateType2StockSimple(items, {"type2StockSimple", 0, 0, 3});
    for (int16_t market : {1, 0}) store->UpdateCPTMin(market, data_center::CPTMinInfo{1, kTradeDate, 1000});
    return history;
  }();
  return rows;
}

void BM_TrackingFilterRows(benchmark::State& state) {
  const std::vector<HQGridRow>& rows = TrackedRows();
  // Kept: the earlier day's half and the trade date's rows of a net buy above zero.
  const size_t want = kTrackedRows / 2 + static_cast<size_t>((kTrackedRows / 2) * 2 / 3);
  for (auto _ : state) {
    std::vector<HQGridRow> kept = KeepTrackedRows(rows, 1, kTradeDate, kTradeDate);
    if (kept.size() + 1 < want || kept.size() > want + 1) state.SkipWithError("wrong rows kept");
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_TrackingFilterRows)->Unit(benchmark::kMillisecond);

void BM_StockDataCopiesAnchor(benchmark::State& state) {
  const std::vector<HQGridRow>& rows = TrackedRows();
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  data_center::structs::HStockHq quote;
  for (auto _ : state) {
    size_t held = 0;
    for (const HQGridRow& row : rows) held += store->GetCurrStockData(row.shtMarket, row.sCode, quote) ? 1 : 0;
    if (held != rows.size()) state.SkipWithError("quotes lost");
    benchmark::DoNotOptimize(held);
  }
}
BENCHMARK(BM_StockDataCopiesAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    std::printf("ranking file size: %.1f KB\n", File().size() / 1e3);
    if (Has("BM_FundRankingFile")) {
      std::printf("fund-ranking file, 5,000 lines: %.3f ms CPU (goal under 5 ms)\n", Time("BM_FundRankingFile"));
    }
    if (HavePair("BM_FundRankingFile", "BM_LineSplitAnchor")) {
      std::printf("  plain line split %.3f ms, ratio %.2fx\n", Time("BM_LineSplitAnchor"),
                  Time("BM_FundRankingFile") / Time("BM_LineSplitAnchor"));
    }
    if (Has("BM_LimitUpFile")) {
      std::printf("limit-up file, 5,000 lines (%.1f KB): %.3f ms CPU (goal under 5 ms)\n", CeilingFile().size() / 1e3,
                  Time("BM_LimitUpFile"));
    }
    if (HavePair("BM_LimitUpFile", "BM_LimitUpLineSplitAnchor")) {
      std::printf("  plain line split %.3f ms, ratio %.2fx\n", Time("BM_LimitUpLineSplitAnchor"),
                  Time("BM_LimitUpFile") / Time("BM_LimitUpLineSplitAnchor"));
    }
    if (!Has("BM_TrackingFilterRows")) return;
    std::printf("tracking FilterRows, 5,000 rows: %.3f ms CPU (goal under 2 ms)\n", Time("BM_TrackingFilterRows"));
    if (HavePair("BM_TrackingFilterRows", "BM_StockDataCopiesAnchor")) {
      std::printf("  5,000 GetCurrStockData copies %.3f ms, ratio %.2fx\n", Time("BM_StockDataCopiesAnchor"),
                  Time("BM_TrackingFilterRows") / Time("BM_StockDataCopiesAnchor"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
