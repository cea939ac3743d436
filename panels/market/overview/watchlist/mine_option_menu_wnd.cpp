#include "panels/market/overview/watchlist/mine_option_menu_wnd.h"

namespace {

constexpr const wchar_t* kRenameItem = L"menu_group_rename";
constexpr const wchar_t* kDeleteItem = L"menu_group_delete";
constexpr const wchar_t* kAddItem = L"menu_group_add";

}  // namespace

void CMineOptionMenuWnd::AdaptItems() {
  DuiLib::CMenuUI* root = GetMenuUI();
  if (!root) return;
  DuiLib::CPaintManagerUI& pm = GetPaintManager();
  // Rename and delete come and go together: a layout lacking one of them keeps both.
  DuiLib::CControlUI* rename = pm.FindControl(kRenameItem);
  DuiLib::CControlUI* remove = pm.FindControl(kDeleteItem);
  if (!allow_edit_ && rename && remove) {
    root->Remove(rename);
    root->Remove(remove);
  }
  DuiLib::CControlUI* add = pm.FindControl(kAddItem);
  if (!allow_add_ && add) root->Remove(add);
  ResizeMenu();
}

void CMineOptionMenuWnd::OnFinalMessage(HWND hwnd) {
  on_destroy_(this);
  CCustomMenuWnd::OnFinalMessage(hwnd);  // deletes this
}
