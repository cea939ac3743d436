// MarketZonghekanpanController: the data side of the overview dashboard. While the dashboard
// runs it holds three quote subscriptions through the subscription kit: the current stock, the
// market breadth ("888002", rising and falling counts) and the change distribution ("888201").
// It takes the current stock's ticks (pushed or asked by any page) into one map by serial,
// and asks for the three rankings whenever the Shanghai composite quote comes, from 09:25 and at
// most once every 3 seconds across every dashboard of the process.
//
// Each subscription is asked when not held and released when held, so shows, window moves and
// reconnects never pile registrations up; after a reconnect the kit asks again for a running
// dashboard only, a stopped (hidden) one holds nothing and asks at its next start.
//
// The dashboard hands in its two handlers once its layout is built; until then answers that
// need them are dropped.
//
// Thread safety: UI thread only (checked in debug builds); the hub delivers there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/rank_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/tick_records.h"
#include "platform/threading/thread_checker.h"
#include "shell/ui_data/subscription.h"
#include "ui/grid_models/grid_quote_feed.h"

namespace dashboard {

// The watch-list side of the dashboard: the current stock's quote and its ticks.
class IZxgPanelHanlder {
 public:
  virtual void OnStockQuote(const data_center::structs::HStockHq& quote) = 0;
  // |ticks| in ascending serial order, the handler's to keep; |merged| is always true.
  virtual void OnTickList(std::vector<data_center::structs::TickItem> ticks, bool merged) = 0;
  // The same ticks lent for the call, so that a handler that keeps them can reuse its own
  // storage; by default they go to OnTickList as a copy.
  virtual void OnTicksLent(const std::vector<data_center::structs::TickItem>& ticks) { OnTickList(ticks, true); }

 protected:
  ~IZxgPanelHanlder() = default;
};

// The market side: the two breadth quotes and the three ranking answers.
class IHqZhkpHanlder {
 public:
  virtual void OnUpDownStatQuote(const data_center::structs::HStockHq& quote) = 0;
  virtual void OnUpDownDistQuote(const data_center::structs::HStockHq& quote) = 0;
  virtual void OnHotBlockRank(const data_center::structs::GetZhRank_ans& answer) = 0;
  virtual void OnShAgRank(const data_center::structs::GetZhRank_ans& answer) = 0;
  virtual void OnSzAgRank(const data_center::structs::GetZhRank_ans& answer) = 0;

 protected:
  ~IHqZhkpHanlder() = default;
};

}  // namespace dashboard

class MarketZonghekanpanController {
 public:
  MarketZonghekanpanController();
  ~MarketZonghekanpanController();
  MarketZonghekanpanController(const MarketZonghekanpanController&) = delete;
  MarketZonghekanpanController& operator=(const MarketZonghekanpanController&) = delete;

  // Not owned; either may be null.
  void SetHandlers(dashboard::IZxgPanelHanlder* stock, dashboard::IHqZhkpHanlder* market);
  // The stock the order book and ticks follow. The same stock again changes nothing; another
  // one drops the old stock's ticks and registration and, while running, registers the new one.
  void SetStock(int market, const std::wstring& code, const std::wstring& name);
  // Runs the subscriptions: with |stock_only| just the current stock's. Holding already, it
  // asks for nothing.
  void Start(bool stock_only);
  // Releases every subscription held and forgets the ticks.
  void Stop();

  // ---- read by the page and tests
  int market() const { return market_; }
  const std::string& code() const { return code_; }
  bool running() const { return running_; }
  bool stock_registered() const { return stock_.registered(); }
  bool breadth_registered() const { return stat_.registered() && dist_.registered(); }
  size_t tick_count() const { return ticks_.size(); }

 private:
  void OnStockQuote(const data_center::structs::RegStockHq_ans& answer, const data_center::structs::RegStockHq_req&,
                    const data_center::structs::ResultMsg& result);
  void OnBreadthQuote(const data_center::structs::RegStockHq_ans& answer, const data_center::structs::RegStockHq_req&,
                      const data_center::structs::ResultMsg& result);
  void OnIndexQuote(const data_center::structs::RegStockHq_ans& answer, const data_center::structs::RegStockHq_req&,
                    const data_center::structs::ResultMsg& result);
  void OnZhRank(const data_center::structs::GetZhRank_ans& answer, const data_center::structs::GetZhRank_req& request,
                const data_center::structs::ResultMsg& result);
  void OnTickData(const data_center::structs::GetTickData_ans& answer,
                  const data_center::structs::GetTickData_req& request, const data_center::structs::ResultMsg& result);
  void RequestRankings(const data_center::structs::HStockHq& index);
  void RegisterStock();
  bool HasStock() const { return market_ != -1 && !code_.empty(); }

  int market_ = -1;
  std::string code_;  // ANSI
  std::wstring name_;
  bool running_ = false;
  dashboard::IZxgPanelHanlder* stock_handler_ = nullptr;
  dashboard::IHqZhkpHanlder* market_handler_ = nullptr;
  // In ascending key order (the two serials); a later answer replaces a tick of the same key.
  // Kept as the list the page is handed, so that a push costs no rebuild of it.
  std::vector<data_center::structs::TickItem> ticks_;
  platform::ThreadChecker thread_checker_;
  // Last: they stop delivering before the state above goes.
  grid_models::StockHqFeed stock_;
  grid_models::StockHqFeed stat_;
  grid_models::StockHqFeed dist_;
  ui_data::Subscription<data_center::answers::StockHq> index_;
  ui_data::Subscription<data_center::answers::ZhRank> ranks_;
  ui_data::Subscription<data_center::answers::TickData> tick_answers_;
};
