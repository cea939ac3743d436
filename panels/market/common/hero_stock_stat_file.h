#pragma once
// The reader of the top-trader statistics file of one period: the listed stocks with their
// success rates, average changes and listing counts. Outside input read like the other
// statistics files: capped file and record count, overflow-free numbers.

#include <cstddef>
#include <string>
#include <vector>

#include "panels/market/common/foreign_stat_files.h"
#include "ui/grid_models/lhb_records.h"

namespace market_common {

// Rows in file order; out is replaced. A "marketType" of 1 is market 0 and 2 market 1; any other
// value leaves the row's market at 0.
StatFileReadResult ReadHeroStockStatFile(const std::wstring& xml_path, std::vector<HeroStockStatItem>& out,
                                         size_t max_bytes = kStatXmlMaxBytes);
StatFileReadResult ReadHeroStockStatText(const std::string& xml, std::vector<HeroStockStatItem>& out,
                                         size_t max_bytes = kStatXmlMaxBytes);

}  // namespace market_common
