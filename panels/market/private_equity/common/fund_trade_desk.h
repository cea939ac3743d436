// FundTradeDesk: what a fund page does with the trade area of the fund it shows, beside loading
// it: the stock follow buttons of the rows and of the enlarged view (each request remembered
// with its fund, StockFollowRequests), the enlarged views of the trade records and the joint
// operations, and the fund's trade-outcome pop-up. The hero list, the outstanding funds and the
// fund series each own one.
//
// A stock follow reply changes rows only when it succeeded and only while the fund it was sent
// for is still the one the page shows; a successful one tells the my-concerns page.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "UIlib.h"
#include "panels/market/private_equity/common/stock_follow_requests.h"
#include "panels/market/private_equity/common/trade_area.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

namespace private_equity {

class PEDetailFrame;
class PERewardFrame;

// The fund a trade-outcome pop-up is for.
struct RewardFund {
  int32_t holder_id = 0;
  int32_t company_id = -1;
  int32_t products_id = -1;
  int32_t links_type = -1;
};

class FundTradeDesk {
 public:
  // Runs a zoom frame's modal loop; the frame is destroyed when it returns.
  using ModalRunner = std::function<void(PEDetailFrame& frame)>;

  // |container|: the control the notices are sent from; |area|: the page's trade area;
  // |shown_holder|: the fund the page shows now (0 for none).
  FundTradeDesk(DuiLib::CControlUI* container, std::shared_ptr<TradeArea> area,
                std::function<int32_t()> shown_holder);
  ~FundTradeDesk();
  FundTradeDesk(const FundTradeDesk&) = delete;
  FundTradeDesk& operator=(const FundTradeDesk&) = delete;

  // Takes the area's follow and unfollow clicks; after the area is bound.
  void TakeRowButtons();
  void SetModalRunner(ModalRunner runner) { run_modal_ = std::move(runner); }

  // The enlarged view of the trade list shown, kept while it is open (none when one is open).
  void OpenTradeFrame(DuiLib::CPaintManagerUI* manager);
  void OpenJointFrame(DuiLib::CPaintManagerUI* manager);
  // The pop-up under |button|, made on first use and kept.
  void OpenReward(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* button, const RewardFund& fund);

  PEDetailFrame* detail_frame() const { return detail_; }
  PERewardFrame* reward_frame() const { return reward_; }
  bool stock_requests_pending() const { return !requests_.empty(); }

 private:
  void FollowStock(DuiLib::TNotifyUI& msg);
  void UnfollowStock(DuiLib::TNotifyUI& msg);
  void OnStockReply(int64_t id, bool ok, int32_t reply_stock, int32_t attention_id);

  DuiLib::CControlUI* container_;
  std::shared_ptr<TradeArea> area_;
  std::function<int32_t()> shown_holder_;
  StockFollowRequests requests_;
  PEDetailFrame* detail_ = nullptr;  // while a trade-record frame is shown
  int detail_type_ = 0;
  PERewardFrame* reward_ = nullptr;  // deletes itself with its window
  ModalRunner run_modal_;
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderAddAttentionRsp> follows_;
  ui_data::WebAnswerReceiver<data_web_signal::CirHolderDelAttentionRsp> unfollows_;
};

}  // namespace private_equity
