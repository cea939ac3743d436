// The three-star page's local filters over the day's list: a positive main-force net buy over
// one, three or five days (a stock without a price, or without the figures, fails them), and
// hiding STAR Market, ChiNext and stocks listed less than a year. Any filter drops a stock the
// store has no quote for; with none the list stays whole.
//
// The store is reached through StockLookups, so that a test or a benchmark can also hand the
// records in directly. The store's lookups read the whole list in one pass under one hold of
// the store guard, and only what the filters that are on read.
//
// Thread safety: FilterStocks is a plain function; StoreLookups' calls are the store's (any
// thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data_center/store/market_records.h"
#include "data_center/store/stock_filter_record.h"
#include "data_center/structs/market_code_records.h"
#include "data_center/structs/records.h"

namespace three_star {

struct StockFilters {
  bool one_day = false;
  bool three_days = false;
  bool five_days = false;
  bool hide_star = false;
  bool hide_chinext = false;
  bool hide_new = false;

  bool Any() const { return MoneyFlow() || hide_star || hide_chinext || hide_new; }
  // The filters that follow live quotes.
  bool MoneyFlow() const { return one_day || three_days || five_days; }
};

struct StockLookups {
  std::function<bool(int16_t, const std::string&, data_center::structs::HStockHq&)> quote;
  std::function<bool(int16_t, const std::string&, data_center::structs::MarketCodeInfo&)> code_info;
  std::function<bool(int16_t, const std::string&, data_center::CWDataItem&)> finance;
  // When set, the records of the whole list at once, in place of the three above:
  // |each|(i, record) for every stock in order, with what |filters| read.
  std::function<void(const std::vector<data_center::structs::StkInfo>&, const StockFilters& filters,
                     const std::function<void(size_t, const data_center::StockFilterRecord&)>& each)>
      all;
};
// The market data store's current quote, code-table entry and finance record.
StockLookups StoreLookups();

// The security types the board filters drop.
constexpr int16_t kStarMarketType = 4;
constexpr int16_t kChiNextType = 10;
// A stock listed fewer days before today is new.
constexpr int64_t kListedDays = 365;

// |full| in order, less the stocks |filters| drop. |today| yyyymmdd, local.
std::vector<data_center::structs::StkInfo> FilterStocks(const std::vector<data_center::structs::StkInfo>& full,
                                                        const StockFilters& filters, int today,
                                                        const StockLookups& lookups);

}  // namespace three_star
