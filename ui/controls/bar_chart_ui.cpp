/*
 * Paints a bar chart from data_ and answers hit tests from the geometry that the paint left
 * behind. SetData stores the records and asks for a repaint; DoPaint then works out plot
 * rectangle, row count and slot width and draws axis, bars, legend and cross in that order.
 * PaintLegend and ItemIndexAt read plotRect_, so both depend on an earlier DoPaint. DoEvent
 * records the mouse position and the cross state, and the next paint turns them into lines and a
 * tip.
 */
#include "ui/controls/bar_chart_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "base/text/number_unit.h"
#include "gdiplus.h"
#include "ui/controls/chart_text.h"

using DuiLib::CRenderEngine;

namespace {

// Rows of the value axis: an even number of rows at least 20 px high, 1 to 10 of them.
int RowCount(int plot_height) {
  // Dividing by 2 and multiplying again drops an odd row: 110 px gives 110 / 20 = 5 and so 4 rows,
  // while 500 px gives 24, cut to 10 below. The result is at least 1 because DoPaint divides by
  // it.
  const int m = (plot_height / 20) / 2 * 2;
  return m < 1 ? 1 : (m > 10 ? 10 : m);
}

}  // namespace

CBarChartUI::CBarChartUI() {
  data_.minValue = -1000.0;
  data_.maxValue = 1000.0;
}

CBarChartUI::~CBarChartUI() = default;

const wchar_t* CBarChartUI::GetClass() const { return L"BarChartUI"; }

void CBarChartUI::SetData(const charts::BarChartData& data) {
  data_.items = data.items;
  data_.minValue = data.minValue;
  data_.maxValue = data.maxValue;
  data_.unitText = data.unitText;
  data_.subText = data.subText;
  data_.legend = data.legend;
  Invalidate();
}

// The base class gets each attribute first; names are then matched case-sensitively, except
// xruletextalign. showxrulesep, enablecross and gradient can only be switched on here: a value
// that is not true leaves them as they are, whereas autocalcxrule follows its value both ways.
void CBarChartUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  const std::wstring name = pstrName;
  if (name == L"barfont") barFont_ = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (name == L"labelfont") labelFont_ = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (name == L"rulefont") ruleFont_ = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (name == L"textcolor") textColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"linecolor") lineColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"crosscolor") crossColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"tipbkcolor") tipBkColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"tiptextcolor") tipTextColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"showxrulesep") { if (charts::IsTrueText(pstrValue)) showXRuleSep_ = true; }
  else if (name == L"itemleftspacing") itemLeftSpacing_ = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (name == L"itemrightspacing") itemRightSpacing_ = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (wcscasecmp(pstrName, L"xruletextalign") == 0) {
    const std::wstring v = pstrValue;
    // DT_LEFT is 0, so left alignment means clearing the other two bits. The tests run in turn, so
    // if a value holds several of the words, the last match in this order wins.
    if (v.find(L"left") != std::wstring::npos) xRuleTextAlign_ &= ~(DT_CENTER | DT_RIGHT);
    if (v.find(L"center") != std::wstring::npos) xRuleTextAlign_ = (xRuleTextAlign_ | DT_CENTER) & ~DT_RIGHT;
    if (v.find(L"right") != std::wstring::npos) xRuleTextAlign_ = (xRuleTextAlign_ | DT_RIGHT) & ~DT_CENTER;
  } else if (name == L"autocalcxrule") autoCalcXRule_ = charts::IsTrueText(pstrValue);
  else if (name == L"enablecross") { if (charts::IsTrueText(pstrValue)) enableCross_ = true; }
  else if (name == L"gradient") { if (charts::IsTrueText(pstrValue)) gradient_ = true; }
  else if (name == L"innerpadding") innerPadding_ = charts::ParseFourInts(pstrValue);
}

void CBarChartUI::DoEvent(DuiLib::TEventUI& event) {
  CControlUI::DoEvent(event);
  mouse_ = event.ptMouse;
  if (event.Type == DuiLib::UIEVENT_DBLCLICK) {
    crossOn_ = !crossOn_;
    Invalidate();
  } else if (event.Type == DuiLib::UIEVENT_MOUSEMOVE && crossOn_) {
    Invalidate();
  }
}

int CBarChartUI::ItemIndexAt(int x) const {
  if (x < plotRect_.left || x > plotRect_.right || slotWidth_ <= 0) return INT_MAX;
  const int index = static_cast<int>((x - plotRect_.left) / slotWidth_);
  // With the plot's left edge at 50 and slots of 30 px, x = 115 gives 65 / 30 = 2. The right edge
  // counts as inside and can yield the item count itself, so callers must check the index before
  // using it.
  return std::min(index, static_cast<int>(data_.items.size()));
}

void CBarChartUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  CControlUI::DoPaint(hDC, rcPaint);
  DuiLib::CPaintManagerUI* pm = GetManager();

  RECT plot{m_rcItem.left + innerPadding_.left, m_rcItem.top + innerPadding_.top,
            m_rcItem.right - innerPadding_.right, m_rcItem.bottom - innerPadding_.bottom};
  // Without a legend, its 30 px row is given to the plot.
  if (data_.legend.empty()) plot.bottom += 30;
  CRenderEngine::DrawRect(hDC, plot, 1, lineColor_);
  // Stored before the early returns below, so that it matches the frame on screen even when no
  // bars are drawn.
  plotRect_ = plot;

  const int plot_height = plot.bottom - plot.top;
  tickCount_ = RowCount(plot_height);
  const int row_height = plot_height / tickCount_;
  const double value_per_row = (data_.maxValue - data_.minValue) / tickCount_;
  for (int i = 0; i <= tickCount_; ++i) {
    const int y = plot.bottom - i * row_height;
    RECT rc{m_rcItem.left, y - row_height / 2, plot.left - 5, y + row_height / 2};
    const std::wstring label = FormatNumberWithUnit(data_.minValue + i * value_per_row);
    CRenderEngine::DrawText(hDC, pm, rc, label.c_str(), textColor_, ruleFont_, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    if (i > 0 && i < tickCount_) CRenderEngine::DrawLine(hDC, RECT{plot.left, y, plot.right, y}, 1, lineColor_);
  }

  if (data_.items.empty()) {
    RECT rc = plot;
    CRenderEngine::DrawText(hDC, pm, rc, L"暂无数据", textColor_, labelFont_, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return;
  }
  // A range of no height has no scale: the axis alone is drawn.
  if (value_per_row == 0.0 || !std::isfinite(value_per_row)) return;

  const int count = static_cast<int>(data_.items.size());
  slotWidth_ = static_cast<double>(plot.right - plot.left) / count;
  int stride = 1;
  // The stride is the number of slots one label needs, taken from the widest label plus 1 px. With
  // a widest label of 70 px and slots of 30 px, 71 exceeds 30 and 60 but not 90, so every third
  // item is labelled.
  if (autoCalcXRule_) {
    const Gdiplus::Font font = charts::MakeGdipFont(hDC, pm, ruleFont_);
    double widest = 0;
    for (const auto& item : data_.items) {
      const double w = charts::MeasureStringByPath(font, nullptr, item.label).Width;
      if (w > widest) widest = w + 1;
    }
    while (widest > stride * slotWidth_) ++stride;
  }

  Gdiplus::Graphics graphics(hDC);
  // Height of the zero line on screen, where rising bars end and falling bars start. A bottom of
  // 300, a minimum of -1000, 500 per row and rows of 50 px give 300 - 2 * 50 - 1 = 199.
  const double zero_y_exact = plot.bottom - std::fabs(data_.minValue) / value_per_row * row_height - 1;
  const int y0 = static_cast<int>(zero_y_exact);
  const UINT label_flags = xRuleTextAlign_ | DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM;
  for (int i = 0; i < count; ++i) {
    const charts::BarChartItem& item = data_.items[i];
    const double xd = plot.left + i * slotWidth_;
    const int x = static_cast<int>(xd);
    if (autoCalcXRule_) {
      if (i % stride == 0) {
        RECT rc{x, plot.bottom, static_cast<LONG>(x + stride * slotWidth_), plot.bottom + 20};
        // A centred label has to sit under its own slot, not under the middle of the stride. With
        // x = 100, slots of 30 px and a stride of 3, half is 30 and the box runs from 70 to 160,
        // centred on 115.
        if ((xRuleTextAlign_ & DT_CENTER) && stride > 1) {
          const int half = static_cast<int>((stride - 1) * slotWidth_) / 2;
          rc.left = x - half;
          rc.right = static_cast<LONG>(x + slotWidth_) + half;
        }
        CRenderEngine::DrawText(hDC, pm, rc, item.label.c_str(), textColor_, ruleFont_, label_flags);
      }
    } else if (!item.label.empty()) {
      RECT rc{x, plot.bottom, x + 40, plot.bottom + 20};
      CRenderEngine::DrawText(hDC, pm, rc, item.label.c_str(), textColor_, ruleFont_, label_flags);
    }
    if (showXRuleSep_ && !item.label.empty())
      CRenderEngine::DrawLine(hDC, RECT{x, plot.bottom - 5, x, plot.bottom}, 1, lineColor_);

    const double bar_left = xd + itemLeftSpacing_;
    const double bar_width = slotWidth_ - itemLeftSpacing_ - itemRightSpacing_;
    bool has_rising = false;
    double baseline = 0;
    auto fill = [&](double top, double height, const charts::BarSegmentColors& colors) {
      if (gradient_) {
        RECT rc{static_cast<LONG>(bar_left), static_cast<LONG>(top), static_cast<LONG>(bar_left + bar_width),
                static_cast<LONG>(top + height)};
        CRenderEngine::DrawGradient(hDC, rc, GetAdjustColor(colors.fillColor), GetAdjustColor(colors.endColor), false, 8);
      } else {
        Gdiplus::SolidBrush brush{Gdiplus::Color(colors.fillColor)};
        graphics.FillRectangle(&brush, static_cast<Gdiplus::REAL>(bar_left), static_cast<Gdiplus::REAL>(top),
                               static_cast<Gdiplus::REAL>(bar_width), static_cast<Gdiplus::REAL>(height));
      }
    };
    // The longest bar first, so that every shorter one stays visible in front of it.
    for (auto it = item.segments.rbegin(); it != item.segments.rend(); ++it) {
      // Both segment loops rely on ascending keys: from the back the largest value comes first,
      // and negative keys are left to the second loop.
      if (it->first < 0) continue;
      const double height = std::abs(it->first) / value_per_row * row_height;
      fill(y0 - height, height, it->second);
      // Screen y grows downwards, so the maximum is the top of the shortest rising bar: tops of
      // 120 and 160 give 160, and the value text goes just above that.
      baseline = has_rising ? std::max(baseline, y0 - height) : y0 - height;
      has_rising = true;
    }
    for (const auto& [key, colors] : item.segments) {
      // From the front the most negative key comes first, so the longest falling bar is again
      // drawn behind the shorter ones.
      if (key >= 0) break;
      fill(y0, std::abs(key) / value_per_row * row_height, colors);
    }
    // Items with falling bars alone get no value text, and neither do items in slots of 20 px or
    // less.
    if (slotWidth_ > 20 && has_rising) {
      const int half_text = charts::DcTextWidth(hDC, item.valueText) / 2;
      const int base = static_cast<int>(baseline);
      // Widening by half the text on both sides makes room for a text wider than its slot and
      // keeps it centred: x = 100, a slot of 30 px and 80 px of text give 60 to 170.
      RECT rc{x - half_text, base - 20, static_cast<LONG>(xd + slotWidth_) + half_text, base};
      CRenderEngine::DrawText(hDC, pm, rc, item.valueText.c_str(), textColor_, barFont_,
                              DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    }
  }

  if (!data_.legend.empty()) PaintLegend(hDC);

  if (enableCross_ && crossOn_ && charts::InsideInclusive(plot, mouse_)) {
    CRenderEngine::DrawLine(hDC, RECT{mouse_.x, plot.top, mouse_.x, plot.bottom}, 1, crossColor_, PS_DOT);
    CRenderEngine::DrawLine(hDC, RECT{plot.left, mouse_.y, plot.right, mouse_.y}, 1, crossColor_, PS_DOT);
    const int index = ItemIndexAt(mouse_.x);
    if (index >= 0 && index < count)
      charts::DrawChartTip(hDC, pm, mouse_, plot, data_.items[index].tipText, tipBkColor_, tipTextColor_);
  }
}

// Needs at least one legend entry, since the plot width is divided by the count, and a plotRect_
// already set by the current paint.
void CBarChartUI::PaintLegend(HDC hDC) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  const RECT& plot = plotRect_;
  const int count = static_cast<int>(data_.legend.size());
  const int cell_width = (plot.right - plot.left) / count;
  const int row_top = plot.bottom + 20;
  for (int k = 0; k < count; ++k) {
    const charts::BarChartLegendItem& cell = data_.legend[k];
    const int cell_left = plot.left + k * cell_width;
    const int w = charts::DcTextWidth(hDC, cell.caption + L" " + cell.valueText);
    const int marker_left = cell_left + std::max(0, (cell_width - w) / 2);
    const int marker_top = row_top + (30 - cell.markerSize) / 2;
    CRenderEngine::DrawColor(hDC, RECT{marker_left, marker_top, marker_left + cell.markerSize, marker_top + cell.markerSize},
                             cell.markerColor);
    RECT text{marker_left + cell.markerSize + 10, row_top, cell_left + cell_width - 10, row_top + 30};
    // When caption and value do not fit together, the caption is dropped and the value is drawn in
    // the marker's colour.
    if (w > text.right - text.left) {
      CRenderEngine::DrawText(hDC, pm, text, cell.valueText.c_str(), cell.markerColor, labelFont_,
                              DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    } else {
      // Captions are data: escaped so that a brace in one prints instead of opening a tag.
      DuiLib::CDuiString markup;
      markup.Format(L"{f %d}{c %s}%s {/c}{c %s}%s{/c} {/f}", labelFont_, cell.captionColor.c_str(),
                    CRenderEngine::EscapeMarkup(cell.caption.c_str()).GetData(), cell.valueColor.c_str(),
                    CRenderEngine::EscapeMarkup(cell.valueText.c_str()).GetData());
      int links = 0;
      CRenderEngine::DrawHtmlText(hDC, pm, text, markup.GetData(), textColor_, nullptr, nullptr, links,
                                  DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }
  }
}
