/*
 * Reads each security's current quote from the store and keeps the change percent of those that
 * can be compared.
 */
#include "panels/market/tools/rotation/kawei_live_values.h"

#include <cmath>

#include "data_center/store/ptdb_engine.h"

namespace structs = data_center::structs;

std::vector<KaWeiValueItem> KaWeiLiveValues(const std::vector<structs::StkInfo>& codes,
                                            const data_center::CPTDBEngine& store) {
  std::vector<KaWeiValueItem> values;
  values.reserve(codes.size());
  structs::HStockHq hq;
  for (const structs::StkInfo& s : codes) {
    if (!store.GetCurrStockData(s.market, s.code, hq)) continue;
    if (hq.dChangePercent == structs::kInvalidDouble || hq.dNowPrice == structs::kInvalidDouble) continue;
    // A tolerance instead of a test for exactly 0: 0.0000005 counts as no price, 0.01 passes.
    if (std::fabs(hq.dNowPrice) <= 0.000001) continue;
    values.push_back({s.market, s.code, hq.dChangePercent});
  }
  return values;
}
