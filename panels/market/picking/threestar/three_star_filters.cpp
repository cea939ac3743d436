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

// Whether the filters keep a stock with these records.
bool Keeps(const StockFilters& filters, const data_center::StockFilterRecord& record, int today) {
  if (!record.quote || !PassesMoneyFlow(filters, *record.quote)) return false;
  if (record.has_code_entry) {
    if (filters.hide_star && record.security_type == kStarMarketType) return false;
    if (filters.hide_chinext && record.security_type == kChiNextType) return false;
  }
  // Without a record or a listing date the stock counts as listed long ago.
  if (filters.hide_new && record.has_finance && record.list_date != 0 &&
      DaysBetweenDateInts(record.list_date, today) < kListedDays)
    return false;
  return true;
}

// The quote's fields the money-flow filters that are on read; none for a check that a quote is
// there.
data_center::QuoteFieldSet MoneyFlowFields(const StockFilters& f) {
  using data_center::QuoteField;
  data_center::QuoteFieldSet fields;
  if (!f.MoneyFlow()) return fields;
  fields.Add(QuoteField::kNowPrice).Add(QuoteField::kMoneyFlow);
  if (f.three_days) fields.Add(QuoteField::kFlow3Days);
  if (f.five_days) fields.Add(QuoteField::kFlow5Days);
  return fields;
}

}  // namespace

StockLookups StoreLookups() {
  StockLookups lookups;
  lookups.all = [](const std::vector<data_center::structs::StkInfo>& stocks, const StockFilters& filters,
                   const std::function<void(size_t, const data_center::StockFilterRecord&)>& each) {
    data_center::CPTDBEngine::GetInstance()->GetStocksFilterRecords(
        stocks, MoneyFlowFields(filters), filters.hide_star || filters.hide_chinext, filters.hide_new, each);
  };
  return lookups;
}

std::vector<data_center::structs::StkInfo> FilterStocks(const std::vector<data_center::structs::StkInfo>& full,
                                                        const StockFilters& filters, int today,
                                                        const StockLookups& lookups) {
  if (!filters.Any()) return full;
  std::vector<data_center::structs::StkInfo> kept;
  kept.reserve(full.size());
  if (lookups.all) {
    lookups.all(full, filters, [&](size_t i, const data_center::StockFilterRecord& record) {
      if (Keeps(filters, record, today)) kept.push_back(full[i]);
    });
    return kept;
  }
  // One of each record for the whole walk: their texts keep their storage.
  HStockHq quote;
  data_center::structs::MarketCodeInfo info;
  data_center::CWDataItem finance;
  for (const data_center::structs::StkInfo& stock : full) {
    data_center::StockFilterRecord record;
    if (lookups.quote(stock.market, stock.code, quote)) record.quote = &quote;
    if (record.quote && (filters.hide_star || filters.hide_chinext) &&
        lookups.code_info(stock.market, stock.code, info)) {
      record.has_code_entry = true;
      record.security_type = info.shtType;
    }
    if (record.quote && filters.hide_new && lookups.finance(stock.market, stock.code, finance)) {
      record.has_finance = true;
      record.list_date = finance.iListDate;
    }
    if (Keeps(filters, record, today)) kept.push_back(stock);
  }
  return kept;
}

}  // namespace three_star
