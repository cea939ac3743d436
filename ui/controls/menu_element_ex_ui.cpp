/*
 * Draws a menu item with an optional icon, or a thin separator line, as set by layout attributes
 * or setters. DoEvent keeps the hot flag that DoPaint reads to pick the icon, and the base class
 * does the ordinary painting and event handling. In separator mode DoPaint leaves the base out
 * altogether, and DoEvent withholds presses, releases and hover from it.
 */
#include "ui/controls/menu_element_ex_ui.h"

#include <cwchar>
#include <cwctype>

using namespace DuiLib;

namespace {

// "a,b" or "a,b,c,d" of integers; false when a number is missing.
bool ParseMenuExInts(const wchar_t* text, long* out, int count) {
  const wchar_t* p = text;
  for (int i = 0; i < count; ++i) {
    wchar_t* end = nullptr;
    out[i] = std::wcstol(p, &end, 10);
    // No digits were read. Earlier numbers may already be in `out`, so callers use it only when
    // the result is true.
    if (end == p) return false;
    p = end;
    while (*p == L',' || std::iswspace(*p)) ++p;
  }
  return true;
}

DWORD ParseMenuExColor(const wchar_t* text) {
  if (*text == L'#') ++text;
  DWORD color = static_cast<DWORD>(std::wcstoul(text, nullptr, 16));
  // Six digits or fewer carry no alpha, so the colour is made opaque: "#171717" becomes
  // 0xFF171717, while "#80171717" keeps its 0x80.
  if (std::wcslen(text) <= 6) color |= 0xFF000000;
  return color;
}

}  // namespace

CMenuElementExUI::~CMenuElementExUI() = default;

const wchar_t* CMenuElementExUI::GetClass() const { return L"MenuElementExUI"; }

LPVOID CMenuElementExUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"MenuElementEx") == 0) return this;
  return CMenuElementUI::GetInterface(pstrName);
}

// Null clears an image. Without a hot image the normal one is drawn under the mouse too; without a
// normal one the idle item has no icon.
void CMenuElementExUI::SetIconImages(const wchar_t* normal, const wchar_t* hot) {
  m_iconNormal = normal ? normal : L"";
  m_iconHot = hot ? hot : L"";
  Invalidate();
}

void CMenuElementExUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  long v[4] = {0, 0, 0, 0};
  if (wcscmp(pstrName, L"drawselectedimage") == 0) {
    m_bDrawSelectedImage = wcscmp(pstrValue, L"true") == 0;
  } else if (wcscmp(pstrName, L"iconsize") == 0) {
    // A value with a missing number leaves the former size in place.
    if (ParseMenuExInts(pstrValue, v, 2)) m_iconSize = {static_cast<LONG>(v[0]), static_cast<LONG>(v[1])};
  } else if (wcscmp(pstrName, L"iconnormal") == 0) {
    m_iconNormal = pstrValue;
  } else if (wcscmp(pstrName, L"iconhot") == 0) {
    m_iconHot = pstrValue;
  } else if (wcscmp(pstrName, L"lineitem") == 0) {
    m_bLine = wcscmp(pstrValue, L"true") == 0;
  } else if (wcscmp(pstrName, L"linepadding") == 0) {
    if (ParseMenuExInts(pstrValue, v, 4))
      m_linePadding = {static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]),
                       static_cast<LONG>(v[3])};
  } else if (wcscmp(pstrName, L"linecolor") == 0) {
    m_lineColor = ParseMenuExColor(pstrValue);
  } else {
    CMenuElementUI::SetAttribute(pstrName, pstrValue);
  }
}

void CMenuElementExUI::DrawItemBk(HDC hDC, const RECT& rcItem) { DrawItemBkImages(hDC, rcItem, m_bDrawSelectedImage); }

void CMenuElementExUI::DoEvent(TEventUI& event) {
  if (m_bLine) {
    // A separator is no item: it neither lights up nor reports a click.
    if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_BUTTONUP || event.Type == UIEVENT_MOUSEENTER ||
        event.Type == UIEVENT_MOUSELEAVE)
      return;
  }
  if (event.Type == UIEVENT_MOUSEENTER) {
    m_bHot = true;
    Invalidate();
  } else if (event.Type == UIEVENT_MOUSELEAVE) {
    m_bHot = false;
    Invalidate();
  }
  // The base still gets the hover events, since the flag above serves just the icon.
  CMenuElementUI::DoEvent(event);
}

void CMenuElementExUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  if (m_bLine) {
    RECT paint{};
    if (!IntersectRect(&paint, &rcPaint, &m_rcItem) || !m_pManager) return;
    // The top padding places the line: with the item's top at 100 and a padding of 4, it fills row
    // 104.
    RECT line{m_rcItem.left + m_linePadding.left, m_rcItem.top + m_linePadding.top,
              m_rcItem.right - m_linePadding.right, m_rcItem.top + m_linePadding.top + 1};
    CRenderEngine::DrawColor(hDC, line, m_lineColor);
    return;
  }
  // The base paints first, so that the icon lands on top of the item's background.
  CMenuElementUI::DoPaint(hDC, rcPaint);
  const CDuiString& icon = m_bHot && !m_iconHot.IsEmpty() ? m_iconHot : m_iconNormal;
  if (icon.IsEmpty() || m_iconSize.cx <= 0 || m_iconSize.cy <= 0 || !m_pManager) return;
  // A 16-pixel icon in a 30-pixel item starts (30 - 16) / 2 = 7 pixels below its top.
  const int top = m_rcItem.top + (m_rcItem.bottom - m_rcItem.top - m_iconSize.cy) / 2;
  const RECT dest{m_rcItem.left + 6, top, m_rcItem.left + 6 + m_iconSize.cx, top + m_iconSize.cy};
  CRenderEngine::DrawImageString(hDC, m_pManager, dest, m_rcPaint, icon.GetData());
}
