// MarketPrivateEquityMyConcernPanel: the my-concerns page, sub-page 4 of the private-fund tools
// page: what the user follows. Two tabs:
//  - followed stocks: the stocks followed inside a fund's holdings, with the change since the
//    follow and live quotes; the selected stock binds the page's K-line chart and lists the
//    funds holding it, and a picked holder draws its position changes on the chart;
//  - followed funds: filtered here by the filter form and the new-operations option; the
//    selected fund shows its trade lists and joint operations (TradeArea).
// Follows and unfollows made here are told to the other fund pages ("UpdateOtherPage"), once per
// row they change; the other pages mark this page's lists stale, and a stale list reloads when
// its tab is next chosen or the page next shown.
//
// Each list reply replaces the list's rows and records, so a retry never shows a fund or stock
// twice. Only the newest request of a kind counts; trade-row follows wait in a map by request.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/duration_span.h"
#include "panels/market/common/function_explain.h"
#include "panels/market/common/list_header_sort.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/visible_time.h"
#include "panels/market/private_equity/common/holder_change_marks.h"
#include "panels/market/private_equity/common/fund_trade_load.h"
#include "panels/market/private_equity/common/stock_follow_requests.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "panels/market/private_equity/common/trade_area.h"
#include "panels/market/private_equity/concern/followed_fund_rules.h"
#include "shell/market_page_faces.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CKLineChartPanelUI;
class CListContainerElementExUI;

namespace private_equity {

class PEDetailFrame;
class PERewardFrame;

using FollowedStock = data_web_signal::CirHolderAttentionStockItem;

class MarketPrivateEquityMyConcernPanel
    : public page_kit::KitPageWith<IMarketHushenSmHeroListPanelHandler, IPeConcernLists> {
 public:
  static constexpr int kStocksTab = 0;
  static constexpr int kFundsTab = 1;

  // |container|: the control the page's notices are sent from (the private-fund tools page).
  MarketPrivateEquityMyConcernPanel(const PageCreateContext& context, DuiLib::CControlUI* container,
                                    market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketPrivateEquityMyConcernPanel() override;

  // Brings the page forward on its followed funds, only those with new operations; |option| is
  // not used.
  void SelectSmHeroOption(int32_t option) override;
  void MarkConcernListStale(ConcernList list) override;

  void RequestFollowedFunds();
  void RequestFollowedStocks();
  // Fills a followed-stock row (not yet in |list|) for |stock|, its quote cells included.
  static void FillFollowedStockRow(DuiLib::CListUI* list, CListContainerElementExUI* row, const FollowedStock& stock);
  // The live cells of a followed-stock row from the store's latest quote.
  static void FillFollowedStockQuotes(CListContainerElementExUI* row);

  bool stocks_stale() const { return stocks_stale_; }
  bool funds_stale() const { return funds_stale_; }
  int32_t holder_id() const { return holder_id_; }
  int32_t attention_id() const { return attention_id_; }
  int32_t selected_stock() const { return selected_stock_; }
  const std::vector<FollowedFund>& funds() const { return funds_; }
  const std::vector<FollowedStock>& stocks() const { return stocks_; }
  TradeArea& area() { return *area_; }
  DuiLib::CListUI* fund_list() const { return fund_list_; }
  DuiLib::CListUI* stock_list() const { return stock_list_; }
  DuiLib::CListUI* analysis_list() const { return analysis_list_; }
  CKLineChartPanelUI* chart() const { return chart_; }
  const page_kit::VisibleTimer* visible_time() const { return visible_time_.get(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  // The layout's chart.
  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;
  void OnShown();
  void OnHidden();
  // A stale list emptied and asked for again.
  void ReloadStocks();
  void ReloadFunds();

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);

  // Followed funds.
  void OnFundList(bool ok, const data_web_signal::GetCirHolderAttentionOrgStatsListRsp& reply);
  void SelectFund(int row);
  void ShowFilterForm(bool open);
  // The form's rules applied to every fund row, shown again first.
  void ApplyFilterForm();
  void ClearFilterForm();
  void ApplyNewOnly();
  void ChooseFundPage();
  void RenumberFunds();
  bool FundShown(const DuiLib::CControlUI* row) const { return filtered_out_.count(row) == 0; }
  void ShowFund(DuiLib::CControlUI* row, bool shown);
  void ShowEveryFund();
  const FollowedFund* FundOfRow(DuiLib::CControlUI* row) const;

  // Followed stocks (my_concern_stocks.cpp).
  void OnStockList(bool ok, const data_web_signal::GetCirHolderAttentionStockStatsListRsp& reply);
  void SelectStock(int row);
  void OnHolders(bool ok, const data_web_signal::GetCirHolderStockHoldStatsLatListRsp& reply);
  void SelectHolder(int row);
  void RefreshStockQuotes();
  void RenumberStocks();

  // Follows.
  void FollowFund();
  void UnfollowFund();
  void FollowTradeStock(DuiLib::TNotifyUI& msg);
  void UnfollowTradeStock(DuiLib::TNotifyUI& msg);
  void OnFollowReply(bool ok, const data_web_signal::CirHolderAddAttentionRsp& reply);
  void OnUnfollowReply(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply);
  void OnFundUnfollowed(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply);
  void OnTradeStockReply(int64_t id, bool ok, int32_t holder_id, int32_t stock_id, int32_t attention_id);
  void OnStockUnfollowed(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply);
  void OnHolderFollowChanged(bool ok, int32_t holder_id, int32_t stock_id, int32_t attention_id);
  void Tell(int32_t attention_id, int32_t holder_id, int32_t stock_id);

  void SearchName(DuiLib::CControlUI* sender);
  void OpenReward();
  void OpenTradeFrame();

  DuiLib::CControlUI* container_;
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;  // "tab_myconcern_main"
  DuiLib::COptionUI* stocks_option_ = nullptr;
  DuiLib::COptionUI* funds_option_ = nullptr;
  DuiLib::CControlUI* fund_tools_ = nullptr;
  DuiLib::COptionUI* new_only_ = nullptr;
  DuiLib::CControlUI* open_filter_ = nullptr;
  DuiLib::CControlUI* close_filter_ = nullptr;
  DuiLib::CContainerUI* filter_form_ = nullptr;
  DuiLib::CControlUI* fund_header_ = nullptr;
  DuiLib::CTabLayoutUI* detail_tab_ = nullptr;  // "tab_main"
  DuiLib::CTabLayoutUI* fund_tab_ = nullptr;    // "tab_pe_sm"
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;   // "tab_stock_sm"
  DuiLib::CListUI* fund_list_ = nullptr;
  DuiLib::CListUI* stock_list_ = nullptr;
  DuiLib::CLabelUI* fund_name_ = nullptr;
  DuiLib::CLabelUI* end_date_ = nullptr;
  DuiLib::CControlUI* add_like_ = nullptr;
  DuiLib::CControlUI* del_like_ = nullptr;
  DuiLib::COptionUI* union_count_ = nullptr;
  DuiLib::CTabLayoutUI* analysis_tab_ = nullptr;
  DuiLib::CListUI* analysis_list_ = nullptr;
  CKLineChartPanelUI* chart_ = nullptr;
  DuiLib::CControlUI* reward_button_ = nullptr;

  std::vector<FollowedFund> funds_;
  std::vector<FollowedStock> stocks_;
  std::wstring filter_terms_;
  // The fund rows the filters hide. Kept here: a row's visibility reads false too while the
  // funds tab or the page is hidden, and the filters must judge rows there as well.
  std::set<const DuiLib::CControlUI*> filtered_out_;
  bool stocks_stale_ = false;
  bool funds_stale_ = false;

  int32_t holder_id_ = 0;
  int32_t attention_id_ = kNotFollowed;
  int32_t company_id_ = -1;
  int32_t products_id_ = -1;
  int32_t links_type_ = -1;
  int32_t selected_stock_ = -1;

  int64_t funds_request_ = 0;
  int64_t stocks_request_ = 0;
  int64_t holders_request_ = 0;
  int64_t fund_follow_request_ = 0;
  int64_t fund_unfollow_request_ = 0;
  int64_t holder_follow_request_ = 0;
  int64_t holder_unfollow_request_ = 0;
  int64_t stock_unfollow_request_ = 0;
  StockFollowRequests trade_requests_;
  // What the newest single follow requests were sent for: a reply may name neither.
  StockFollowRequest stock_unfollow_target_;
  int32_t holder_follow_target_ = 0;
  int32_t holder_unfollow_target_ = 0;

  PEDetailFrame* detail_ = nullptr;  // while a trade-record frame is shown
  int detail_type_ = 0;
  PERewardFrame* reward_ = nullptr;  // deletes itself with its window
  market_common::FunctionExplainOpener explain_;
  market_common::ListHeaderSort sort_;

  // What the page's feeds reach the page through: they may run after the page's own members are
  // gone, when the page is null.
  struct Hook {
    MarketPrivateEquityMyConcernPanel* page = nullptr;
  };
  std::shared_ptr<Hook> hook_ = std::make_shared<Hook>();
  std::shared_ptr<TradeArea> area_;
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;
  market_common::DurationSeams duration_seams_;

  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderAttentionOrgStatsListRsp> fund_lists_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderAttentionStockStatsListRsp> stock_lists_;
  FundTradeLoad load_;  // after the area it loads into
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderStockHoldStatsLatListRsp> holders_;
  HolderChangeMarks marks_;
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderAddAttentionRsp> follows_;
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderDelAttentionRsp> unfollows_;
};

}  // namespace private_equity
