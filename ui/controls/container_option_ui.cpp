/*
 * Adds selection, grouping and hover state to a plain container. A click goes from DoEvent through
 * Activate to Selected, which changes the flag, switches off the other members of the group and
 * sends the notices; PaintBkColor then picks the background from the flags. Group membership lives
 * in the paint manager as plain pointers, so SetGroup, SetManager and the destructor together keep
 * that list in step with this object.
 */
#include "ui/controls/container_option_ui.h"

#include <cwchar>
#include <vector>

#include "ui/controls/chart_text.h"

using namespace DuiLib;

// The manager's group would otherwise keep a pointer to a destroyed control, and the next
// selection in the group would call into it.
CContainerOptionUI::~CContainerOptionUI() {
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

const wchar_t* CContainerOptionUI::GetClass() const { return L"ContainerOptionUI"; }

LPVOID CContainerOptionUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"ContainerOption") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

void CContainerOptionUI::Selected(bool bSelected) {
  // Setting the current state again is silent: no notice and no repaint.
  if (m_bSelected == bSelected) return;
  m_bSelected = bSelected;
  // Before a manager is set only the flag changes: nothing is announced and no other member is
  // deselected.
  if (m_pManager) {
    if (m_sGroupName.IsEmpty()) {
      m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    } else if (m_bSelected) {
      // The flag is already set, and the nested Selected(false) calls do not enter this branch, so
      // the recursion ends after one level. A grouped member that is switched off sends no
      // "selectchanged" itself; it gets "killfocus" from here.
      if (auto* group = m_pManager->GetOptionGroup(m_sGroupName)) {
        // A copy: a handler of "killfocus" may change the group.
        for (CControlUI* member : std::vector<CControlUI*>(*group)) {
          if (member == this) continue;
          // Container options and the toolkit's plain options may share a group. GetInterface
          // returns an untyped pointer, so the name asked for must match the type in the cast.
          if (auto* option = static_cast<CContainerOptionUI*>(member->GetInterface(L"ContainerOption")))
            option->Selected(false);
          else if (auto* plain = static_cast<COptionUI*>(member->GetInterface(L"Option")))
            plain->Selected(false);
          // Sent to the other members whether or not they were selected before.
          TEventUI event;
          event.Type = UIEVENT_KILLFOCUS;
          event.pSender = member;
          member->DoEvent(event);
          m_pManager->SendNotify(member, DUI_MSGTYPE_KILLFOCUS);
        }
      }
      m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    }
  }
  Invalidate();
}

// In a group a click can only select; without one it toggles. When the base refuses the
// activation, the selection stays as it is.
bool CContainerOptionUI::Activate() {
  if (!CContainerUI::Activate()) return false;
  if (!m_sGroupName.IsEmpty()) Selected(true);
  else Selected(!m_bSelected);
  return true;
}

void CContainerOptionUI::SetGroup(const wchar_t* pStrGroupName) {
  if (m_sGroupName == pStrGroupName) return;
  // The old group must be left before its name is overwritten, as the name is the key for removal.
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = pStrGroupName;
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
  Selected(m_bSelected);
}

void CContainerOptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  CContainerUI::SetManager(pManager, pParent, bInit);
  // Catches up when the group name was set before there was a manager; SetGroup could not register
  // the control then.
  if (bInit && !m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void CContainerOptionUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONUP:
      Invalidate();
      // A release outside the item, such as after dragging off it, does not select.
      if (PtInRect(&m_rcItem, event.ptMouse)) Activate();
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_bHovered = true;
        m_bFocused = true;
        Invalidate();
        // The notice carries a pointer, so the name is copied to a member that outlives this
        // block. The next enter or leave overwrites it.
        m_sNotifiedName = GetName();
        if (m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSEENTER, reinterpret_cast<WPARAM>(&m_sNotifiedName));
      }
      return;  // the base would announce it a second time, without the name
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_bHovered = false;
        // A selected item keeps its focus flag when the mouse leaves.
        if (!m_bSelected) m_bFocused = false;
        Invalidate();
        m_sNotifiedName = GetName();
        if (m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSELEAVE, reinterpret_cast<WPARAM>(&m_sNotifiedName));
      }
      return;
    case UIEVENT_DBLCLICK:
      if (IsEnabled() && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
      return;
    default:
      break;
  }
  CContainerUI::DoEvent(event);
}

void CContainerOptionUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  DWORD color = 0;
  if (wcscasecmp(pstrName, L"selectedbkcolor") == 0) {
    // A value that does not parse leaves the earlier colour in place.
    if (ParseColor(pstrValue, &color)) m_dwSelectedBkColor = color;
  } else if (wcscasecmp(pstrName, L"hoveredbkcolor") == 0) {
    if (ParseColor(pstrValue, &color)) m_dwHoveredBkColor = color;
  } else if (wcscasecmp(pstrName, L"group") == 0) {
    SetGroup(pstrValue);
  } else if (wcscasecmp(pstrName, L"selected") == 0) {
    Selected(charts::IsTrueText(pstrValue));
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CContainerOptionUI::PaintBkColor(HDC hDC) {
  if (!m_bSelected && !m_bHovered) {
    CContainerUI::PaintBkColor(hDC);
    return;
  }
  // Selected wins over hovered. A colour of 0 paints nothing at all, not even the container's
  // normal background.
  DWORD color = m_bSelected ? m_dwSelectedBkColor : m_dwHoveredBkColor;
  if (color != 0) CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(color));
}
