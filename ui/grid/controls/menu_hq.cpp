/*
 * Shapes a loaded menu layout to the selection and reports a click to the grid as a command. Init
 * builds the window, AdaptItems trims and binds the items, and OnItemClick sends the result
 * through the grid's paint manager, not the menu's own.
 */
#include "ui/grid/controls/menu_hq.h"

#include <utility>

namespace {

DuiLib::CMenuElementUI* AsElement(DuiLib::CControlUI* control) {
  return control ? static_cast<DuiLib::CMenuElementUI*>(control->GetInterface(L"MenuElement")) : nullptr;
}

}  // namespace

// Initialisation follows declaration order, so several_rows_ must stay declared before rows_: it
// reads the size before the vector is moved from.
CMenuHQ::CMenuHQ(int market, const std::string& code, const std::string& name, DuiLib::CControlUI* grid,
                 bool not_in_zxg, std::vector<GridMenuPlate> plates, std::vector<HQRowIndex> rows)
    : market_(market),
      code_(code),
      name_(name),
      grid_(grid),
      plates_(std::move(plates)),
      not_in_zxg_(not_in_zxg),
      several_rows_(rows.size() > 1),
      rows_(std::move(rows)) {}

CMenuHQ::~CMenuHQ() { *alive_ = false; }

void CMenuHQ::Init(DuiLib::CMenuElementUI* owner, const wchar_t* xml, POINT point, DuiLib::CPaintManagerUI* pm,
                   DuiLib::CStdStringPtrMap_MenuCheck* check, DWORD alignment) {
  grid_pm_ = pm;
  // This copy of the flag outlives the object. If the base Init frees the menu, the destructor
  // sets the flag to false, and no member may be touched after that.
  const std::shared_ptr<bool> alive = alive_;
  CMenuWnd::Init(owner, xml, point, pm, check, alignment);
  if (!*alive) return;  // the layout did not build and the menu freed itself
  AdaptItems();
}

void CMenuHQ::Attach(DuiLib::CControlUI* item) {
  item->OnNotify.Add(this, [this](void* param) { return OnItemClick(param); });
}

void CMenuHQ::AdaptItems() {
  DuiLib::CMenuUI* root = GetMenuUI();
  if (!root) return;
  DuiLib::CPaintManagerUI& pm = GetPaintManager();
  DuiLib::CMenuElementUI* check = AsElement(pm.FindControl(L"menu_check"));
  DuiLib::CMenuElementUI* add = AsElement(pm.FindControl(L"menu_add"));
  DuiLib::CMenuElementUI* remove = AsElement(pm.FindControl(L"menu_delete"));
  // Checked before anything is attached, so an incomplete layout gets no click handlers at all.
  if (!check || !add || !remove) return;
  Attach(check);
  Attach(add);
  Attach(remove);
  if (DuiLib::CControlUI* theme = pm.FindControl(L"menu_check_tc")) Attach(theme);
  check->SetEnabled(!several_rows_);
  if (!not_in_zxg_) {
    RemoveItem(add);
  } else {
    RemoveItem(remove);
    // With fewer than two plates "menu_add" stays a plain item and its own tag is sent as the
    // plate id. With plates 3 and 5 it gets two sub-items, and clicking the second sends 5.
    if (plates_.size() >= 2) {
      AddPlateItems(add, plates_);
    }
  }
  ResizeMenu();
  ::SetForegroundWindow(GetHWND());
}

void CMenuHQ::AddPlateItems(DuiLib::CMenuElementUI* parent, const std::vector<GridMenuPlate>& plates) {
  parent->SetAttribute(L"expland", L"true");
  // The plates are sub-items of the parent: its own paint leaves them out, and its sub-menu
  // shows them when it opens. Each carries the parent's name and its plate id as tag.
  for (const GridMenuPlate& plate : plates) {
    auto* item = new DuiLib::CMenuElementUI();
    item->SetText(plate.name.c_str());
    item->SetName(parent->GetName());
    item->SetTag(static_cast<UINT_PTR>(plate.plate_id));
    item->SetFixedWidth(60);
    Attach(item);
    parent->Add(item);
  }
}

bool CMenuHQ::OnItemClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_ITEMCLICK || !msg->pSender || !GetMenuUI() || !grid_pm_) return true;
  GridMenuCommand command;
  command.market = market_;
  command.code = code_;
  command.name = name_;
  command.command = msg->pSender->GetName().GetData();
  command.plate_id = static_cast<int>(msg->pSender->GetTag());
  // Must stay synchronous: command is a local and rows_ belongs to the menu.
  grid_pm_->SendNotify(grid_, L"gridlist_menu", reinterpret_cast<WPARAM>(&rows_), reinterpret_cast<LPARAM>(&command),
                       false);
  return true;
}
