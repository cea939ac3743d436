// The cache files of three markets of 5,000 codes each (code table, finance, base information
// and both money-flow files), written under a temporary root, for the load benches.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data_center/store/market.h"
#include "tlv/cache_file_bodies.h"

namespace store_bench {

namespace fs = std::filesystem;
using data_center::CMarket;

constexpr int kCodes = 5000;
const char* const kMarketNames[] = {"SZ", "SH", "BLOCK"};

inline std::string Code(int i) {
  char code[16];
  std::snprintf(code, sizeof(code), "%06d", 600000 + i);
  return code;
}

struct Bodies {
  std::vector<uint8_t> codes, finance, base, mflow;
};

inline Bodies MakeBodies() {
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

// The files the full load reads, as the engine flags them for a market.
inline const std::map<std::string, bool>& LoadedFiles() {
  static const std::map<std::string, bool> flags{
      {"stkinfo2", true}, {"caiwu", true}, {"baseinfo", true}, {"mflow", true}, {"mflowex", true}};
  return flags;
}

// Market |m| (0, 1, 2) set up as the engine sets up a store at start-up, over the files below
// |root| (a folder ending in a separator).
inline void PrepareMarket(int m, const std::string& root, CMarket& market) {
  market.SetMarket(static_cast<int16_t>(m == 2 ? 8 : m));
  market.SetMarketName(kMarketNames[m]);
  market.SetFileFlags(LoadedFiles());
  market.SetPaths(root, root);
}

}  // namespace store_bench
