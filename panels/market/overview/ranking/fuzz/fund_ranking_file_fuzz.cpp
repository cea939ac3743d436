// Feeds arbitrary bytes to the fund-ranking file's reader, which gets them straight from a
// download, so that no file can make it crash, read outside its bytes or break its order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "panels/market/overview/ranking/fund_ranking_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  // A cap inside the input too, so both sides of it are reached.
  const uint64_t cap = size > 0 ? 1u + data[0] * 64u : 0u;
  const market_overview::FundRankLists lists =
      market_overview::ReadFundRankingFile(reinterpret_cast<const char*>(data), size, cap);
  if (size > cap) {
    if (!lists.empty()) std::abort();
    return 0;
  }
  if (lists.size() != 3) std::abort();
  for (const auto& kind : lists) {
    for (size_t i = 0; i < kind.second.size(); ++i) {
      const FundRankItem& item = kind.second[i];
      if (item.dayType != kind.first) std::abort();
      if (i > 0 && kind.second[i - 1].rank > item.rank) std::abort();
    }
  }
  return 0;
}
