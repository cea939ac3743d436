/*
 * Turns name-history text into entries grouped by security identifier. LoadFormerNamesFile
 * inflates the file and hands its text to ParseFormerNames, which does the splitting. Both append
 * to the caller's table, keeping file order within an identifier, so loading the same text twice
 * doubles its entries.
 */
#include "data_center/store/former_names.h"

#include <cstdlib>

#include "base/files/gzip_file.h"
#include "data_center/security_id.h"
#include "data_center/store/market_file_io.h"

namespace data_center {

size_t ParseFormerNames(const std::string& text, std::map<int32_t, std::vector<FormerNameEntry>>& table) {
  size_t added = 0;
  for (const std::string& line : SplitText(text, "\r\n")) {
    std::vector<std::string> fields = SplitText(line, "\t");
    if (fields.size() < 3) continue;
    FormerNameEntry entry;
    entry.lValue = std::strtoll(fields[1].c_str(), nullptr, 10);
    entry.sName = fields[2];
    // A field with no leading digits converts to 0, so such a line is filed under identifier 0.
    const auto id = static_cast<int32_t>(std::strtol(fields[0].c_str(), nullptr, 10));
    table[id].push_back(std::move(entry));
    ++added;
  }
  return added;
}

bool LoadFormerNamesFile(const std::string& gz_path,
                         std::map<int32_t, std::vector<FormerNameEntry>>& table) {
  if (!MarketPathExists(gz_path)) return false;
  std::vector<uint8_t> bytes;
  if (!ReadGzFileData(gz_path.c_str(), bytes)) return false;
  ParseFormerNames(std::string(bytes.begin(), bytes.end()), table);
  return true;
}

}  // namespace data_center
