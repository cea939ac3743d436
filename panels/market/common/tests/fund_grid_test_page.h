// A test page with the fund grid the way the hero-list page holds it: the first page of funds
// from the web service, a new model per first page, and a header click asking the service for
// the list sorted by that column's field.
#pragma once

#include <cstdint>
#include <string>

#include "panels/market/common/pe_smlj_model.h"
#include "panels/market/kit/kit_page.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CGridCtrlUI;

namespace fund_grid_test {

class FundGridTestPage : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kType = 67;
  static constexpr int32_t kPageRows = 20;

  explicit FundGridTestPage(const PageCreateContext& context);
  GridModelPeSmlj* model() const { return model_; }
  CGridCtrlUI* grid() const { return grid_; }
  int pages_shown() const { return pages_shown_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  // Asks for the first page sorted by |field| (the service's order when empty), descending.
  void Ask(const std::wstring& field);
  void OnPage(bool ok, const data_web_signal::GetCirHolderDataPageListRsp& reply);

  DuiLib::CLabelUI* title_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  GridModelPeSmlj* model_ = nullptr;  // owned by the grid
  int64_t request_id_ = 0;
  int pages_shown_ = 0;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderDataPageListRsp> replies_;
};

}  // namespace fund_grid_test
