/*
 * Turns clicks, drags, wheel steps and timer ticks into one clamped position. Layout derives the
 * button and thumb rectangles from the item rectangle, the range and the position; DoEvent
 * hit-tests against them and DoPaint fills them. Step and thumb drags both end in SetScrollPos,
 * which clamps, lays out again and reports the move to the owner, or to the manager when there is
 * no owner. The rectangles are cached, so a new range, position or bounds has to go through Layout
 * before the next hit test.
 */
#include "ui_scrollbar.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "ui_container.h"
#include "ui_manager.h"
#include "ui_render.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
constexpr int kThickness = 16;
constexpr int kMinThumb = 10;
}  // namespace

const wchar_t* CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }

LPVOID CScrollBarUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"ScrollBar") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

void CScrollBarUI::SetScrollRange(int nRange) {
  // A negative range counts as 0. The position is pulled down to the new range silently: neither
  // owner nor manager hears of it.
  m_nRange = std::max(0, nRange);
  m_nScrollPos = std::min(m_nScrollPos, m_nRange);
  Layout();
  Invalidate();
}

void CScrollBarUI::SetScrollPos(int nPos, bool bNotify) {
  nPos = std::max(0, std::min(nPos, m_nRange));
  // An unchanged position ends here, so an owner that writes the same value back from its own
  // SetScrollPos cannot start a loop.
  if (nPos == m_nScrollPos) return;
  m_nScrollPos = nPos;
  Layout();
  Invalidate();
  if (!bNotify) return;
  if (m_pOwner) {
    SIZE pos = m_pOwner->GetScrollPos();
    if (m_bHorizontal) pos.cx = nPos;
    else pos.cy = nPos;
    m_pOwner->SetScrollPos(pos);
  } else if (m_pManager) {
    m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL, static_cast<WPARAM>(m_nScrollPos));
  }
}

SIZE CScrollBarUI::EstimateSize(SIZE) {
  SIZE sz = m_cxyFixed;
  if (m_bHorizontal && sz.cy == 0) sz.cy = kThickness;
  if (!m_bHorizontal && sz.cx == 0) sz.cx = kThickness;
  return sz;
}

void CScrollBarUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // Layout reads m_rcItem, so the base call has to store the new rectangle first.
  CControlUI::SetPos(rc, bNeedInvalidate);
  Layout();
}

// For a 16 by 200 vertical bar with range 100 and position 50, the buttons take 16 each and the
// track is 168. The thumb is 168 * 168 / 268 = 105 and its offset (168 - 105) * 50 / 100 = 31, so
// it spans 47 to 152. With range 0 the thumb fills the track.
void CScrollBarUI::Layout() {
  const RECT& r = m_rcItem;
  int len = m_bHorizontal ? r.right - r.left : r.bottom - r.top;
  int thick = m_bHorizontal ? r.bottom - r.top : r.right - r.left;
  // Capped at half the length, so on a very short bar the buttons may meet but do not overlap.
  int b1 = m_bShowButton1 ? std::min(thick, len / 2) : 0;
  int b2 = m_bShowButton2 ? std::min(thick, len / 2) : 0;
  int track = std::max(0, len - b1 - b2);
  int visible = std::max(1, track);
  int thumb = m_nRange > 0 ? std::max(kMinThumb, track * visible / (visible + m_nRange)) : track;
  thumb = std::min(thumb, track);
  int offset = m_nRange > 0 ? (track - thumb) * m_nScrollPos / m_nRange : 0;
  auto span = [&](int from, int to) {
    return m_bHorizontal ? RECT{r.left + from, r.top, r.left + to, r.bottom} : RECT{r.left, r.top + from, r.right, r.top + to};
  };
  m_rcButton1 = span(0, b1);
  m_rcButton2 = span(len - b2, len);
  m_rcThumb = span(b1 + offset, b1 + offset + thumb);
}

void CScrollBarUI::Step(Part part) {
  // A page is the bar's length less two button thicknesses, 168 for a length of 200, but at least
  // one line.
  int page = std::max(m_nLineSize, (m_bHorizontal ? GetWidth() : GetHeight()) - 2 * kThickness);
  switch (part) {
    case kButton1: SetScrollPos(m_nScrollPos - m_nLineSize); break;
    case kButton2: SetScrollPos(m_nScrollPos + m_nLineSize); break;
    case kTrackBefore: SetScrollPos(m_nScrollPos - page); break;
    case kTrackAfter: SetScrollPos(m_nScrollPos + page); break;
    default: break;
  }
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  if (!IsEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) return;
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      const POINT& pt = event.ptMouse;
      // A hidden button has an empty rectangle, which PtInRect never matches, so its place falls
      // to the thumb or the track.
      if (PtInRect(&m_rcButton1, pt)) m_pressed = kButton1;
      else if (PtInRect(&m_rcButton2, pt)) m_pressed = kButton2;
      else if (PtInRect(&m_rcThumb, pt)) m_pressed = kThumb;
      else if (m_bHorizontal ? pt.x < m_rcThumb.left : pt.y < m_rcThumb.top) m_pressed = kTrackBefore;
      else m_pressed = kTrackAfter;
      if (m_pressed == kThumb) {
        m_ptDrag = pt;
        m_nDragStartPos = m_nScrollPos;
      } else {
        Step(m_pressed);
        // Held down: repeat after a pause, then steadily.
        if (m_pManager) m_pManager->SetTimer(this, kRepeatTimer, 300);
      }
      return;
    }
    case UIEVENT_TIMER:
      if (event.wParam == kRepeatTimer) {
        if (m_pressed == kNone || m_pressed == kThumb) {
          m_pManager->KillTimer(this, kRepeatTimer);
        } else {
          m_pManager->SetTimer(this, kRepeatTimer, 50);
          Step(m_pressed);
        }
        return;
      }
      break;
    case UIEVENT_MOUSEMOVE:
      if (m_pressed == kThumb) {
        int track = m_bHorizontal ? (m_rcButton2.left - m_rcButton1.right) : (m_rcButton2.top - m_rcButton1.bottom);
        int thumb = m_bHorizontal ? m_rcThumb.right - m_rcThumb.left : m_rcThumb.bottom - m_rcThumb.top;
        int moved = m_bHorizontal ? event.ptMouse.x - m_ptDrag.x : event.ptMouse.y - m_ptDrag.y;
        // Measured from the position at the press, so rounding does not add up over many moves.
        // With a track of 168, a thumb of 105 and range 100, 10 pixels give 10 * 100 / 63 = 15.
        // The test keeps the divisor above 0 when the thumb fills the track.
        if (track > thumb) SetScrollPos(m_nDragStartPos + moved * m_nRange / (track - thumb));
      }
      return;
    case UIEVENT_BUTTONUP:
      m_pressed = kNone;
      if (m_pManager) m_pManager->KillTimer(this, kRepeatTimer);
      return;
    case UIEVENT_SCROLLWHEEL:
      Step(GET_WHEEL_DELTA_WPARAM(event.wParam) > 0 ? kButton1 : kButton2);
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  // A value is clamped to the range in force at that moment, so the range has to be set first:
  // value 150 under the default range of 100 becomes 100.
  if (n == L"hor"sv) m_bHorizontal = ParseBool(pstrValue);
  else if (n == L"range"sv) SetScrollRange(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  else if (n == L"value"sv) { m_nScrollPos = std::max(0, std::min(static_cast<int>(wcstol(pstrValue, nullptr, 10)), m_nRange)); Layout(); }
  else if (n == L"linesize"sv) SetLineSize(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  else if (n == L"showbutton1"sv) m_bShowButton1 = ParseBool(pstrValue);
  else if (n == L"showbutton2"sv) m_bShowButton2 = ParseBool(pstrValue);
  else if (n == L"thumbnormalimage"sv) m_sThumbImage = pstrValue;
  else if (n == L"railnormalimage"sv) m_sRailImage = pstrValue;
  else if (n == L"button1normalimage"sv) m_sButton1Image = pstrValue;
  else if (n == L"button2normalimage"sv) m_sButton2Image = pstrValue;
  else if (n == L"bknormalimage"sv) m_sBkNormalImage = pstrValue;
  else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
  PaintBkColor(hDC);
  if (m_sBkNormalImage.IsEmpty() || !DrawImage(hDC, m_sBkNormalImage))
    CRenderEngine::DrawColor(hDC, m_rcItem, 0xFFEFEFEF);
  // An empty rectangle is skipped; the flat colour is used when no image is named or drawing it
  // fails.
  auto part = [&](const RECT& rc, const CDuiString& image, DWORD fallback) {
    if (IsRectEmpty(&rc)) return;
    if (!image.IsEmpty() && CRenderEngine::DrawImageString(hDC, m_pManager, rc, m_rcPaint, image)) return;
    CRenderEngine::DrawColor(hDC, rc, fallback);
  };
  part(m_rcButton1, m_sButton1Image, 0xFFCDCDCD);
  part(m_rcButton2, m_sButton2Image, 0xFFCDCDCD);
  part(m_rcThumb, m_sThumbImage, m_pressed == kThumb ? 0xFF8A8A8A : 0xFFB0B0B0);
  PaintBorder(hDC);
}

}  // namespace DuiLib
