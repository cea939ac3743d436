// The full load of three markets of 5,000 codes each from their cache files (code table,
// finance, base information and both money-flow files; goal: under 300 ms for all three), and
// the tagged decoding of the same bodies alone, reported in bytes per second (goal: at least
// 100 MB/s).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data_center/store/market.h"
#include "tlv/cache_file_bodies.h"

namespace {

namespace fs = std::filesystem;
using data_center::CMarket;

constexpr int kCodes = 5000;
const char* const kMarketNames[] = {"SZ", "SH", "BLOCK"};

std::string Code(int i) {
  char code[16];
  std::snprintf(code, sizeof(code), "%06d", 600000 + i);
  return code;
}

struct Bodies {
  std::vector<uint8_t> codes, finance, base, mflow;
};

Bodies MakeBodies() {
  netfw::RegCodesData table;
  table.sCheckCode = "check";
  std::vector<netfw::CWData> finance(kCodes);
  std::vector<netfw::BaseInfoData> base(kCodes);
  std::vector<netfw::MFlowData> flows;
  for (int i = 0; i < kCodes; ++i) {
    netfw::StockCodeData c;
    c.sCode = Code(i);
    c.sName = "NAME" + std::to_string(i);
    c.shtTradeUnit = 100;
    c.shtType = 2;
    table.vCodes.push_back(c);
    finance[i].sCode = Code(i);
    finance[i].dTotalShares = 1e8 + i;
    finance[i].dEps = 0.01 * i;
    finance[i].dNetProfit = 1e6 * i;
    finance[i].lReportPeriod = 12;
    finance[i].sIndustry = "industry";
    base[i].sCode = Code(i);
    base[i].dPe = i * 0.1;
    base[i].dTotalValue = 1e9 + i;
    for (int32_t period : {32, 64, 128, 256, 288}) {
      netfw::MFlowData f;
      f.iPeriod = period;
      f.sCode = Code(i);
      f.dIn1 = i;
      f.dOut1 = i * 0.5;
      f.dNet12 = i * 0.25;
      flows.push_back(f);
    }
  }
  Bodies b;
  netfw::EncodeCodeTableBody(table, &b.codes);
  netfw::EncodeCWDataBody(finance, &b.finance);
  netfw::EncodeBaseInfoBody(base, &b.base);
  netfw::EncodeMFlowBody(flows, &b.mflow);
  return b;
}

struct LoadFixture {
  LoadFixture() : bodies(MakeBodies()) {
    root = fs::temp_directory_path() / ("store_load_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* name : kMarketNames) {
      fs::create_directories(root / "data" / "DB" / name);
      CMarket market;
      market.SetMarketName(name);
      market.SetPaths(root.string() + "/", root.string() + "/");
      CMarket::WriteFileData(market.CachePath(data_center::kFileStkInfo2), bodies.codes);
      CMarket::WriteFileData(market.CachePath(data_center::kFileCaiwu), bodies.finance);
      CMarket::WriteFileData(market.CachePath(data_center::kFileBaseInfo), bodies.base);
      CMarket::WriteFileData(market.CachePath(data_center::kFileMFlow), bodies.mflow);
      CMarket::WriteFileData(market.CachePath(data_center::kFileMFlowEx), bodies.mflow);
    }
  }
  ~LoadFixture() { fs::remove_all(root); }
  Bodies bodies;
  fs::path root;
};

LoadFixture& Shared() {
  static LoadFixture fixture;
  return fixture;
}

void BM_FullLoadOfThreeMarkets(benchmark::State& state) {
  LoadFixture& f = Shared();
  const std::map<std::string, bool> flags{{"stkinfo2", true}, {"caiwu", true}, {"baseinfo", true},
                                          {"mflow", true},    {"mflowex", true}};
  for (auto _ : state) {
    for (int m = 0; m < 3; ++m) {
      CMarket market;
      market.SetMarket(static_cast<int16_t>(m == 2 ? 8 : m));
      market.SetMarketName(kMarketNames[m]);
      market.SetFileFlags(flags);
      market.SetPaths(f.root.string() + "/", f.root.string() + "/");
      if (!market.LoadData() || market.CodeTable().size() != static_cast<size_t>(kCodes))
        state.SkipWithError("load failed");
    }
  }
}
BENCHMARK(BM_FullLoadOfThreeMarkets)->Unit(benchmark::kMillisecond);

void BM_TaggedDecoding(benchmark::State& state) {
  LoadFixture& f = Shared();
  const Bodies& b = f.bodies;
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
