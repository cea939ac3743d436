/*
 * Keeps a button's selected state in step with its option group, its bound tab and its look. Every
 * selection change goes through Selected, whether it comes from a click, an attribute or a group
 * change: it clears the rest of the group, repaints, switches the tab and then notifies. Group
 * membership lives in the paint manager, so the option joins and leaves as its manager or group
 * name changes.
 */
#include "ui_option.h"

#include <cwchar>
#include <string>
#include <string_view>

#include "ui_manager.h"
#include "ui_container.h"
#include "ui_render.h"

namespace DuiLib {

using namespace std::string_view_literals;

COptionUI::~COptionUI() {
  // The group holds plain pointers, so the option must leave it before it dies.
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

const wchar_t* COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Option") == 0) return static_cast<COptionUI*>(this);
  return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  // Runs before the base call, while m_pManager still points to the old manager.
  if (m_pManager && m_pManager != pManager && !m_sGroupName.IsEmpty())
    m_pManager->RemoveOptionGroup(m_sGroupName, this);
  CButtonUI::SetManager(pManager, pParent, bInit);
  if (bInit && pManager && !m_sGroupName.IsEmpty()) pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(const wchar_t* name) {
  if (m_sGroupName == name) return;
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = name;
  if (!m_sGroupName.IsEmpty() && m_pManager && m_pParent) m_pManager->AddOptionGroup(m_sGroupName, this);
  // Reapplies the unchanged state: a selected option clears the others in its new group, and no
  // notice is sent.
  Selected(m_bSelected, false);
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  bool changed = m_bSelected != bSelected;
  m_bSelected = bSelected;
  if (m_pManager && !m_sGroupName.IsEmpty() && m_bSelected) {
    auto* group = m_pManager->GetOptionGroup(m_sGroupName);
    if (group) {
      // Loops over a copy, so changes to the group during the calls cannot break the iteration.
      // The nested calls pass false and therefore skip this block, which ends the recursion.
      for (CControlUI* c : std::vector<CControlUI*>(*group)) {
        auto* o = static_cast<COptionUI*>(c->GetInterface(L"Option"));
        if (o && o != this && o->IsSelected()) o->Selected(false, false);
      }
    }
  }
  if (!changed) return;
  Invalidate();
  // The tab switches even when bTriggerEvent is false, and before the notice, so receivers already
  // see the new page.
  if (m_bSelected) SelectBoundTab();
  if (!bTriggerEvent || !m_pManager) return;
  // In a group only the newly selected option reports; an ungrouped one reports both ways.
  if (m_bSelected || m_sGroupName.IsEmpty())
    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, m_bSelected ? 1 : 0);
}

void COptionUI::SelectBoundTab() {
  if (m_iBindTabIndex < 0 || m_sBindTabLayoutName.IsEmpty() || !m_pManager) return;
  CControlUI* c = m_pManager->FindControl(m_sBindTabLayoutName);
  auto* tab = c ? static_cast<CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  if (tab) tab->SelectItem(m_iBindTabIndex);
}

bool COptionUI::Activate() {
  if (!CButtonUI::Activate()) return false;  // "click" comes before the toggle
  // Clicking the selected option of a group leaves it selected and sends no "selectchanged"; an
  // ungrouped option flips each time.
  if (!m_sGroupName.IsEmpty()) Selected(true);
  else Selected(!m_bSelected);
  return true;
}

void COptionUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

SIZE COptionUI::EstimateSize(SIZE szAvailable) { return CButtonUI::EstimateSize(szAvailable); }

void COptionUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  DWORD clr = 0;
  if (n == L"group"sv) SetGroup(pstrValue);
  else if (n == L"selected"sv) Selected(ParseBool(pstrValue), false);
  else if (n == L"selectedimage"sv) SetSelectedImage(pstrValue);
  else if (n == L"selectedtextcolor"sv) { if (ParseColor(pstrValue, &clr)) SetSelectedTextColor(clr); }
  else if (n == L"selectedbkcolor"sv) { if (ParseColor(pstrValue, &clr)) SetSelectedBkColor(clr); }
  else if (n == L"bindtabindex"sv) m_iBindTabIndex = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (n == L"bindtablayoutname"sv) SetBindTabLayoutName(pstrValue);
  else CButtonUI::SetAttribute(pstrName, pstrValue);
}

void COptionUI::PaintStatusImage(HDC hDC) {
  if (m_bSelected) {
    if (m_dwSelectedBkColor) CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwSelectedBkColor);
    // A drawn selected image replaces the normal button images; otherwise they are painted over
    // the selected background. A zero colour means none.
    if (!m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage)) return;
  }
  CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
  // The selected colour stands in for the normal one only during the base call.
  DWORD saved = m_dwTextColor;
  if (m_bSelected && m_dwSelectedTextColor) m_dwTextColor = m_dwSelectedTextColor;
  CButtonUI::PaintText(hDC);
  m_dwTextColor = saved;
}

}  // namespace DuiLib
