#include "ui_edit.h"

#include <algorithm>
#include <cwchar>

#include "ui_manager.h"
#include "ui_render.h"
#include "ui_resource_manager.h"

namespace DuiLib {

CEditUI::CEditUI() {
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  m_rcTextPadding = {4, 3, 4, 3};
}

const wchar_t* CEditUI::GetClass() const { return L"EditUI"; }

LPVOID CEditUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Edit") == 0) return static_cast<CEditUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0; }

void CEditUI::SetText(const wchar_t* pstrText) {
  std::wstring t = pstrText ? pstrText : L"";
  if (t.size() > m_uMaxChar) t.resize(m_uMaxChar);
  m_sText = t;
  m_iCaret = m_iAnchor = static_cast<int>(t.size());
  Invalidate();
}

CDuiString CEditUI::GetTipValue() const { return CResourceManager::GetInstance().TextOrSelf(m_sTipValue); }

void CEditUI::SetSel(int start, int end) {
  int len = m_sText.GetLength();
  m_iAnchor = std::max(0, std::min(start, len));
  m_iCaret = end < 0 ? len : std::max(0, std::min(end, len));
  Invalidate();
}

CDuiString CEditUI::GetSelText() const {
  int a = std::min(m_iAnchor, m_iCaret), b = std::max(m_iAnchor, m_iCaret);
  return m_sText.Mid(a, b - a);
}

bool CEditUI::DeleteSelection() {
  if (m_iAnchor == m_iCaret) return false;
  int a = std::min(m_iAnchor, m_iCaret), b = std::max(m_iAnchor, m_iCaret);
  m_sText.str().erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  m_iCaret = m_iAnchor = a;
  return true;
}

void CEditUI::Insert(const std::wstring& s) {
  bool changed = DeleteSelection();
  std::wstring add;
  for (wchar_t c : s) {
    if (m_bNumberOnly && (c < L'0' || c > L'9')) continue;
    add += c;
  }
  size_t room = m_uMaxChar > m_sText.str().size() ? m_uMaxChar - m_sText.str().size() : 0;
  if (add.size() > room) add.resize(room);
  if (!add.empty()) {
    m_sText.str().insert(static_cast<size_t>(m_iCaret), add);
    m_iCaret += static_cast<int>(add.size());
    m_iAnchor = m_iCaret;
    changed = true;
  }
  if (changed) Changed();
}

void CEditUI::Changed() {
  Invalidate();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

void CEditUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      CLabelUI::DoEvent(event);
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SETFOCUS);
      return;
    case UIEVENT_KILLFOCUS:
      CLabelUI::DoEvent(event);
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_KILLFOCUS);
      return;
    case UIEVENT_CHAR: {
      wchar_t ch = event.chKey;
      if (ch == L'\r' || ch == L'\n') {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
        return;
      }
      if (m_bReadOnly || !IsEnabled()) return;
      if (ch == L'\b') {
        if (!DeleteSelection()) {
          if (m_iCaret == 0) return;
          m_sText.str().erase(static_cast<size_t>(m_iCaret - 1), 1);
          m_iAnchor = --m_iCaret;
        }
        Changed();
        return;
      }
      if (ch < 0x20 || ch == 0x7F) return;
      Insert(std::wstring(1, ch));
      return;
    }
    case UIEVENT_KEYDOWN: {
      int len = m_sText.GetLength();
      bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      switch (event.chKey) {
        case VK_LEFT: m_iCaret = std::max(0, m_iCaret - 1); break;
        case VK_RIGHT: m_iCaret = std::min(len, m_iCaret + 1); break;
        case VK_HOME: m_iCaret = 0; break;
        case VK_END: m_iCaret = len; break;
        case VK_DELETE:
          if (m_bReadOnly) return;
          if (!DeleteSelection()) {
            if (m_iCaret >= len) return;
            m_sText.str().erase(static_cast<size_t>(m_iCaret), 1);
          }
          Changed();
          return;
        default:
          return;  // VK_PROCESSKEY and the rest: the characters follow as WM_CHAR
      }
      if (!shift) m_iAnchor = m_iCaret;
      Invalidate();
      return;
    }
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (m_pManager) m_pManager->SetFocus(this);
      if (event.Type == UIEVENT_DBLCLICK) SetSelAll();
      return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
      return;
    default:
      CLabelUI::DoEvent(event);
  }
}

void CEditUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  std::wstring n(pstrName);
  DWORD clr = 0;
  if (n == L"readonly") SetReadOnly(ParseBool(pstrValue));
  else if (n == L"password") SetPasswordMode(ParseBool(pstrValue));
  else if (n == L"maxchar") SetMaxChar(static_cast<UINT>(wcstoul(pstrValue, nullptr, 10)));
  else if (n == L"tipvalue") SetTipValue(pstrValue);
  else if (n == L"tipvaluecolor") { if (ParseColor(pstrValue, &clr)) m_dwTipValueColor = clr; }
  else if (n == L"numberonly") SetNumberOnly(ParseBool(pstrValue));
  else if (n == L"passwordchar") { if (*pstrValue) m_cPasswordChar = *pstrValue; }
  else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CEditUI::PaintStatusImage(HDC) {}

void CEditUI::PaintText(HDC hDC) {
  if (!m_pManager) return;
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.right -= m_rcTextPadding.right;
  rc.top += m_rcTextPadding.top;
  rc.bottom -= m_rcTextPadding.bottom;
  std::wstring shown = m_sText.str();
  if (m_bPasswordMode) shown.assign(shown.size(), m_cPasswordChar);
  if (shown.empty() && !IsFocused()) {
    CDuiString tip = GetTipValue();
    if (!tip.IsEmpty()) CRenderEngine::DrawText(hDC, m_pManager, rc, tip, m_dwTipValueColor, m_iFont, m_uTextStyle);
    return;
  }
  HGDIOBJ old = SelectObject(hDC, m_pManager->GetFont(m_iFont));
  auto widthOf = [&](int n) {
    SIZE sz{};
    if (n > 0) GetTextExtentPoint32W(hDC, shown.c_str(), n, &sz);
    return static_cast<int>(sz.cx);
  };
  TFontInfo* fi = m_pManager->GetFontInfo(m_iFont);
  int h = fi ? fi->tm.tmHeight : 12;
  int top = rc.top + (rc.bottom - rc.top - h) / 2;
  if (IsFocused() && m_iAnchor != m_iCaret) {
    int a = std::min(m_iAnchor, m_iCaret), b = std::max(m_iAnchor, m_iCaret);
    CRenderEngine::DrawColor(hDC, RECT{rc.left + widthOf(a), top, rc.left + widthOf(b), top + h},
                             m_pManager->GetDefaultSelectedBkColor());
  }
  SelectObject(hDC, old);
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled()) color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  CRenderEngine::DrawText(hDC, m_pManager, rc, shown.c_str(), color, m_iFont, m_uTextStyle);
  if (IsFocused() && !m_bReadOnly) {
    old = SelectObject(hDC, m_pManager->GetFont(m_iFont));
    int x = rc.left + widthOf(m_iCaret);
    SelectObject(hDC, old);
    CRenderEngine::DrawColor(hDC, RECT{x, top, x + 1, top + h}, 0xFF000000 | color);
  }
}

}  // namespace DuiLib
