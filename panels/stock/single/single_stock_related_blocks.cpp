// The single-stock panel's related-block grids: the blocks the bound stock belongs to, and the
// members of the block chosen there. A click chooses a block, a double click opens the block or
// the member in the detail view.
#include <memory>

#include "shell/page_tag_handler.h"
#include "base/text/encoding.h"
#include "panels/stock/detail_host/constituent_model.h"
#include "panels/stock/single/single_stock_panel.h"
#include "ui/controls/control_holder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/grid_model_hshq.h"
#include "ui/grid_models/tool_pages/block_models.h"

namespace {

// Open in the panel's own chart period.
constexpr int kKeepPeriod = 18;
constexpr const wchar_t* kBlockChanged = L"block_changed";
// The code and name columns stay when the grid scrolls sideways.
constexpr int kLastFrozenColumn = 1;

std::shared_ptr<HQRowIndex> RowOf(CGridCtrlUI* grid, WPARAM row) {
  return grid ? std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(static_cast<int>(row))) : nullptr;
}

}  // namespace

void SingleStockPanel::ShowRelatedBlocks() {
  if (!frame_.BlockGrid() || !IsBound()) return;
  auto* model = dynamic_cast<GridModelGGBK*>(frame_.BlockGrid()->GetDataModel());
  if (!model) {
    model = new GridModelGGBK();
    model->SetStock(static_cast<short>(GetStockSetcode()), GetStockCode());
    frame_.BlockGrid()->SetDataModel(model, kLastFrozenColumn);  // the grid owns it from here
    return;
  }
  model->SetStock(static_cast<short>(GetStockSetcode()), GetStockCode());
  frame_.BlockGrid()->Invalidate();
}

bool SingleStockPanel::OnBlockGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !frame_.BlockGrid()) return false;
  if (msg->sType == L"notify_grid_db_click") {
    const std::shared_ptr<HQRowIndex> row = RowOf(frame_.BlockGrid(), msg->wParam);
    global::IPageTagHandler* handler = duilib_base::GetControlHolder(this);
    if (row && handler) handler->ShowBlockStock(row->code, row->name, 0, 0, kKeepPeriod, global::ZBConfigs{});
  } else if (msg->sType == L"notify_grid_select") {
    if (const std::shared_ptr<HQRowIndex> row = RowOf(frame_.BlockGrid(), msg->wParam)) SelectRelatedBlock(*row);
  }
  return true;
}

void SingleStockPanel::SelectRelatedBlock(const HQRowIndex& block) {
  blockMarket_ = block.market;
  blockCode_ = WideToAnsi(block.code);
  if (DuiLib::CControlUI* name = FindPanelControl(L"block_name")) name->SetText(block.name.c_str());
  SendSelf(kBlockChanged, 0);
}

void SingleStockPanel::LoadBlockConstituents() {
  GiveConstituentModel(frame_.ConstituentGrid(), GridModelHSHQ::kBlockMembers, blockCode_);
}

bool SingleStockPanel::OnConstituentGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !frame_.BlockGrid()) return false;
  if (msg->sType == L"notify_grid_db_click") {
    const std::shared_ptr<HQRowIndex> row = RowOf(frame_.ConstituentGrid(), msg->wParam);
    global::IPageTagHandler* handler = duilib_base::GetControlHolder(this);
    if (row && handler) handler->ShowSingleStock(row->market, row->code, row->name, 0, 0, kKeepPeriod, global::ZBConfigs{});
  }
  return true;
}
