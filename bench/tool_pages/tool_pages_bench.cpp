// The sector-rotation page's stock-list build: rotation_list_bench.cpp.
//
// The sector-rotation page's live recompute: 1,000 codes read from the store after a quote
// answer, under 1 ms. Anchor in the same run: building an ordered map of the same 1,000
// (code, change) pairs, the ratio printed.
//
// An executives' pool reading its statistics file: 20,000 rows (about 10 MB of XML) from the
// cached file into the pool's rows by stock, each looked up in the store's code table, under
// 100 ms and at most twice RapidXML's bare parse of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "base/text/encoding.h"
#include "bench/common/median_reporter.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/stat_xml_reader.h"
#include "panels/market/tools/exec/exec_pool_filter.h"
#include "panels/market/tools/exec/exec_stat_rows.h"
#include "panels/market/tools/rotation/kawei_live_values.h"

namespace {

namespace structs = data_center::structs;

// Times three page jobs, each beside a simpler anchor: recomputing live values from a store,
// reading a statistics file into rows by stock, and filtering a pool of such rows. The live
// recompute uses a store of its own, while the file and pool cases share one lazily made fixture
// that writes the XML and loads the process-wide code table. The reporter looks up finished
// benchmarks by name and prints times, goals and ratios. Those names include the rotation
// stock-list pair, which registers itself from its own source file.
constexpr int kCodes = 1000;

std::vector<structs::StkInfo> Codes() {
  std::vector<structs::StkInfo> codes;
  char code[8];
  for (int i = 0; i < kCodes; ++i) {
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    codes.push_back({1, code});
  }
  return codes;
}

// Stores one quote for each code in a single update, so that every code the recompute asks for has
// a price.
void Fill(data_center::CPTDBEngine& store, const std::vector<structs::StkInfo>& codes) {
  std::vector<structs::StockHqItem> frame(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    structs::StockHqItem& item = frame[i];
    item.shtMarket = codes[i].market;
    item.sCode = codes[i].code;
    // The cast keeps the division from being done in integers, which would make every price 10.
    // With it, i = 3 gives 10.3, a rise of 3 percent.
    item.price.dNowPrice = 10 + static_cast<double>(i % 7) / 10;
    item.price.dPreClose = 10;
    item.stat.shtMarket = codes[i].market;
    item.stat.sCode = codes[i].code;
  }
  store.UpdateType2StockSimple(frame, data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 2});
}

void BM_KaWeiLiveRecompute(benchmark::State& state) {
  data_center::CPTDBEngine store;
  const std::vector<structs::StkInfo> codes = Codes();
  // Filled before the loop, so only the reads and the building of the values are timed.
  Fill(store, codes);
  for (auto _ : state) {
    std::vector<KaWeiValueItem> values = KaWeiLiveValues(codes, store);
    if (values.size() != codes.size()) state.SkipWithError("values lost");
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_KaWeiLiveRecompute)->Unit(benchmark::kMillisecond);

void BM_OrderedMapAnchor(benchmark::State& state) {
  const std::vector<structs::StkInfo> codes = Codes();
  for (auto _ : state) {
    std::map<std::pair<int16_t, std::string>, double> map;
    // i % 7 * 0.1 groups as (i % 7) * 0.1, so the values run from 0 to 0.6.
    for (size_t i = 0; i < codes.size(); ++i) map.emplace(std::make_pair(codes[i].market, codes[i].code), i % 7 * 0.1);
    if (map.size() != codes.size()) state.SkipWithError("pairs lost");
    benchmark::DoNotOptimize(map);
  }
}
BENCHMARK(BM_OrderedMapAnchor)->Unit(benchmark::kMillisecond);

constexpr int kExecRows = 20000;

// A statistics file of kExecRows Shanghai stocks, as the service writes it.
std::string ExecStatXml() {
  // A dozen fields a row, one period of the changes: about 500 bytes.
  static const char* const kPeriods[1] = {"Month1"};
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  char text[96];
  // Appends the value without escaping it, so values must hold no markup characters. The ones used
  // here are digits, dots, dashes and commas. The text is copied at once, which lets the callers
  // reuse one buffer.
  auto element = [&](const char* name, const std::string& value) {
    xml += std::string("<") + name + ">" + value + "</" + name + ">";
  };
  for (int i = 0; i < kExecRows; ++i) {
    xml += "<TopManagerTradeStockStat>";
    element("id", std::to_string(i + 1));
    element("marketType", "2");
    // Codes run from 600000 to 619999, the same range that the fixture puts in the code table.
    // Each row has its own code, so no two rows merge when they are keyed by stock.
    std::snprintf(text, sizeof text, "%06d", 600000 + i);
    element("stockCode", text);
    element("chngDate", "2026-12-17");
    for (const char* name : {"rateReturnMonth6", "incrStrength", "incrCostYear"}) {
      std::snprintf(text, sizeof text, "%.2f", 12.34 + i % 97);
      element(name, text);
    }
    element("limitUpProfitDay", std::to_string(i % 30));
    element("profitReturnRangeMonth6", "1,4,20,3");
    for (const char* kind : {"chngPct", "chngVol", "chngMoney"}) {
      for (const char* period : kPeriods) {
        std::snprintf(text, sizeof text, "%.2f", 12345.67 + i);
        // The joined name is a temporary that lives until the call returns, so passing its c_str()
        // is valid. The first pass writes chngPctMonth1.
        element((std::string(kind) + period).c_str(), text);
      }
    }
    element("holdRetailNum", std::to_string(i % 12));
    xml += "</TopManagerTradeStockStat>";
  }
  return xml + "</list>";
}

// Owns the statistics file on disk and the same text in memory. The constructor also loads the
// code table, because rows are kept only for stocks found there. The destructor removes the whole
// folder, not just the file.
struct ExecStatFileOnDisk {
  ExecStatFileOnDisk() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qrvl_bench_exec_stat";
    std::filesystem::create_directories(dir);
    path = dir / "TopManagerTrade_Incr.xml";
    xml = ExecStatXml();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything reads the file.
    std::ofstream(path, std::ios::binary) << xml;
    std::vector<data_center::MarketCodeInfo> codes(kExecRows);
    char code[8];
    for (int i = 0; i < kExecRows; ++i) {
      std::snprintf(code, sizeof code, "%06d", 600000 + i);
      codes[static_cast<size_t>(i)].sCode = code;
      codes[static_cast<size_t>(i)].sName = code;
      codes[static_cast<size_t>(i)].shtType = 2;
    }
    // Goes to the process-wide engine, since the lookups used by the benchmarks take no store of
    // their own.
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", codes);
  }
  ~ExecStatFileOnDisk() { std::filesystem::remove_all(path.parent_path()); }
  std::filesystem::path path;
  std::string xml;
};

// Made on the first call and kept until exit, so the writing is paid once and every user sees the
// same bytes. Call it before a loop, or the first pass would include generating and writing the
// file.
ExecStatFileOnDisk& ExecFile() {
  static ExecStatFileOnDisk file;
  return file;
}

// What the pool's ParseFile does: the capped read of the cached XML, the rows of known stocks,
// the rows by stock.
void BM_ExecStatParseFile(benchmark::State& state) {
  // Must come before the lookups are used: making the file also fills the code table.
  ExecStatFileOnDisk& file = ExecFile();
  const std::wstring path = Utf8ToWide(file.path.string());
  const exec_pages::ExecStockKnown known = exec_pages::CodeTableKnows();
  for (auto _ : state) {
    // Declared inside the loop because the row reader takes the bytes by move, so each pass has to
    // read the file again.
    std::string bytes;
    if (market_common::ReadStatFileCapped(path, exec_pages::kExecStatMaxBytes, bytes) !=
        market_common::StatXmlStatus::kOk) {
      state.SkipWithError("file not read");
      // Leaves the loop, as there are no bytes to parse and a later pass would time a failed read.
      break;
    }
    std::vector<TopManagerTradeStockStat> rows;
    exec_pages::ReadExecStatRows(std::move(bytes), known, exec_pages::ExecStatFields::kAll, rows);
    std::map<int32_t, TopManagerTradeStockStat> by_stock = exec_pages::ExecStatByStock(rows);
    // All 20,000 codes are distinct and known, so a smaller map means that rows were dropped or
    // merged.
    if (by_stock.size() != static_cast<size_t>(kExecRows)) state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(by_stock);
  }
  // Uses the text in memory for the size: 1 << 20 bytes count as one MB.
  state.counters["MB"] = static_cast<double>(file.xml.size()) / (1 << 20);
}
BENCHMARK(BM_ExecStatParseFile)->Unit(benchmark::kMillisecond);

// RapidXML's parse of the same bytes with its default flags, on a copy as it needs.
void BM_RapidXmlBareParseAnchor(benchmark::State& state) {
  const std::string& xml = ExecFile().xml;
  for (auto _ : state) {
    // RapidXML parses in place and writes terminators into its input, so a second parse of one
    // buffer would not see the same text. The copy is part of the anchor's time. It is declared
    // before the document, whose nodes point into it, and so outlives it.
    std::string copy = xml;
    rapidxml::xml_document<char> doc;
    doc.parse<0>(&copy[0]);
    benchmark::DoNotOptimize(doc.first_node());
  }
}
BENCHMARK(BM_RapidXmlBareParseAnchor)->Unit(benchmark::kMillisecond);

// The pool of the statistics file by stock, kExecRows rows of the code table's stocks.
const std::map<int32_t, TopManagerTradeStockStat>& ExecPool() {
  // Built once by a lambda that runs on the first call. The rows are set directly rather than
  // parsed, so the filter's time does not depend on the XML reader.
  static const std::map<int32_t, TopManagerTradeStockStat> pool = [] {
    ExecFile();  // the code table
    std::map<int32_t, TopManagerTradeStockStat> rows;
    char code[8];
    for (int i = 0; i < kExecRows; ++i) {
      TopManagerTradeStockStat row;
      row.market = 1;
      std::snprintf(code, sizeof code, "%06d", 600000 + i);
      row.stockCode = code;
      row.id = i + 1;
      row.incrStrength = i % 10;
      row.limitUpProfitDay = i % 30;
      row.chngPctMonth6 = i % 7;
      row.chngVolMonth6 = 1000.0 + i;
      row.chngMoneyMonth6 = 1e6 + i;
      // The key is the market times 1,000,000 plus the code: market 1 with i = 5 gives 1600005.
      // Keys rise with i and are unique, so each emplace adds a row.
      rows.emplace(1000000 + 600000 + i, row);
    }
    return rows;
  }();
  return pool;
}

// One search of the filter box over the whole pool with the process's lookups: a fragment that
// about a third of the codes hold, so the other rows ask the code table for their names, and the
// strength and amount thresholds.
void BM_ExecPoolFilterPass(benchmark::State& state) {
  const auto& pool = ExecPool();
  exec_pages::ExecPoolFilter filter;
  exec_pages::ExecFilterEdits edits;
  // Codes here are 60 or 61 followed by four free digits, and 1 - 0.9^4 = 0.34 of those hold a 9,
  // which makes 6,878 of the 20,000 rows. The code table stores the code as the name, so a name
  // lookup adds no further matches.
  edits.stock = L"9";
  edits.incr_strength = L"2";
  edits.chng_money = L"100";
  // The typed texts are turned into the filter once, outside the loop, so a pass times only the
  // matching and the building of the result.
  exec_pages::ReadFilterEdits(edits, filter);
  const exec_pages::ExecFilterLookups lookups = exec_pages::ProcessFilterLookups();
  // Kept outside the loop because the result map of each pass is gone when the pass ends.
  size_t kept = 0;
  for (auto _ : state) {
    std::map<int32_t, TopManagerTradeStockStat> rows = exec_pages::FilterExecPool(pool, filter, lookups);
    kept = rows.size();
    benchmark::DoNotOptimize(rows);
  }
  // A filter that kept nothing or everything would not exercise the thresholds as meant, so its
  // time is rejected.
  if (kept == 0 || kept == pool.size()) state.SkipWithError("the filter kept all or nothing");
}
BENCHMARK(BM_ExecPoolFilterPass)->Unit(benchmark::kMillisecond);

// A plain copy of the same rows into a new map.
void BM_ExecPoolPlainCopyAnchor(benchmark::State& state) {
  const auto& pool = ExecPool();
  for (auto _ : state) {
    // Allocates a node for each of the 20,000 rows. The filter returns fewer rows than this, so
    // its ratio to the copy can fall below 1.
    std::map<int32_t, TopManagerTradeStockStat> rows(pool);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_ExecPoolPlainCopyAnchor)->Unit(benchmark::kMillisecond);

// Prints one block for each benchmark that ran, so a filtered run shows only its own lines.
// Benchmarks are matched by name as text: renaming one without changing it here makes its line
// vanish without an error. Times are printed as ms because these benchmarks are registered with
// kMillisecond. Goals are only printed and do not affect the exit code here.
class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (Has("BM_ExecStatParseFile")) {
      // The fixture already exists at this point, because the parse benchmark has run, so asking
      // for its size does not write a new file.
      std::printf("executives' statistics file, %d rows (%.1f MB): %.3f ms CPU (goal under 100 ms)\n", kExecRows,
                  static_cast<double>(ExecFile().xml.size()) / (1 << 20), Time("BM_ExecStatParseFile"));
      // A ratio needs both times, and a filter can select one benchmark without its anchor.
      if (HavePair("BM_ExecStatParseFile", "BM_RapidXmlBareParseAnchor")) {
        std::printf("  RapidXML's bare parse of the same bytes %.3f ms, ratio %.2fx (goal at most 2x)\n",
                    Time("BM_RapidXmlBareParseAnchor"),
                    Time("BM_ExecStatParseFile") / Time("BM_RapidXmlBareParseAnchor"));
      }
    }
    if (Has("BM_MoneyFlowStockPush")) {
      std::printf("money-flow push into a 500-stock sector, 20 rows: %.3f ms CPU (goal under 3 ms)\n",
                  Time("BM_MoneyFlowStockPush"));
      if (HavePair("BM_MoneyFlowStockPush", "BM_MoneyFlowSortAnchor")) {
        std::printf("  plain sort of the same 500 values %.3f ms, ratio %.2fx\n", Time("BM_MoneyFlowSortAnchor"),
                    Time("BM_MoneyFlowStockPush") / Time("BM_MoneyFlowSortAnchor"));
      }
    }
    if (Has("BM_MoneyFlowRegroupBigOrders")) {
      std::printf("money-flow big orders, 50 pushed onto 100,000: %.3f ms CPU (goal under 5 ms)\n",
                  Time("BM_MoneyFlowRegroupBigOrders"));
    }
    if (Has("BM_HeatMapBuildAndLayOut")) {
      std::printf("heat map tiles, 400 sectors from a 5,000-stock push, built and laid out: %.3f ms CPU (goal under 2 ms)\n",
                  Time("BM_HeatMapBuildAndLayOut"));
    }
    if (Has("BM_HeatMapPaint1920x1080")) {
      std::printf("heat map painted at 1920 x 1080: %.3f ms CPU (goal under 16 ms)\n", Time("BM_HeatMapPaint1920x1080"));
      if (HavePair("BM_HeatMapPaint1920x1080", "BM_TreeMapLayoutAndPaint5000Anchor")) {
        std::printf("  the tree map's 5,000-leaf case %.3f ms, ratio %.2fx\n", Time("BM_TreeMapLayoutAndPaint5000Anchor"),
                    Time("BM_HeatMapPaint1920x1080") / Time("BM_TreeMapLayoutAndPaint5000Anchor"));
      }
    }
    if (Has("BM_ExecPoolFilterPass")) {
      std::printf("executives' pool filter pass, %d rows: %.3f ms CPU (goal under 5 ms)\n", kExecRows,
                  Time("BM_ExecPoolFilterPass"));
      if (HavePair("BM_ExecPoolFilterPass", "BM_ExecPoolPlainCopyAnchor")) {
        std::printf("  plain copy of the same rows %.3f ms, ratio %.2fx\n", Time("BM_ExecPoolPlainCopyAnchor"),
                    Time("BM_ExecPoolFilterPass") / Time("BM_ExecPoolPlainCopyAnchor"));
      }
    }
    // This name and its anchor's must match those registered in rotation_list_bench.cpp.
    if (Has("BM_KaWeiRefreshStockList")) {
      std::printf("sector-rotation stock list, 46 subgroups, 1,000 sectors, 5,000 members: %.3f ms CPU (goal under 10 ms)\n",
                  Time("BM_KaWeiRefreshStockList"));
      if (HavePair("BM_KaWeiRefreshStockList", "BM_KaWeiPairsMapAnchor")) {
        std::printf("  ordered-map build of the same pairs %.3f ms, ratio %.2fx\n", Time("BM_KaWeiPairsMapAnchor"),
                    Time("BM_KaWeiRefreshStockList") / Time("BM_KaWeiPairsMapAnchor"));
      }
    }
    // Returns early, so a block added below this line would be skipped whenever the live recompute
    // has not run. New blocks belong above it.
    if (!Has("BM_KaWeiLiveRecompute")) return;
    std::printf("sector-rotation live recompute, 1,000 codes: %.3f ms CPU (goal under 1 ms)\n",
                Time("BM_KaWeiLiveRecompute"));
    if (HavePair("BM_KaWeiLiveRecompute", "BM_OrderedMapAnchor")) {
      std::printf("  ordered-map build of the same pairs %.3f ms, ratio %.2fx\n", Time("BM_OrderedMapAnchor"),
                  Time("BM_KaWeiLiveRecompute") / Time("BM_OrderedMapAnchor"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
