#pragma once
// The market data files of the whole seeded market (testing/market), as the file hosts serve
// them: the security file with every security, index and block (GBK names, classes, capital,
// finance), the ex-rights factors, the former names of the special-treatment stocks, the block
// file with every block's members, the Shenwan relation file (each level-1 industry with its
// level-2 sub-sectors), the index-sample files of Shanghai and Shenzhen and the main-force
// tracking files (tracking_files.h)
// and the statistics history files (stat_history_files.h).
//
// Thread safety: plain functions over their arguments.

#include <map>
#include <string>

#include "testing/market/market_model.h"
#include "testing/run_cache/run_cache.h"

namespace qrvl_testing::web {

// File name ("SecurityInfo.dat.gz"...) to its gzip bytes; the same model gives the same bytes.
// Read from this test run's cache when an earlier process of the run made them.
std::map<std::string, std::string> MakeWholeMarketFiles(const market::MarketModel& model);
// The same through |cache| (one that holds nothing makes them every time).
std::map<std::string, std::string> MakeWholeMarketFiles(const market::MarketModel& model, const RunCache& cache);
// The run-cache key they are stored under.
std::string WholeMarketFilesKey(const market::MarketModel& model);

// The unpacked texts, for tests that read them back.
std::string BlockFileXml(const market::MarketModel& model);                  // GBK
std::string SectorRelationXml(const market::MarketModel& model);             // GBK
std::string IndexSampleXml(const market::MarketModel& model, int market);  // GBK; 1 or 0

}  // namespace qrvl_testing::web
