// The picker test page: the smallest stock-picking page on the picker kit. A date picker over
// the search-server days, a tab of content / loading / no data / load failed (with a retry
// button), a plain grid of the day's pioneer-strategy stocks with their live quotes, and the
// import button that hands the list on. The tests open it by type on the page fixture and
// reach the kit's parts through it.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/common/picker_days.h"
#include "panels/market/picking/common/picker_grid.h"
#include "panels/market/picking/common/picker_hand_over.h"

class CGridCtrlUI;
class GridModelPioneerStock;

namespace picker_test {

class PickerTestPage : public page_kit::KitPageWith<> {
 public:
  // The rows it takes in the tests: tool pages not built yet.
  static constexpr uint16_t kType = 55;
  static constexpr uint16_t kSecondType = 56;
  static const picker::PickerRecord kRecord;

  explicit PickerTestPage(const PageCreateContext& context);

  picker::PickerDays& days() { return days_; }
  picker::PickerGrid& grid() { return grid_; }
  picker::PickerHandOver& hand_over() { return hand_over_; }
  DuiLib::CDateTimeExUI* picker() const { return picker_; }
  DuiLib::CTabLayoutUI* tab() const { return tab_; }

  // Where each day announcement reached the page, and the refusals posted to it.
  std::vector<std::thread::id> announced_on;
  std::vector<WPARAM> refusals;
  // The rows shown in the chart beside the grid, in order.
  std::vector<int> charted;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnNotify(DuiLib::TNotifyUI& msg);
  void RequestStocks(const std::string& day);
  void OnStocks(bool ok, const data_web_signal::GetPoineerStockRsp& rsp);

  picker::PickerDays days_{kRecord};
  picker::PickerGrid grid_;
  picker::PickerHandOver hand_over_{kRecord};
  picker::LastRequest<ui_data::web_answers::GetPoineerStock> stocks_;
  std::string shown_day_;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  CGridCtrlUI* grid_ctrl_ = nullptr;
  DuiLib::CButtonUI* import_ = nullptr;
  DuiLib::CButtonUI* retry_ = nullptr;
  GridModelPioneerStock* model_ = nullptr;

  DUI_DECLARE_MESSAGE_MAP()
};

}  // namespace picker_test
