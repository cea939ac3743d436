// TradeArea: the trade records and joint operations of the fund a private-fund page shows, as
// one component the page (or a frame) owns. It finds its lists in the owner's layout: the first
// list in each page of "tab_sm_trade" is the list of that trade type, "list_sm_union_fight" (or
// the first list in "tab_sm_union", or in "tab_sm_series_union" on the series page) the joint
// list. It builds their rows from the item layouts
// (each layout parsed once), sorts them by header clicks, filters the joint list ("op_wdzx" and
// the header check), opens a stock's detail page on a double click, keeps its own copy of the
// records it shows, and keeps the quote cells of the shown trade list live while started.
//
// The owner starts the quotes when its page is shown and stops them when it is hidden; the
// area's full-market feed of types 0 and 2 registers what went out, and again when the link
// comes back. Follow and unfollow clicks in rows go to the owner's handlers with the button's
// tag in wParam (the stock id, the attention id).
//
// Thread safety: UI thread only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "data_center/store/market_code_info.h"
#include "panels/market/common/list_header_sort.h"
#include "panels/market/private_equity/common/trade_rows.h"
#include "ui/grid_models/grid_quote_feed.h"

class CListContainerElementExUI;

namespace private_equity {

// The full-market quote feed of the fund pages' live cells: its request's fields and the
// whole-market types it registers.
grid_models::FullMarketFeed::Request FundQuoteFeedFields();
std::vector<int32_t> FundQuoteFeedTypes();

class TradeArea {
 public:
  // Makes a row from an item layout; null when it does not build.
  using RowMaker = std::function<CListContainerElementExUI*(const wchar_t* layout)>;
  using ClickHandler = std::function<void(DuiLib::TNotifyUI& msg)>;

  explicit TradeArea(TradeRowForm form);
  ~TradeArea();
  TradeArea(const TradeArea&) = delete;
  TradeArea& operator=(const TradeArea&) = delete;

  // Finds the lists inside |root| and hooks their notifications. False without "tab_sm_trade".
  bool Bind(DuiLib::CContainerUI* root);
  // Follow and unfollow clicks of the rows.
  void SetFollowHandlers(ClickHandler follow, ClickHandler unfollow);
  // Rows come from |maker| instead of the item layouts.
  void SetRowMaker(RowMaker maker) { maker_ = std::move(maker); }
  // Another list of the owner whose quote cells follow the same answers: |refresh| runs on each
  // answer, before the shown trade list is refilled.
  void SetOtherQuotes(std::function<void()> refresh) { other_quotes_ = std::move(refresh); }

  // Every list empty, every trade page and the joint page on their loading page.
  void ShowLoading();
  // A hold-record reply: the records regrouped by trade type, each list loaded and its page
  // showing its rows (0), empty (2) or failed (3).
  void ShowTradeRecords(bool ok, const std::vector<TradeRecord>& records);
  // A joint-operation reply, the same way.
  void ShowJointOperations(bool ok, const std::vector<JointOperation>& operations);
  // Rebuilds the list of |type| from |records| (kept as that type's records) and selects
  // |select_row| when it exists.
  void LoadTradeList(int type, const std::vector<TradeRecord>& records, int select_row = 0);
  void LoadJointList(const std::vector<JointOperation>& operations);

  // A follow (|attention_id|) or unfollow (kNotFollowed) of |stock_id|: its rows in every trade
  // list and their records.
  void SetStockAttention(int32_t stock_id, int32_t attention_id);

  // The shown trade list's quote cells follow the store while started.
  void StartQuotes();
  void StopQuotes();
  const grid_models::FullMarketFeed& feed() const { return feed_; }

  DuiLib::CListUI* trade_list(int type) const;
  DuiLib::CListUI* joint_list() const { return joint_list_; }
  DuiLib::CTabLayoutUI* trade_tab() const { return trade_tab_; }
  DuiLib::CTabLayoutUI* joint_tab() const { return joint_tab_; }
  // The trade type whose page "tab_sm_trade" shows.
  int shown_type() const;
  const std::vector<TradeRecord>& records(int type) const { return groups_[static_cast<size_t>(type)]; }
  const std::vector<JointOperation>& joint_operations() const { return operations_; }
  // The row last selected in a trade list by the user or a load.
  int selected_row() const { return selected_row_; }
  // Refills the quote cells of the shown trade list.
  void RefreshQuotes();
  // Empties every trade list.
  void EmptyTradeLists();

 private:
  static void ShowPage(DuiLib::CTabLayoutUI* tab, int page);
  CListContainerElementExUI* MakeRow(const wchar_t* layout);
  void HookHeader(DuiLib::CListUI* list);
  void HookRow(CListContainerElementExUI* row);
  bool OnHeaderChecked(const DuiLib::TNotifyUI& msg);
  void OnFollowFilter(bool selected);
  bool PersonalSelected() const;

  TradeRowForm form_;
  DuiLib::CContainerUI* root_ = nullptr;
  DuiLib::CTabLayoutUI* trade_tab_ = nullptr;
  DuiLib::CTabLayoutUI* joint_tab_ = nullptr;
  std::array<DuiLib::CListUI*, kTradeTypeCount> lists_{};
  DuiLib::CListUI* joint_list_ = nullptr;
  TradeGroups groups_;
  // Per trade type, the quote cells of its rows, as they were built.
  std::array<std::vector<QuoteCells>, kTradeTypeCount> quote_cells_;
  std::array<std::vector<data_center::StkNameInfo>, kTradeTypeCount> quote_stocks_;
  std::vector<JointOperation> operations_;
  int selected_row_ = 0;
  RowMaker maker_;
  std::map<std::wstring, std::unique_ptr<DuiLib::CDialogBuilder>> builders_;
  ClickHandler follow_;
  ClickHandler unfollow_;
  std::function<void()> other_quotes_;
  market_common::ListHeaderSort sort_;
  // Last: stops before the lists it fills go.
  grid_models::FullMarketFeed feed_;
};

}  // namespace private_equity
