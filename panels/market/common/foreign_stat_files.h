#pragma once
// Readers of the foreign-capital statistics files: the organisation list (one holder per
// entry) and the season pool (one stock per entry, with its holders). Both are outside input:
// the file and record counts are capped, and an entry that names no known security is skipped.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace market_common {

constexpr size_t kStatXmlMaxBytes = 64u << 20;
constexpr size_t kStatMaxRecords = 200000;
constexpr size_t kStatMaxHoldersPerStock = 10000;

struct StatFileReadResult {
  bool ok = false;            // the file parsed and had its "list" element
  bool too_large = false;     // refused for its size; nothing read
  size_t skipped = 0;         // entries of no known security, or past the record cap
};

// Holders in file order; out is replaced.
StatFileReadResult ReadCirHolderHeroFile(const std::wstring& xml_path, std::vector<CirHolderHeroInfo>& out,
                                         size_t max_bytes = kStatXmlMaxBytes);
// Stocks by security id, a later entry for one security replacing the earlier; out is replaced.
StatFileReadResult ReadCirStockStatFile(const std::wstring& xml_path, std::map<int32_t, ForeignStockPoolItem>& out,
                                        size_t max_bytes = kStatXmlMaxBytes);
// The same over text already in memory.
StatFileReadResult ReadCirHolderHeroText(const std::string& xml, std::vector<CirHolderHeroInfo>& out,
                                         size_t max_bytes = kStatXmlMaxBytes);
StatFileReadResult ReadCirStockStatText(const std::string& xml, std::map<int32_t, ForeignStockPoolItem>& out,
                                        size_t max_bytes = kStatXmlMaxBytes);

}  // namespace market_common
