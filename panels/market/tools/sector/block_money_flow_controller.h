// MarketBlockMoneyFlowController keeps the live money-flow figures of the sector money-flow
// page: the SW level-1 and level-2 industry sectors, the A shares of the selected sector and
// that sector's big-order ticks. It reads the sector lists from the store's block files, keeps
// the full-market simple quotes flowing, copies the stored quotes' money-flow records into its
// lists after each push and hands every refreshed list to the page. Sorting, filtering, period
// sums and formatting are the page's.
//
// Both feeds ride on the subscription kit: when the link drops the feeds forget what they
// held (the new connection carries none of it), and a subscribed controller asks again for
// the full market and for the selected sector's tick push once the link is back; one that is
// not subscribed asks at its next Subscribe.
//
// Thread safety: UI thread only (checked in debug builds); the hub's answers arrive there.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "panels/market/tools/sector/block_money_flow_items.h"
#include "platform/threading/thread_checker.h"
#include "shell/ui_data/store_notices.h"
#include "shell/ui_data/subscription.h"
#include "ui/grid_models/grid_quote_feed.h"

// The page's side of the controller.
class IBlockMoneyFlowHandle {
 public:
  virtual ~IBlockMoneyFlowHandle() = default;
  virtual void OnSwyjBlockData(const std::vector<BlockMoneyFlowItem>& items) = 0;
  virtual void OnSwejBlockData(const std::vector<BlockMoneyFlowItem>& items) = 0;
  // |flag|: the stock data flag; the controller passes 0.
  virtual void OnBlockStockData(const std::vector<BlockMoneyFlowItem>& items, short flag) = 0;
  // Direction (1 big buy, -1 big sell) -> its ticks in key order; a direction without any has
  // no entry.
  virtual void OnBigOrderData(std::map<short, std::vector<TickRecord>> groups) = 0;
  // History mode: the selected sector changed, its stocks come from the web service.
  virtual void RequestBlockStockHisMFlow() = 0;
};

class MarketBlockMoneyFlowController {
 public:
  static constexpr const char* kLevelOneKind = "SWYJHYBK";
  static constexpr const char* kLevelTwoKind = "SWEJHYBK";
  // The selection before the first level-1 sector is known, and the market-wide tick feed
  // that stands for it.
  static constexpr const char* kAllCode = "all";
  static constexpr int16_t kAllMarket = 9;
  static constexpr const char* kAllFeedCode = "888001";
  static constexpr int16_t kSectorMarket = 8;
  // The tick push of one security: request kind 13.
  static constexpr int32_t kTickPushKind = 13;
  // Full-market groups: all blocks, Shanghai and Shenzhen A shares.
  static constexpr int32_t kFullMarketTypes[] = {30, 0, 2};

  MarketBlockMoneyFlowController();
  virtual ~MarketBlockMoneyFlowController();
  MarketBlockMoneyFlowController(const MarketBlockMoneyFlowController&) = delete;
  MarketBlockMoneyFlowController& operator=(const MarketBlockMoneyFlowController&) = delete;

  // Not owned; null until the page's controls exist.
  void SetHandler(IBlockMoneyFlowHandle* handler) { handler_ = handler; }
  void SetRealTime(bool real_time) { real_time_ = real_time; }
  bool real_time() const { return real_time_; }

  // Both sector lists from the block files, then the selected sector's stocks.
  virtual void LoadLists();
  // Shown: the full-market quotes and the selected sector's tick push, each once.
  virtual void Subscribe();
  // Hidden: forgets the ticks and releases both.
  virtual void Unsubscribe();

  void SelectBlock(const std::string& code);
  void SetSwLevel(bool level_one, bool refresh);

  void RefreshSwyj();
  void RefreshSwej();
  void RefreshStocks();
  void RegroupBigOrders();

  const std::vector<BlockMoneyFlowItem>& level_one() const { return swyj_; }
  const std::vector<BlockMoneyFlowItem>& level_two() const { return swej_; }
  const std::vector<BlockMoneyFlowItem>& stocks() const { return stocks_; }
  const std::string& selected() const { return selected_; }
  const std::map<int64_t, TickRecord>& ticks() const { return ticks_; }
  bool tick_push_active() const { return tick_push_active_; }
  bool full_market_active() const { return full_market_.started(); }

  // Slots (public for the feeds and for tests that deliver answers by hand).
  void OnType2StockSimpleHQInfoCallback(const data_center::structs::RegType2StockSimple_ans& answer,
                                        const data_center::structs::RegType2StockSimple_req& request,
                                        const data_center::structs::ResultMsg& result);
  void OnTickData(const data_center::structs::GetTickData_ans& answer,
                  const data_center::structs::GetTickData_req& request,
                  const data_center::structs::ResultMsg& result);

 private:
  void LoadSectorLists();
  void LoadBlockStocks(const std::string& code);
  void RegisterTickPush();
  void UnregisterTickPush();
  // The security of the selected sector's tick push ("all": the market-wide feed).
  data_center::structs::StkInfo TickSecurity() const;
  bool SendTickPush(const data_center::structs::StkInfo& security, int32_t push_flag, int32_t* id) const;
  void Refresh(std::vector<BlockMoneyFlowItem>& items, bool stocks) const;
  void StoreTick(const TickRecord& tick);
  void ClearTicks();

  std::vector<BlockMoneyFlowItem> swyj_;
  std::vector<BlockMoneyFlowItem> swej_;
  std::vector<BlockMoneyFlowItem> stocks_;
  std::string selected_ = kAllCode;
  IBlockMoneyFlowHandle* handler_ = nullptr;
  std::map<int64_t, TickRecord> ticks_;
  // The big-order groups of ticks_, kept while new events come in key order.
  std::map<short, std::vector<TickRecord>> groups_;
  bool groups_valid_ = true;
  // The security the active tick push was registered for.
  data_center::structs::StkInfo tick_security_;
  bool tick_push_active_ = false;
  bool subscribed_ = false;
  bool first_load_ = true;
  bool real_time_ = true;
  bool level_one_ = true;
  platform::ThreadChecker thread_checker_;
  // Last: they stop listening before the rest goes.
  grid_models::FullMarketFeed full_market_;
  ui_data::Subscription<data_center::answers::TickData> tick_answers_;
  ui_data::BlockFilesWatch block_files_;
};
