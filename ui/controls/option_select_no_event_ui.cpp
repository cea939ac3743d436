/*
 * Sets or clears an option and keeps its group exclusive, with the announcement left to the
 * caller; the state changes first, then the group, the bound tab and the message follow.
 */
#include "ui/controls/option_select_no_event_ui.h"

#include <cwchar>
#include <vector>

using namespace DuiLib;

COptionSelectNoEventUI::~COptionSelectNoEventUI() = default;

const wchar_t* COptionSelectNoEventUI::GetClass() const { return L"OptionSelectNoEventUI"; }

LPVOID COptionSelectNoEventUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"OptionSelectNoEvent") == 0) return this;
  return COptionUI::GetInterface(pstrName);
}

void COptionSelectNoEventUI::Selected(bool bSelected, bool notify) {
  if (m_bSelected == bSelected) return;
  m_bSelected = bSelected;
  if (m_bSelected) m_uButtonState |= UISTATE_SELECTED;
  else m_uButtonState &= ~static_cast<UINT>(UISTATE_SELECTED);
  if (m_pManager) {
    if (!m_sGroupName.IsEmpty()) {
      if (m_bSelected) {
        if (auto* group = m_pManager->GetOptionGroup(m_sGroupName)) {
          // The loop runs over a copy, so a change to the group's list during Selected cannot
          // invalidate the iteration. The call goes through COptionUI, whose own default for the
          // notify argument applies.
          for (CControlUI* member : std::vector<CControlUI*>(*group)) {
            auto* option = static_cast<COptionUI*>(member->GetInterface(L"Option"));
            if (option && option != this) option->Selected(false);
          }
        }
        SelectBoundTab();
        if (notify) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, 1);
      }
    } else if (notify) {
      m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, m_bSelected ? 1 : 0);
    }
  }
  Invalidate();
}
