#include "panels/market/custom_menu_wnd.h"

void CCustomMenuWnd::Init(DuiLib::CMenuElementUI* owner, const wchar_t* layout, POINT point,
                          DuiLib::CPaintManagerUI* manager, DuiLib::CStdStringPtrMap_MenuCheck* checks,
                          DWORD alignment) {
  DuiLib::CMenuWnd::Init(owner, layout, point, manager, checks, alignment);
  DuiLib::CMenuUI* root = GetMenuUI();
  if (!root) return;
  for (const std::wstring& item : itemsToRemove_) {
    if (auto* control = GetPaintManager().FindControl(item.c_str())) root->Remove(control);
  }
  for (const auto& [item, text] : newTexts_) {
    if (auto* control = GetPaintManager().FindControl(item.c_str())) control->SetText(text.c_str());
  }
  // Items inherit the root's virtual window: the opener's pump routes their clicks by it.
  if (!name_.empty()) root->SetVirtualWnd(name_.c_str());
}
