#pragma once
// The former-name table: security identifier -> the names the security carried before, read
// from the name-history data file ("security_history_name.txt", narrow text, lines split by
// "\r\n", fields by "\t": identifier, value, former name).
//
// Thread safety: pure functions; the table belongs to its caller.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data_center/store/market_code_info.h"

namespace data_center {

// Appends one entry per line of at least three fields to the identifier's list; shorter lines
// are skipped, fields after the third ignored. Returns the number of entries added.
size_t ParseFormerNames(const std::string& text, std::map<int32_t, std::vector<FormerNameEntry>>& table);

// Inflates the gzip file whole and parses it; false (table untouched) when it cannot be read.
bool LoadFormerNamesFile(const std::string& gz_path,
                         std::map<int32_t, std::vector<FormerNameEntry>>& table);

}  // namespace data_center
