// A test page that shows the holders-of-stock list of one stock on the visible-time page base:
// the way a fund pool page holds it. The kit page hosts the panel; the panel asks for the
// holders when it is made and on Reload, shows the reply of its own latest request only, sorts
// by header clicks, and reports how long it was seen under ("smlj", "nsmzcc").
#pragma once

#include <cstdint>

#include "panels/market/common/list_header_sort.h"
#include "panels/market/common/timer_panel_base.h"
#include "panels/market/kit/kit_page.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

namespace holders_test {

class HoldersPanel : public market_common::TimerPanelBase<DuiLib::CContainerUI> {
 public:
  static constexpr int32_t kEndDate = 20260930;

  HoldersPanel(DuiLib::CPaintManagerUI* manager, int32_t stock_id, market_common::DurationSeams seams);
  ~HoldersPanel() override;
  // Creates the panel from its own layout.
  bool Create(DuiLib::CContainerUI* parent);
  using TimerPanelBase::Create;
  // Empties the list and asks again.
  void Reload();

  DuiLib::CListUI* list() const { return list_; }
  int replies_shown() const { return replies_shown_; }

 private:
  void OnHolders(bool ok, const data_web_signal::GetCirHolderStockHoldStatsLatListRsp& reply);

  const int32_t stock_id_;
  DuiLib::CListUI* list_ = nullptr;
  int64_t request_id_ = 0;
  int replies_shown_ = 0;
  market_common::ListHeaderSort sort_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderStockHoldStatsLatListRsp> replies_;
};

class HoldersTestPage : public page_kit::KitPageWith<> {
 public:
  // A private-fund page's row, not built yet.
  static constexpr uint16_t kType = 65;

  HoldersTestPage(const PageCreateContext& context, market_common::DurationSeams seams);
  HoldersPanel* panel() const { return panel_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  market_common::DurationSeams seams_;
  DuiLib::CLabelUI* title_ = nullptr;
  DuiLib::CContainerUI* host_ = nullptr;
  HoldersPanel* panel_ = nullptr;  // owned by host_
};

}  // namespace holders_test
