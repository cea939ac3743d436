#pragma once
// A market data store for the quote-push tests. It keeps one HStockHq per (market, code) for
// the markets it is given, creates the quote of an unknown code on its first item and skips
// only markets without a store, as the real store does. Its merge is deliberately plain: a
// field group is copied when the item carries a value there (non-zero, or levels present), so
// a partial push never erases what an earlier one delivered. It records every batch it is
// handed, with its merge information, for the tests that look at the decoded items themselves
// (the last kKeptBatches of each kind; the counts cover all).
//
// Thread safety: the merges run on the data worker, the tests read on their own thread; one
// mutex guards everything.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/structs/quote_push_records.h"

namespace data_center_testing {

class QuoteStoreFake : public data_center::MarketStore {
 public:
  using StockHqItem = data_center::structs::StockHqItem;
  using HStockHq = data_center::structs::HStockHq;
  using QuoteMergeInfo = data_center::structs::QuoteMergeInfo;

  struct Batch {
    std::vector<StockHqItem> items;
    QuoteMergeInfo info;
  };

  static constexpr size_t kKeptBatches = 64;

  explicit QuoteStoreFake(std::set<int16_t> markets = {0, 1, 3, 8}) : markets_(std::move(markets)) {}

  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool Reload(const std::vector<std::wstring>&) override { return true; }
  bool HasMarket(int16_t market) const override { return markets_.count(market) != 0; }

  void UpdateStockHq(const std::vector<StockHqItem>& items, const QuoteMergeInfo& info,
                     std::vector<HStockHq>* merged) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const StockHqItem& item : items) {
      HStockHq* hq = Merge(item);
      if (hq && merged) merged->push_back(*hq);
    }
    Record(stock_hq_, items, info);
    ++stock_hq_count_;
  }
  void UpdateType2StockSimple(const std::vector<StockHqItem>& items, const QuoteMergeInfo& info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const StockHqItem& item : items) Merge(item);
    Record(type2_, items, info);
    ++type2_count_;
  }

  std::vector<Batch> StockHqBatches() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stock_hq_;
  }
  std::vector<Batch> Type2Batches() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return type2_;
  }
  size_t StockHqCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stock_hq_count_;
  }
  size_t Type2Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return type2_count_;
  }
  Batch LastType2Batch() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return type2_.empty() ? Batch() : type2_.back();
  }
  bool WaitForType2Batches(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return type2_count_ >= n; });
  }
  // The stored quote, or a default one when the store has none.
  HStockHq Quote(int16_t market, const std::string& code) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = quotes_.find({market, code});
    return it == quotes_.end() ? HStockHq() : it->second;
  }

 private:
  HStockHq* Merge(const StockHqItem& item) {
    if (!markets_.count(item.shtMarket)) return nullptr;
    HStockHq& hq = quotes_[{item.shtMarket, item.sCode}];
    hq.shtKind = item.shtKind;
    hq.shtMarket = item.shtMarket;
    hq.sCode = item.sCode;
    const auto& p = item.price;
    Take(hq.dNowPrice, p.dNowPrice);
    Take(hq.dOpen, p.dOpen);
    Take(hq.dHigh, p.dHigh);
    Take(hq.dLow, p.dLow);
    Take(hq.dPreClose, p.dPreClose);
    Take(hq.lVolume, p.lVolume);
    Take(hq.dAmount, p.dAmount);
    Take(hq.dPeRatio, p.dPeRatio);
    Take(hq.dPriceRatio, p.dPriceRatio);
    const auto& d = item.depth;
    if (!d.vBuyp.empty()) {
      hq.depth.vBuyp = d.vBuyp;
      hq.depth.vBuyv = d.vBuyv;
      hq.depth.vSellp = d.vSellp;
      hq.depth.vSellv = d.vSellv;
    }
    Take(hq.depth.dAvgPrice, d.dAvgPrice);
    Take(hq.depth.dTurnoverRate, d.dTurnoverRate);
    Take(hq.depth.lInside, d.lInside);
    Take(hq.depth.lOutside, d.lOutside);
    Take(hq.depth.iTime, d.iTime);
    Take(hq.depth.iMinute, d.iMinute);
    Take(hq.depth.iDate, d.iDate);
    for (int i = 0; i < 5; ++i) Take(hq.hqExt.iCount[i], item.stat.iCount[i]);
    if (item.stat.dTotalMarketValue != 0 && item.stat.dCirculateValue != 0) {
      hq.dTotalMarketValue = item.stat.dTotalMarketValue;
      hq.dCirculateValue = item.stat.dCirculateValue;
    }
    Take(hq.dLiangBi, item.valuation.dLiangBi);
    Take(hq.dRatioExt, item.valuation.dRatioExt);
    return &hq;
  }
  template <class T>
  static void Take(T& stored, T pushed) {
    if (pushed != T()) stored = pushed;
  }
  void Record(std::vector<Batch>& to, const std::vector<StockHqItem>& items, const QuoteMergeInfo& info) {
    if (to.size() == kKeptBatches) to.erase(to.begin());
    to.push_back({items, info});
    changed_.notify_all();
  }

  const std::set<int16_t> markets_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::pair<int16_t, std::string>, HStockHq> quotes_;
  std::vector<Batch> stock_hq_;
  std::vector<Batch> type2_;
  size_t stock_hq_count_ = 0;
  size_t type2_count_ = 0;
};

}  // namespace data_center_testing
