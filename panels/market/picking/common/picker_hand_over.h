// The hand-over of a picker page's result to the visual stock-picking page, and the pager of
// the pages that page their result.
//
// PickerHandOver keeps the result's securities in row order: emptied when a result reply
// arrives (Clear), refilled from a successful one (Add). OnImportPickVisualClick hands the
// list, with an empty text, to the process-wide page handler, which switches pages after the
// click has returned; a page with the empty-list test shows a message instead of handing over
// nothing.
//
// UpdatePageInfo shows "第%d/%d页" and enables the direction buttons that lead somewhere.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "data_center/structs/records.h"
#include "panels/market/picking/common/picker_record.h"
#include "platform/threading/thread_checker.h"

namespace DuiLib {
class CControlUI;
}  // namespace DuiLib

namespace picker {

class PickerHandOver {
 public:
  // REQUIRES: |record| outlives this part.
  explicit PickerHandOver(const PickerRecord& record) : record_(record) {}

  void Clear() { stocks_.clear(); }
  void Add(const data_center::structs::StkInfo& stock) { stocks_.push_back(stock); }
  const std::vector<data_center::structs::StkInfo>& stocks() const { return stocks_; }

  // |page|: the window of the empty-list message.
  void OnImportPickVisualClick(DuiLib::CControlUI* page);

 private:
  const PickerRecord& record_;
  std::vector<data_center::structs::StkInfo> stocks_;
  platform::ThreadChecker thread_checker_;
};

// The pager's controls; any may be null.
struct PagerControls {
  DuiLib::CControlUI* label = nullptr;   // page_info_label
  DuiLib::CControlUI* up = nullptr;      // page_up_btn
  DuiLib::CControlUI* down = nullptr;    // page_down_btn
  DuiLib::CControlUI* layout = nullptr;  // pageinfolayout
};

// |page| counts from 1; the layout is shown above the record's threshold of pages.
void UpdatePageInfo(const PickerRecord& record, const PagerControls& pager, int32_t page, int32_t page_count);

}  // namespace picker
