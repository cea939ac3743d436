/*
 * Copies the text and name of each hidden tab into a menu entry tagged with its index, then turns
 * a click on an entry into a notification sent through the strip's paint manager.
 */
#include "app/shell/pagetag/hidden_tags_menu.h"

#include <windows.h>

#include "shell/cc_control_menu.h"
#include "ui/controls/tag_tab_layout_ui.h"

CCControlMenu* ShowHiddenTagsMenu(CTagTabLayoutUI* bar, const std::wstring& panelBaseName) {
  if (!bar || !bar->GetManager()) return nullptr;
  const std::vector<DuiLib::CControlUI*> hidden = bar->GetHiddenItems();
  if (hidden.empty()) return nullptr;
  DuiLib::CPaintManagerUI* opener = bar->GetManager();
  const RECT button = bar->GetShowBtnRect();
  POINT at{button.left, button.bottom};
  ClientToScreen(opener->GetPaintWindow(), &at);
  auto* menu = new CCControlMenu();
  // Init can leave the menu having deleted itself, so the flag is taken beforehand and tested
  // before any other member is called.
  std::shared_ptr<const bool> alive = menu->AliveFlag();
  menu->Init(nullptr, L"menu_layout/hideItems_menu.xml", at, opener);
  if (!*alive || !menu->GetMenuUI()) return nullptr;
  for (size_t i = 0; i < hidden.size(); ++i) {
    DuiLib::CMenuElementUI* item = menu->AddItem(hidden[i]->GetText().GetData(), 125, 25, i);
    if (!item) continue;
    item->SetName(hidden[i]->GetName().GetData());
    item->SetAttribute(L"normalimage", L"file='util/pagetag_menuicon.png' dest='10,5,22,19' source='0,0,11,11'");
    item->SetAttribute(L"hotimage", L"file='util/pagetag_menuicon.png' dest='10,5,22,19' source='11,0,22,11'");
  }
  menu->OnItemEvent.Add(menu, [opener, panelBaseName](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (!msg || !msg->pSender || msg->sType != L"itemclick") return true;
    DuiLib::CControlUI* item = msg->pSender;
    // The final false makes the send synchronous: the virtual window name is in place while
    // handlers run and can be cleared right after.
    item->SetVirtualWnd(panelBaseName.c_str());
    opener->SendNotify(item, L"tagtabshowitem", 0, static_cast<LPARAM>(item->GetTag()), false);
    item->SetVirtualWnd(L"");
    return true;
  });
  return menu;
}
