/*
 * Builds the page from a layout string, hands the grid its model once the controls are bound, and
 * keeps the tab on the state the statistics files report. A change in the files runs ShowFiles,
 * which feeds the model and then turns the tab. A right click on a grid row opens the follow menu
 * with this page as its receiver, and the choice comes back as a "gridlist_menu" message that
 * OnNotify records.
 */
#include "panels/market/tools/exec/tests/exec_test_page.h"

#include "panels/market/tools/exec/menu_like.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "base/text/encoding.h"

namespace exec_test {
namespace {

// The order of the TabLayout's children matters: ShowFiles passes tab_item() straight to
// SelectItem, so 0 must stay the grid, 1 loading, 2 no data and 3 the layout around the retry
// button.
const wchar_t kLayout[] =
    L"<VerticalLayout bkcolor=\"#FF16181D\">"
    L"<TabLayout name=\"tab_main\">"
    L"<GridCtrl name=\"grid_exec_add\"/>"
    L"<Label name=\"loading_label\" text=\"加载中\" textcolor=\"#FFE6E6E6\" align=\"center\"/>"
    L"<Label name=\"no_data_label\" text=\"暂无数据\" textcolor=\"#FFE6E6E6\" align=\"center\"/>"
    L"<VerticalLayout><Button name=\"retry_load\" height=\"30\" text=\"重新加载\" textcolor=\"#FFE6E6E6\"/></VerticalLayout>"
    L"</TabLayout>"
    L"</VerticalLayout>";

}  // namespace

DUI_BEGIN_MESSAGE_MAP(ExecTestPage, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(L"gridlist_menu", ExecTestPage::OnNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, ExecTestPage::OnNotify)
DUI_END_MESSAGE_MAP()

ExecTestPage::ExecTestPage(const PageCreateContext& context) : KitPageWith(context, kLayout) {}

ExecTestPage::~ExecTestPage() = default;

std::vector<page_kit::RoleBinding> ExecTestPage::Roles() {
  return {
      page_kit::Role("tab", L"tab_main", &tab_),
      page_kit::Role("grid", L"grid_exec_add", &grid_),
      page_kit::Role("retry", L"retry_load", &retry_),
  };
}

bool ExecTestPage::OnCreated() {
  model_ = new GridModelExecAddStock;
  // The grid takes the model's columns when it is handed the model.
  model_->SetData({}, period_);
  grid_->SetDataModel(model_, -1);
  // The callbacks below capture this local copy, so they hold the model itself and not the page.
  GridModelExecAddStock* model = model_;
  // The grid deletes its model with itself, after the page's feeds have stopped.
  Follow([model] { model->SetVisible(true); }, [model] { model->SetVisible(false); });
  grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
  // Made once the grid has its model, because ShowFiles writes to the model and the tab.
  files_ = std::make_unique<exec_pages::ExecStatFiles>(exec_pages::ExecPool::kIncrease, [this] { ShowFiles(); });
  return true;
}

// Only item 0 has rows to show; on the others the model keeps its earlier rows behind the selected
// item. The model is fed first, so the grid comes forward with its new rows.
void ExecTestPage::ShowFiles() {
  if (files_->tab_item() == 0) model_->SetData(files_->by_stock(), period_);
  tab_->SelectItem(files_->tab_item());
}

void ExecTestPage::OnNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == L"gridlist_menu" && msg.pSender == this && msg.lParam) {
    // The command is copied out of the message, so the record does not depend on how long the
    // sender keeps it.
    answers_.push_back({*reinterpret_cast<const GridMenuCommand*>(msg.lParam), msg.wParam});
  } else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender == retry_) {
    files_->Retry();
  }
}

// For a right click, wParam is the row and lParam points to the click position. Every path returns
// true, also for notifications that are not handled here.
bool ExecTestPage::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_ || msg->sType != L"notify_grid_right_click" || !msg->lParam) return true;
  // The shared pointer stays in a local because |row| points into its data until the menu has been
  // shown.
  const std::shared_ptr<void> data = model_->GetRowUserData(static_cast<int>(msg->wParam));
  if (!data) return true;
  const auto* row = static_cast<const HQRowIndex*>(data.get());
  const POINT at = *reinterpret_cast<const POINT*>(msg->lParam);
  exec_pages::ShowLikeMenu(this, row->market, WideToAnsi(row->code), at.x, at.y);
  return true;
}

}  // namespace exec_test
