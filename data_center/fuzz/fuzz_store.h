#pragma once
// The market data store of the quote fuzz targets: it holds every market, merges each item
// into a quote of its own code and checks that a type-2 batch is never empty.

#include <cstdlib>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"

namespace data_center_fuzz {

class CheckingStore : public data_center::MarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool Reload(const std::vector<std::wstring>&) override { return true; }
  bool HasMarket(int16_t) const override { return true; }
  void UpdateStockHq(const std::vector<data_center::structs::StockHqItem>& items,
                     const data_center::structs::QuoteMergeInfo&,
                     std::vector<data_center::structs::HStockHq>* merged) override {
    for (const auto& item : items) {
      data_center::structs::HStockHq hq;
      hq.sCode = item.sCode;
      merged->push_back(hq);
    }
  }
  void UpdateType2StockSimple(const std::vector<data_center::structs::StockHqItem>& items,
                              const data_center::structs::QuoteMergeInfo&) override {
    if (items.empty()) std::abort();
  }
};

}  // namespace data_center_fuzz
