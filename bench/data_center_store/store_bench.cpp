// Lookups of one market store (one 32-bit hash per code) beside a std::unordered_map keyed by
// the code text, over the same 5,000 codes in the same run; the store's quote by code as the
// whole copy, as its numbers without texts and money-flow periods, and as six named fields; and the four group merges per
// pushed item (goal: at least 2 M items/s).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "data_center/store/market.h"

namespace {

using data_center::CMarket;
using data_center::MarketCodeInfo;
using data_center::structs::HStockHq;
using data_center::structs::StockHqItem;

constexpr int kCodes = 5000;

std::vector<std::string> MakeCodes() {
  std::vector<std::string> codes;
  for (int i = 0; i < kCodes; ++i) {
    char code[8];
    std::snprintf(code, sizeof(code), "%06d", 600000 + i * 7);
    codes.push_back(code);
  }
  return codes;
}

std::vector<MarketCodeInfo> MakeTable(const std::vector<std::string>& codes) {
  std::vector<MarketCodeInfo> table;
  for (const std::string& code : codes) {
    MarketCodeInfo entry;
    entry.sCode = code;
    entry.sName = "NAME" + code;
    entry.shtType = 2;
    entry.shtLotSize = 100;
    table.push_back(entry);
  }
  return table;
}

struct Fixture {
  Fixture() : codes(MakeCodes()) {
    std::vector<MarketCodeInfo> table = MakeTable(codes);
    market.SetMarket(1);
    market.UpdateMarketCodes(table);
    for (const MarketCodeInfo& entry : table) {
      by_text[entry.sCode] = entry;
      HStockHq* hq = market.GetStockHq(entry.sCode);
      hq->dNowPrice = 10;
      hq->depth.vBuyp.assign(5, 9.9);
      hq->depth.vBuyv.assign(5, 100);
      quotes_by_text[entry.sCode] = *hq;
    }
  }
  std::vector<std::string> codes;
  CMarket market;
  std::unordered_map<std::string, MarketCodeInfo> by_text;
  std::unordered_map<std::string, HStockHq> quotes_by_text;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_StoreGetStockUpInfo(benchmark::State& state) {
  Fixture& f = Shared();
  MarketCodeInfo out;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.market.GetStockUpInfo(f.codes[i], out));
    if (++i == f.codes.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGetStockUpInfo);

void BM_StringMapCodeInfo(benchmark::State& state) {
  Fixture& f = Shared();
  MarketCodeInfo out;
  size_t i = 0;
  for (auto _ : state) {
    auto it = f.by_text.find(f.codes[i]);
    if (it != f.by_text.end()) out = it->second;
    benchmark::DoNotOptimize(out);
    if (++i == f.codes.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringMapCodeInfo);

void BM_StoreGetCurrStockData(benchmark::State& state) {
  Fixture& f = Shared();
  HStockHq out;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.market.GetCurrStockData(f.codes[i], out));
    if (++i == f.codes.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGetCurrStockData);

// The forms a caller of a few numbers takes instead of the whole copy, over the same codes: the
// quote's numbers without its texts and money-flow periods, and six named fields.
void BM_StoreGetCurrStockNumbers(benchmark::State& state) {
  Fixture& f = Shared();
  HStockHq out;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.market.GetCurrStockNumbers(f.codes[i], out, data_center::FlowPeriods()));
    if (++i == f.codes.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGetCurrStockNumbers);

void BM_StoreGetCurrStockFields(benchmark::State& state) {
  Fixture& f = Shared();
  using data_center::QuoteField;
  const data_center::QuoteFieldSet fields{QuoteField::kNowPrice, QuoteField::kChange, QuoteField::kChangePercent,
                                          QuoteField::kVolume,   QuoteField::kOpen,   QuoteField::kTradeStatus};
  HStockHq out;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.market.GetCurrStockFields(f.codes[i], fields, out));
    if (++i == f.codes.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGetCurrStockFields);

void BM_StringMapQuote(benchmark::State& state) {
  Fixture& f = Shared();
  HStockHq out;
  size_t i = 0;
  for (auto _ : state) {
    auto it = f.quotes_by_text.find(f.codes[i]);
    if (it != f.quotes_by_text.end()) out = it->second;
    benchmark::DoNotOptimize(out);
    if (++i == f.codes.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringMapQuote);

// One pushed item of every code through the store lookup and all four groups.
void BM_GroupMergesPerItem(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<StockHqItem> items(f.codes.size());
  for (size_t i = 0; i < items.size(); ++i) {
    StockHqItem& item = items[i];
    item.sCode = f.codes[i];
    item.price.dNowPrice = 10 + i * 0.01;
    item.price.dPreClose = 10;
    item.depth.vBuyp.assign(5, 9.9);
    item.depth.vBuyv.assign(5, 100);
    item.depth.vSellp.assign(5, 10.1);
    item.depth.vSellv.assign(5, 90);
    item.mflow.iFlowDate = 1700000000;
    item.mflow.sCode = f.codes[i];
    for (int k = 0; k < 10; ++k) item.mflow.dFlow[k] = k + 1;
  }
  const data_center::QuoteMergeInfo info{"type2StockSimple", 0, 0, 2};
  for (auto _ : state) {
    for (const StockHqItem& item : items) {
      HStockHq& hq = *f.market.GetStockHq(item.sCode);
      CMarket::MergePriceGroup(item, info, hq);
      CMarket::MergeOrderBookGroup(item, info, hq);
      CMarket::MergeExtensionGroup(item, info, hq);
      CMarket::MergePeriodStatGroup(item, info, hq);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items.size()));
}
BENCHMARK(BM_GroupMergesPerItem);

}  // namespace
