// Arbitrary bytes as a statistics file, the first byte choosing the format ('T' time file, 'H'
// organisations, 'S' season pool, 'K' hooked stocks, 'L' top-trader
// statistics; others by their value): reading must end cleanly, and a time
// file that is not read leaves its outputs as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/hero_stock_stat_file.h"
#include "panels/market/common/sm_hook_stock_file.h"
#include "panels/market/common/stat_time_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const char kind = static_cast<char>(data[0]);
  const int choice = kind == 'T' ? 0 : kind == 'H' ? 1 : kind == 'S' ? 2 : kind == 'K' ? 3 : kind == 'L' ? 4 : data[0] % 5;
  if (choice == 0) {
    std::string date = "d", md5 = "m";
    if (market_common::ReadStatTimeText(body, date, md5) != market_common::TimeFileStatus::kOk &&
        (date != "d" || md5 != "m")) {
      std::abort();
    }
    if (!market_common::IsStatToken(date) && date != "d") std::abort();
  } else if (choice == 1) {
    std::vector<CirHolderHeroInfo> out;
    market_common::ReadCirHolderHeroText(body, out);
  } else if (choice == 3) {
    std::vector<SmHookStockItem> out;
    market_common::ReadSmHookStockText(body, out);
    for (const SmHookStockItem& item : out) {
      if (item.code.size() != 6) std::abort();
    }
  } else if (choice == 4) {
    std::vector<HeroStockStatItem> out;
    market_common::ReadHeroStockStatText(body, out);
    for (const HeroStockStatItem& item : out) {
      if (item.market != 0 && item.market != 1) std::abort();
    }
  } else {
    std::map<int32_t, ForeignStockPoolItem> out;
    market_common::ReadCirStockStatText(body, out);
    for (const auto& [id, item] : out) {
      if (item.market < 0 || item.code.size() != 6) std::abort();
    }
  }
  return 0;
}
