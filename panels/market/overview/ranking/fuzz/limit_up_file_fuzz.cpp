// Feeds arbitrary bytes to the limit-up file's reader, which gets them straight from a
// download, so that no file can make it crash, read outside its bytes or keep a row it must skip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "panels/market/overview/ranking/limit_up_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  // The first byte picks the kind and the cap, so that every kind and both sides of the cap
  // are reached.
  const int kind = data[0] % 3;
  const uint64_t cap = 1u + (data[0] / 3u) * 256u;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  const market_overview::LimitUpFile file = market_overview::ReadLimitUpFile(kind, text, length, 20240105, cap);
  if (length > cap && (file.has_header || !file.rows.empty())) std::abort();
  if (!file.has_header && !file.rows.empty()) std::abort();
  for (const CeilingStockItem& row : file.rows) {
    if (row.code == "000000" || row.name.empty() || row.tradeDate != 20240105) std::abort();
    if (row.name.find('\t') != std::string::npos || row.name.find(' ') != std::string::npos) std::abort();
  }
  return 0;
}
