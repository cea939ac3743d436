/*
 * Paints a two-sided bar chart and turns mouse events into bar selections. SetData stores the
 * items and their largest value. DoPaint derives the whole layout from them and from the
 * attributes, and records the bar rectangles that DoEvent later tests clicks against, so hit
 * testing follows the last paint. Values give only a bar's length, while the item's rising flag
 * gives its side of the centre. DoEvent also keeps the mouse position, from which the next paint
 * draws the hover tip.
 */
#include "ui/controls/bar_chart_ex_ui.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

#include "gdiplus.h"
#include "ui/controls/chart_text.h"

using DuiLib::CRenderEngine;

CBarChartExUI::~CBarChartExUI() = default;

const wchar_t* CBarChartExUI::GetClass() const { return L"BarChartExUI"; }

void CBarChartExUI::SetData(charts::BarChartExData& data) {
  // The bounds are written into the caller's object as well. Starting from 0 keeps the maximum
  // from going negative and makes it 0 for an empty list.
  data.minValue = 0.0;
  data.maxValue = 0.0;
  for (const auto& item : data.items) data.maxValue = std::max(data.maxValue, item.value);
  data_ = data;
  Invalidate();
}

bool CBarChartExUI::GetItem(int index, charts::BarChartExItem& item) const {
  if (index < 0 || index >= static_cast<int>(data_.items.size())) return false;
  item = data_.items[index];
  return true;
}

void CBarChartExUI::ClearData() {
  data_.items.clear();
  data_.minValue = data_.maxValue = 0.0;
  mouse_ = POINT{0, 0};
  Invalidate();
}

void CBarChartExUI::ApplyClickedItem() {
  if (highlightIndex_ == 0) return;
  // Bar 0 is both highlighted and the one the page shows: a click on any other bar reports.
  highlightIndex_ = 0;
  notifiedIndex_ = 0;
  Invalidate();
}

void CBarChartExUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  // The base class sees each attribute first, so common ones such as position and size keep
  // working.
  CControlUI::SetAttribute(pstrName, pstrValue);
  const std::wstring name = pstrName;
  auto number = [&] { return static_cast<int>(wcstol(pstrValue, nullptr, 10)); };
  // Flags can only be switched on here; text that does not read as true leaves the current value.
  auto flag = [&](bool* target) {
    if (charts::IsTrueText(pstrValue)) *target = true;
  };
  if (name == L"titletext") title_ = pstrValue;
  else if (name == L"titlefont") titleFont_ = number();
  else if (name == L"titlecolor") titleColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"valuefont") valueFont_ = number();
  else if (name == L"textcolor1") textColor1_ = charts::ParseArgb(pstrValue);
  else if (name == L"textcolor2") textColor2_ = charts::ParseArgb(pstrValue);
  else if (name == L"xrulecolor") xRuleColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"xscalefont") xScaleFont_ = number();
  else if (name == L"xscalecolor") xScaleColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"bcontent") flag(&showContent_);
  else if (name == L"contentheight") contentHeight_ = number();
  else if (name == L"contentfont") contentFont_ = number();
  else if (name == L"drawrule") flag(&drawRule_);
  else if (name == L"clickenable") flag(&clickEnable_);
  else if (name == L"tipbkcolor") tipBkColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"enablepopupwin") flag(&enablePopupWin_);
  else if (name == L"tiptextcolor") tipTextColor_ = charts::ParseArgb(pstrValue);
}

void CBarChartExUI::DoEvent(DuiLib::TEventUI& event) {
  CControlUI::DoEvent(event);
  // The mouse position is followed only past this point, so the hover tip depends on clickenable
  // as well as on enablepopupwin.
  if (!clickEnable_) return;
  mouse_ = event.ptMouse;
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (event.Type == DuiLib::UIEVENT_BUTTONUP) {
    for (size_t i = 0; i < barRects_.size(); ++i) {
      // Only x is compared, so a click above or below a short bar still selects it; a click in the
      // gap between bars selects nothing.
      if (mouse_.x < barRects_[i].left || mouse_.x > barRects_[i].right) continue;
      highlightIndex_ = static_cast<int>(i);
      // A second click on the same bar sends nothing, which spares the page a needless reload.
      if (highlightIndex_ != notifiedIndex_) {
        notifiedIndex_ = highlightIndex_;
        Invalidate();
        if (pm) pm->SendNotify(this, L"click", static_cast<WPARAM>(highlightIndex_), 0, false);
      }
      break;
    }
  } else if (event.Type == DuiLib::UIEVENT_DBLCLICK) {
    for (const RECT& r : barRects_) {
      if (!PtInRect(&r, mouse_)) continue;
      Invalidate();
      // The index sent is the highlighted one, normally set already by the button-up of the first
      // click.
      if (pm) pm->SendNotify(this, L"dbclick", static_cast<WPARAM>(highlightIndex_), 0, false);
      break;
    }
  } else if (event.Type == DuiLib::UIEVENT_MOUSEMOVE && enablePopupWin_) {
    Invalidate();
  }
}

void CBarChartExUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  // Nothing is painted and no layout state changes when the control lies outside the dirty area.
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  CControlUI::DoPaint(hDC, rcPaint);
  DuiLib::CPaintManagerUI* pm = GetManager();

  const Gdiplus::SizeF title_size = charts::MeasureStringByPath(charts::MakeGdipFont(hDC, pm, titleFont_), nullptr, title_);
  RECT title{m_rcItem.left, m_rcItem.top + 17, m_rcItem.right + static_cast<LONG>(title_size.Width) + 1, 0};
  title.bottom = title.top + std::max(static_cast<int>(title_size.Height), 15) + 5;
  CRenderEngine::DrawText(hDC, pm, title, title_.c_str(), titleColor_, titleFont_, DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM);

  // With the rule grid the plot takes the control less a margin of 10. Without it, room is kept
  // for the title above and the scale texts below.
  RECT plot{m_rcItem.left + 10, drawRule_ ? m_rcItem.top + 10 : title.bottom + 30, m_rcItem.right - 10,
            drawRule_ ? m_rcItem.bottom - 10 : m_rcItem.bottom - 59};
  plotRect_ = plot;
  const int plot_height = plot.bottom - plot.top;
  const int plot_width = plot.right - plot.left;
  // The height left for bars on each side of the content band. A plot 300 high with a content
  // height of 40 leaves 130 above and 130 below.
  const int half_height = (plot_height - contentHeight_) / 2;
  const int centre = plot.top + plot_height / 2;
  const int band_top = centre - contentHeight_ / 2;
  const int band_bottom = centre + contentHeight_ / 2;

  if (data_.items.empty()) {
    CRenderEngine::DrawLine(hDC, RECT{plot.left, band_top, plot.right, band_bottom}, 1, xRuleColor_);
    RECT rc = plot;
    CRenderEngine::DrawText(hDC, pm, rc, L"暂无数据", titleColor_, titleFont_, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return;
  }
  if (showContent_) {
    CRenderEngine::DrawLine(hDC, RECT{plot.left, band_top, plot.right, band_top}, 1, xRuleColor_);
    CRenderEngine::DrawLine(hDC, RECT{plot.left, band_bottom, plot.right, band_bottom}, 1, xRuleColor_);
  } else {
    CRenderEngine::DrawLine(hDC, RECT{plot.left, band_top, plot.right, band_bottom}, 1, xRuleColor_);
  }

  // Rows are about 30 pixels high, and their number is made even so that both halves get the same:
  // 260 / 30 gives 8. The result is held between 1 and 20, so the division below never meets 0.
  const int m = ((plot.bottom - contentHeight_ - plot.top) / 30) / 2 * 2;
  rowCount_ = m < 1 ? 1 : (m > 20 ? 20 : m);
  const int row_height = (plot_height - contentHeight_) / rowCount_;
  const double range = data_.maxValue - data_.minValue;
  // Rows scale the bars only when there are at least three of them: fewer give no finite,
  // positive value per row.
  const bool rule_scale = drawRule_ && rowCount_ > 2;
  // Leaves one row free at each outer edge. With 8 rows and a maximum of 600, a row stands for 2 *
  // 600 / 6 = 200, so the largest bar covers 3 of the 4 rows on its side.
  const double value_per_row = rule_scale ? 2 * range / (rowCount_ - 2) : 0;
  if (drawRule_) {
    CRenderEngine::DrawRect(hDC, plot, 1, xRuleColor_);
    // With 8 rows this draws three lines on each side; the plot's frame closes the fourth row.
    for (int k = 1; k <= rowCount_ / 2 - 1; ++k) {
      CRenderEngine::DrawLine(hDC, RECT{plot.left, band_top - k * row_height, plot.right, band_top - k * row_height}, 1, xRuleColor_);
      CRenderEngine::DrawLine(hDC, RECT{plot.left, band_bottom + k * row_height, plot.right, band_bottom + k * row_height}, 1,
                              xRuleColor_);
    }
  }

  const int count = static_cast<int>(data_.items.size());
  // The division cannot meet 0, as an empty list returned earlier. A width of 503 with 10 bars
  // gives slots of 50 and a remainder of 3, which the loop spreads over the first slots.
  const int slot = plot_width / count;
  int remainder = plot_width - slot * count;
  slotWidthExact_ = static_cast<double>(plot_width) / count;
  // A fifth of the slot stays free on each side: at width 503 and 10 bars the gap is 10 and the
  // bar 30 wide.
  const int gap = static_cast<int>(plot_width * 0.2 / count);
  barRects_.clear();
  Gdiplus::Graphics g(hDC);
  const Gdiplus::Font value_font = charts::MakeGdipFont(hDC, pm, valueFont_);
  const Gdiplus::Font scale_font = charts::MakeGdipFont(hDC, pm, xScaleFont_);
  // The width of one Chinese character, used below to make the content text run vertically.
  const float content_width =
      showContent_ ? charts::MeasureStringByPath(charts::MakeGdipFont(hDC, pm, contentFont_), nullptr, L"测").Width : 0;
  int slot_left = plot.left;
  for (int i = 0; i < count; ++i) {
    const charts::BarChartExItem& item = data_.items[i];
    if (i > 0) slot_left += slot;
    // The remainder pixels shift the first slots one more pixel each, so the last ends at the edge.
    if (remainder > 0) {
      ++slot_left;
      --remainder;
    }
    double exact = 0;
    // With the grid, height follows the rows: 600 at 200 per row and 32 pixels a row gives 96.
    // Without it, the largest value fills the half: 150 of 600 in 130 pixels gives 32.
    if (rule_scale && value_per_row > 0) exact = item.value / value_per_row * row_height;
    else if (!rule_scale && range > 0) exact = half_height * item.value / range;
    // Converting NaN or infinity to int is undefined, so such results, like negative ones, become
    // 0.
    int height = std::isfinite(exact) && exact > 0 ? static_cast<int>(exact) : 0;
    RECT bar{slot_left + gap, 0, slot_left + slot - gap, 0};
    if (item.rising) {
      // A positive value too small for a pixel still shows one.
      if (item.value > 0 && height == 0) height = 1;
      bar.bottom = band_top;
      bar.top = band_top - height;
    } else {
      // Falling bars start one pixel lower, which leaves the centre line or the band's lower edge
      // visible.
      bar.top = band_bottom + 1;
      bar.bottom = band_bottom + height;
      if (item.value > 0 && bar.bottom <= bar.top) bar.bottom = bar.top + 1;
    }
    DWORD color = item.color;
    // Rectangles are stored in item order, so a position in barRects_ is also the item's index.
    if (clickEnable_) {
      barRects_.push_back(bar);
      if (i == highlightIndex_) {
        // Drawn before the bar so that the bar stays on top. The translucent column covers only
        // the half of the plot the bar lies in.
        Gdiplus::SolidBrush column{Gdiplus::Color(0x5027282E)};
        const int top = item.rising ? plot.top : band_top + 1;
        const int bottom = item.rising ? band_top : plot.bottom;
        g.FillRectangle(&column, slot_left, top, slot, bottom - top);
        color = item.rising ? 0xFFEA2827 : 0xFF26DE5B;
      }
    }
    CRenderEngine::DrawColor(hDC, bar, color);
    // Slots of 20 pixels or less have no room for value texts, so these are left out.
    if (slot > 20) {
      const Gdiplus::SizeF size = charts::MeasureStringByPath(value_font, nullptr, item.valueText);
      const int w = static_cast<int>(size.Width), h = static_cast<int>(size.Height);
      // Widened by half the text on each side, so a centred text wider than its bar is not cut
      // off.
      RECT rc{bar.left - w / 2, 0, bar.right + w / 2, 0};
      if (item.rising) {
        rc.top = bar.top - 2 * h;
        rc.bottom = bar.top;
        CRenderEngine::DrawText(hDC, pm, rc, item.valueText.c_str(), textColor1_, valueFont_,
                                DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
      } else {
        rc.top = bar.bottom + 1;
        rc.bottom = bar.bottom + 2 * h;
        CRenderEngine::DrawText(hDC, pm, rc, item.valueText.c_str(), textColor2_, valueFont_,
                                DT_END_ELLIPSIS | DT_SINGLELINE | DT_CENTER);
      }
    }
    const int scale_w = static_cast<int>(charts::MeasureStringByPath(scale_font, nullptr, item.scaleText).Width);
    RECT scale{bar.left - scale_w / 2, m_rcItem.bottom - 29, bar.right + scale_w / 2, m_rcItem.bottom - 14};
    CRenderEngine::DrawText(hDC, pm, scale, item.scaleText.c_str(), xScaleColor_, xScaleFont_,
                            DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    if (showContent_) {
      // Narrows the rectangle to about one character, so that word breaking stacks the text
      // downwards. The lower limit of 0 keeps a bar narrower than a character from being widened.
      const int margin = std::max(0, static_cast<int>((bar.right - bar.left - content_width) / 2));
      RECT rc{bar.left + margin, band_top + 5, bar.right - margin, band_bottom};
      CRenderEngine::DrawText(hDC, pm, rc, item.contentText.c_str(), xScaleColor_, contentFont_,
                              DT_END_ELLIPSIS | DT_EDITCONTROL | DT_WORDBREAK);
    }
  }

  // Drawn after the loop so that the tip lies over the bars and texts.
  if (enablePopupWin_ && PtInRect(&plot, mouse_) && slotWidthExact_ > 0) {
    // Uses the unrounded slot width so that rounding does not add up across the plot: at 50.3 per
    // slot, an offset of 251 is still slot 4.
    const int index = static_cast<int>((mouse_.x - plot.left) / slotWidthExact_);
    if (index >= 0 && index < count)
      charts::DrawChartTip(hDC, pm, mouse_, plot, data_.items[index].tipText, tipBkColor_, tipTextColor_);
  }
}
