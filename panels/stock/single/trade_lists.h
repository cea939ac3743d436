// The single-stock panel's trade lists: the tick list under the handicap, the trade-detail
// columns of the level-1 page, and in level-2 mode the tick-by-tick list under the handicap,
// the trade-details page's tick list and its transaction columns. The lists own the ticks and
// transactions held, where each list stands (list_pages.h: the rules without a window), their
// column sets and the tick-by-tick view; the panel hands over pushes, page switches and
// notifications and reads what the tests and the benches look at.
//
// The lists know the panel only through Host: its controls by name and by handicap role, its
// paint manager, the quote level, how prices look, how a tick row is filled, and the
// trade-details page (whether it is built and shown, and opening it).
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UIlib.h"
#include "data_center/structs/level2_records.h"
#include "data_center/structs/tick_records.h"
#include "panels/stock/single/held_transactions.h"
#include "panels/stock/single/list_pages.h"
#include "panels/stock/single/single_stock_handler.h"
#include "panels/stock/trade_lists/handicap_lists.h"
#include "panels/stock/trade_lists/trade_detail_columns.h"
#include "platform/threading/thread_checker.h"

namespace single_stock {

class TradeLists {
 public:
  struct Host {
    std::function<DuiLib::CControlUI*(const std::wstring& name)> find;
    std::function<DuiLib::CControlUI*(int32_t role)> slot;
    std::function<DuiLib::CPaintManagerUI*()> manager;
    std::function<bool()> level2;
    std::function<trade_lists::RowLook()> look;
    std::function<void(DuiLib::CControlUI* row, const data_center::structs::TickItem& tick)> fillTickRow;
    // The name a scroll bar's notifications are routed by.
    std::function<std::wstring()> barOwner;
    std::function<bool()> tradeDetailsBuilt;
    std::function<bool()> tradeDetailsShown;
    std::function<void()> openTradeDetails;
  };

  explicit TradeLists(Host host);
  ~TradeLists();
  TradeLists(const TradeLists&) = delete;
  TradeLists& operator=(const TradeLists&) = delete;

  // Hooks the lists of the bound layout: the columns' events, the list containers' heights,
  // the lists' notifications; the mode's transaction scroll bar prepared.
  void Attach();
  // Everything held dropped and the lists emptied, the views back at their start.
  void Clear();

  // ---- pushes and page switches
  // The day's ticks so far: the trade-details page follows them when it is built and shown
  // (or not built), else the tick list under the handicap shows the newest.
  void PushTicks(const TickRecordMap& ticks);
  // The day's transactions so far; the newest are shown.
  void PushTransactions(const std::vector<data_center::structs::TransDataItem>& records);
  // The trade-details page just shown: its lists at their newest.
  void ShowTradeDetails();
  // The quote link is back: the tick list shows its newest rows at its next fill.
  void OnReconnected() { tickWindow_.FollowNewest(); }
  // A mouse press at |point| (client coordinates) outside the tick list inside |panel| while
  // it is |visible| drops the tick selection and its highlight.
  void OnPress(POINT point, const RECT& panel, bool visible);
  // The level-2 scroll bar's "scroll" notification.
  void OnBarScroll(DuiLib::TNotifyUI& msg);

  // ---- the tick lists
  void FillTickList(const std::vector<data_center::structs::TickItem>& ticks, int first);
  void FillTradeDetails(const std::vector<data_center::structs::TickItem>& ticks, int first);
  // The level-1 columns one wheel step or one page on; nothing in level-2 mode.
  void ScrollTradeDetails(bool forward);
  void PageTradeDetails(bool forward);
  // The tick list refilled from its newest ticks; false when no ticks are held.
  bool OnTickListContainerSized();
  // The trade-details page's tick list, 30 pixels a row, from tick |first| (-1: the newest).
  void FillTradeTickList(const std::vector<data_center::structs::TickItem>& ticks, int first);
  void ScrollTradeTickList(bool forward);
  // The trade tick list after a tick push onto |previousCount| ticks: it follows the newest
  // while it showed them, else it stays where it was scrolled to.
  void RefreshTradeTickList(size_t previousCount);
  void PageTradeTickList(bool forward);
  bool OnTradeTickNotify(DuiLib::TNotifyUI& msg);
  // The handicap's tick list: the wheel, and the link of a selected tick to its transactions.
  bool OnTickListNotify(DuiLib::TNotifyUI& msg);

  // ---- the level-2 transactions
  // The transaction columns from record |first| (-1: the last page); |count| above 0 shows
  // that many records from |first| with the scroll bar over them.
  void FillTransactionColumns(const std::vector<data_center::structs::TransDataItem>& records, int first, int count);
  // Highlights the transactions of (start, end] in the columns, bringing them into view.
  void HighlightTransactionColumns(const std::wstring& start, const std::wstring& end);
  // The transactions of the tick range (lower, upper] marked in the tick-by-tick list.
  void HighlightTickTransactions(const std::wstring& lower, const std::wstring& upper);
  void SetOrderRestoration(bool on);
  bool OnTransListContainerSized();

  // ---- what the panel, the tests and the benches read
  const std::vector<data_center::structs::TickItem>& Ticks() const { return ticks_.Ticks(); }
  const HeldTransactions& Transactions() const { return held_; }
  // The columns of the level-1 or the level-2 page; null before the layout is bound.
  trade_lists::TradeDetailColumns* Columns(bool level2) const {
    return (level2 ? level2Columns_ : level1Columns_).get();
  }
  const trade_lists::TransactionListView& TransList() const { return transView_; }
  int TickFirst() const { return tickWindow_.First(); }
  // The first tick the trade-detail columns show.
  int TradeShownFirst() const { return columnPages_.ShownFirst(); }
  int TradeTickFirst() const { return tradeTick_.First(); }
  int TransColumnsFirst() const { return transPages_.First(); }
  const TransactionPages::ScrollState& TransScroll() const { return transPages_.Scroll(); }

  // ---- seams
  // Set by the trade-detail columns when they are laid out.
  void SetTradeColumnCount(int count) { columnPages_.SetColumns(count); }
  void SetTradeUsableHeight(int height) { columnPages_.SetUsableHeight(height); }
  // What redraws the level-2 columns from a first index (the columns' own fill by default, once
  // they are built; tests watch the redraws); empty: nothing is redrawn.
  void SetTransactionColumnsRedraw(std::function<void(int first, int tag)> redraw) {
    redrawTransactionColumns_ = std::move(redraw);
  }
  // The level-2 bar's last position as the user left it.
  void SetTransBarPosition(int position) { transPages_.SetLastPosition(position); }

 private:
  void AttachLevel2Lists();
  void PrepareTransactionScrollBar();
  DuiLib::CScrollBarUI* Bar(const wchar_t* name) const;

  Host host_;
  HeldTicks ticks_;
  HeldTransactions held_;
  TickWindow tickWindow_;
  ColumnPages columnPages_;
  TradeTickWindow tradeTick_;
  bool tradeTickFilling_ = false;
  TransactionPages transPages_;
  int columnsDepth_ = 0;
  std::function<void(int first, int tag)> redrawTransactionColumns_;
  std::unique_ptr<trade_lists::TradeDetailColumns> level1Columns_;
  std::unique_ptr<trade_lists::TradeDetailColumns> level2Columns_;
  trade_lists::TransactionListView transView_;
  platform::ThreadChecker threadChecker_;
};

}  // namespace single_stock
