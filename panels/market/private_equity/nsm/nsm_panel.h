// MarketPrivateEquityNsmPanel: the outstanding funds, sub-page 2 of the private-fund tools page.
// The whole list of one holder type (sunshine or personal funds) arrives in one reply and is
// shown as a list of rows; the filter bar, the new-operations option and the header sort only
// hide, show and reorder those rows here. Below it the selected fund's trade lists and joint
// operations (TradeArea) with their zoom frames, the trade-outcome pop-up, fund and stock
// follow buttons, and the feature's explanation link. Follow changes made on the my-concerns
// page wait until the page is next shown (PendingFollowChanges).
//
// A row's tag is its record's index. Only the newest fund-list request counts; a follow reply
// changes the fund it was sent for, and only when it succeeded.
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
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/visible_time.h"
#include "panels/market/private_equity/common/pending_follow_changes.h"
#include "panels/market/private_equity/common/fund_trade_desk.h"
#include "panels/market/private_equity/common/fund_trade_load.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "panels/market/private_equity/common/trade_area.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

namespace private_equity {

class MarketPrivateEquityNsmPanel : public page_kit::KitPageWith<IPeFollowChangesTarget> {
 public:
  using ModalRunner = FundTradeDesk::ModalRunner;
  // Makes a fund row from the item layout; null when it does not build.
  using RowMaker = TradeArea::RowMaker;

  // |container|: the control the page's notices are sent from (the private-fund tools page).
  MarketPrivateEquityNsmPanel(const PageCreateContext& context, DuiLib::CControlUI* container,
                              market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketPrivateEquityNsmPanel() override;

  void QueueFollowChange(const FollowChange& change) override { pending_->Add(change); }

  // Asks for the list of |holder_type| (1 sunshine, 2 personal).
  void RequestFunds(int32_t holder_type);
  void SetModalRunner(ModalRunner runner) { desk_.SetModalRunner(std::move(runner)); }
  // Fund rows come from |maker| instead of the item layout.
  void SetRowMaker(RowMaker maker) { row_maker_ = std::move(maker); }

  DuiLib::CListUI* fund_list() const { return list_; }
  const std::vector<data_web_signal::CirHolderBullItem>& funds() const { return funds_; }
  TradeArea& area() { return *area_; }
  const std::wstring& filter() const { return filter_; }
  int32_t holder_id() const { return holder_id_; }
  int32_t attention_id() const { return attention_id_; }
  int32_t products_id() const { return products_id_; }
  PEDetailFrame* detail_frame() const { return desk_.detail_frame(); }
  PERewardFrame* reward_frame() const { return desk_.reward_frame(); }
  const page_kit::VisibleTimer* visible_time() const { return visible_time_.get(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);

  void OnFunds(bool ok, const data_web_signal::GetCirHolderBullListRsp& reply);
  CListContainerElementExUI* MakeRow();
  void SelectFund(int position);

  // The filter bar's terms applied to the rows (every row shown first).
  void Search();
  void ClearSearch();
  void KeepNewFundsOnly();
  void SelectFirstVisibleRow();
  void OnHeaderClick(const DuiLib::TNotifyUI& msg);
  const data_web_signal::CirHolderBullItem* RecordOfTag(UINT_PTR tag) const;
  void ShowFundFollowed(bool followed);
  // The fund |holder_id|'s records and rows now have |attention_id|.
  void SetFundAttention(int32_t holder_id, int32_t attention_id);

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
  DuiLib::CControlUI* data_list_ = nullptr;
  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CLabelUI* fund_name_ = nullptr;
  DuiLib::CButtonUI* add_like_ = nullptr;
  DuiLib::CButtonUI* del_like_ = nullptr;
  DuiLib::COptionUI* union_count_ = nullptr;
  DuiLib::CControlUI* reward_button_ = nullptr;

  std::vector<data_web_signal::CirHolderBullItem> funds_;
  std::wstring filter_;
  RowMaker row_maker_;
  std::unique_ptr<DuiLib::CDialogBuilder> row_builder_;
  market_common::ListHeaderSort sort_;

  int32_t holder_id_ = 0;
  int32_t attention_id_ = kNotFollowed;
  int32_t company_id_ = -1;
  int32_t products_id_ = -1;
  int32_t links_type_ = -1;

  int64_t funds_request_ = 0;
  int64_t follow_request_ = 0;
  int32_t follow_holder_ = 0;  // the fund the pending follow or unfollow was sent for
  int64_t unfollow_request_ = 0;
  int32_t unfollow_holder_ = 0;

  market_common::FunctionExplainOpener explain_;

  // Shared with the page's feeds, which may stop them after the page's own members are gone.
  std::shared_ptr<TradeArea> area_;
  FundTradeDesk desk_;  // after the area it works on
  std::shared_ptr<PendingFollowChanges> pending_ = std::make_shared<PendingFollowChanges>();
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;
  market_common::DurationSeams duration_seams_;

  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderBullListRsp> fund_lists_;
  FundTradeLoad load_;  // after the area it loads into
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderAddAttentionRsp> follows_;
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderDelAttentionRsp> unfollows_;
};

}  // namespace private_equity
