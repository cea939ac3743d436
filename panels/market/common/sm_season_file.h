#pragma once
// The reader of the private funds' season pool: one stock per entry with the funds' ("retail")
// figures and each fund's holding, add, new and reduce volumes. Outside input: the file and the
// record counts are capped, and an entry that names no known security is skipped.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "panels/market/common/foreign_stat_files.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace market_common {

// A holder's figure the file did not give.
constexpr double kSmFigureMissing = 7654321.0;

// Stocks by security id, a later entry for one security replacing the earlier; out is replaced.
StatFileReadResult ReadSmSeasonFile(const std::wstring& xml_path, std::map<int32_t, SmPoolStockItem>& out,
                                    size_t max_bytes = kStatXmlMaxBytes);
StatFileReadResult ReadSmSeasonText(const std::string& xml, std::map<int32_t, SmPoolStockItem>& out,
                                    size_t max_bytes = kStatXmlMaxBytes);

// One holder's figure by name ("holdNum", "addNum", "newNum"); kSmFigureMissing when absent.
double SmHolderFigure(const PoolHolderFigures& figures, const char* name);

}  // namespace market_common
