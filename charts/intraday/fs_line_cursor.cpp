// CFSLineChartPanelUI: what the panel shows about the minute under the mouse or the keyboard
// cursor: the cross cursor with its time and value labels, the floating information windows of
// the price and call-auction areas, the open-price tip, the legend strip, and the title-line
// texts the K-line chart draws for the intraday periods.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/text/encoding.h"
#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/common/fxt_info_frame.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_jhjj_tip.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/fs_line_util.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/tool_tips.h"

using namespace fsline;  // NOLINT: the panel files' shared helpers

namespace {

// DBL_MAX marks a price that has no value yet. Zero still counts as known, so code that divides by
// a known price has to test IsZero as well.
bool Known(double v) { return v != DBL_MAX; }
std::wstring Text(const wchar_t* key) { return StringBundle::GetText(key); }

// A framed label: the outer box in the cursor colour, the inner one in the label colour.
void DrawCursorBox(HDC hdc, const RECT& outer, uint32_t frame, uint32_t back) {
  // The whole outer box is filled first and the inner one, a pixel smaller on each side, goes over
  // it; what stays visible is a one-pixel frame. Reversing the two fills would hide the label
  // colour.
  FillArea(hdc, outer, frame);
  FillArea(hdc, RECT{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1}, back);
}

uint32_t InfoColour(double value, double reference) {
  if (IsZero(value - reference)) return 0xFFBCBFC4u;
  return value > reference ? 0xFFEA2827u : 0xFF0FBA0Fu;
}

// DT_VCENTER only works together with DT_SINGLELINE, so the two flags stay paired in all three
// sets.
constexpr UINT kLeft = DT_SINGLELINE | DT_VCENTER;
constexpr UINT kCentre = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
// DT_MODIFYSTRING lets DrawText write the shortened text with its ellipsis back into the buffer,
// so text drawn with these flags must sit in writable storage.
constexpr UINT kCut = DT_MODIFYSTRING | DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;

}  // namespace

// The left limit of the area that reacts to the cursor. It moves out to the call-auction area
// while that is shown, and both the hit tests and the horizontal cross line use it.
int CFSLineChartPanelUI::CursorLeftEdge() const { return m_bShowJhjj ? m_rcJhjj.left : m_rcPrice.left; }

POINT CFSLineChartPanelUI::ChartToScreen(int x, int y) const {
  POINT p{left + x, top + y};
  // The panel offset has already turned the point into window client coordinates. Without a valid
  // window those are returned unconverted.
  if (::IsWindow(m_hWnd)) ClientToScreen(m_hWnd, &p);
  return p;
}

// ---- Cursor update --------------------------------------------------------------------------

void CFSLineChartPanelUI::UpdateCursor(int x, int y) {
  // Windows can send mouse-move messages although the pointer has not moved. Returning here keeps
  // such a repeat from clearing an index that locks the cursor to a minute.
  if (m_ptMouse.x == x && m_ptMouse.y == y) return;
  // A real move releases both locked indexes. From here on the drawing and info code derives the
  // minute from m_ptMouse until an index is set again.
  m_nCursorIndex = INT_MAX;
  m_nJhjjCursorIndex = INT_MAX;
  // Zone 1 is the call-auction area, 2 the price area and 0 neither. Only x decides, so the volume
  // strip below the prices belongs to zone 2 as well. The ranges exclude their right edge, so an x
  // on a shared border counts as price area.
  m_nCursorZone = (x >= m_rcJhjj.left && x < m_rcJhjj.right) ? 1 : (x >= m_rcPrice.left && x < m_rcPrice.right) ? 2 : 0;
  m_ptMouse = POINT{x, y};
  if (m_pZBRegionList) {
    for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) {
      tagTREGION* region = m_pZBRegionList->GetRegion(i);
      // Each indicator region keeps its own copy of the mouse point and its own locked bar, so
      // both must be updated here or its cursor would drift away from the panel's.
      region->mouse = m_ptMouse;
      region->cursor_bar = INT_MAX;
    }
  }
  // There is no lower limit on y: the information window also stays up while the pointer is below
  // the price area, since the minute depends on x alone.
  if (y < m_rcPrice.top || x < CursorLeftEdge() || x > m_rcPrice.right) {
    HideInfo();
  } else if (s_bCrossCursorOn) {
    if (m_bShowJhjj && x < m_rcPrice.left) ShowJhjjInfo();
    else ShowPriceInfo();
  }
  if (m_bShowOpenTip && Known(m_dOpen)) {
    // The previous close is the divisor of the percentage, so an unknown or zero one hides the tip
    // instead. With a previous close of 10.00 and an open of 10.25 the tip shows 2.50% in the rise
    // colour.
    if (Inside(RECT{m_rcOpenPrice.left, m_rcOpenPrice.top, m_rcOpenPrice.right + 1, m_rcOpenPrice.bottom + 1}, x, y) &&
        Known(m_dPreClose) && !IsZero(m_dPreClose)) {
      const uint32_t c = IsZero(m_dOpen - m_dPreClose) ? kChartPalette[kPaletteFlat]
                         : m_dOpen < m_dPreClose       ? kChartPalette[kPaletteFall]
                                                       : kChartPalette[kPaletteRise];
      ShowOpenPriceTip({{Text(L"IDR_TEXT_BIZ_OPENPRICE"), Colour(m_clrTipText)},
                        {Fmt(L"%.*lf", m_nDecimals, m_dOpen), Colour(c)},
                        {Text(L"IDR_TEXT_BIZ_ZHANGDIEFU"), Colour(m_clrTipText)},
                        {Fmt(L"%.2lf%%", (m_dOpen - m_dPreClose) / m_dPreClose * 100), Colour(c)}});
    } else {
      HideOpenPriceTip();
    }
  }
  CFsJhjjTip* tip = GetJhjjTip();
  if (m_bShowJhjj && Inside(m_rcJhjj, x, y)) {
    // The tip is positioned only at the moment it appears. Later moves inside the auction area
    // leave it where it is.
    if (!tip->IsShown()) {
      const POINT p = ChartToScreen(x - 5, y);
      tip->Show();
      tip->MoveTo(p.x, p.y);
    }
  } else if (tip->IsShown()) {
    tip->Hide();
  }
  // Clamping x lets a pointer that has left the chart sideways still yield a selection end at the
  // nearest edge. std::clamp requires the left edge not to exceed the right one.
  const int cx = std::clamp<int>(x, m_rcPrice.left, m_rcPrice.right);
  int s = SlotAtX(cx);
  if (s == 1) s = 2;
  const int shown = GetShownDataCount();
  // The selection end snaps to a minute horizontally but keeps the raw y. A slot beyond the data
  // falls back to the last shown one: with 120 shown, slot 150 becomes 120.
  m_ptSelEnd = POINT{XOfSlot(s == INT_MAX ? shown : std::min(shown, s)), y};
  m_drawObjMgr.OnMouseMove(x, y);
  Invalidate();
}

// ---- Cursor layer ---------------------------------------------------------------------------

void CFSLineChartPanelUI::DrawCursorLayer(HDC hdc) {
  // The order of the calls is the stacking order: the band lies underneath, the cursor marks go
  // over it and the selection rectangle comes last.
  DrawIntervalBand(hdc);
  DrawCursorMarks(hdc);
  DrawSelRect(hdc);
}

// Draws the cross and its labels from one of two sources. A locked index takes x and y from the
// data, so the cross sits on the curve. Otherwise the cross follows the mouse, and only the time
// is looked up from the data. The time label comes before the value labels because the latter may
// be skipped.
void CFSLineChartPanelUI::DrawCursorMarks(HDC hdc) {
  if (m_nCursorZone == 0 || !Known(m_dPreClose) || IsZero(m_dPreClose)) return;
  const bool locked = m_nCursorZone == 1 ? m_nJhjjCursorIndex != INT_MAX : m_nCursorIndex != INT_MAX;
  const bool mouse = m_ptMouse.x != INT_MAX && m_ptMouse.y >= m_rcPrice.top && m_ptMouse.x >= CursorLeftEdge() &&
                     m_ptMouse.x <= m_rcPrice.right;
  if (!locked && !mouse) return;
  int x = m_ptMouse.x, y = m_ptMouse.y;
  double locked_price = DBL_MAX;
  std::wstring time;
  if (m_nCursorZone == 1) {
    int i = locked ? m_nJhjjCursorIndex : JhjjIndexAtX(x);
    if (i == INT_MAX || m_vecJhjj.empty()) return;
    const int last = static_cast<int>(m_vecJhjj.size()) - 1;
    // Right of the last auction point the cross is held at that point, so the time label never
    // names a moment without data.
    if (!locked && x > JhjjXOfIndex(last)) {
      i = last;
      x = JhjjXOfIndex(last);
    }
    // This also covers a locked index that lies beyond the end of the current list.
    i = std::min(i, last);
    if (locked) {
      x = JhjjXOfIndex(i);
      y = PriceToY(m_vecJhjj[i].price);
      locked_price = m_vecJhjj[i].price;
    }
    // The time is packed as HHMMSS: 92015 / 10000 gives 9, and 92015 / 100 % 100 gives 20, which
    // prints 09:20.
    time = Fmt(L"%02d:%02d", m_vecJhjj[i].time / 10000, m_vecJhjj[i].time / 100 % 100);
  } else {
    int slot = locked ? m_nCursorIndex : SlotAtX(x);
    if (slot == INT_MAX) return;
    // The count itself serves as the last slot, not the count minus one.
    const int last = GetShownDataCount();
    if (!locked && slot > last) {
      slot = last;
      x = XOfSlot(last);
    }
    int date = 0;
    const std::optional<MinItem> m = GetTLineDataByOffset(slot, &date);
    if (!m) return;
    if (locked) {
      x = XOfSlot(slot);
      y = PriceToY(m->dPrice);
      locked_price = m->dPrice;
    }
    // The date is packed as YYYYMMDD and the minute counts from midnight. 20240315 with minute 571
    // prints "03-15 09:31". Minute 0 marks the opening entry, which has a word in place of a clock
    // time.
    time = m->shtMinute == 0 ? Fmt(L"%02d-%02d 开盘", date / 100 % 100, date % 100)
                             : Fmt(L"%02d-%02d %02d:%02d", date / 100 % 100, date % 100, m->shtMinute / 60,
                                   m->shtMinute % 60);
  }
  // Only the lines depend on the cross cursor switch; the time and value labels below are drawn
  // with it off too.
  if (s_bCrossCursorOn) {
    DrawStyleLine(hdc, x, m_rcPrice.top, x, m_rcVolume.bottom, Colour(m_clrCursor), PS_DOT);
    if (Inside(m_rcBand, x, y) || (m_bShowJhjj && Inside(m_rcJhjj, x, y))) {
      DrawStyleLine(hdc, CursorLeftEdge(), y, m_rcPrice.right, y, Colour(m_clrCursor), PS_DOT);
    }
  }
  if (m_pZBRegionList) {
    for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) {
      const tagTREGION* region = m_pZBRegionList->GetRegion(i);
      if (!region->is_main) region->PaintCursor(hdc, Colour(m_clrCursor), s_bCrossCursorOn);
    }
  }
  const int s = m_rcClient.bottom - m_nTimeAxisHeight;
  // The box is 85 pixels wide with x in its middle: 42 pixels to the left, the column of x itself
  // and 42 to the right.
  RECT box{x - 42, s, x + 43, s + 18};
  DrawCursorBox(hdc, box, m_clrCursor, m_clrCursorLabelBack);
  DrawChartTextCopy(time, hdc, &box, kCentre, Colour(m_clrCursorLabelText));
  const int l = m_rcCurves.left - 70, r = m_rcCurves.right;
  // Both boxes keep one pixel clear of the curves and are 18 pixels high around y. The left one
  // ends at m_rcCurves.left - 1, the right one starts at m_rcCurves.right + 1.
  RECT outer_l{l, y - 9, l + 69, y + 9}, outer_r{r + 1, y - 9, r + 60, y + 9};
  std::wstring left_text, right_text;
  if (Inside(m_rcPrice, x, y)) {
    // A locked minute prints its stored price. Converting y back would lose precision, because
    // many prices share one pixel row.
    const double price = locked_price != DBL_MAX ? locked_price : YToPrice(y);
    if (price == DBL_MAX) return;
    const bool plain_index = (m_bIsIndex || m_bIsBlock) && m_nSimpleMode == 1;
    left_text = Fmt(L"%.*lf", plain_index ? 0 : 2, price);
    // The right label gives the distance from the previous close: 10.30 against 10.00 reads 3.00%.
    // The test at the top of the method keeps this divisor from being zero or unknown.
    right_text = Fmt(L"%0.2lf%%", (price - m_dPreClose) / m_dPreClose * 100);
  } else if (Inside(m_rcVolume, x, y) && m_llVolAxisMax > 0) {
    // The volume has no reference to compare with, so both sides carry the same text. In unit 0
    // the cast drops the fraction.
    const double v = YToVolume(y);
    left_text = right_text = GetVolumeUnit() == 0 ? Fmt(L"%d", static_cast<int>(v)) : Fmt(L"%0.2lf", v);
  } else {
    return;
  }
  DrawCursorBox(hdc, outer_l, m_clrCursor, m_clrCursorLabelBack);
  DrawCursorBox(hdc, outer_r, m_clrCursor, m_clrCursorLabelBack);
  RECT text_l{outer_l.left, outer_l.top, outer_l.right - 4, outer_l.bottom};
  RECT text_r{outer_r.left + 4, outer_r.top, outer_r.right, outer_r.bottom};
  DrawChartTextCopy(left_text, hdc, &text_l, kCentre, Colour(m_clrCursorLabelText));
  DrawChartTextCopy(right_text, hdc, &text_r, kCentre, Colour(m_clrCursorLabelText));
}

// ---- Information windows --------------------------------------------------------------------

void CFSLineChartPanelUI::PlaceInfoFrame(FxtInfoFrame* frame) {
  // A frame that is already visible keeps its place, so following the cursor changes its contents
  // without pulling it back to the corner under the header.
  if (::IsWindowVisible(frame->GetHWND())) return;
  const POINT p = ChartToScreen(0, m_nHeaderHeight);
  frame->ShowFrame();
  frame->MoveTo(p.x, p.y);
}

// Fills the floating window for the minute under the cursor. The frame is fetched and shown only
// after the minute has been found, so a failed lookup never brings up an empty window. The
// emptiness test of m_mapDayMin must stay ahead of the begin() access in the same condition.
void CFSLineChartPanelUI::ShowPriceInfo() {
  if (m_mapDayMin.empty() || !s_bCrossCursorOn || !Known(m_dPreClose) || m_mapDayMin.begin()->second.empty() ||
      !GetVisible() || m_nSimpleMode != 0) {
    return;
  }
  int slot = m_nCursorIndex != INT_MAX ? m_nCursorIndex : SlotAtX(m_ptMouse.x);
  if (slot == INT_MAX) return;
  slot = std::min(slot, GetShownDataCount());
  // Remembers which minute the window describes; HideInfo resets it to INT_MAX.
  m_nInfoIndex = slot;
  int date = 0;
  const std::optional<MinItem> m = GetTLineDataByOffset(slot, &date);
  if (!m) return;
  // With several days on the chart each date is measured against its own previous close. The
  // panel's value is used only for a date that has no entry.
  auto pre = m_mapPreClose.find(date);
  const double ref = pre != m_mapPreClose.end() ? pre->second : m_dPreClose;
  FxtInfoFrame* frame = GetFxtInfoFrame(m_hWnd);
  if (frame == nullptr) return;
  PlaceInfoFrame(frame);
  const uint32_t plain = kChartPalette[kPaletteFlat];
  const bool has_price = !IsZero(m->dPrice);
  const uint32_t pc = InfoColour(m->dPrice, ref);
  const std::wstring none = L"---";
  std::vector<FxtInfoItem> items;
  items.push_back({Text(L"IDR_TEXT_BIZ_DATE") + L" ", Fmt(L"%02d-%02d", date / 100 % 100, date % 100), plain});
  items.push_back({Text(L"IDR_TEXT_BIZ_TIME"),
                   m->shtMinute == 0 ? std::wstring(L"开盘价") : Fmt(L"%02d:%02d", m->shtMinute / 60, m->shtMinute % 60),
                   plain});
  items.push_back({Text(L"IDR_TEXT_BIZ_PRICE"), has_price ? Fmt(L"%.*lf", m_nDecimals, m->dPrice) : none, pc});
  if (!m_bIsIndex && !m_bIsBlock) {
    items.push_back({Text(L"IDR_TEXT_BIZ_AVAREGE"), Fmt(L"%.*lf", m_nDecimals, m->dAvgPrice),
                     InfoColour(m->dAvgPrice, ref)});
  }
  items.push_back({Text(L"IDR_TEXT_BIZ_ZHANGDIE_E"), Fmt(L"%.*lf", m_nDecimals, m->dPrice - ref), pc});
  items.push_back({Text(L"IDR_TEXT_BIZ_ZHANGDIEFU"),
                   IsZero(ref) || !has_price ? none : Fmt(L"%.2lf%%", (m->dPrice - ref) / ref * 100), pc});
  // Volume is converted to lots of 100 and truncated: 12345 becomes 123. Anything below 100
  // becomes 0 and is shown as dashes.
  const int64_t lots = static_cast<int64_t>(m->lVolume * 0.01);
  items.push_back({Text(L"IDR_TEXT_BIZ_CHENGJIAOLIANG"),
                   has_price && lots > 0 ? FormatValueWithUnit(static_cast<double>(lots)) : none, plain});
  items.push_back({Text(L"IDR_TEXT_BIZ_CHENGJIAO_E"),
                   has_price && m->dAmount > 0 ? FormatValueWithUnit(m->dAmount) : none, plain});
  frame->SetInfoItems(items);
}

// The call-auction counterpart of ShowPriceInfo. It fetches its frame in the same way, and the new
// item list replaces the price items. The matched volume is printed without the division by 100
// used there.
void CFSLineChartPanelUI::ShowJhjjInfo() {
  if (m_vecJhjj.empty() || !s_bCrossCursorOn || !Known(m_dPreClose) || m_nSimpleMode != 0 || !GetVisible()) return;
  int i = m_nJhjjCursorIndex != INT_MAX ? m_nJhjjCursorIndex : JhjjIndexAtX(m_ptMouse.x);
  if (i == INT_MAX) return;
  i = std::min(i, static_cast<int>(m_vecJhjj.size()) - 1);
  FxtInfoFrame* frame = GetFxtInfoFrame(m_hWnd);
  if (frame == nullptr) return;
  PlaceInfoFrame(frame);
  const FSJhjjPoint& p = m_vecJhjj[i];
  const bool has_price = !IsZero(p.price);
  const uint32_t c = GetUpDownColor(p.price, m_dPreClose);
  const std::wstring none = L"---";
  frame->SetInfoItems(
      {{L"时间", Fmt(L"%02d:%02d", p.time / 10000, p.time / 100 % 100), kChartPalette[kPaletteFlat]},
       {L"匹配价", has_price ? Fmt(L"%.*lf", m_nDecimals, p.price) : none, c},
       {L"涨跌幅", has_price ? Fmt(L"%.2lf%%", (p.price - m_dPreClose) / m_dPreClose * 100) : none, c},
       {L"竞价量",
        has_price && p.matched > 0 ? FormatValueWithUnit(static_cast<double>(p.matched)) + Text(L"IDR_TEXT_BIZ_HAND")
                                   : none,
        c}});
}

void CFSLineChartPanelUI::HideInfo() {
  // The Show methods open the window only in mode 0, so a panel in another mode must not close a
  // window it did not open.
  if (m_nSimpleMode != 0) return;
  m_nInfoIndex = INT_MAX;
  FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
  if (frame && ::IsWindow(frame->GetHWND())) ::ShowWindow(frame->GetHWND(), SW_HIDE);
}

void CFSLineChartPanelUI::ShowOpenPriceTip(const std::vector<ColorTipItem>& lines) {
  if (lines.empty() || !::IsWindow(m_hWnd)) return;
  CColorToolTip* tip = GetColorToolTip(m_hWnd);
  if (tip == nullptr) return;
  tip->SetColorItems(lines);
  // The tip is anchored to the open-price label, not to the mouse, so it stays still while the
  // pointer moves within the label.
  const POINT p = ChartToScreen(m_rcOpenPrice.right + 10, m_rcOpenPrice.bottom);
  ::SetWindowPos(tip->GetHWND(), nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  // Showing without activation leaves the keyboard focus where it was.
  if (!::IsWindowVisible(tip->GetHWND())) ::ShowWindow(tip->GetHWND(), SW_SHOWNOACTIVATE);
}

void CFSLineChartPanelUI::HideOpenPriceTip() {
  if (!::IsWindow(m_hWnd)) return;
  CColorToolTip* tip = GetColorToolTip(m_hWnd);
  if (tip && ::IsWindow(tip->GetHWND())) ::ShowWindow(tip->GetHWND(), SW_HIDE);
}

// ---- Legend and title texts -----------------------------------------------------------------

void CFSLineChartPanelUI::DrawLegend(HDC hdc) {
  if (m_nSimpleMode != 0) return;
  RECT strip{m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.top + m_nHeaderHeight - 1};
  FillArea(hdc, strip, m_clrHeaderBack);
  DrawSolidLine(hdc, strip.left, strip.bottom - 1, strip.right, strip.bottom - 1, Colour(kChartPalette[26]), 1);
  // The latest minute is the default. The cursor's minute replaces it only if the lookup succeeds;
  // without any data the texts fall back to the previous close, then to 0.
  std::optional<MinItem> m = GetLastMinute();
  if (s_bCrossCursorOn) {
    const int slot = m_nCursorIndex != INT_MAX ? m_nCursorIndex : SlotAtX(m_ptMouse.x);
    if (slot != INT_MAX) {
      int date = 0;
      if (auto at = GetTLineDataByOffset(std::min(slot, GetShownDataCount()), &date)) m = at;
    }
  }
  const double fallback = Known(m_dPreClose) ? m_dPreClose : 0;
  const double price = m ? m->dPrice : fallback, avg = m ? m->dAvgPrice : fallback;
  int x = strip.left + 10;
  // Draws one piece at its measured width and moves x 13 pixels past its end, so the order of the
  // calls is the order on screen.
  auto put = [&](const std::wstring& text, uint32_t colour) {
    RECT r{x, strip.top, x + TextWidth(hdc, text), strip.bottom};
    DrawChartTextCopy(text, hdc, &r, kLeft, Colour(colour));
    x = r.right + 13;
  };
  put(Fmt(L"分时走势 : %.2f", price), m_clrPriceLine);
  if (m_bShowAvgLine && !m_bIsIndex && !m_bIsBlock) put(Fmt(L"均线 : %.2f", avg), m_clrAvgLine);
  if (!m_bOverlayReq) return;
  size_t n = 0;
  for (const auto& overlay : m_mapOverlay) {
    // The second test keeps m_vecOverlayColor[n++] within its bounds when there are more overlays
    // than colours. Overlays past the tenth get no legend entry.
    if (n >= 10 || n >= m_vecOverlayColor.size()) break;
    std::string name;
    data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(overlay.second, overlay.first, name);
    auto data = m_mapOverlayData.find(overlay.first);
    // The last map entry holds the greatest key. An overlay whose data is absent or empty shows
    // 0.00.
    const double last = data != m_mapOverlayData.end() && !data->second.empty() ? data->second.rbegin()->second.dPrice : 0;
    const COLORREF rgb = m_vecOverlayColor[n++];
    // A COLORREF has a zero top byte; the OR sets the alpha to opaque, as in the other colours
    // passed to put.
    put(Fmt(L"[%ls  %.2f]", AnsiToWide(name).c_str(), last), 0xFF000000u | static_cast<uint32_t>(rgb));
  }
}

// The mode 1 counterpart of DrawLegend: the same minute lookup, but drawn into a rectangle the
// caller supplies.
void CFSLineChartPanelUI::DrawTitleInfo(HDC hdc, int l, int t, int r, int b) {
  if (m_nSimpleMode != 1 || hdc == nullptr) return;
  int slot = m_nCursorIndex != INT_MAX ? m_nCursorIndex : SlotAtX(m_ptMouse.x);
  std::optional<MinItem> m;
  int date = 0;
  if (slot != INT_MAX) m = GetTLineDataByOffset(slot, &date);
  else m = GetLastMinute();
  const double price = m ? m->dPrice : 0, avg = m ? m->dAvgPrice : 0;
  // The lots keep their fraction here, unlike in ShowPriceInfo: 12345 gives 123.45.
  const double lots = m ? m->lVolume * 0.01 : 0;
  int x = l;
  bool first = true;
  auto put = [&](const std::wstring& text, uint32_t colour, int gap, bool live) {
    if (!first) x += gap;
    RECT rc{x, t, x + TextWidth(hdc, text), b};
    // Live figures and the first piece are drawn at full width. The others are cut with an
    // ellipsis 10 pixels before the right limit, and x continues from the cut edge.
    if (!first && !live) rc.right = std::min<LONG>(rc.right, r - 10);
    DrawChartTextCopy(text, hdc, &rc, live ? kLeft : kCut, Colour(colour));
    x = rc.right;
    first = false;
  };
  bool live = false;
  if (!IsZero(m_dLivePrice) && m_dLivePrice != DBL_MAX && m_dLiveChangePct != DBL_MAX &&
      m_dLivePrice != 7654321.0 && m_dLiveChangePct != 7654321.0) {
    std::wstring change = Fmt(L"%.2f%%", m_dLiveChangePct);
    uint32_t colour = m_clrFall;
    // A change that rounds to zero from below would print "-0.00%" in the fall colour.
    if (change == L"0.00%" || change == L"-0.00%") {
      change = L"0.00%";
      colour = m_clrZeroChange;
    } else if (m_dLiveChangePct > 0) {
      // printf adds no plus sign, so a rise is formatted again: 1.25 becomes "+1.25%". A fall
      // already carries its minus and keeps the colour set above.
      colour = m_clrRise;
      change = Fmt(L"+%.2lf%%", m_dLiveChangePct);
    }
    put(Fmt(L"%0.2lf", m_dLivePrice), colour, 0, true);
    put(change, colour, 5, true);
    live = true;
  }
  // If the live figures were skipped this is the first piece, and put starts it at l without a
  // gap.
  put(Fmt(L"%ls：%0.2lf", Text(L"IDR_TEXT_TLINE_TLINE_PRICE").c_str(), price), m_clrPriceLine, live ? 10 : 0, false);
  if (!m_bIsIndex && !m_bIsBlock) {
    put(Fmt(L"%ls：%0.2lf", Text(L"IDR_TEXT_BIZ_AVAREGE").c_str(), avg), m_clrAvgLine, 5, false);
  }
  put(Fmt(L"%ls：%ls%ls", Text(L"IDR_TEXT_BIZ_CHENGJIAOLIANG").c_str(), FormatValueWithUnit(lots).c_str(),
          Text(L"IDR_TEXT_BIZ_HAND").c_str()),
      m_clrPriceLine, 5, false);
  if (m_bShowHighLow) {
    put(Fmt(L"%ls:%0.2lf", Text(L"IDR_TEXT_BIZ_HIGH").c_str(), Known(m_dHigh) ? m_dHigh : 0.0), m_clrRise, 5, false);
    put(Fmt(L"%ls:%0.2lf", Text(L"IDR_TEXT_BIZ_LOW").c_str(), Known(m_dLow) ? m_dLow : 0.0), m_clrLowText, 5, false);
  }
}

// Shows stored figures of a past period from the m_dHis members, independent of the cursor. The
// right limit is an unnamed parameter, so nothing is cut to fit.
void CFSLineChartPanelUI::DrawHisTitleInfo(HDC hdc, int l, int t, int, int b) {
  if (m_nSimpleMode != 1 || hdc == nullptr) return;
  int x = l;
  // Label and value are 2 pixels apart, and 8 pixels separate one pair from the next. The label
  // colour is fixed; only the value takes the colour passed in.
  auto pair = [&](const wchar_t* key, const std::wstring& value, uint32_t colour) {
    const std::wstring label = Text(key);
    RECT rl{x, t, x + TextWidth(hdc, label), b};
    DrawChartTextCopy(label, hdc, &rl, kLeft, Colour(m_clrPriceLine));
    RECT rv{rl.right + 2, t, rl.right + 2 + TextWidth(hdc, value), b};
    DrawChartTextCopy(value, hdc, &rv, kLeft, Colour(colour));
    x = rv.right + 8;
  };
  // Close, high and low are each coloured by their own comparison with the previous close, so a
  // day can show a high in the rise colour beside a low in the fall colour.
  const uint32_t close_colour = m_dHisClose > m_dPreClose ? m_clrRise : m_clrFall;
  pair(L"IDR_TEXT_BIZ_CLOSE", Fmt(L"%0.2lf", m_dHisClose), close_colour);
  pair(L"IDR_TEXT_BIZ_ZHANGDIEFU", Fmt(L"%0.2lf%%", (m_dHisClose - m_dPreClose) / m_dPreClose * 100), close_colour);
  pair(L"IDR_TEXT_BIZ_HIGH", Fmt(L"%0.2lf", m_dHisHigh), m_dHisHigh > m_dPreClose ? m_clrRise : m_clrFall);
  pair(L"IDR_TEXT_BIZ_LOW", Fmt(L"%0.2lf", m_dHisLow), m_dHisLow > m_dPreClose ? m_clrRise : m_clrFall);
  pair(L"IDR_TEXT_BIZ_CHENGJIAO_E", FormatValueWithUnit(m_dHisAmount), m_clrPriceLine);
}
