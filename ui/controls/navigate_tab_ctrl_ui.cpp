/*
 * Fills a tab strip from an item source and reports clicks on its tabs. InitItems rebuilds the
 * tabs through CreateItem and registers the control with the paint manager, after which Notify
 * turns a click into a handler call with the previous and new index. The group name makes the tabs
 * exclude one another and lets Notify recognise its own.
 */
#include "ui/controls/navigate_tab_ctrl_ui.h"

#include <string>

using namespace DuiLib;

namespace navigatetab {

CNavigateTabCtrlUI::~CNavigateTabCtrlUI() {
  // The manager holds a plain pointer to its notifiers and would otherwise go on calling a
  // destroyed control.
  if (m_registeredWith) m_registeredWith->RemoveNotifier(this);
}

const wchar_t* CNavigateTabCtrlUI::GetClass() const { return L"NavigateTabCtrl"; }

CDuiString CNavigateTabCtrlUI::GroupName() const {
  return CDuiString((L"navigate_group_" + std::to_wstring(m_groupId)).c_str());
}

void CNavigateTabCtrlUI::InitItems(int count, int selected) {
  RemoveAll();
  m_lastSelected = 0;
  m_count = count;
  if (m_gener) {
    for (int i = 0; i < count; ++i) {
      NavigateItemInfo info;
      if (!m_gener->GetItemInfo(m_groupId, i, info)) continue;
      if (CControlUI* tab = CreateItem(info)) Add(tab);
    }
  }
  // InitItems can run again, so the manager is remembered and the control added to it only once.
  if (!m_registeredWith && m_pManager) {
    m_pManager->AddNotifier(this);
    m_registeredWith = m_pManager;
  }
  if (GetCount() > 0 && selected >= 0 && selected < count) {
    if (CControlUI* tab = GetItemAt(selected)) {
      if (auto* option = static_cast<COptionUI*>(tab->GetInterface(L"Option"))) option->Selected(true);
    }
  }
}

CControlUI* CNavigateTabCtrlUI::CreateItem(const NavigateItemInfo& info) {
  if (!m_pManager) return nullptr;
  auto* option = new COptionUI();
  option->SetManager(m_pManager, nullptr, false);
  option->SetFixedHeight(60);
  option->SetAttribute(L"align", L"center");
  option->SetAttribute(L"valign", L"bottom");
  std::wstring normal = L"dest='0,3,45,38' res='" + info.normalImage.str() + L"'";
  std::wstring selected = L"dest='0,3,45,38' res='" + info.selectedImage.str() + L"'";
  option->SetBkImage(normal.c_str());
  option->SetHotImage(selected.c_str());
  option->SetSelectedImage(selected.c_str());
  option->SetTextColor(0xff8d8c89);
  option->SetHotTextColor(0xffe77b21);
  option->SetSelectedTextColor(0xffe77b21);
  option->SetText(info.title);
  option->SetGroup(GroupName());
  return option;
}

void CNavigateTabCtrlUI::Notify(TNotifyUI& msg) {
  if (!m_handler || msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender) return;
  auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface(L"Option"));
  // Clicks from the window's other controls arrive here too, and the group name filters them out.
  if (!option || GroupName() != option->GetGroup()) return;
  int index = GetItemIndex(msg.pSender);
  if (index < 0) return;
  int previous = m_lastSelected;
  // Updated before the call, so a handler that causes another click finds the new index. Going
  // from tab 0 to tab 2 reports 0, then 2.
  m_lastSelected = index;
  m_handler->OnItemSelected(m_groupId, previous, index);
}

}  // namespace navigatetab
