/*
 * Adapts the quote-grid menu to a watch-list group. The constructor hands the clicked stock and
 * the rows to CMenuHQ and keeps the group data; AdaptItems then sets up the layout's items by the
 * number of rows and the groups on offer.
 */
#include "panels/market/overview/watchlist/menu_zxg.h"

#include <utility>

namespace {

// AdaptItems picks items by their place here (0 check, 1 top, 2 add, 3 move, 6 warn), so a new
// order must be made in both spots.
constexpr const wchar_t* kItems[] = {L"menu_check",  L"menu_move_to_top", L"menu_add", L"menu_move",
                                     L"menu_remove", L"menu_delete",      L"menu_warn"};

DuiLib::CMenuElementUI* AsElement(DuiLib::CControlUI* control) {
  return control ? static_cast<DuiLib::CMenuElementUI*>(control->GetInterface(L"MenuElement")) : nullptr;
}

}  // namespace

CMenuZXG::CMenuZXG(std::wstring owner_name, int market, const std::string& code, const std::string& name,
                   DuiLib::CControlUI* receiver, bool default_group, std::vector<GridMenuPlate> groups,
                   std::vector<HQRowIndex> rows)
    : CMenuHQ(market, code, name, receiver, false, {}, std::move(rows)),
      owner_name_(std::move(owner_name)),
      default_group_(default_group),
      groups_(std::move(groups)) {}

void CMenuZXG::AdaptItems() {
  DuiLib::CMenuUI* root = GetMenuUI();
  if (!root) return;
  DuiLib::CPaintManagerUI& pm = GetPaintManager();
  DuiLib::CMenuElementUI* items[std::size(kItems)] = {};
  for (size_t i = 0; i < std::size(kItems); ++i) {
    items[i] = AsElement(pm.FindControl(kItems[i]));
    // Leaves before the first change, so a layout short of an item is not half adapted.
    if (!items[i]) return;
  }
  auto* check = items[0];
  auto* top = items[1];
  auto* add = items[2];
  auto* move = items[3];
  auto* warn = items[6];
  warn->SetVisible(false);
  for (DuiLib::CMenuElementUI* single : {check, top, warn}) single->SetEnabled(!several_rows());
  for (DuiLib::CMenuElementUI* item : items) Attach(item);
  // With no group to go to, copy and move have no target, so both items are taken out.
  if (groups_.empty()) {
    RemoveItem(add);
    RemoveItem(move);
  } else {
    AddPlateItems(add, groups_);
    AddPlateItems(move, groups_);
  }
  ResizeMenu();
  ::SetForegroundWindow(GetHWND());
}
