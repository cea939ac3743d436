// The header line of the compact chart (list and board pages): the period badge that opens the
// period menu, the title, the period's name when there is no badge, and the info line with the
// change and the volume of the bar in focus (the keyboard cursor's, the one under the mouse,
// else the last visible one).
#include <windows.h>

#include <climits>

#include "charts/common/chart_draw.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_chart_panel.h"
#include "platform/respack/string_bundle.h"
#include "win32/format.h"

// Named, not anonymous: unity batches put this file beside the other painting files.
namespace kline_compact_header {

constexpr int kBadgeFill = 0x343844, kBadgeHotFill = 0x4E596C;
constexpr int kBadgeText = 0xFFFFFF, kDrop = 0x9DA5AB, kDropHot = 0xFFFFFF;
constexpr int kTitleColour = 0xF0F888, kTimelineTitle = 0xF8F8F8, kPeriodBoxText = 0xBCBFC4;
constexpr int kVolumeText = 0xB2B2B2;

// Measures with whatever font is selected in hdc, so the caller must select the text's font first.
// Empty text gives 0 without a GDI call.
int TextWidth(HDC hdc, const std::wstring& text) {
  SIZE size{0, 0};
  if (!text.empty()) GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace kline_compact_header

// Paints from left to right, each part depending on the one before: the badge needs only its own
// rectangle, the title's measured width gives the info line its start, and the info line is left
// out for intraday periods.
void CKLineChartPanelUI::PaintCompactHeader(HDC hdc) {
  namespace ch = kline_compact_header;
  const bool timeline = kline::IsIntradayPeriod(m_bars.Period());
  const bool severalDays = timeline && m_pFSLineChart && m_pFSLineChart->DayNum() > 1;
  const bool badge = m_bPeriodButtonWanted && m_rcPeriodBtn.right > m_rcPeriodBtn.left;
  if (badge) {
    const RECT& box = m_rcPeriodBtn;
    FillRoundRectColor(hdc, box, 4, 4, m_bOnPeriodButton ? ch::kBadgeHotFill : ch::kBadgeFill);
    // The caption is right-aligned and stops 16 pixels before the badge's edge. The triangle takes
    // the strip from 11 to 3 pixels before that edge, so the two never overlap.
    RECT text{box.left, box.top, box.right - 16, box.bottom};
    DrawChartText(hdc, &text, GetPeriodCaption(m_bars.Period()), DT_RIGHT | DT_VCENTER | DT_SINGLELINE, ch::kBadgeText);
    FillDropTriangle(hdc, RECT{box.right - 11, box.top, box.right - 3, box.bottom},
                     m_bOnPeriodButton ? ch::kDropHot : ch::kDrop, 0.6);
  }
  if (m_rcTitle.right <= m_rcTitle.left) return;

  HFONT font = CreateChartFont(m_nTitleFontHeight, FW_NORMAL, m_strFontFace.c_str());
  HGDIOBJ old = SelectObject(hdc, font);
  const std::wstring title = severalDays ? L"    " + StringBundle::GetText(L"IDR_TEXT_KLINE_CYCLE_TLINE") : m_strTitle;
  RECT titleBox = m_rcTitle;
  DrawChartText(hdc, &titleBox, title, DT_LEFT | DT_BOTTOM | DT_SINGLELINE,
                severalDays ? ch::kTimelineTitle : ch::kTitleColour);
  // Measured while the title font is still selected; after the restore below the width would be
  // that of another font. The 20 pixels are the gap before the info line.
  const int infoLeft = m_rcTitle.left + ch::TextWidth(hdc, title) + 20;
  // The old font goes back first, because GDI does not delete a font that is still selected into a
  // device context.
  SelectObject(hdc, old);
  DeleteObject(font);

  if (!badge && !severalDays) {
    RECT box{m_rcTitle.right - 55, m_rcTitle.top, m_rcTitle.right - 15, m_rcTitle.bottom - 3};
    FillRoundRectColor(hdc, box, 4, 4, ch::kBadgeFill);
    HFONT small = CreateChartFont(-12, FW_NORMAL, m_strFontFace.c_str());
    HGDIOBJ previous = SelectObject(hdc, small);
    DrawChartText(hdc, &box, GetPeriodCaption(m_bars.Period()), DT_CENTER | DT_BOTTOM | DT_SINGLELINE, ch::kPeriodBoxText);
    SelectObject(hdc, previous);
    DeleteObject(small);
  }
  // The embedded intraday chart writes its own info line.
  if (timeline) return;
  // INT_MAX means that no keyboard cursor is set. An index without a bar, from either source,
  // falls back to the last visible bar below.
  int bar = m_nCursorBar != INT_MAX ? m_nCursorBar : XToIndex(m_ptMouse.x);
  if (bar == INT_MAX || !GetShowBar(bar)) bar = m_view.Last();
  const KLineBar* shown = GetShowBar(bar);
  if (!shown) return;
  const KLineBar* before = bar > 0 ? GetShowBar(bar - 1) : nullptr;
  // The first bar has no predecessor in the chart, so its own previous close serves as the base.
  const double base = before ? before->dClose : shown->dPreClose;
  int x = infoLeft;
  const std::wstring label = StringBundle::GetText(L"IDR_TEXT_BIZ_ZHANGDIEFU") + L": ";
  RECT labelBox{x, m_rcTitle.top, m_rcTitle.right, m_rcTitle.bottom};
  DrawChartText(hdc, &labelBox, label, DT_LEFT | DT_BOTTOM | DT_SINGLELINE, ch::kVolumeText);
  // The DC's original font is selected again here, so label and measurement agree.
  x += ch::TextWidth(hdc, label);
  int colour = 0;
  // With a base of 10 and a close of 10.5 this gives 5.0 percent. A base of zero or less gives 0
  // instead of a division by zero.
  const double change = base > 0 ? (shown->dClose - base) / base * 100 : 0.0;
  PickRiseFallColor(change, 0.0, &colour);
  const int decimals = GetRegionDecimals(0, false);
  // A fixed column of 60 pixels keeps the volume text in place when the number of digits changes.
  RECT changeBox{x, m_rcTitle.top, x + 60, m_rcTitle.bottom};
  DrawChartText(hdc, &changeBox, platform::FormatW(L"%.*f%%", decimals, change), DT_LEFT | DT_BOTTOM | DT_SINGLELINE,
                colour);
  x += 60;
  RECT volumeBox{x, m_rcTitle.top, m_rcTitle.right, m_rcTitle.bottom};
  DrawChartText(hdc, &volumeBox,
                platform::FormatW(L"%s：%s%s", StringBundle::GetText(L"IDR_TEXT_BIZ_CHENGJIAOLIANG"),
                                  FormatValueWithUnit(static_cast<double>(shown->lVolume)),
                                  StringBundle::GetText(L"IDR_TEXT_BIZ_HAND")),
                DT_LEFT | DT_BOTTOM | DT_SINGLELINE, ch::kVolumeText);
}
