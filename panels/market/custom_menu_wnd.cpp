/*
 * Edits a freshly built menu in place, finding items by control name, and passes each item click
 * on to the opener before the delegates see it.
 */
#include "panels/market/custom_menu_wnd.h"

CCustomMenuWnd::~CCustomMenuWnd() { *alive_ = false; }

void CCustomMenuWnd::Init(DuiLib::CMenuElementUI* owner, const wchar_t* layout, POINT point,
                          DuiLib::CPaintManagerUI* manager, DuiLib::CStdStringPtrMap_MenuCheck* checks,
                          DWORD alignment) {
  // This copy of the flag outlives the object, so it can be read even if the base Init deleted the
  // menu.
  const std::shared_ptr<bool> alive = alive_;
  DuiLib::CMenuWnd::Init(owner, layout, point, manager, checks, alignment);
  if (!*alive) return;
  DuiLib::CMenuUI* root = GetMenuUI();
  if (!root) return;
  GetPaintManager().AddNotifier(this);
  for (const std::wstring& item : itemsToRemove_) {
    if (auto* control = GetPaintManager().FindControl(item.c_str())) root->Remove(control);
  }
  for (const auto& [item, text] : newTexts_) {
    if (auto* control = GetPaintManager().FindControl(item.c_str())) control->SetText(text.c_str());
  }
  AdaptItems();
}

void CCustomMenuWnd::DeliverItemClick(DuiLib::TNotifyUI& msg) { Notify(msg); }

void CCustomMenuWnd::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender) {
    // The opener's pump routes the click by this name to the creator's message map.
    msg.pSender->SetVirtualWnd(name_.c_str());
    // Names the base version because the override here calls Notify again and would recurse.
    DuiLib::CMenuWnd::DeliverItemClick(msg);
  }
  notifyEvent_(&msg);
}
