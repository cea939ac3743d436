#include "ui_label.h"

#include <cwchar>
#include <string>

#include "ui_manager.h"
#include "ui_container.h"
#include "ui_render.h"

namespace DuiLib {

CLabelUI::CLabelUI() = default;

const wchar_t* CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Label") == 0) return static_cast<CLabelUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) { m_uTextStyle = uStyle; Invalidate(); }
void CLabelUI::SetTextColor(DWORD c) { m_dwTextColor = c; Invalidate(); }
void CLabelUI::SetDisabledTextColor(DWORD c) { m_dwDisabledTextColor = c; Invalidate(); }
void CLabelUI::SetFont(int index) { m_iFont = index; Invalidate(); }
void CLabelUI::SetTextPadding(RECT rc) { m_rcTextPadding = rc; NeedParentUpdate(); }
void CLabelUI::SetShowHtml(bool b) { m_bShowHtml = b; Invalidate(); }
void CLabelUI::SetAutoCalcWidth(bool b) { m_bAutoCalcWidth = b; NeedParentUpdate(); }

void CLabelUI::SetText(const wchar_t* pstrText) {
  CControlUI::SetText(pstrText);
  if (m_bAutoCalcWidth) NeedParentUpdate();
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
  SIZE sz = m_cxyFixed;
  if (!m_pManager) return sz;
  if (m_bAutoCalcWidth) {
    RECT rc{0, 0, szAvailable.cx, 9999};
    CDuiString text = GetText();
    HDC dc = CreateCompatibleDC(nullptr);
    if (m_bShowHtml) {
      int links = 0;
      CRenderEngine::DrawHtmlText(dc, m_pManager, rc, text, 0, nullptr, nullptr, links,
                                  DT_CALCRECT | DT_SINGLELINE);
    } else {
      CRenderEngine::DrawText(dc, m_pManager, rc, text, 0, m_iFont, DT_CALCRECT | DT_SINGLELINE);
    }
    DeleteDC(dc);
    sz.cx = rc.right - rc.left + m_rcTextPadding.left + m_rcTextPadding.right;
  }
  if (sz.cy == 0) {
    TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
    sz.cy = (f ? f->tm.tmHeight : 12) + 4;
  }
  return sz;
}

void CLabelUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  std::wstring n(pstrName), v(pstrValue);
  DWORD clr = 0;
  if (n == L"align") {
    m_uTextStyle &= ~static_cast<UINT>(DT_LEFT | DT_CENTER | DT_RIGHT);
    if (v.find(L"center") != std::wstring::npos) m_uTextStyle |= DT_CENTER;
    else if (v.find(L"right") != std::wstring::npos) m_uTextStyle |= DT_RIGHT;
  } else if (n == L"valign") {
    m_uTextStyle &= ~static_cast<UINT>(DT_TOP | DT_VCENTER | DT_BOTTOM);
    if (v.find(L"center") != std::wstring::npos) m_uTextStyle |= DT_VCENTER;
    else if (v.find(L"bottom") != std::wstring::npos) m_uTextStyle |= DT_BOTTOM;
  } else if (n == L"endellipsis") {
    if (ParseBool(pstrValue)) m_uTextStyle |= DT_END_ELLIPSIS;
    else m_uTextStyle &= ~static_cast<UINT>(DT_END_ELLIPSIS);
  } else if (n == L"multiline") {
    if (ParseBool(pstrValue)) {
      m_uTextStyle &= ~static_cast<UINT>(DT_SINGLELINE);
      m_uTextStyle |= DT_WORDBREAK;
    } else {
      m_uTextStyle &= ~static_cast<UINT>(DT_WORDBREAK);
      m_uTextStyle |= DT_SINGLELINE;
    }
  } else if (n == L"font") {
    SetFont(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else if (n == L"textcolor") {
    if (ParseColor(pstrValue, &clr)) SetTextColor(clr);
  } else if (n == L"disabledtextcolor") {
    if (ParseColor(pstrValue, &clr)) SetDisabledTextColor(clr);
  } else if (n == L"textpadding") {
    SetTextPadding(ParseRect(pstrValue));
  } else if (n == L"showhtml") {
    SetShowHtml(ParseBool(pstrValue));
  } else if (n == L"autocalcwidth") {
    SetAutoCalcWidth(ParseBool(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

void CLabelUI::PaintText(HDC hDC) {
  if (!m_pManager) return;
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled())
    color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.right -= m_rcTextPadding.right;
  rc.top += m_rcTextPadding.top;
  rc.bottom -= m_rcTextPadding.bottom;
  CDuiString text = GetText();
  if (text.IsEmpty()) return;
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, nullptr, nullptr, links, m_uTextStyle);
  } else {
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
  }
}

// --- CTextUI ----------------------------------------------------------------------------------

namespace {

// Marks where a link's own text starts after the ordinal this control slips into each {a}.
constexpr wchar_t kLinkMark = L'\x1';

// Rewrites markup so that every {a arg} carries its ordinal ({a <mark>n<mark>arg}) and the
// hovered one's text is wrapped in the hover colour. Literal and unclosed braces stay as they
// are, mirroring how the markup is read when drawn.
std::wstring MarkLinks(const std::wstring& in, int hover, DWORD hoverColor) {
  std::wstring out;
  out.reserve(in.size() + 32);
  int ordinal = 0;
  bool inHover = false;
  for (size_t i = 0; i < in.size();) {
    wchar_t open = in[i];
    if (open != L'{' && open != L'<') {
      out += in[i++];
      continue;
    }
    wchar_t close = open == L'{' ? L'}' : L'>';
    if (i + 1 < in.size() && in[i + 1] == open) {
      out.append(in, i, 2);
      i += 2;
      continue;
    }
    size_t end = in.find(close, i + 1);
    if (end == std::wstring::npos) {
      out += in[i++];
      continue;
    }
    std::wstring tag = in.substr(i + 1, end - i - 1);
    size_t sp = tag.find(L' ');
    std::wstring name = tag.substr(0, sp);
    if (name == L"a") {
      std::wstring arg = sp == std::wstring::npos ? L"" : tag.substr(sp + 1);
      size_t first = arg.find_first_not_of(L' ');
      arg = first == std::wstring::npos ? L"" : arg.substr(first);
      out += open;
      out += L"a ";
      out += kLinkMark;
      out += std::to_wstring(ordinal);
      out += kLinkMark;
      out += arg;
      out += close;
      if (ordinal == hover) {
        wchar_t color[16];
        swprintf(color, 16, L"c #%08X", static_cast<unsigned>(hoverColor));
        out += open;
        out += color;
        out += close;
        inHover = true;
      }
      ++ordinal;
    } else {
      if (name == L"/a" && inHover) {
        out += open;
        out += L"/c";
        out += close;
        inHover = false;
      }
      out.append(in, i, end - i + 1);
    }
    i = end + 1;
  }
  return out;
}

// Splits "<mark>n<mark>text" back into the ordinal and the link's own text.
int TakeLinkOrdinal(CDuiString& link) {
  std::wstring& s = link.str();
  if (s.empty() || s[0] != kLinkMark) return -1;
  size_t end = s.find(kLinkMark, 1);
  if (end == std::wstring::npos) return -1;
  int n = static_cast<int>(wcstol(s.c_str() + 1, nullptr, 10));
  s.erase(0, end + 1);
  return n;
}

}  // namespace

CTextUI::CTextUI() {
  m_uTextStyle = DT_WORDBREAK;
  m_bShowHtml = true;
}

const wchar_t* CTextUI::GetClass() const { return L"TextUI"; }

LPVOID CTextUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Text") == 0) return static_cast<CTextUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CTextUI::GetControlFlags() const {
  return (IsEnabled() && m_nLinks > 0) ? UIFLAG_SETCURSOR : 0;
}

CDuiString* CTextUI::GetLinkContent(int i) {
  return (i >= 0 && i < m_nLinks) ? &m_sLinks[i] : nullptr;
}

void CTextUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  if (event.Type == UIEVENT_BUTTONUP && IsEnabled()) {
    for (int i = 0; i < m_nLinks; ++i) {
      if (PtInRect(&m_rcLinks[i], event.ptMouse)) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_LINK, static_cast<WPARAM>(i));
        return;
      }
    }
  }
  if ((event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_MOUSELEAVE) &&
      (m_nLinks > 0 || m_nHoverLink >= 0)) {
    int hover = -1;
    if (event.Type == UIEVENT_MOUSEMOVE) {
      for (int i = 0; i < m_nLinks; ++i)
        if (PtInRect(&m_rcLinks[i], event.ptMouse)) hover = m_iLinkOrdinal[i];
    }
    if (hover != m_nHoverLink) {
      m_nHoverLink = hover;
      Invalidate();
    }
  }
  CLabelUI::DoEvent(event);
}

void CTextUI::PaintText(HDC hDC) {
  if (!m_pManager) return;
  CDuiString text = GetText();
  m_nLinks = 0;
  if (text.IsEmpty()) return;
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled())
    color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.right -= m_rcTextPadding.right;
  rc.top += m_rcTextPadding.top;
  rc.bottom -= m_rcTextPadding.bottom;
  m_nLinks = kMaxLinks;
  if (m_bShowHtml) {
    std::wstring marked = MarkLinks(text.str(), m_nHoverLink, m_pManager->GetDefaultLinkHoverFontColor());
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, marked.c_str(), color, m_rcLinks, m_sLinks,
                                m_nLinks, m_uTextStyle);
    for (int i = 0; i < m_nLinks; ++i) m_iLinkOrdinal[i] = TakeLinkOrdinal(m_sLinks[i]);
  } else {
    m_nLinks = 0;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
  }
}

// --- CButtonUI --------------------------------------------------------------------------------

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

const wchar_t* CButtonUI::GetClass() const { return L"ButtonUI"; }

LPVOID CButtonUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Button") == 0) return static_cast<CButtonUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const {
  return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_pManager) {
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    if (m_iClickReportId != 0 && m_pManager->GetPaintWindow())
      SendMessageW(m_pManager->GetPaintWindow(), WM_DUI_CLICKREPORT, 0,
                   static_cast<LPARAM>(m_iClickReportId));
  }
  return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      Invalidate();
      break;
    case UIEVENT_KEYDOWN:
      if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      if (event.Type == UIEVENT_DBLCLICK) break;
      return;
    case UIEVENT_MOUSEMOVE:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        if (PtInRect(&m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
        else m_uButtonState &= ~static_cast<UINT>(UISTATE_PUSHED);
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        bool inside = PtInRect(&m_rcItem, event.ptMouse) != 0;
        m_uButtonState &= ~static_cast<UINT>(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        if (inside) Activate();
      }
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed()) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_uButtonState &= ~static_cast<UINT>(UISTATE_HOT);
        Invalidate();
      }
      break;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CButtonUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  std::wstring n(pstrName);
  DWORD clr = 0;
  if (n == L"normalimage") SetNormalImage(pstrValue);
  else if (n == L"hotimage") SetHotImage(pstrValue);
  else if (n == L"hotforeimage") m_sHotForeImage = pstrValue;
  else if (n == L"pushedimage") SetPushedImage(pstrValue);
  else if (n == L"pushedforeimage") m_sPushedForeImage = pstrValue;
  else if (n == L"focusedimage") SetFocusedImage(pstrValue);
  else if (n == L"disabledimage") SetDisabledImage(pstrValue);
  else if (n == L"hottextcolor") { if (ParseColor(pstrValue, &clr)) SetHotTextColor(clr); }
  else if (n == L"pushedtextcolor") { if (ParseColor(pstrValue, &clr)) SetPushedTextColor(clr); }
  else if (n == L"focusedtextcolor") { if (ParseColor(pstrValue, &clr)) SetFocusedTextColor(clr); }
  else if (n == L"hotbkcolor") { if (ParseColor(pstrValue, &clr)) m_dwHotBkColor = clr; }
  else if (n == L"menu") m_bMenuUsed = ParseBool(pstrValue);
  else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CButtonUI::PaintText(HDC hDC) {
  DWORD saved = m_dwTextColor;
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedTextColor) m_dwTextColor = m_dwPushedTextColor;
  else if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotTextColor) m_dwTextColor = m_dwHotTextColor;
  else if (IsFocused() && m_dwFocusedTextColor) m_dwTextColor = m_dwFocusedTextColor;
  CLabelUI::PaintText(hDC);
  m_dwTextColor = saved;
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  if (!IsEnabled()) {
    if (!m_sDisabledImage.IsEmpty() && DrawImage(hDC, m_sDisabledImage)) return;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    if (!m_sPushedImage.IsEmpty() && DrawImage(hDC, m_sPushedImage)) {
      if (!m_sPushedForeImage.IsEmpty()) DrawImage(hDC, m_sPushedForeImage);
      return;
    }
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    if (m_dwHotBkColor) CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwHotBkColor);
    if (!m_sHotImage.IsEmpty() && DrawImage(hDC, m_sHotImage)) {
      if (!m_sHotForeImage.IsEmpty()) DrawImage(hDC, m_sHotForeImage);
      return;
    }
  } else if (IsFocused()) {
    if (!m_sFocusedImage.IsEmpty() && DrawImage(hDC, m_sFocusedImage)) return;
  }
  if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
  if (!m_sForeImage.IsEmpty()) DrawImage(hDC, m_sForeImage);
}

// --- COptionUI --------------------------------------------------------------------------------

COptionUI::~COptionUI() {
  if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

const wchar_t* COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Option") == 0) return static_cast<COptionUI*>(this);
  return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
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
  Selected(m_bSelected, false);
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  bool changed = m_bSelected != bSelected;
  m_bSelected = bSelected;
  if (m_pManager && !m_sGroupName.IsEmpty() && m_bSelected) {
    auto* group = m_pManager->GetOptionGroup(m_sGroupName);
    if (group) {
      for (CControlUI* c : std::vector<CControlUI*>(*group)) {
        auto* o = static_cast<COptionUI*>(c->GetInterface(L"Option"));
        if (o && o != this && o->IsSelected()) o->Selected(false, false);
      }
    }
  }
  if (!changed) return;
  Invalidate();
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
  std::wstring n(pstrName);
  DWORD clr = 0;
  if (n == L"group") SetGroup(pstrValue);
  else if (n == L"selected") Selected(ParseBool(pstrValue), false);
  else if (n == L"selectedimage") SetSelectedImage(pstrValue);
  else if (n == L"selectedtextcolor") { if (ParseColor(pstrValue, &clr)) SetSelectedTextColor(clr); }
  else if (n == L"selectedbkcolor") { if (ParseColor(pstrValue, &clr)) SetSelectedBkColor(clr); }
  else if (n == L"bindtabindex") m_iBindTabIndex = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (n == L"bindtablayoutname") SetBindTabLayoutName(pstrValue);
  else CButtonUI::SetAttribute(pstrName, pstrValue);
}

void COptionUI::PaintStatusImage(HDC hDC) {
  if (m_bSelected) {
    if (m_dwSelectedBkColor) CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwSelectedBkColor);
    if (!m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage)) return;
  }
  CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
  DWORD saved = m_dwTextColor;
  if (m_bSelected && m_dwSelectedTextColor) m_dwTextColor = m_dwSelectedTextColor;
  CButtonUI::PaintText(hDC);
  m_dwTextColor = saved;
}

const wchar_t* CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

LPVOID CCheckBoxUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"CheckBox") == 0) return static_cast<CCheckBoxUI*>(this);
  return COptionUI::GetInterface(pstrName);
}

}  // namespace DuiLib
