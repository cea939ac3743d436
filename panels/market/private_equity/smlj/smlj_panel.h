// MarketPrivateEquitySmljPanel: the hero list, sub-page 1 of the private-fund tools page and the
// first page the user sees there. A grid of private funds that the server pages, sorts and
// filters (the filter bar and the two holder-type options), loaded two pages ahead as the user
// scrolls; below it the selected fund's trade lists and joint operations (TradeArea) with their
// zoom frames, the fund's trade-outcome pop-up, fund and stock follow buttons, and the feature's
// explanation link. Follow changes made on the my-concerns page wait until the page is next
// shown (PendingFollowChanges); its own changes are told to the container.
//
// Only the newest fund-page request counts; a stock follow reply changes rows only when it
// succeeded and only while the fund it was sent for is still selected.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "panels/market/common/duration_span.h"
#include "panels/market/common/function_explain.h"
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

class MarketPrivateEquitySmljPanel : public page_kit::KitPageWith<IPeFollowChangesTarget, IPeFundSearch> {
 public:
  // Runs a zoom frame's modal loop; the frame is destroyed when it returns.
  using ModalRunner = FundTradeDesk::ModalRunner;

  // |container|: the control the page's notices are sent from (the private-fund tools page).
  MarketPrivateEquitySmljPanel(const PageCreateContext& context, DuiLib::CControlUI* container,
                               market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketPrivateEquitySmljPanel() override;

  void QueueFollowChange(const FollowChange& change) override { pending_->Add(change); }
  // Holder types 1 and 2 only: that option, the filter bar open and emptied, |name| in the name
  // edit, and the funds reloaded.
  void SearchFund(const std::wstring& name, int32_t holder_type) override;

  // Asks for the first two pages again, from row 0 into a new model.
  void Reload();
  void SetModalRunner(ModalRunner runner) { desk_.SetModalRunner(std::move(runner)); }

  CGridCtrlUI* grid() const { return grid_; }
  GridModelPeSmlj* model() const { return model_; }
  TradeArea& area() { return *area_; }
  const std::wstring& filter() const { return filter_; }
  int32_t holder_id() const { return holder_id_; }
  int32_t attention_id() const { return attention_id_; }
  PEDetailFrame* detail_frame() const { return desk_.detail_frame(); }
  // Stock follow requests not answered yet.
  bool stock_requests_pending() const { return desk_.stock_requests_pending(); }
  PERewardFrame* reward_frame() const { return desk_.reward_frame(); }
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

  int32_t HolderType() const;
  void RequestPage(const RowBlock& block);
  void OnPage(bool ok, const data_web_signal::GetCirHolderDataPageListRsp& reply);
  void OnSortField(const wchar_t* field);
  void SelectFund(int row);
  // The filter rebuilt from the bar's edits (emptied first with |clear|).
  void RebuildFilter(bool clear);
  void ShowFundFollowed(bool followed);

  void FollowFund();
  void UnfollowFund();
  void OnFollowReply(bool ok, const data_web_signal::CirHolderAddAttentionRsp& reply);
  void OnUnfollowReply(bool ok, const data_web_signal::CirHolderDelAttentionRsp& reply);
  void ApplyPendingChanges();


  DuiLib::CControlUI* container_;
  DuiLib::CButtonUI* open_filter_ = nullptr;
  DuiLib::CButtonUI* close_filter_ = nullptr;
  DuiLib::CContainerUI* filter_bar_ = nullptr;
  DuiLib::COptionUI* new_funds_ = nullptr;
  DuiLib::COptionUI* personal_ = nullptr;
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CLabelUI* fund_name_ = nullptr;
  DuiLib::CButtonUI* add_like_ = nullptr;
  DuiLib::CButtonUI* del_like_ = nullptr;
  DuiLib::COptionUI* union_count_ = nullptr;
  DuiLib::CControlUI* reward_button_ = nullptr;

  GridModelPeSmlj* model_ = nullptr;  // owned by the grid
  FundPaging paging_;
  bool asked_ = false;
  bool new_model_ = true;
  int selections_ = 0;  // funds selected so far
  std::wstring sort_field_ = L"successRate";
  bool sort_descending_ = false;
  std::wstring filter_;

  int32_t holder_id_ = 0;
  int32_t attention_id_ = kNotFollowed;
  int32_t company_id_ = -1;
  int32_t products_id_ = -1;
  int32_t links_type_ = -1;

  int64_t page_request_ = 0;
  int64_t follow_request_ = 0;
  int64_t unfollow_request_ = 0;

  market_common::FunctionExplainOpener explain_;

  // Shared with the page's feeds, which may stop them after the page's own members are gone.
  std::shared_ptr<TradeArea> area_;
  FundTradeDesk desk_;  // after the area it works on
  std::shared_ptr<PendingFollowChanges> pending_ = std::make_shared<PendingFollowChanges>();
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;
  market_common::DurationSeams duration_seams_;

  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderDataPageListRsp> pages_;
  FundTradeLoad load_;  // after the area it loads into
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderAddAttentionRsp> follows_;
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderDelAttentionRsp> unfollows_;
};

}  // namespace private_equity
