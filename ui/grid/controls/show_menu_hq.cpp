/*
 * Gathers what the quote menu needs and opens it at the clicked point. Both entry points go
 * through OpenMenu, which asks the watch-list whether the security is held and picks the plates to
 * offer. An owner without a paint manager gets no menu.
 */
#include "ui/grid/controls/show_menu_hq.h"

#include "UIlib.h"
#include "base/text/encoding.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"

namespace {

void OpenMenu(DuiLib::CControlUI* owner, int16_t market, const std::string& code, const std::string& name, int x, int y,
              const std::vector<HQRowIndex>& selected, const std::vector<GridMenuPlate>* groups,
              const wchar_t* layout) {
  DuiLib::CPaintManagerUI* manager = owner ? owner->GetManager() : nullptr;
  if (!manager) return;
  IGridWatchList* watch_list = GetGridWatchList();
  const bool held = watch_list && watch_list->IsInZxg(market, AnsiToWide(code), -1);
  std::vector<GridMenuPlate> plates;
  // The caller's groups replace the watch-list's plates, even when empty. A held security gets no
  // plates, since its menu offers removal. Without a watch-list nothing counts as held, so adding
  // is offered.
  if (!held && groups) {
    plates = *groups;
  } else if (!held && watch_list) {
    for (const ZxgPlateInfo& plate : watch_list->GetPlateList()) plates.push_back(GridMenuPlate{plate.name, plate.plate_id});
  }
  auto* menu = new CMenuHQ(market, code, name, owner, !held, std::move(plates), selected);
  // The point comes in client coordinates of the owner's window; the menu needs screen ones.
  POINT at{x, y};
  ::ClientToScreen(manager->GetPaintWindow(), &at);
  // The menu frees itself when its window goes.
  menu->Init(nullptr, layout ? layout : L"menu_layout/menu_hq.xml", at, manager, nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
}

}  // namespace

void ShowMenuHQ(DuiLib::CControlUI* owner, int16_t market, const std::string& code, const std::string& name, int x,
                int y, int, const std::vector<HQRowIndex>& selected) {
  OpenMenu(owner, market, code, name, x, y, selected, nullptr, nullptr);
}

void ShowMenuHQWithGroups(DuiLib::CControlUI* owner, int16_t market, const std::string& code, const std::string& name,
                          int x, int y, const std::vector<HQRowIndex>& selected, std::vector<GridMenuPlate> groups,
                          const wchar_t* layout) {
  OpenMenu(owner, market, code, name, x, y, selected, &groups, layout);
}
