// MarketPrivateEquityPoolPanel: one stock pool of the private-fund tools page, sub-page 5
// (building), 6 (locked) or 7 (bidding). For a report period of the period combo it lists the
// pool's stocks, narrowed by the industry combo, the search box, the filter form and the three
// hide options; the selected stock binds the K-line chart and lists the funds holding it, and a
// picked fund draws its position changes on the chart ("私募变动"). The three pools are this one
// class: the pool table (pool_kinds.h) gives each its names, layouts, codes and log text, and the
// request that fills its list.
//
// A stock row's tag is its record's index among the reply's records (kept whole, also for an item
// whose row does not build), so the criteria and the follow changes judge each row by its own
// record. Follow changes made on the my-concerns page wait until the page is next shown and then
// reach the holders rows of their fund and the stock row of their fund and stock only. A stock
// row's follow reply finds its row by fund and stock: the list may have been rebuilt meanwhile.
// Only the reply to the newest request of each kind is used.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "panels/market/common/duration_span.h"
#include "panels/market/common/function_explain.h"
#include "panels/market/common/list_header_sort.h"
#include "panels/market/common/pe_criteria.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/visible_time.h"
#include "panels/market/private_equity/common/holder_change_marks.h"
#include "panels/market/private_equity/common/pending_follow_changes.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "panels/market/private_equity/pool/pool_criteria.h"
#include "panels/market/private_equity/pool/pool_kinds.h"
#include "platform/threading/thread_checker.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "webapi/web_records.h"

class CKLineChartPanelUI;
class CListContainerElementExUI;

namespace private_equity {

class MarketPrivateEquityPoolPanel : public page_kit::KitPageWith<IPeFollowChangesTarget> {
 public:
  // |container|: the control the page's notices are sent from (the private-fund tools page).
  MarketPrivateEquityPoolPanel(const PageCreateContext& context, DuiLib::CControlUI* container, PoolKind kind,
                               market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketPrivateEquityPoolPanel() override;

  // Kept until the page is next shown.
  void QueueFollowChange(const FollowChange& change) override { pending_.Add(change); }

  // Asks for the report periods; their reply chooses the first and loads its stocks.
  void RequestStockPeriods();
  // Refills the industry combo with the industries of the rows built, "全部" first and chosen.
  void FillIndustryCombo(const std::vector<std::wstring>& industries);

  const PoolNames& names() const { return names_; }
  int32_t end_date() const { return end_date_; }
  int32_t selected_stock() const { return selected_stock_; }
  const PeRows& records() const { return records_; }
  const PoolCriteria& criteria() const { return criteria_; }
  DuiLib::CListUI* stock_list() const { return stock_list_; }
  DuiLib::CListUI* holders_list() const { return holders_list_; }
  DuiLib::CComboUI* period_combo() const { return period_combo_; }
  DuiLib::CComboUI* industry_combo() const { return industry_combo_; }
  CKLineChartPanelUI* chart() const { return chart_; }
  const grid_models::FullMarketFeed& feed() const { return *feed_; }
  const page_kit::VisibleTimer* visible_time() const { return visible_time_.get(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;
  const wchar_t* CreateFailureText() const override { return names_.create_failure; }
  void OnShown();
  void OnHidden();

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnTextChanged(DuiLib::TNotifyUI& msg);

  void OnPeriods(bool ok, const data_web_signal::GetCirHolderEndDateIntListRsp& reply);
  void ChoosePeriod(int item);
  void RequestStocks();
  void OnPeriodStocks(bool ok, const data_web_signal::GetCirHolderStockPeriodStatsListRsp& reply);
  void OnBiddingStocks(bool ok, const data_web_signal::GetCirHolderRobberyRsp& reply);
  // The part of a stock-list reply the three pools share once the rows are built.
  void AfterStockRows(bool ok, bool any, const std::vector<std::wstring>& industries);
  CListContainerElementExUI* MakeRow();
  void SelectStock(int row);
  void SelectFirstShownStock();
  void OnHolders(bool ok, const data_web_signal::GetCirHolderStockHoldStatsLatListRsp& reply);
  void SelectHolder(int row);

  // Shows the rows every criterion passes and picks the first of them.
  void Refilter();
  void SearchStocks();
  void ApplyFilterForm();
  void ClearFilterForm();
  void ShowFilterForm(bool open);

  void FollowStock(DuiLib::CControlUI* button);
  void UnfollowStock(DuiLib::CControlUI* button);
  void OnFollowReply(bool ok, const data_web_signal::CirHolderAddAttentionRsp& reply);
  void OnUnfollowReply(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply);
  // The stock rows of |holder| and |stock| show the follow button (kNotFollowed) or the unfollow
  // button carrying |attention_id|.
  void ShowStockFollowed(int32_t holder, int32_t stock, int32_t attention_id);
  void ShowHolderFollowed(int32_t holder, int32_t attention_id);
  void ApplyPendingChanges();
  void RefreshQuotes();
  void SearchName(DuiLib::CControlUI* sender);

  const PoolNames& names_;
  DuiLib::CControlUI* container_;

  DuiLib::CControlUI* header_ = nullptr;
  DuiLib::CContainerUI* filter_form_ = nullptr;
  DuiLib::CControlUI* open_filter_ = nullptr;
  DuiLib::CControlUI* close_filter_ = nullptr;
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  DuiLib::CListUI* stock_list_ = nullptr;
  DuiLib::CListUI* holders_list_ = nullptr;
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;
  DuiLib::CTabLayoutUI* holders_tab_ = nullptr;
  DuiLib::CComboUI* period_combo_ = nullptr;
  DuiLib::CComboUI* industry_combo_ = nullptr;
  CKLineChartPanelUI* chart_ = nullptr;
  DuiLib::CControlUI* search_box_ = nullptr;
  DuiLib::CLabelUI* period_label_ = nullptr;
  DuiLib::COptionUI* stock_view_ = nullptr;
  DuiLib::COptionUI* fund_view_ = nullptr;
  DuiLib::COptionUI* hide_options_[3] = {};

  int64_t periods_request_ = 0;
  int64_t stocks_request_ = 0;
  int64_t holders_request_ = 0;
  int64_t holder_follow_request_ = 0;
  int64_t holder_unfollow_request_ = 0;
  int32_t holder_follow_target_ = 0;
  int32_t holder_unfollow_target_ = 0;
  int32_t end_date_ = 0;
  int32_t selected_stock_ = -1;

  // A stock row's follow or unfollow by request: the fund and stock its row shows.
  struct StockFollow {
    int32_t holder_id = 0;
    int32_t stock_id = 0;
  };
  std::map<int64_t, StockFollow> stock_follows_;
  PeRows records_;
  PoolCriteria criteria_;
  // While the page itself refills the industry combo: its choice is not the user's.
  bool filling_industries_ = false;
  std::unique_ptr<DuiLib::CDialogBuilder> row_builder_;
  PendingFollowChanges pending_;
  market_common::FunctionExplainOpener explain_;
  market_common::ListHeaderSort sort_;
  platform::ThreadChecker thread_checker_;

  // What the page's feeds reach the page through: the kit runs the last hide after the page's
  // own members are gone, when the page is null.
  struct Hook {
    MarketPrivateEquityPoolPanel* page = nullptr;
  };
  std::shared_ptr<Hook> hook_ = std::make_shared<Hook>();
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;
  market_common::DurationSeams duration_seams_;
  std::shared_ptr<grid_models::FullMarketFeed> feed_;

  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderEndDateIntListRsp> periods_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderStockPeriodStatsListRsp> period_stocks_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderRobberyRsp> bidding_stocks_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderStockHoldStatsLatListRsp> holders_;
  HolderChangeMarks marks_;
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderAddAttentionRsp> follows_;
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderDelAttentionRsp> unfollows_;
};

}  // namespace private_equity
