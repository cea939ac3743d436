// The three-star page's filters over quotes, code-table entries and finance records handed in
// directly: which stocks each filter keeps, in list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "panels/market/picking/threestar/three_star_filters.h"

namespace {

using data_center::structs::HStockHq;
using data_center::structs::kInvalidDouble;
using data_center::structs::StkInfo;
using three_star::StockFilters;

constexpr int kToday = 20261217;

HStockHq Flow(double n1, double p3 = 1e6, double p5 = 1e6, double price = 10) {
  HStockHq q;
  q.dNowPrice = price;
  q.mfFlow.dFlowTotal = n1;
  q.mfPeriods[1].dFlowTotal = p3;
  q.mfPeriods[2].dFlowTotal = p5;
  return q;
}

// Records by code; a code missing from a map has no record of that kind.
struct Records {
  std::map<std::string, HStockHq> quotes;
  std::map<std::string, int16_t> types;
  std::map<std::string, int32_t> listed;
  three_star::StockLookups Lookups() const {
    three_star::StockLookups l;
    l.quote = [this](int16_t, const std::string& code, HStockHq& out) {
      auto it = quotes.find(code);
      if (it == quotes.end()) return false;
      out = it->second;
      return true;
    };
    l.code_info = [this](int16_t, const std::string& code, data_center::structs::MarketCodeInfo& out) {
      auto it = types.find(code);
      if (it == types.end()) return false;
      out.shtType = it->second;
      return true;
    };
    l.finance = [this](int16_t, const std::string& code, data_center::CWDataItem& out) {
      auto it = listed.find(code);
      if (it == listed.end()) return false;
      out.iListDate = it->second;
      return true;
    };
    return l;
  }
};

std::vector<std::string> Codes(const std::vector<StkInfo>& stocks) {
  std::vector<std::string> codes;
  for (const StkInfo& s : stocks) codes.push_back(s.code);
  return codes;
}

StockFilters Only(bool StockFilters::*filter) {
  StockFilters f;
  f.*filter = true;
  return f;
}

TEST(ThreeStarFiltersTest, EachFilterKeepsTheStocksItShould) {
  Records r;
  r.quotes = {
      {"000001", Flow(2e6)},                        // plain, positive over every window
      {"000002", Flow(0)},                          // no net today
      {"000003", Flow(kInvalidDouble)},             // today's net missing
      {"000004", Flow(2e6, 1e6, 1e6, 0)},           // no price
      {"000005", Flow(1e6, -2e6, 5e5)},             // 3 days negative, 5 days positive
      {"000006", Flow(1e6, kInvalidDouble, -3e6)},  // 3 days missing, 5 days negative
      {"000007", Flow(-1e6, 3e6, 3e6)},             // today negative, windows positive
      {"300001", Flow(1e6)},                        // ChiNext
      {"300002", Flow(1e6)},                        // a 300 code the code table does not know
      {"688001", Flow(1e6)},                        // STAR Market
      {"600001", Flow(1e6)},                        // listed 365 days ago
      {"600002", Flow(1e6)},                        // listed 364 days ago
      {"600003", Flow(1e6)},                        // listing date 0
  };
  r.types = {{"300001", three_star::kChiNextType}, {"688001", three_star::kStarMarketType}, {"000001", 2}};
  r.listed = {{"600001", 20251217}, {"600002", 20251218}, {"600003", 0}};
  std::vector<StkInfo> full;
  for (const auto& [code, quote] : r.quotes) full.push_back({code[0] == '6' ? int16_t{1} : int16_t{0}, code});
  full.push_back({0, "000099"});  // no quote at all

  struct Case {
    const char* name;
    StockFilters filters;
    std::vector<std::string> kept;
  } cases[] = {
      {"one day: no net, missing, no price and negative go", Only(&StockFilters::one_day),
       {"000001", "000005", "000006", "300001", "300002", "600001", "600002", "600003", "688001"}},
      {"three days: the window's sum with today's, both known", Only(&StockFilters::three_days),
       {"000001", "000002", "000007", "300001", "300002", "600001", "600002", "600003", "688001"}},
      {"five days", Only(&StockFilters::five_days),
       {"000001", "000002", "000005", "000007", "300001", "300002", "600001", "600002", "600003", "688001"}},
      {"STAR Market only with its code-table entry", Only(&StockFilters::hide_star),
       {"000001", "000002", "000003", "000004", "000005", "000006", "000007", "300001", "300002", "600001",
        "600002", "600003"}},
      {"ChiNext only with its code-table entry", Only(&StockFilters::hide_chinext),
       {"000001", "000002", "000003", "000004", "000005", "000006", "000007", "300002", "600001", "600002",
        "600003", "688001"}},
      {"new listings: 365 days kept, 364 dropped, no record or date kept", Only(&StockFilters::hide_new),
       {"000001", "000002", "000003", "000004", "000005", "000006", "000007", "300001", "300002", "600001",
        "600003", "688001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.kept, Codes(three_star::FilterStocks(full, c.filters, kToday, r.Lookups())));
  }
  // Without a filter the list stays whole, also the stock without a quote.
  EXPECT_EQ(full.size(), three_star::FilterStocks(full, StockFilters{}, kToday, r.Lookups()).size());
  // Any filter drops the stock without a quote, whatever else it would keep.
  const std::vector<std::string> kept = Codes(three_star::FilterStocks(full, Only(&StockFilters::hide_star), kToday, r.Lookups()));
  EXPECT_EQ(kept.end(), std::find(kept.begin(), kept.end(), "000099"));
}

}  // namespace
