// The season pool file with 4,000 stocks of 20 holders each (about 10 MB): read under 200 ms.
// The organisation file with 5,000 holders: read under 50 ms. Anchor in the same run: RapidXML
// alone parsing a writable copy of the same bytes, the ratio printed. The organisation list's
// filters, every one set and the followed-only view on, over the 5,000 holders: under 20 ms.
// The stock pool's quarter switch once its time file says the copy is current: the season file
// of 4,000 stocks read from disk and the holding pool's grid built, under 300 ms (the time file's
// round trip to the host is not in it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>
#include <unistd.h>

#include "bench/common/median_reporter.h"
#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/stat_xml_reader.h"
#include "panels/market/longhubang/foreign/holder_filter.h"
#include "panels/market/longhubang/foreign/pool_rows.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"

namespace {

// Builds the season XML from the loop counters alone, so each run parses identical bytes and
// timings stay comparable. Every snprintf result must fit the 256-byte buf: a longer one would be
// cut without an error and leave a broken tag in the middle of the document.
std::string SeasonFile() {
  std::string xml = "<list>";
  char buf[256];
  for (int s = 0; s < 4000; ++s) {
    // Odd s count up from 100600000 and even s from 200000001: s = 0 gives 200000001, s = 1 gives
    // 100600001, s = 2 gives 200000003. The two ranges never meet, so neither id nor stockId
    // repeats, and the check for 4,000 map entries in BM_SeasonFile depends on that.
    std::snprintf(buf, sizeof buf, "<cirStockStatVO><id>%d</id><stockId>%d</stockId>", s + 1,
                  (s % 2 ? 100600000 : 200000001) + s);
    xml += buf;
    // This block is the same for every stock and longer than buf, so it is appended directly
    // instead of being formatted.
    xml += "<stockName>\xE5\xA4\x96\xE8\xB5\x84\xE8\x82\xA1</stockName><declareDate>2026-10-28 00:00:00</declareDate>"
           "<endDate>2026-09-30</endDate><declareTradeDate>2026-10-28</declareTradeDate>"
           "<declareClosePrice>12.34</declareClosePrice><foreignAddHolderNum>3</foreignAddHolderNum>"
           "<foreignAddHoldNum>1234567</foreignAddHoldNum><foreignAddNum>23456</foreignAddNum>"
           "<foreignNewHolderNum>2</foreignNewHolderNum><foreignNewHoldNum>345678</foreignNewHoldNum>"
           "<foreignNewNum>345678</foreignNewNum><foreignReduceHolderNum>1</foreignReduceHolderNum>"
           "<foreignReduceHoldNum>45678</foreignReduceHoldNum><foreignReduceNum>5678</foreignReduceNum>"
           "<foreignQuitHolderNum>1</foreignQuitHolderNum><foreignQuitHoldNum>6789</foreignQuitHoldNum>"
           "<foreignHoldPct>3.21</foreignHoldPct><holderForeignNum>20</holderForeignNum>"
           "<foreignHoldNum>9876543</foreignHoldNum><totalForeignInputCapital>123456789.5</totalForeignInputCapital>"
           "<cirHolderTotal>";
    for (int h = 0; h < 20; ++h) {
      // The numbers vary with h so that the holders differ: h = 19 gives holdNum 1150461, addNum
      // 2489 and reduceNum 323.
      std::snprintf(buf, sizeof buf,
                    "<cirHolderTotalItem><name>Foreign Holder Fund %d</name><holdNum>%d</holdNum><addNum>%d</addNum>"
                    "<newNum>0</newNum><reduceNum>%d</reduceNum></cirHolderTotalItem>",
                    h, 1000000 + h * 7919, h * 131, h * 17);
      xml += buf;
    }
    xml += "</cirHolderTotal></cirStockStatVO>";
  }
  return xml + "</list>";
}

// Same approach as SeasonFile, with a 1024-byte buf because the head of a record and each
// statistics block are formatted in one call.
std::string OrganisationFile() {
  std::string xml = "<list>";
  char buf[1024];
  for (int h = 0; h < 5000; ++h) {
    // The remainders spread the records over the filters' ranges: orgType is 1 or 2, stockNum 0 to
    // 299, avgProfitRatio 0.25 to 49.25, and every third holder has hasNew true. For h = 7 that is
    // ORG00007, type 2, 7 stocks, 7.25 and false.
    std::snprintf(buf, sizeof buf,
                  "<cirHolderHeroDTO><holderName>Foreign Organisation %d</holderName><orgCode>ORG%05d</orgCode>"
                  "<orgType>%d</orgType><stockNum>%d</stockNum><avgProfitRatio>%d.25</avgProfitRatio>"
                  "<maxProfitRatio>40.5</maxProfitRatio><maxInvestment>123456789</maxInvestment>"
                  "<yearPeriodProfitRatio>7.5</yearPeriodProfitRatio><hasNew>%s</hasNew>",
                  h, h, 1 + h % 2, h % 300, h % 50, h % 3 ? "false" : "true");
    xml += buf;
    // The three blocks use the same child names, so only the enclosing tag tells them apart. The
    // "---" puts a value that is not a number among the numeric fields.
    for (const char* block : {"buyStat", "sellStat", "allStat"}) {
      std::snprintf(buf, sizeof buf,
                    "<%s><declareAvgThirtyPriceChg>1.5</declareAvgThirtyPriceChg><declareAvgThirtyRatio>55.5"
                    "</declareAvgThirtyRatio><declareAvgSixtyPriceChg>---</declareAvgSixtyPriceChg>"
                    "<declareAvgSixtyRatio>48</declareAvgSixtyRatio><declareAvgNinetyPriceChg>-2.25"
                    "</declareAvgNinetyPriceChg><declareAvgNinetyRatio>40</declareAvgNinetyRatio></%s>",
                    block, block);
      xml += buf;
    }
    xml += "</cirHolderHeroDTO>";
  }
  return xml + "</list>";
}

// Built on the first call and kept until exit, so the reader, its RapidXML anchor and the quarter
// switch all work on the same bytes.
const std::string& Season() {
  static const std::string xml = SeasonFile();
  return xml;
}
const std::string& Organisations() {
  static const std::string xml = OrganisationFile();
  return xml;
}

// RapidXML parses in place and writes into its input, which must end in a zero, so every iteration
// needs a fresh copy; the time for that copy counts towards the anchor. The nodes point into the
// copy, which is declared before doc and therefore outlives it.
void RapidXmlAlone(benchmark::State& state, const std::string& xml) {
  for (auto _ : state) {
    std::vector<char> copy(xml.begin(), xml.end());
    copy.push_back('\0');
    rapidxml::xml_document<char> doc;
    doc.parse<market_common::kStatXmlParseFlags>(copy.data());
    benchmark::DoNotOptimize(doc.first_node());
  }
}

// The map is new in each iteration, so filling and freeing it are both timed. The size check keeps
// a reader that drops stocks from passing as a fast one.
void BM_SeasonFile(benchmark::State& state) {
  for (auto _ : state) {
    std::map<int32_t, ForeignStockPoolItem> out;
    market_common::ReadCirStockStatText(Season(), out);
    if (out.size() != 4000) state.SkipWithError("stocks lost");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_SeasonFile)->Unit(benchmark::kMillisecond);

void BM_SeasonRapidXmlAnchor(benchmark::State& state) { RapidXmlAlone(state, Season()); }
BENCHMARK(BM_SeasonRapidXmlAnchor)->Unit(benchmark::kMillisecond);

void BM_OrganisationFile(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<CirHolderHeroInfo> out;
    market_common::ReadCirHolderHeroText(Organisations(), out);
    if (out.size() != 5000) state.SkipWithError("holders lost");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_OrganisationFile)->Unit(benchmark::kMillisecond);

void BM_OrganisationRapidXmlAnchor(benchmark::State& state) { RapidXmlAlone(state, Organisations()); }
BENCHMARK(BM_OrganisationRapidXmlAnchor)->Unit(benchmark::kMillisecond);

// Parsing and building the followed set happen before the loop, so only Apply, its result and the
// empty check are timed.
void BM_HolderFilterEveryFilter(benchmark::State& state) {
  std::vector<CirHolderHeroInfo> holders;
  market_common::ReadCirHolderHeroText(Organisations(), holders);
  // Every other organisation followed; the name matches them all, so the text test runs for
  // each record that passes the numbers.
  std::set<std::string> liked;
  // The codes are unique, so 5,000 holders give 2,500 followed ones.
  for (size_t i = 0; i < holders.size(); i += 2) liked.insert(holders[i].orgCode);
  longhubang_foreign::ForeignHolderFilter filter;
  filter.SetFromTexts({L"Organisation", L"1", L"0.5", L"10", L"100", L"1"});
  for (auto _ : state) {
    std::vector<CirHolderHeroInfo> kept = filter.Apply(holders, true, liked);
    if (kept.empty()) state.SkipWithError("nothing kept");
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_HolderFilterEveryFilter)->Unit(benchmark::kMillisecond);

void BM_QuarterSwitchFromCurrentCopy(benchmark::State& state) {
  // The process id in the name keeps two runs at the same time from overwriting or deleting each
  // other's file.
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() / ("qrvl_bench_foreign_quarter_" + std::to_string(::getpid()) + ".xml");
  {
    // The inner scope closes the stream, and so flushes it, before the first read. Binary mode
    // keeps the bytes equal to Season().
    std::ofstream out(copy, std::ios::binary);
    out << Season();
  }
  const std::wstring path = copy.wstring();
  for (auto _ : state) {
    std::map<int32_t, ForeignStockPoolItem> stocks;
    market_common::ReadCirStockStatFile(path, stocks);
    // The model is created anew each time, so no rows carry over from the previous iteration and
    // the row count checks this read alone.
    GridModelForeignPoolStock model;
    model.SetData(longhubang_foreign::ForeignPoolRows(stocks), 0);
    if (model.GetRowCount() != 4000) state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(model.GetRowCount());
  }
  // With the error_code overload a failed removal does not throw; the file then just stays in the
  // temporary folder.
  std::error_code ignored;
  std::filesystem::remove(copy, ignored);
}
BENCHMARK(BM_QuarterSwitchFromCurrentCopy)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    // The names must match the registered benchmarks exactly, or the lookups below miss them. An
    // empty anchor marks a benchmark with no RapidXML counterpart.
    struct Goal {
      const char* name;
      const char* anchor;
      const char* what;
      double goal;
    } const goals[] = {
        {"BM_SeasonFile", "BM_SeasonRapidXmlAnchor", "season file, 4,000 stocks of 20 holders", 200},
        {"BM_OrganisationFile", "BM_OrganisationRapidXmlAnchor", "organisation file, 5,000 holders", 50},
        {"BM_HolderFilterEveryFilter", "", "organisation filters, all set, 5,000 holders", 20},
        {"BM_QuarterSwitchFromCurrentCopy", "", "quarter switch from a current copy, 4,000 stocks", 300},
    };
    // Season() builds the text here if no season benchmark has run, so the size is printed even
    // for a filtered run. The unit is 1,000,000 bytes.
    std::printf("season file size: %.1f MB\n", Season().size() / 1e6);
    for (const Goal& g : goals) {
      // A benchmark left out of the run gets no line.
      if (!Has(g.name)) continue;
      std::printf("%s: %.3f ms CPU (goal under %.0f ms)\n", g.what, Time(g.name), g.goal);
      if (HavePair(g.name, g.anchor)) {
        // A reader at 90 ms against 30 ms for RapidXML alone would print 3.00x.
        std::printf("  RapidXML alone %.3f ms, ratio %.2fx\n", Time(g.anchor), Time(g.name) / Time(g.anchor));
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
