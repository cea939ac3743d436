#include "panels/market/overview/watchlist/menu_zxg.h"

#include <utility>

namespace {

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
  if (groups_.empty()) {
    RemoveItem(add);
    RemoveItem(move);
  } else {
    for (DuiLib::CMenuElementUI* parent : {add, move}) {
      parent->SetAttribute(L"expland", L"true");
      // Sub-items stay out of their parent's own paint; its sub-menu shows them when it opens.
      for (const GridMenuPlate& group : groups_) {
        auto* item = new DuiLib::CMenuElementUI();
        item->SetText(group.name.c_str());
        item->SetName(parent->GetName());
        item->SetTag(static_cast<UINT_PTR>(group.plate_id));
        item->SetFixedWidth(60);
        Attach(item);
        parent->Add(item);
      }
    }
  }
  ResizeMenu();
  ::SetForegroundWindow(GetHWND());
}
