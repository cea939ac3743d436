// A test page that hosts one trade area, the way the private-fund pages hold theirs: the four
// trade lists in "tab_sm_trade" chosen by the options of "group_smlj_trade", the joint list with
// its "op_wdzx" filter, and the personal-fund option "op_personal_smlj". On create it asks the
// web service for one fund's trade records and joint operations and shows the replies of its
// own requests; the area's quotes run while the page is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "panels/market/kit/kit_page.h"
#include "panels/market/private_equity/common/trade_area.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

namespace trade_area_test {

// The trade-list markup of a page or frame: "tab_sm_trade" with one status tab per trade type
// (rows, loading, empty, failed), each holding its list.
std::wstring TradeTabsMarkup();
// The joint-list markup: "tab_sm_union" with "list_sm_union_fight" and its status pages.
std::wstring JointTabMarkup();

class TradeTestPage : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kType = 65;
  // The fund the page shows.
  static constexpr int32_t kHolderId = 80010003;

  explicit TradeTestPage(const PageCreateContext& context);
  private_equity::TradeArea& area() { return *area_; }
  int trade_replies() const { return trade_replies_; }
  int joint_replies() const { return joint_replies_; }
  // Asks for the fund's lists again.
  void Reload();

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  DuiLib::CContainerUI* area_root_ = nullptr;
  DuiLib::CLabelUI* title_ = nullptr;
  // Shared with the page's feed, which may stop it after the page's own members are gone.
  std::shared_ptr<private_equity::TradeArea> area_ =
      std::make_shared<private_equity::TradeArea>(private_equity::TradeRowForm{L"op_personal_smlj", false, true});
  int64_t trade_request_ = 0;
  int64_t joint_request_ = 0;
  int trade_replies_ = 0;
  int joint_replies_ = 0;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderHoldRecordListRsp> trades_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderJointOperationListRsp> joints_;
};

}  // namespace trade_area_test
