/*
 * Passes a page's collected securities on to visual stock picking and keeps a pager's controls in
 * step with the current page. The two share only the record, which decides whether an empty list
 * is refused and when the pager shows.
 */
#include "panels/market/picking/common/picker_hand_over.h"

#include <string>

#include "UIlib.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "ui/controls/msg_box.h"
#include "win32/format.h"

namespace picker {
namespace {

constexpr int kErrorIcon = 4;

}  // namespace

void PickerHandOver::OnImportPickVisualClick(DuiLib::CControlUI* page) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record_.empty_list_test && stocks_.empty()) {
    DuiLib::CPaintManagerUI* manager = page ? page->GetManager() : nullptr;
    ShowMsgBox(manager ? manager->GetPaintWindow() : nullptr, StringBundle::GetText(L"IDR_MSGBOX_CATION_STR").c_str(),
               nullptr, L"没有符合条件的股票可以导入到可视化选股", 0, kErrorIcon);
    return;
  }
  if (global::IPageTagHandler* handler = GetDefaultPageTagHandler()) handler->ShowOptionalStockPanel(stocks_, "");
}

void UpdatePageInfo(const PickerRecord& record, const PagerControls& pager, int32_t page, int32_t page_count) {
  if (pager.label) pager.label->SetText(platform::FormatW(L"第%d/%d页", page, page_count).c_str());
  if (pager.up) pager.up->SetEnabled(page > 1);
  if (pager.down) pager.down->SetEnabled(page < page_count);
  // kNoPager is -1, so it needs its own test: any page count is above -1 and would show the
  // layout. With a threshold of 1, one page hides it and two show it.
  if (pager.layout) pager.layout->SetVisible(record.pager_threshold != PickerRecord::kNoPager &&
                                             page_count > record.pager_threshold);
}

}  // namespace picker
