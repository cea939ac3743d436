// MainPanelStatusModel: the data side of the main window's status bar. It subscribes the six
// index quotes and the stock-watching feed (market events of "888001"), follows the quote link,
// the index market status and the main window's state (minimised or hidden windows stop both
// feeds, restored ones start them again) and tells its handler, the status-bar controller.
//
// Each feed keeps its own registered flag: a feed is registered at most once at the server and
// released only when registered, so the server's counts stay balanced over any number of
// reconnects and window state changes. The answers and the link come through the subscription
// kit and follow its one reconnect rule: both feeds are forgotten when the link is lost or
// being made anew, and asked again once when it is back, unless the window was minimised.
//
// Thread safety: UI thread only; the hub and the window-state signal emit on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/ui_data/link_rule.h"
#include "shell/ui_data/subscription.h"
#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"
#include "data_center/structs/store_answer_records.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/tick_records.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "win32/types.h"

// The index types of the ticker, in their table order.
enum ZhishuType : int {
  ZHISHU_TYPE_UNKNOWN = -1,
  ZHISHU_TYPE_SZZS = 0,
  ZHISHU_TYPE_SZCZ,
  ZHISHU_TYPE_CYBZ,
  ZHISHU_TYPE_ZXBZ,
  ZHISHU_TYPE_HS300,
  ZHISHU_TYPE_KC50,
  ZHISHU_TYPE_CONUT,
};

struct ZhishuInfo {
  int16_t market = 0;
  std::string code;
  std::wstring title;
};

class MainPanelStatusModel : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  class IDataChangedHandler {
   public:
    virtual ~IDataChangedHandler() = default;
    virtual void OnIndexQuotes(const std::vector<data_center::structs::HStockHq>& quotes) = 0;
    // 0 connected, 1 disconnected, 2 connecting.
    virtual void OnNetConnectChanged(int status) = 0;
    virtual void OnMarketStatusChanged(int status) = 0;
    virtual void OnStockWatchingItem(const data_center::structs::TickItem& item) = 0;
  };

  // The market and code of the stock-watching feed.
  static constexpr int16_t kWatchingMarket = 9;
  static constexpr const char* kWatchingCode = "888001";

  MainPanelStatusModel();
  ~MainPanelStatusModel() override;
  MainPanelStatusModel(const MainPanelStatusModel&) = delete;
  MainPanelStatusModel& operator=(const MainPanelStatusModel&) = delete;

  void SetHandler(IDataChangedHandler* handler) { handler_ = handler; }
  void SetMainWindow(HWND window) { main_window_ = window; }

  bool RequestZhishuData();
  bool StopRequestZhishuData();
  void RegStockWatchingPush();
  void UnRegStockWatchingPush();

  // The type whose market and code both match; -1 for none.
  int GetZhishuType(int16_t market, const std::string& code) const;
  // False for a type outside the table.
  bool GetZhishuInfo(int type, ZhishuInfo* info) const;

  bool pushing() const { return pushing_; }
  bool watching() const { return watching_; }
  int market_status() const { return market_status_; }

  // The link's status as the panel reads it when it is made after the link came up: shows it
  // and, when connected, asks for both feeds.
  void OnNetStatusChangedCb(const data_center::structs::NetStatus& status);
  // Slots (public for the subscriptions and the window-state signal).
  void OnHQInfoCallback(const data_center::structs::RegStockHq_ans& answer,
                        const data_center::structs::RegStockHq_req& request,
                        const data_center::structs::ResultMsg& result);
  void OnMainWndStateChanged(int state, HWND window);
  void OnMarketStatusCallback(const data_center::structs::RegMarketStatus_ans& answer,
                              const data_center::structs::RegMarketStatus_req& request,
                              const data_center::structs::ResultMsg& result);
  void OnTickDataCallback(const data_center::structs::GetTickData_ans& answer,
                          const data_center::structs::GetTickData_req& request,
                          const data_center::structs::ResultMsg& result);

 private:
  void RegistDataCb();
  bool SendWatching(int32_t pushFlag);
  void ShowLinkStatus(int code);
  void AskBothFeeds();

  ZhishuInfo table_[ZHISHU_TYPE_CONUT];
  IDataChangedHandler* handler_ = nullptr;
  data_center::structs::RegStockHq_req index_request_;
  bool pushing_ = false;
  bool watching_ = false;
  // Minimised or hidden: a returning link asks for nothing until the window is restored.
  bool hidden_ = false;
  int market_status_ = 0;
  HWND main_window_ = nullptr;
  platform::ThreadChecker thread_checker_;
  // Last: they stop listening before the rest goes (the rule after its members).
  ui_data::LinkRule link_;
  ui_data::Subscription<data_center::answers::StockHq> index_quotes_;
  ui_data::Subscription<data_center::answers::RegStatus> statuses_;
  ui_data::Subscription<data_center::answers::TickData> watching_ticks_;
};
