/*
 * Listens to a grid's select notifications and passes on the record of the chosen row.
 */
#include "panels/market/kit/selected_row.h"

#include <memory>
#include <utility>

#include "panels/market/kit/kit_page.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace page_kit {

void FollowSelectedRow(KitPage& page, CGridCtrlUI* grid, std::function<void(const HQRowIndex& row)> show) {
  grid->OnNotify.Add(&page, [grid, show = std::move(show)](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (!msg || msg->pSender != grid || msg->sType != L"notify_grid_select") return true;
    // The cast is unchecked, so the grid's rows must carry HQRowIndex data; null records and empty
    // codes are dropped.
    const auto row = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(static_cast<int>(msg->wParam)));
    if (row && !row->code.empty()) show(*row);
    return true;
  });
}

}  // namespace page_kit
