/*
 * Draws one text inside its padding and tells the layout how much room it wants. For an auto-width
 * label EstimateSize asks MeasureTextWidth, which runs CalcTextRect only when its stored answer no
 * longer applies. CalcTextRect and PaintText choose between the same two renderers, markup or
 * plain, so measuring follows the mode used for drawing. Without a manager, EstimateSize returns
 * the fixed size and PaintText draws nothing.
 */
#include "ui_label.h"

#include <cwchar>
#include <string>
#include <string_view>

#include "platform/gdi.h"
#include "ui_manager.h"
#include "ui_render.h"

namespace DuiLib {

using namespace std::string_view_literals;

CLabelUI::CLabelUI() = default;

const wchar_t* CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Label") == 0) return static_cast<CLabelUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) { m_uTextStyle = uStyle; Invalidate(); }
// A colour of 0 counts as not set, and PaintText then takes the manager's default.
void CLabelUI::SetTextColor(DWORD c) { m_dwTextColor = c; Invalidate(); }
void CLabelUI::SetDisabledTextColor(DWORD c) { m_dwDisabledTextColor = c; Invalidate(); }
void CLabelUI::SetFont(int index) { m_iFont = index; Invalidate(); }
// Padding is part of an auto-width label's size, so the parent is asked for an update instead of a
// mere repaint.
void CLabelUI::SetTextPadding(RECT rc) { m_rcTextPadding = rc; NeedParentUpdate(); }
void CLabelUI::SetShowHtml(bool b) { m_bShowHtml = b; Invalidate(); }
void CLabelUI::SetAutoCalcWidth(bool b) { m_bAutoCalcWidth = b; NeedParentUpdate(); }

void CLabelUI::SetText(const wchar_t* pstrText) {
  CControlUI::SetText(pstrText);
  if (m_bAutoCalcWidth) NeedParentUpdate();
}

void CLabelUI::SetTextBeforeLayout(const wchar_t* pstrText) {
  // With auto width the text decides the size, so this goes through SetText, which also notifies
  // the parent.
  if (m_bAutoCalcWidth) SetText(pstrText);
  else CControlUI::SetTextBeforeLayout(pstrText);
}

// A 50-pixel text with 4 pixels of padding on either side gives a width of 58. An unset height
// becomes the font height plus 4, or 16 if the font is not found.
SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
  SIZE sz = m_cxyFixed;
  if (!m_pManager) return sz;
  if (m_bAutoCalcWidth) sz.cx = MeasureTextWidth(szAvailable.cx) + m_rcTextPadding.left + m_rcTextPadding.right;
  if (sz.cy == 0) {
    TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
    sz.cy = (f ? f->tm.tmHeight : 12) + 4;
  }
  return sz;
}

// Takes rc as the space offered and returns the space needed. The colour passed is 0 because
// DT_CALCRECT paints nothing.
void CLabelUI::CalcTextRect(RECT& rc, UINT style) {
  const CDuiString text = GetText();
  HDC dc = CreateCompatibleDC(nullptr);
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(dc, m_pManager, rc, text, 0, nullptr, nullptr, links, DT_CALCRECT | style);
  } else {
    CRenderEngine::DrawText(dc, m_pManager, rc, text, 0, m_iFont, DT_CALCRECT | style);
  }
  DeleteDC(dc);
}

// Needs a manager, which EstimateSize checks first. The stored width is reused only if the text,
// font, markup mode, available width, manager, font generation and box-font mode are all
// unchanged; a new input that affects the width must join this comparison.
LONG CLabelUI::MeasureTextWidth(LONG available) {
  CDuiString text = GetText();
  const bool box_fonts = platform::gdi::BoxFontMode();
  const uint32_t generation = m_pManager->GetFontGeneration();
  MeasuredWidth& m = m_measured;
  if (m.valid && m.text == text && m.font == m_iFont && m.html == m_bShowHtml && m.available == available &&
      m.manager == m_pManager && m.font_generation == generation && m.box_fonts == box_fonts) {
    return m.width;
  }
  RECT rc{0, 0, available, 9999};
  CalcTextRect(rc, DT_SINGLELINE);
  // The values must follow the field order of MeasuredWidth.
  m = MeasuredWidth{true, text, m_iFont, m_bShowHtml, available, m_pManager, generation, box_fonts, rc.right - rc.left};
  return m.width;
}

void CLabelUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName), v(pstrValue);
  DWORD clr = 0;
  if (n == L"align"sv) {
    // Old alignment bits are cleared first, or they would pile up. DT_LEFT is 0, so a value naming
    // neither center nor right ends up left-aligned.
    m_uTextStyle &= ~static_cast<UINT>(DT_LEFT | DT_CENTER | DT_RIGHT);
    if (v.find(L"center") != std::wstring::npos) m_uTextStyle |= DT_CENTER;
    else if (v.find(L"right") != std::wstring::npos) m_uTextStyle |= DT_RIGHT;
  } else if (n == L"valign"sv) {
    m_uTextStyle &= ~static_cast<UINT>(DT_TOP | DT_VCENTER | DT_BOTTOM);
    if (v.find(L"center") != std::wstring::npos) m_uTextStyle |= DT_VCENTER;
    else if (v.find(L"bottom") != std::wstring::npos) m_uTextStyle |= DT_BOTTOM;
  } else if (n == L"endellipsis"sv) {
    if (ParseBool(pstrValue)) m_uTextStyle |= DT_END_ELLIPSIS;
    else m_uTextStyle &= ~static_cast<UINT>(DT_END_ELLIPSIS);
  } else if (n == L"multiline"sv) {
    // Both flags are switched together, because DrawHtmlText wraps only with DT_WORDBREAK set and
    // DT_SINGLELINE clear.
    if (ParseBool(pstrValue)) {
      m_uTextStyle &= ~static_cast<UINT>(DT_SINGLELINE);
      m_uTextStyle |= DT_WORDBREAK;
    } else {
      m_uTextStyle &= ~static_cast<UINT>(DT_WORDBREAK);
      m_uTextStyle |= DT_SINGLELINE;
    }
  } else if (n == L"font"sv) {
    SetFont(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else if (n == L"textcolor"sv) {
    // A value that does not parse leaves the colour as it was.
    if (ParseColor(pstrValue, &clr)) SetTextColor(clr);
  } else if (n == L"disabledtextcolor"sv) {
    if (ParseColor(pstrValue, &clr)) SetDisabledTextColor(clr);
  } else if (n == L"textpadding"sv) {
    SetTextPadding(ParseRect(pstrValue));
  } else if (n == L"showhtml"sv) {
    SetShowHtml(ParseBool(pstrValue));
  } else if (n == L"autocalcwidth"sv) {
    SetAutoCalcWidth(ParseBool(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

RECT CLabelUI::GetTextRect() const {
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.right -= m_rcTextPadding.right;
  rc.top += m_rcTextPadding.top;
  rc.bottom -= m_rcTextPadding.bottom;
  return rc;
}

void CLabelUI::PaintText(HDC hDC) {
  if (!m_pManager) return;
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  // The disabled colour replaces even an explicitly set text colour.
  if (!IsEnabled())
    color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  RECT rc = GetTextRect();
  CDuiString text = GetText();
  if (text.IsEmpty()) return;
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, nullptr, nullptr, links, m_uTextStyle);
  } else {
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
  }
}

}  // namespace DuiLib
