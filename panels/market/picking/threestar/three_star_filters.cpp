#include "panels/market/picking/threestar/three_star_filters.h"

#include <limits>

#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"

namespace three_star {
namespace {

using data_center::structs::HStockHq;
using data_center::structs::kInvalidDouble;

constexpr double kNoPrice = 1e-5;

// The money-flow rules: a stock passes with a price and a known, positive net over the window.
bool PassesMoneyFlow(const StockFilters& f, const HStockHq& q) {
  const double epsilon = std::numeric_limits<double>::epsilon();
  const bool trading = q.dNowPrice > kNoPrice;
  const double n1 = q.mfFlow.dFlowTotal;
  if (f.one_day && (!trading || n1 == kInvalidDouble || n1 < epsilon)) return false;
  const double p3 = q.mfPeriods[1].dFlowTotal;
  if (f.three_days && (!trading || p3 == kInvalidDouble || n1 == kInvalidDouble || p3 + n1 < epsilon)) return false;
  const double p5 = q.mfPeriods[2].dFlowTotal;
  if (f.five_days && (!trading || p5 == kInvalidDouble || n1 == kInvalidDouble || p5 + n1 < epsilon)) return false;
  return true;
}

}  // namespace

StockLookups StoreLookups() {
  StockLookups lookups;
  // The numbers and the 3- and 5-day windows only: the whole quote's texts, order books and
  // other windows are most of a copy and nothing the filters read.
  lookups.quote = [](int16_t market, const std::string& code, HStockHq& out) {
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockNumbers(market, code, out,
                                                                        data_center::FlowPeriods{1, 2});
  };
  lookups.code_info = [](int16_t market, const std::string& code, data_center::structs::MarketCodeInfo& out) {
    return data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, out);
  };
  lookups.finance = [](int16_t market, const std::string& code, data_center::CWDataItem& out) {
    return data_center::CPTDBEngine::GetInstance()->GetCWData(market, code, out);
  };
  return lookups;
}

std::vector<data_center::structs::StkInfo> FilterStocks(const std::vector<data_center::structs::StkInfo>& full,
                                                        const StockFilters& filters, int today,
                                                        const StockLookups& lookups) {
  if (!filters.Any()) return full;
  std::vector<data_center::structs::StkInfo> kept;
  kept.reserve(full.size());
  // One of each record for the whole walk: their texts keep their storage.
  HStockHq quote;
  data_center::structs::MarketCodeInfo info;
  data_center::CWDataItem finance;
  for (const data_center::structs::StkInfo& stock : full) {
    if (!lookups.quote(stock.market, stock.code, quote)) continue;
    if (!PassesMoneyFlow(filters, quote)) continue;
    if (filters.hide_star || filters.hide_chinext) {
      if (lookups.code_info(stock.market, stock.code, info)) {
        if (filters.hide_star && info.shtType == kStarMarketType) continue;
        if (filters.hide_chinext && info.shtType == kChiNextType) continue;
      }
    }
    if (filters.hide_new) {
      // Without a record or a listing date the stock counts as listed long ago.
      if (lookups.finance(stock.market, stock.code, finance) && finance.iListDate != 0 &&
          DaysBetweenDateInts(finance.iListDate, today) < kListedDays)
        continue;
    }
    kept.push_back(stock);
  }
  return kept;
}

}  // namespace three_star
