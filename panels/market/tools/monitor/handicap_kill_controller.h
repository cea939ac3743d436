// MarketHuShenToolHandicapKillController: the data side of the order-book monitor wall. It keeps
// the list the page shows: the user's monitored stocks from the monitored-stock store, followed,
// when the page asks, by the Shanghai and Shenzhen stocks of the default watch-list plate that
// are not monitored already. It adds and deletes monitored stocks for the page, follows the
// logged-in account (the store's file is per account) and the watch-list, and while the page is
// shown keeps the full-market quotes of the Shanghai and Shenzhen A shares flowing into the
// market data store; after each push it hands its list to the page again, which then reads the
// rows' quotes from the store.
//
// The quotes ride on the subscription kit's full-market feed: the link's loss forgets what was
// held and a started feed asks again once when the link is back, while a stopped one waits for
// its next start.
//
// Thread safety: UI thread only (checked in debug builds); the signals it follows are emitted
// there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/tools/monitor/handicap_kill_handler.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "watchlist/monitor_stock_db.h"

class MarketHuShenToolHandicapKillController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The full-market groups: Shanghai and Shenzhen A shares.
  static constexpr int32_t kTypes[] = {0, 2};
  // The login states that change the account the store is read for.
  static constexpr int kLoginAccount = 5;
  static constexpr int kLoginGuest = 7;

  // Reads the current account's stocks and the default plate's.
  MarketHuShenToolHandicapKillController();
  ~MarketHuShenToolHandicapKillController() override;
  MarketHuShenToolHandicapKillController(const MarketHuShenToolHandicapKillController&) = delete;
  MarketHuShenToolHandicapKillController& operator=(const MarketHuShenToolHandicapKillController&) = delete;

  // Not owned; null until the page's controls exist (nothing is announced without one).
  void SetHandler(IHqToolHandicapKillHanlder* handler) { handler_ = handler; }

  // The page shown: the quotes flow (registered once). The page hidden: released, once.
  virtual void Start();
  virtual void Stop();

  // The monitored stocks in stored order; with the watch-list part, then the plate's stocks not
  // listed yet, in plate order.
  void GetStockList(std::vector<MonitorStockItem>& out) const;
  // Store refusals are silent; a change announces the new list.
  void AddStock(int16_t market, const std::wstring& code);
  void DelStock(int16_t market, const std::wstring& code);
  int IsMonitored(int16_t market, const std::wstring& code) const;
  void SetIncludeZxg(bool include);

  bool include_zxg() const { return include_zxg_; }
  bool started() const { return feed_.started(); }
  bool registered(int32_t type) const { return feed_.registered(type); }
  const std::wstring& user_name() const { return user_name_; }

 private:
  void OnUserLoginStatusChanged(int state);
  void OnZxgStockChanged(int kind, int extra, int plate);
  void OnQuotes(const grid_models::FullMarketFeed::Answer& answer, const data_center::structs::ResultMsg& result);
  // False (logged) when the account's folder cannot be made; the list is then kept.
  bool OpenStore();
  void LoadZxgStocks();
  void Announce(bool rebuild_wall);

  IHqToolHandicapKillHanlder* handler_ = nullptr;
  std::wstring user_name_;
  std::vector<MonitorStockItem> monitor_list_;
  std::vector<MonitorStockItem> zxg_list_;
  bool include_zxg_ = false;
  platform::ThreadChecker thread_checker_;
  // Last: it stops listening before the rest goes.
  grid_models::FullMarketFeed feed_;
};
