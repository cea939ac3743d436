// MarketStockWatchingPanel: the stock-watching page. It shows the quote server's feed of the
// market's abnormal moves (the ticks of "888001" in market 9): the A-share events received
// since the page was shown, in as many side-by-side columns as its width holds, for the whole
// market or the watch-list's stocks. The screen follows the newest events unless the user has
// paged or wheeled back; a new trade day empties it and asks again; a double-clicked row
// opens its stock.
//
// Data: asked for at each show (and again after a reconnect while shown), dropped at each
// hide. The event kinds, texts, colours and value formats are the feed's own.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data_center/structs/file_records.h"
#include "data_center/structs/requests.h"
#include "data_center/structs/tick_records.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/overview/watching/watching_events.h"
#include "shell/shortcut_handler.h"

class CHorizontalLayoutExUI;
namespace trade_lists {
class TradeDetailColumns;
}

namespace market_overview {

class MarketStockWatchingPanel : public page_kit::KitPageWith<>, public shortcut_rel::IShortCutHandler {
 public:
  static constexpr uint16_t kType = 45;
  static constexpr int kRowHeight = 30;
  static constexpr uint16_t kPageUpShortcut = 16;
  static constexpr uint16_t kPageDownShortcut = 17;
  // Pages of "stock_watching_tab".
  static constexpr int kPageEvents = 0;
  static constexpr int kPageNoEvents = 1;
  static constexpr int kPageEmptyWatchList = 2;
  static constexpr const wchar_t* kRowXml = L"panel_layout\\WatchingDataItem.xml";
  static constexpr const wchar_t* kHeaderXml = L"panel_layout\\WatchingDetailsListHead.xml";

  explicit MarketStockWatchingPanel(const PageCreateContext& context);
  ~MarketStockWatchingPanel() override;

  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

  // 0 the whole market, 1 the watch-list's stocks.
  int mode() const { return mode_; }
  // The position of the first event on screen in the sequence shown; -1: the end.
  int start_index() const { return start_; }
  int columns() const;
  int rows_per_column() const;
  int stored_events() const { return events_.size(); }

  void PageDown();
  void PageUp();
  // Draws the screen from |start| (clamped to the last full screen).
  void ShowEvents(int start);

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  DUI_DECLARE_MESSAGE_MAP()
  void OnMarketClick(DuiLib::TNotifyUI& msg);
  void OnWatchListClick(DuiLib::TNotifyUI& msg);
  void OnItemActivate(DuiLib::TNotifyUI& msg);

  void StartWatching();
  void StopWatching();
  void AskFeed();
  void OnTickData(const data_center::structs::GetTickData_ans& answer,
                  const data_center::structs::GetTickData_req& request);
  void OnCPTMin(const data_center::structs::RegCPTMin_ans& answer);
  void OnZxgStockChanged(int kind);
  void ScrollColumn(bool forward);
  void SelectTab(int page);
  // Whether the event's stock is in the watch-list.
  bool Listed(const data_center::structs::TickItem& event);
  bool Showing() const;

  struct Feeds;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CContainerUI* header_ = nullptr;
  CHorizontalLayoutExUI* list_ = nullptr;
  std::unique_ptr<trade_lists::TradeDetailColumns> columns_;
  // Live while the page is shown.
  std::shared_ptr<Feeds> feeds_;
  // This page while it lives, for the kit's show and hide, which may run after it went.
  std::shared_ptr<MarketStockWatchingPanel*> alive_;
  WatchingEvents events_;
  // The watch-list's answer for each stock asked ("code/market"), until the watch-list changes.
  std::unordered_map<std::string, bool> listed_;
  int mode_ = 0;
  int start_ = -1;
  uint32_t trade_sequence_ = 0;
  uint32_t trade_date_ = 0;
  uint32_t trade_time_ = 0;
};

}  // namespace market_overview
