/*
 * Requests a fund's two lists and passes the replies to the trade area, then writes the counts on
 * the page's labels. Load drops the requests of the previous fund before sending new ones, and
 * each reply handler compares the reply's id with the stored one. The two lists are independent,
 * so their replies may come in either order and one may fail without affecting the other.
 */
#include "panels/market/private_equity/common/fund_trade_load.h"

#include <string>
#include <utility>
#include <vector>

#include "panels/market/private_equity/common/trade_rows.h"
#include "shell/ui_data/web_kinds.h"
#include "webapi/data_web.h"

namespace private_equity {

FundTradeLoad::FundTradeLoad(DuiLib::CControlUI* page, std::shared_ptr<TradeArea> area, const wchar_t* trade_group,
                             DuiLib::COptionUI* const* union_count, bool forget_on_reply)
    : page_(page),
      area_(std::move(area)),
      trade_group_(trade_group),
      union_count_(union_count),
      forget_on_reply_(forget_on_reply),
      trades_(ui_data::web_answers::GetCirHolderHoldRecordList{},
              [this](bool ok, const auto& reply) { OnTradeRecords(ok, reply); }),
      joints_(ui_data::web_answers::GetCirHolderJointOperationList{},
              [this](bool ok, const auto& reply) { OnJointOperations(ok, reply); }) {}

void FundTradeLoad::Forget() {
  // An id of 0 stands for no pending request. Clearing both ids also makes the handlers' own
  // comparison reject a late reply.
  if (trade_request_) trades_.Forget(trade_request_);
  if (joint_request_) joints_.Forget(joint_request_);
  trade_request_ = joint_request_ = 0;
}

void FundTradeLoad::Load(int32_t holder_id, int32_t product_id, bool by_product) {
  Forget();
  area_->ShowLoading();
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  trade_request_ = web->GetCirHolderHoldRecordList(holder_id, product_id, by_product, L"");
  trades_.Expect(trade_request_);
  // Areas without a joint list send no second request, and joint_request_ stays 0 from the Forget
  // above.
  if (area_->joint_list()) {
    joint_request_ = web->GetCirHolderJointOperationList(holder_id);
    joints_.Expect(joint_request_);
  }
}

void FundTradeLoad::OnTradeRecords(bool ok, const data_web_signal::GetCirHolderHoldRecordListRsp& reply) {
  if (reply.id != trade_request_) return;
  // Without this option the id stays, so a further reply with the same id is shown too.
  if (forget_on_reply_) {
    trades_.Forget(trade_request_);
    trade_request_ = 0;
  }
  // Has to precede the counts, which are read back from the area per type and not from the reply.
  area_->ShowTradeRecords(ok, reply.records);
  DuiLib::CPaintManagerUI* manager = page_->GetManager();
  std::vector<DuiLib::CControlUI*>* options = manager ? manager->GetOptionGroup(trade_group_) : nullptr;
  // Options are matched to trade types by their position in the group. The loop stops at the
  // shorter of the two, and does nothing when the page has no manager or the group is not found.
  for (int type = 0; options && type < kTradeTypeCount && type < static_cast<int>(options->size()); ++type) {
    // A failed load shows dashes so that it can be told from a fund with 0 records.
    const std::wstring count = ok ? std::to_wstring(area_->records(type).size()) : L"---";
    (*options)[static_cast<size_t>(type)]->SetText((std::wstring(TradeTypeName(type)) + L"：" + count).c_str());
  }
}

void FundTradeLoad::OnJointOperations(bool ok, const data_web_signal::GetCirHolderJointOperationListRsp& reply) {
  if (reply.id != joint_request_) return;
  if (forget_on_reply_) {
    joints_.Forget(joint_request_);
    joint_request_ = 0;
  }
  area_->ShowJointOperations(ok, reply.data);
  const std::wstring count = ok ? std::to_wstring(reply.data.size()) : L"---";
  // The slot is read at reply time, because the page fills it after this object is built. The slot
  // itself has to exist, though the option in it may be null.
  if (DuiLib::COptionUI* label = *union_count_) label->SetText((L"联合作战记录：" + count).c_str());
}

}  // namespace private_equity
