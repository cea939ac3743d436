/*
 * Implements a control that fills its rectangle with one colour and counts clicks. SetAttribute
 * parses the colour and invalidates, so a later DoPaint shows it; DoEvent pairs a press with its
 * release and notifies the paint manager. SwatchRegisterControls gives the factory a creator, so
 * it has to run before markup using the control is built.
 */
#include "swatch_control.h"

#include <cwchar>
#include <cwctype>

#include "platform/gdi.h"

namespace swatch {

const wchar_t* CSwatchUI::GetClass() const { return L"SwatchUI"; }

LPVOID CSwatchUI::GetInterface(const wchar_t* pstrName) {
  if (std::wcscmp(pstrName, L"Swatch") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

UINT CSwatchUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

void CSwatchUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  if (std::wcscmp(pstrName, L"swatch") == 0) {
    // "#RRGGBB"
    const wchar_t* p = pstrValue;
    if (*p == L'#') ++p;
    wchar_t* end = nullptr;
    const unsigned long rgb = std::wcstoul(p, &end, 16);
    // The leading # is optional. "#2080C0" parses to 0x2080C0 and splits into red 0x20, green
    // 0x80, blue 0xC0; COLORREF keeps red in its low byte, so the number can't be used unsplit.
    // Text without hex digits gives black.
    color_ = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    Invalidate();
    return;
  }
  CControlUI::SetAttribute(pstrName, pstrValue);
}

void CSwatchUI::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_BUTTONDOWN) {
    pressed_ = true;
    return;
  }
  if (event.Type == DuiLib::UIEVENT_BUTTONUP) {
    const bool inside = ::PtInRect(&m_rcItem, event.ptMouse) != FALSE;
    if (pressed_ && inside) {
      ++clicks_;
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    }
    pressed_ = false;
    return;
  }
  CControlUI::DoEvent(event);
}

// Draws into a DC and bitmap of its own, then copies the result onto the window's DC: the
// window's DC handle only means something if both sides read one handle table.
void CSwatchUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT clip;
  if (!::IntersectRect(&clip, &rcPaint, &m_rcItem)) return;
  const int w = m_rcItem.right - m_rcItem.left;
  const int h = m_rcItem.bottom - m_rcItem.top;
  HDC mem = ::CreateCompatibleDC(hDC);
  HBITMAP bmp = ::CreateCompatibleBitmap(hDC, w, h);
  // The old bitmap is kept to be selected back, because GDI won't delete a bitmap still selected
  // into a DC.
  HGDIOBJ old_bmp = ::SelectObject(mem, bmp);
  HBRUSH brush = ::CreateSolidBrush(color_);
  // Counted here because the DC, bitmap and brush all exist at this point.
  objects_during_paint_ = platform::gdi::LiveObjects();
  RECT all = {0, 0, w, h};
  ::FillRect(mem, &all, brush);
  ::BitBlt(hDC, m_rcItem.left, m_rcItem.top, w, h, mem, 0, 0, SRCCOPY);
  ::DeleteObject(brush);
  ::SelectObject(mem, old_bmp);
  ::DeleteObject(bmp);
  ::DeleteDC(mem);
}

}  // namespace swatch

extern "C" void SwatchRegisterControls() {
  DuiLib::CControlFactory::GetInstance()->RegistControl(L"CSwatchUI", [] { return new swatch::CSwatchUI(); });
}
