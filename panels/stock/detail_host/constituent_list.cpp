/*
 * Turns a grid's raw notifications and menu commands into stock navigation and watch-list changes.
 * Prepare stores the grid and panel pointers and registers OnGridEvent as the grid's delegate.
 * From there a double click goes to OpenStock, and a right click goes to the menu shower with a
 * copy of the selected rows. The chosen command comes back through OnMenuCommand, which reuses
 * OpenStock or applies the watch-list change. Until Prepare has found a grid, these paths end
 * without effect.
 */
#include "panels/stock/detail_host/constituent_list.h"

#include <memory>

#include "shell/page_tag_handler.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/menu_zxg_change.h"
#include "ui/grid/controls/show_menu_hq.h"

namespace {

// The list opens sorted by its change-percent column (position 2).
constexpr int kConstituentSortColumn = 2;

// The cast shares ownership and checks no type, so it relies on the grid's row user data being
// HQRowIndex records.
std::shared_ptr<HQRowIndex> ConstituentRowOf(const std::shared_ptr<void>& data) {
  return std::static_pointer_cast<HQRowIndex>(data);
}

}  // namespace

ConstituentList::ConstituentList(PanelKind kind) : kind_(kind), menu_shower_(&ShowMenuHQ) {}

ConstituentList::~ConstituentList() {
  // The delegate captures this, so a grid that kept it would call into a destroyed object.
  if (grid_) grid_->OnNotify.Remove(this);
}

bool ConstituentList::Prepare(DuiLib::CContainerUI* layout, DuiLib::CControlUI* panel,
                              const std::function<void(CGridCtrlUI*)>& give_to_controller) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Prepare may run again. The old grid must drop the delegate before grid_ is overwritten,
  // because afterwards nothing here could reach it.
  if (grid_) grid_->OnNotify.Remove(this);
  panel_ = panel;
  DuiLib::CControlUI* found = nullptr;
  if (layout && layout->GetManager()) found = layout->GetManager()->FindSubControlByName(layout, L"component_stocks_list");
  // A missing layout, an absent control and a control of another class all end as a null grid_,
  // which the other methods treat as having no list.
  grid_ = dynamic_cast<CGridCtrlUI*>(found);
  if (!grid_) {
    if (kind_ == PanelKind::kBlock) fw::log::LogError(L"[BlockStockPanel] InitOwnerBlock list == null???");
    return false;
  }
  if (GridCtrl* inner = grid_->GetGrid()) {
    inner->SetDefaultSortColumn(kConstituentSortColumn);
    inner->SetSortColumn(kConstituentSortColumn, false);
  }
  if (give_to_controller) give_to_controller(grid_);
  // Registered last, so notifications raised while give_to_controller runs do not reach this
  // object.
  grid_->OnNotify.Add(this, [this](void* param) { return OnGridEvent(param); });
  return true;
}

bool ConstituentList::OnGridEvent(void* param) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !grid_ || msg->pSender != grid_) return true;
  const bool double_click = msg->sType == L"notify_grid_db_click";
  const bool right_click = msg->sType == L"notify_grid_right_click";
  if (!double_click && !right_click) return true;
  // wParam carries the row number. The shared pointer keeps the row's record alive while the
  // handler uses it.
  const std::shared_ptr<HQRowIndex> row = ConstituentRowOf(grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (!row) return true;
  if (double_click) {
    OpenStock(duilib_base::GetControlHolder(grid_), row->market, row->code, row->name);
  } else if (menu_shower_) {
    // The grid passes the click point with the event; the cursor point is the fallback.
    const POINT at = msg->lParam ? *reinterpret_cast<const POINT*>(msg->lParam) : msg->ptMouse;
    menu_shower_(panel_, row->market, WideToAnsi(row->code), WideToAnsi(row->name), at.x, at.y, 0, SelectedRows());
  }
  return true;
}

// Returns copies, so the result does not depend on the grid's rows afterwards. Rows without user
// data are skipped, which can make it shorter than the selection.
std::vector<HQRowIndex> ConstituentList::SelectedRows() const {
  std::vector<HQRowIndex> rows;
  std::vector<int> selected;
  if (grid_ && grid_->GetGrid()) grid_->GetGrid()->GetSelectRows(selected);
  for (int index : selected) {
    if (const std::shared_ptr<HQRowIndex> each = ConstituentRowOf(grid_->GetRowUserData(index))) rows.push_back(*each);
  }
  return rows;
}

void ConstituentList::OpenStock(global::IPageTagHandler* handler, short market, const std::wstring& code,
                                const std::wstring& name) {
  GridListDataModel* model = grid_ ? grid_->GetDataModel() : nullptr;
  if (!model) return;
  std::vector<StockCodeItem> list;
  model->GetRowCodes(list, 0);
  // The stock is looked up by market and code rather than by row number, so a re-sort between the
  // click and this call still gives the right paging position.
  const int index = GetStockIndexInList(market, WideToAnsi(code), list);
  if (index < 0 || !handler) return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(index, list, &command);
  // The paging list must be handed over first, because ShowSingleStock needs the id this returns.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  handler->ShowSingleStock(market, code, name, id, 0, kKeepPeriod, global::ZBConfigs{});
}

bool ConstituentList::OnMenuCommand(const DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (msg.sType != L"gridlist_menu") return false;
  const auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  const auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
  if (!rows || !command) return false;
  // Handled before the visibility test below, so opening a stock does not need a visible list. It
  // uses the command's own stock, not the selected rows.
  if (command->command == L"menu_check") {
    if (command->code.empty() || command->name.empty()) return true;
    DuiLib::CPaintManagerUI* manager = panel_ ? panel_->GetManager() : nullptr;
    global::IPageTagHandler* handler = manager ? duilib_base::GetMainPanelHandler(manager->GetPaintWindow()) : nullptr;
    OpenStock(handler, static_cast<short>(command->market), AnsiToWide(command->code), AnsiToWide(command->name));
    return true;
  }
  const bool add = command->command == L"menu_add";
  // An unknown command still counts as handled.
  if (!add && command->command != L"menu_delete") return true;
  const bool shown = grid_ && grid_->IsVisible();
  if (!shown) {
    if (add) fw::log::LogWarning(L"[ConstituentList] menu_add: the list is missing or hidden, nothing added");
    return true;
  }
  const int result = ApplyMenuZxgChange(*command, *rows);
  // Only a removal is followed up: a negative result ends silently, 0 repaints the grid, and a
  // positive one such as 7 travels to the panel as wParam.
  if (add || result < 0) return true;
  if (result == 0) {
    grid_->Invalidate();
  } else if (panel_ && panel_->GetManager()) {
    panel_->GetManager()->SendNotify(panel_, kind_ == PanelKind::kBlock ? kBlockZxgError : kIndexZxgError,
                                     static_cast<WPARAM>(result), 0, true);
  }
  return true;
}
