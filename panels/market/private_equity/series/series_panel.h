// MarketPrivateEquitySeriesPanel: the fund series, sub-page 3 of the private-fund tools page. A
// grid of fund series that the server pages, sorts and filters (the series filter and the
// new-operations option), loaded two pages ahead as the user scrolls; beside it the related
// funds of the selected series, filtered here (the related-fund filter); below them the trade
// lists and joint operations (TradeArea) of the series or of the related fund picked. Only a
// series can be followed: picking a related fund hides both follow buttons.
//
// A related-fund row's tag is its record's index. Only the newest request of each kind counts; a
// follow reply changes the series it was sent for, and only when it succeeded.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/duration_span.h"
#include "panels/market/common/function_explain.h"
#include "panels/market/common/list_header_sort.h"
#include "panels/market/common/pe_smlj_model.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/visible_time.h"
#include "panels/market/private_equity/common/fund_paging.h"
#include "panels/market/private_equity/common/pending_follow_changes.h"
#include "panels/market/private_equity/common/fund_trade_desk.h"
#include "panels/market/private_equity/common/fund_trade_load.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "panels/market/private_equity/common/trade_area.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CGridCtrlUI;

namespace private_equity {

class MarketPrivateEquitySeriesPanel : public page_kit::KitPageWith<IPeFollowChangesTarget> {
 public:
  using ModalRunner = FundTradeDesk::ModalRunner;
  using RowMaker = TradeArea::RowMaker;

  // |container|: the control the page's notices are sent from (the private-fund tools page).
  MarketPrivateEquitySeriesPanel(const PageCreateContext& context, DuiLib::CControlUI* container,
                                 market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketPrivateEquitySeriesPanel() override;

  void QueueFollowChange(const FollowChange& change) override { pending_->Add(change); }

  // Asks for the first two pages again, into a new model.
  void Reload();
  void SetModalRunner(ModalRunner runner) { desk_.SetModalRunner(std::move(runner)); }
  // Related-fund rows come from |maker| instead of the item layout.
  void SetRowMaker(RowMaker maker) { row_maker_ = std::move(maker); }

  CGridCtrlUI* grid() const { return grid_; }
  GridModelPeSmlj* model() const { return model_; }
  DuiLib::CListUI* related_list() const { return related_; }
  const std::vector<data_web_signal::CirHolderSeriesRelaItem>& related_funds() const { return related_funds_; }
  TradeArea& area() { return *area_; }
  const std::wstring& filter() const { return filter_; }
  int32_t holder_id() const { return holder_id_; }
  int32_t attention_id() const { return attention_id_; }
  int32_t products_id() const { return products_id_; }
  bool series_level() const { return series_level_; }
  const page_kit::VisibleTimer* visible_time() const { return visible_time_.get(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnGridSelect(DuiLib::TNotifyUI& msg);
  void OnGridScroll(DuiLib::TNotifyUI& msg);
  bool OnGridSize();

  void RequestPage(const RowBlock& block);
  void OnPage(bool ok, const data_web_signal::GetCirHolderDataPageListRsp& reply);
  void OnSortField(const wchar_t* field);
  void SelectSeries(int row);
  void OnRelations(bool ok, const data_web_signal::GetCirHolderSeriesRelaPageListRsp& reply);
  CListContainerElementExUI* MakeRow();
  void SelectRelatedFund(int position);
  // The trade records and joint operations of |holder| (of its product |product|, -1 for all).

  // The server filter from the series filter's edits and the new-operations option.
  void RebuildSeriesFilter(bool clear);
  void SearchRelatedFunds();
  void ClearRelatedSearch();
  void AfterListFilter();
  void ShowFollowed(bool followed);

  void FollowSeries();
  void UnfollowSeries();
  void OnFollowReply(bool ok, const data_web_signal::CirHolderAddAttentionRsp& reply);
  void OnUnfollowReply(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply);
  // The series |holder|'s grid rows (and the selection when it is that series) now follow
  // |attention_id|.
  void SetSeriesAttention(int32_t holder, int32_t attention_id);
  void ApplyPendingChanges();


  DuiLib::CControlUI* container_;
  DuiLib::CButtonUI* list_open_ = nullptr;
  DuiLib::CButtonUI* list_close_ = nullptr;
  DuiLib::CButtonUI* grid_open_ = nullptr;
  DuiLib::CButtonUI* grid_close_ = nullptr;
  DuiLib::CContainerUI* list_filter_ = nullptr;
  DuiLib::CContainerUI* grid_filter_ = nullptr;
  DuiLib::COptionUI* new_funds_ = nullptr;
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CTabLayoutUI* grid_tab_ = nullptr;
  DuiLib::CListUI* related_ = nullptr;
  DuiLib::CTabLayoutUI* related_tab_ = nullptr;
  DuiLib::CLabelUI* series_name_ = nullptr;
  DuiLib::CLabelUI* selection_name_ = nullptr;
  DuiLib::CButtonUI* add_like_ = nullptr;
  DuiLib::CButtonUI* del_like_ = nullptr;
  DuiLib::COptionUI* union_count_ = nullptr;
  DuiLib::CControlUI* reward_button_ = nullptr;

  GridModelPeSmlj* model_ = nullptr;  // owned by the grid
  FundPaging paging_;
  bool asked_ = false;
  bool new_model_ = true;
  int selections_ = 0;
  std::wstring sort_field_ = L"successRate";
  bool sort_descending_ = false;
  std::wstring filter_;

  std::vector<data_web_signal::CirHolderSeriesRelaItem> related_funds_;
  RowMaker row_maker_;
  std::unique_ptr<DuiLib::CDialogBuilder> row_builder_;
  market_common::ListHeaderSort sort_;
  bool series_level_ = true;

  int32_t holder_id_ = 0;
  int32_t attention_id_ = kNotFollowed;
  int32_t company_id_ = -1;
  int32_t products_id_ = -1;
  int32_t links_type_ = -1;

  int64_t page_request_ = 0;
  int64_t relations_request_ = 0;
  int64_t follow_request_ = 0;
  int32_t follow_holder_ = 0;
  int64_t unfollow_request_ = 0;
  int32_t unfollow_holder_ = 0;

  market_common::FunctionExplainOpener explain_;

  std::shared_ptr<TradeArea> area_;
  FundTradeDesk desk_;  // after the area it works on
  std::shared_ptr<PendingFollowChanges> pending_ = std::make_shared<PendingFollowChanges>();
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;
  market_common::DurationSeams duration_seams_;

  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderDataPageListRsp> pages_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderSeriesRelaPageListRsp> relations_;
  FundTradeLoad load_;  // after the area it loads into
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderAddAttentionRsp> follows_;
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderDelAttentionRsp> unfollows_;
};

}  // namespace private_equity
