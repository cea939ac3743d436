#pragma once
// The reader of the private funds' hooked-stock file: the stocks whose latest holding report
// was declared above today's price, one entry each. Outside input read like the other
// statistics files: capped file and record count, entries of no known security skipped.

#include <cstddef>
#include <string>
#include <vector>

#include "panels/market/common/foreign_stat_files.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace market_common {

// Records in file order; out is replaced.
StatFileReadResult ReadSmHookStockFile(const std::wstring& xml_path, std::vector<SmHookStockItem>& out,
                                       size_t max_bytes = kStatXmlMaxBytes);
StatFileReadResult ReadSmHookStockText(const std::string& xml, std::vector<SmHookStockItem>& out,
                                       size_t max_bytes = kStatXmlMaxBytes);

}  // namespace market_common
