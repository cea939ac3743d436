// FundTradeLoad: loads the trade records and the joint operations of the fund a page shows
// into its trade area, and writes their counts on the page's trade-type options and its joint
// operation count. It keeps the one pending request of each list: a new fund forgets the last
// one's, so a late reply for a fund no longer shown changes nothing.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "UIlib.h"
#include "panels/market/private_equity/common/trade_area.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

namespace private_equity {

class FundTradeLoad {
 public:
  // |page|: the control whose manager holds the option group |trade_group|; |union_count|: the
  // page's slot for its joint-operation count, filled when the page binds (may stay empty).
  // |forget_on_reply|: stop waiting for a request once its reply came.
  FundTradeLoad(DuiLib::CControlUI* page, std::shared_ptr<TradeArea> area, const wchar_t* trade_group,
                DuiLib::COptionUI* const* union_count, bool forget_on_reply = false);
  FundTradeLoad(const FundTradeLoad&) = delete;
  FundTradeLoad& operator=(const FundTradeLoad&) = delete;

  // Shows loading and asks for the fund's records (of one product when |by_product|) and, when
  // the area has a joint list, its joint operations.
  void Load(int32_t holder_id, int32_t product_id = 0, bool by_product = false);
  // Stops waiting for the pending replies.
  void Forget();

 private:
  void OnTradeRecords(bool ok, const data_web_signal::GetCirHolderHoldRecordListRsp& reply);
  void OnJointOperations(bool ok, const data_web_signal::GetCirHolderJointOperationListRsp& reply);

  DuiLib::CControlUI* page_;
  std::shared_ptr<TradeArea> area_;
  const wchar_t* trade_group_;
  DuiLib::COptionUI* const* union_count_;
  bool forget_on_reply_;
  int64_t trade_request_ = 0;
  int64_t joint_request_ = 0;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderHoldRecordListRsp> trades_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderJointOperationListRsp> joints_;
};

}  // namespace private_equity
