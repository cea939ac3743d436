// CSuperFSLineChartUI: how the compact chart follows the mouse and the keys: the toolkit events
// turned into window messages, the arrow-key stepping of the cross cursor, the floating
// information window of the full display, the call-auction tip and the cursor with its labels.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/common/fxt_info_frame.h"
#include "charts/common/ui_event_message.h"
#include "charts/intraday/fs_jhjj_tip.h"
#include "charts/intraday/fs_line_util.h"
#include "charts/intraday/super_fs_line_chart.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "win32/cursor.h"

namespace {

constexpr UINT kSfsLabelLeft = DT_SINGLELINE | DT_VCENTER;
constexpr UINT kSfsLabelRight = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
constexpr UINT kSfsLabelCentre = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
// Stands in for a value the information window can't give, such as the price of a minute whose
// price is zero.
constexpr wchar_t kSfsNone[] = L"---";

std::wstring SfsText(const wchar_t* key) { return StringBundle::GetText(key); }

// The zero test comes before the comparison, so a difference that IsZero treats as nothing gets
// the flat colour instead of a rise or fall colour.
uint32_t SfsPriceColour(double value, double reference) {
  if (fsline::IsZero(value - reference)) return kChartPalette[kPaletteFlat];
  return value > reference ? kChartPalette[kPaletteRise] : kChartPalette[kPaletteFall];
}

// Fills the whole box first and then insets only the text by the two margins, so the background
// still covers the margins and whatever was drawn beneath.
void SfsLabelBox(HDC hdc, const RECT& box, uint32_t back, const std::wstring& text, UINT format, int margin_l,
                 int margin_r, uint32_t colour) {
  fsline::FillArea(hdc, box, back);
  RECT r{box.left + margin_l, box.top, box.right - margin_r, box.bottom};
  DrawChartTextCopy(text, hdc, &r, format, fsline::Colour(colour));
}

}  // namespace

// ---- Events and messages --------------------------------------------------------------------

void CSuperFSLineChartUI::DoEvent(DuiLib::TEventUI& event) {
  const LPARAM point = MAKELPARAM(event.ptMouse.x, event.ptMouse.y);
  // WM_NULL matches no case in HandleMessage, so an event that leaves it in place passes through
  // there without effect and still reaches the base class.
  UINT message = WM_NULL;
  WPARAM wParam = 0;
  switch (event.Type) {
    case DuiLib::UIEVENT_KEYDOWN:
      // Enter belongs to the pane around the chart: it reaches neither the chart nor its base.
      if (event.chKey == VK_RETURN) return;
      message = WM_KEYDOWN;
      wParam = event.chKey;
      break;
    case DuiLib::UIEVENT_SCROLLWHEEL:
      message = WM_MOUSEWHEEL;
      wParam = event.wParam;
      break;
    // The cursor is set right here and the message stays WM_NULL, so HandleMessage doesn't set it
    // a second time.
    case DuiLib::UIEVENT_SETCURSOR: ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); break;
    default: message = charts::PlainEventMessage(event.Type); break;
  }
  HandleMessage(message, wParam, point);
  CVerticalLayoutUI::DoEvent(event);
}

int CSuperFSLineChartUI::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The cast to int16_t restores the sign of each packed half: 0xFFFB becomes -5, not 65531.
  // Subtracting left and top then gives chart-local coordinates, which the area rectangles from
  // Layout also use.
  const int x = static_cast<int>(static_cast<int16_t>(lParam & 0xFFFF)) - left;
  const int y = static_cast<int>(static_cast<int16_t>((lParam >> 16) & 0xFFFF)) - top;
  switch (message) {
    case WM_PAINT: Invalidate(); break;
    case WM_SETCURSOR: ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); break;
    case WM_KEYDOWN:
      if (wParam == VK_LEFT) ShiftLeft();
      else if (wParam == VK_RIGHT) ShiftRight();
      break;
    case WM_MOUSEMOVE: OnMouseMove(x, y); break;
    // Records the position without touching m_nCursorIndex, so a cursor placed by the keys
    // survives a click. OnMouseMove drops it once the pointer reaches a different point.
    case WM_LBUTTONDOWN: m_ptMouse = POINT{x, y}; break;
    case WM_LBUTTONUP:
      ::ClipCursor(nullptr);
      Invalidate();
      break;
    case WM_LBUTTONDBLCLK:
      // m_rcChart ends above the time axis, so a double click on the time labels doesn't toggle
      // the cross cursor.
      if (fsline::Inside(m_rcChart, x, y)) {
        s_bCrossCursorOn = !s_bCrossCursorOn;
        if (s_bCrossCursorOn) ShowFxtInfoFrame();
        else HideFxtInfoFrame();
        Invalidate();
      }
      break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    default: break;
  }
  // The result is 1 for handled and ignored messages alike, so a caller can't tell them apart by
  // it.
  return 1;
}

// ---- Keys -----------------------------------------------------------------------------------

void CSuperFSLineChartUI::ShiftLeft() {
  int n;
  // The first press only switches the cursor on, at the newest minute. ShiftRight starts from the
  // other end, at slot 1.
  if (!s_bCrossCursorOn) {
    s_bCrossCursorOn = true;
    n = TotalDataCount();
  } else {
    int a = m_nCursorIndex;
    // SlotAtX returns INT_MAX when the pointer is outside the price columns, and the minimum turns
    // that into the last slot. With 120 minutes loaded the step below then lands on 119.
    if (a == INT_MAX) a = std::min(SlotAtX(m_ptMouse.x), TotalDataCount());
    // With data loaded the floor is slot 1, so further presses at the first minute leave the
    // cursor there.
    const int first = m_mapDayMin.empty() ? TotalMinutes() + 1 : 1;
    n = std::max(a - 1, first);
  }
  fw::log::LogDebug("CSuperFSLineChartUI::ShiftLeft,nindex :%d", n);
  // Must be stored before ShowFxtInfoFrame, which reads the slot back through CursorSlot. From
  // here on the keyboard slot takes precedence over the mouse position.
  m_nCursorIndex = n;
  ShowFxtInfoFrame();
  Invalidate();
}

void CSuperFSLineChartUI::ShiftRight() {
  if (m_mapDayMin.empty()) return;
  int n;
  if (!s_bCrossCursorOn) {
    s_bCrossCursorOn = true;
    n = 1;
  } else if (m_nCursorIndex != INT_MAX) {
    // Stops at the last loaded minute, so the keys don't walk into the part of the day that has no
    // data yet.
    n = std::min(m_nCursorIndex + 1, TotalDataCount());
  } else {
    const int c = SlotAtX(m_ptMouse.x);
    // INT_MAX has to be caught before the addition, because c + 1 would overflow. A pointer
    // outside the price columns starts the walk at slot 1.
    n = c == INT_MAX ? 1 : std::min(c + 1, TotalDataCount());
  }
  fw::log::LogDebug("CSuperFSLineChartUI::ShiftRight,nindex :%d", n);
  m_nCursorIndex = n;
  ShowFxtInfoFrame();
  Invalidate();
}

// ---- Mouse ----------------------------------------------------------------------------------

POINT CSuperFSLineChartUI::ChartToScreen(int x, int y) const {
  // Adding left and top turns chart-local into window client coordinates. Without a valid window
  // the result stays in client coordinates.
  POINT p{left + x, top + y};
  if (::IsWindow(m_hWnd)) ::ClientToScreen(m_hWnd, &p);
  return p;
}

// Windows can send a mouse move although the pointer hasn't moved. Returning on an unchanged
// position keeps such a message from wiping the slot chosen with the keys.
void CSuperFSLineChartUI::OnMouseMove(int x, int y) {
  if (x == m_ptMouse.x && y == m_ptMouse.y) return;
  // A real move hands the cursor back from the keys to the mouse. It has to happen before
  // ShowFxtInfoFrame, or CursorSlot would still return the keyboard slot.
  m_nCursorIndex = INT_MAX;
  m_ptMouse = POINT{x, y};
  // There is no lower limit on y, so the volume area and the time axis below the curves also keep
  // the information window open. DrawCursor accepts the mouse by the same test.
  if (y >= m_rcPrice.top && x >= m_rcPrice.left && x <= m_rcPrice.right) {
    if (s_bCrossCursorOn) ShowFxtInfoFrame();
  } else if (m_nSimpleMode == 0) {
    HideFxtInfoFrame();
  }
  if (m_nSimpleMode == 0) {
    CFsJhjjTip* tip = GetJhjjTip();
    if (m_bShowJhjj && fsline::Inside(m_rcJhjj, x, y)) {
      // The tip is placed once, where the pointer enters the auction area, and isn't moved again
      // while it is shown. Leaving the area hides it, and the next entry places it anew.
      if (tip && !tip->IsShown()) {
        tip->Show();
        const POINT p = ChartToScreen(x - 5, y);
        tip->MoveTo(p.x, p.y);
      }
    } else if (tip && tip->IsShown()) {
      tip->Hide();
    }
  }
  Invalidate();
}

void CSuperFSLineChartUI::OnMouseLeave() {
  // Leaving is judged by the last recorded position. If that lies in the price area, the position,
  // the cursor and the information window all stay as they are.
  if (fsline::Inside(m_rcPrice, m_ptMouse.x, m_ptMouse.y)) return;
  ::ClipCursor(nullptr);
  // INT_MAX marks "no mouse": DrawCursor tests for it and SlotAtX rejects it as right of the price
  // area. m_nCursorIndex is left alone, so a keyboard cursor is still drawn.
  m_ptMouse = POINT{INT_MAX, INT_MAX};
  if (m_nSimpleMode == 0) HideFxtInfoFrame();
  Invalidate();
}

// ---- Information window ---------------------------------------------------------------------

int CSuperFSLineChartUI::CursorSlot() const {
  // The keyboard slot wins while it is set. Otherwise the result follows the mouse's x alone and
  // is INT_MAX when that is outside the price columns, so callers must test for it.
  return m_nCursorIndex != INT_MAX ? m_nCursorIndex : SlotAtX(m_ptMouse.x);
}

void CSuperFSLineChartUI::HideFxtInfoFrame() {
  if (m_nSimpleMode == 0) {
    // Forgets the displayed slot even if the window turns out not to exist.
    m_nInfoIndex = INT_MAX;
    FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
    if (frame && ::IsWindow(frame->GetHWND())) ::ShowWindow(frame->GetHWND(), SW_HIDE);
  }
}

// Fills the window for the slot under the cursor. It does nothing without data, without a previous
// close (DBL_MAX means unset), with the cross cursor off or outside the full display, so callers
// needn't check these first.
void CSuperFSLineChartUI::ShowFxtInfoFrame() {
  if (m_mapDayMin.empty() || !s_bCrossCursorOn || m_dPreClose == DBL_MAX || m_mapDayMin.begin()->second.empty() ||
      m_nSimpleMode != 0)
    return;
  int slot = CursorSlot();
  if (slot == INT_MAX) return;
  // A pointer to the right of the newest minute shows that minute: with 100 minutes loaded, slot
  // 180 becomes 100.
  slot = std::min(slot, TotalDataCount());
  m_nInfoIndex = slot;
  int d = 0;
  const std::optional<MinItem> m = GetTLineDataByOffset(slot, &d);
  if (!m) return;
  // A zero price counts as no price, and the rows that depend on it then show the dashes in the
  // plain colour.
  const bool present = !fsline::IsZero(m->dPrice);
  auto pre = m_mapPreClose.find(d);
  // The reference is the previous close recorded for the day being shown. m_dPreClose serves only
  // when that day has no entry.
  const double ref = pre != m_mapPreClose.end() ? pre->second : m_dPreClose;
  FxtInfoFrame* frame = GetFxtInfoFrame(m_hWnd);
  if (!frame) return;
  // The window is positioned only when it goes from hidden to visible, so updates during mouse
  // moves don't pull it back to the corner.
  if (!::IsWindowVisible(frame->GetHWND())) {
    frame->ShowFrame();
    const POINT p = ChartToScreen(m_nLeftAxisWidth, m_nHeaderHeight);
    frame->MoveTo(p.x, p.y);
  }
  const uint32_t plain = kChartPalette[kPaletteFlat];
  const uint32_t pc = SfsPriceColour(m->dPrice, ref);
  const std::wstring none = kSfsNone;
  std::vector<FxtInfoItem> items;
  // The day is a yyyymmdd number and the minute counts from midnight: 20240315 and 570 print as
  // 03-15 09:30.
  items.push_back({SfsText(L"IDR_TEXT_BIZ_TIME"),
                   fsline::Fmt(L"%02d-%02d %02d:%02d", d / 100 % 100, d % 100, m->shtMinute / 60, m->shtMinute % 60),
                   plain});
  items.push_back({SfsText(L"IDR_TEXT_BIZ_PRICE"), present ? fsline::Fmt(L"%.*lf", m_nDecimals, m->dPrice) : none,
                   present ? pc : plain});
  if (!m_bIsIndex && !m_bIsBlock) {
    items.push_back({SfsText(L"IDR_TEXT_BIZ_AVAREGE"),
                     present ? fsline::Fmt(L"%.*lf", m_nDecimals, m->dAvgPrice) : none,
                     present ? SfsPriceColour(m->dAvgPrice, ref) : plain});
  }
  items.push_back({SfsText(L"IDR_TEXT_BIZ_ZHANGDIE_E"),
                   present ? fsline::Fmt(L"%.*lf", m_nDecimals, m->dPrice - ref) : none, present ? pc : plain});
  // The percentage divides by the reference price, so a zero reference gives the dashes instead of
  // a division by zero.
  const bool ratio = present && !fsline::IsZero(ref);
  items.push_back({SfsText(L"IDR_TEXT_BIZ_ZHANGDIEFU"),
                   ratio ? fsline::Fmt(L"%.2lf%%", (m->dPrice - ref) / ref * 100) : none, ratio ? pc : plain});
  // Converts to lots of a hundred and cuts off the remainder: 250 gives 2, while 99 gives 0 and is
  // shown as dashes.
  const int64_t lots = static_cast<int64_t>(static_cast<double>(m->lVolume) * 0.01);
  items.push_back({SfsText(L"IDR_TEXT_BIZ_CHENGJIAOLIANG"),
                   present && lots > 0
                       ? FormatValueWithUnit(static_cast<double>(lots)) + SfsText(L"IDR_TEXT_BIZ_HAND")
                       : none,
                   plain});
  items.push_back({SfsText(L"IDR_TEXT_BIZ_CHENGJIAO_E"),
                   present && m->dAmount > 0 ? FormatValueWithUnit(m->dAmount) : none, plain});
  frame->SetInfoItems(items);
}

// ---- Cursor ---------------------------------------------------------------------------------

void CSuperFSLineChartUI::DrawCursor(HDC hdc) {
  int slot, x;
  const bool keyboard = m_nCursorIndex != INT_MAX;
  if (!keyboard) {
    // Without a keyboard slot the mouse must be within the price columns and not above the price
    // area. Below it there is no limit, so the time label also follows a pointer over the volume
    // area.
    if (m_ptMouse.x == INT_MAX || m_ptMouse.y < m_rcPrice.top || m_ptMouse.x < m_rcPrice.left ||
        m_ptMouse.x > m_rcPrice.right)
      return;
  }
  // The previous close is the divisor of the percentage label below, so neither an unset nor a
  // zero value may pass.
  if (m_dPreClose == DBL_MAX || fsline::IsZero(m_dPreClose)) return;
  if (!keyboard) {
    slot = SlotAtX(m_ptMouse.x);
    x = m_ptMouse.x;
    const int count = TotalDataCount();
    // Past the newest minute the vertical line snaps back to it, so the cursor doesn't enter the
    // empty rest of the day. Left of that, x follows the mouse exactly while the slot is rounded
    // down.
    if (x > SlotX(count)) {
      slot = count;
      x = SlotX(count);
    }
  } else {
    slot = m_nCursorIndex;
    x = SlotX(slot);
  }
  int d = 0;
  const std::optional<MinItem> m = GetTLineDataByOffset(slot, &d);
  if (!m) return;
  // The keyboard cursor sits on the price curve, so y may be INT_MAX when the price is off the
  // axis. The mouse cursor keeps the pointer's own height.
  const int y = keyboard ? PriceToY(m->dPrice) : m_ptMouse.y;
  // Only the lines depend on the cross cursor being on. The time and value labels below are drawn
  // in either state.
  if (s_bCrossCursorOn) {
    DrawStyleLine(hdc, x, m_rcPrice.top, x, m_rcVolume.bottom, fsline::Colour(m_clrCursor), PS_DOT);
    if (fsline::Inside(m_rcBand, x, y))
      DrawStyleLine(hdc, m_rcPrice.left, y, m_rcPrice.right, y, fsline::Colour(m_clrCursor), PS_DOT);
  }
  // Centres an 18 pixel box in the time axis: a height of 30 leaves 6 pixels above it.
  const int label_top = m_nTimeAxisTop + (m_nTimeAxisHeight - 18) / 2;
  SfsLabelBox(hdc, RECT{x - 42, label_top, x + 43, label_top + 18}, m_clrCursorLabelBack,
              fsline::Fmt(L"%02d-%02d %02d:%02d", d / 100 % 100, d % 100, m->shtMinute / 60, m->shtMinute % 60),
              kSfsLabelCentre, 0, 0, m_clrCursorLabelText);
  // A minute without a price has no place on the axis (its y is INT_MAX): no boxes then.
  if (!fsline::Inside(m_rcPrice, x, y) && !fsline::Inside(m_rcVolume, x, y)) return;
  // The boxes stand in the label columns: 69 pixels left of the curves, 60 right of them.
  const RECT left_box{m_rcCurves.left - 70, y - 9, m_rcCurves.left - 70 + 69, y + 9};
  const RECT right_box{m_rcCurves.right + 1, y - 9, m_rcCurves.right + 1 + 60, y + 9};
  if (fsline::Inside(m_rcPrice, x, y)) {
    // With the keys the label shows the minute's own price. With the mouse it shows the axis value
    // at the pointer's height, which needn't be a traded price.
    const double value = keyboard ? m->dPrice : YToPrice(y);
    if (value == DBL_MAX) return;
    const int decimals = (m_nSimpleMode != 0 && (m_bIsIndex || m_bIsBlock)) ? 0 : 2;
    SfsLabelBox(hdc, left_box, m_clrCursorLabelBack, fsline::Fmt(L"%.*lf", decimals, value), kSfsLabelRight, 0, 4,
                m_clrCursorLabelText);
    // This percentage keeps its sign, unlike those beside the axis: 9.50 against a previous close
    // of 10.00 reads -5.00%.
    SfsLabelBox(hdc, right_box, m_clrCursorLabelBack,
                fsline::Fmt(L"%0.2lf%%", (value - m_dPreClose) / m_dPreClose * 100), kSfsLabelLeft, 4, 0,
                m_clrCursorLabelText);
  } else if (fsline::Inside(m_rcVolume, x, y) && m_llVolAxisMax > 0) {
    // YToVolume has already divided by the unit the axis uses, so the value is printed as it
    // comes: whole lots for unit 0, two decimals for the larger units.
    const double value = YToVolume(y);
    if (value == DBL_MAX) return;
    const std::wstring text =
        VolumeUnit() == 0 ? fsline::Fmt(L"%d", static_cast<int>(value)) : fsline::Fmt(L"%0.2lf", value);
    SfsLabelBox(hdc, left_box, m_clrCursorLabelBack, text, kSfsLabelRight, 0, 4, m_clrCursorLabelText);
    SfsLabelBox(hdc, right_box, m_clrCursorLabelBack, text, kSfsLabelLeft, 4, 0, m_clrCursorLabelText);
  }
}
