/*
 * Paints the chart in one pass and keeps the resulting geometry for mouse handling. SetData and
 * SetDataEx only store their input and invalidate; DoPaint derives the value range, rows and point
 * step from it, draws grid, labels and curves, then the cross and whatever a derived class adds.
 * HitTestPoint works on the plot rectangle and step of the last paint, so its answers follow new
 * data only after a repaint. DoEvent tracks the mouse and switches the cross, telling the page
 * through a notification.
 */
#include "ui/controls/line_chart_ui.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "gdiplus.h"
#include "ui/controls/chart_text.h"

using DuiLib::CRenderEngine;

CLineChartUI::~CLineChartUI() = default;

const wchar_t* CLineChartUI::GetClass() const { return L"LineChartUI"; }

void CLineChartUI::SetData(const charts::LineChartCategoryAxis& axis, const charts::LineChartSeries& series,
                           const charts::LineChartTips& tips) {
  categoryAxis_ = axis;
  // The caller may pass back the reference it got from series(); copying it onto itself is
  // skipped.
  if (&series != &series_) series_ = series;
  tips_ = tips;
  tickMode_ = false;
  Invalidate();
}

void CLineChartUI::SetDataEx(const charts::LineChartTickAxis& axis, const charts::LineChartSeries& series,
                             const charts::LineChartTips& tips) {
  tickAxis_ = axis;
  if (&series != &series_) series_ = series;
  tips_ = tips;
  tickMode_ = true;
  Invalidate();
}

void CLineChartUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  // The base sees every attribute first. The names below are compared case-sensitively.
  CControlUI::SetAttribute(pstrName, pstrValue);
  const std::wstring name = pstrName;
  auto number = [&] { return static_cast<int>(wcstol(pstrValue, nullptr, 10)); };
  if (name == L"rulefont") ruleFont_ = number();
  else if (name == L"textcolor") textColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"linewidth") lineWidth_ = number();
  else if (name == L"yscalewidth") yScaleWidth_ = number();
  else if (name == L"xscaleheight") xScaleHeight_ = number();
  else if (name == L"enablecross") { if (charts::IsTrueText(pstrValue)) enableCross_ = true; }
  else if (name == L"crosscolor") crossColor_ = charts::ParseArgb(pstrValue);
}

void CLineChartUI::DoEvent(DuiLib::TEventUI& event) {
  CControlUI::DoEvent(event);
  mouse_ = event.ptMouse;
  DuiLib::CPaintManagerUI* pm = GetManager();
  // A double click switches the cross and reports the new state in the last parameter at once.
  // Moves report the point index, which can be INT_MAX, and are sent asynchronously. enableCross_
  // plays no part here; it only decides whether DoPaint draws the cross.
  if (event.Type == DuiLib::UIEVENT_DBLCLICK) {
    crossOn_ = !crossOn_;
    if (pm) pm->SendNotify(this, L"mousemove_when_drawcross", 0, crossOn_ ? 1 : 0, false);
    Invalidate();
  } else if (event.Type == DuiLib::UIEVENT_MOUSEMOVE && crossOn_) {
    if (pm) pm->SendNotify(this, L"mousemove_when_drawcross", static_cast<WPARAM>(HitTestPoint(mouse_.x)), 1, true);
    Invalidate();
  }
}

int CLineChartUI::HitTestPoint(int x) const {
  if (x < plotRect_.left || x > plotRect_.right) return INT_MAX;
  // With a single point the step is 0; the test avoids the division and gives the whole plot to
  // index 0. Without tips the limit is -1 and the result INT_MAX.
  const int index = xStep_ > 0 ? static_cast<int>((x - plotRect_.left) / xStep_) : 0;
  return index > static_cast<int>(tips_.size()) - 1 ? INT_MAX : index;
}

void CLineChartUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  CControlUI::DoPaint(hDC, rcPaint);
  DuiLib::CPaintManagerUI* pm = GetManager();
  const RECT plot = PlotRect();
  CRenderEngine::DrawRect(hDC, plot, 1, m_dwBorderColor);
  plotRect_ = plot;

  double max_value = 0, min_value = 0;
  size_t longest = 0;
  for (const auto& [color, values] : series_) {
    longest = std::max(longest, values.size());
    for (double v : values) {
      if (v == charts::kMissingValue || !std::isfinite(v)) continue;
      // Without a zero base, both bounds at 0 stand for nothing seen yet, and the value found then
      // seeds them.
      if (!zeroBased_ && max_value == 0 && min_value == 0) {
        max_value = std::fabs(v);
        min_value = v;
      } else {
        // The upper bound follows the largest magnitude: -50 and 20 give the bounds -50 and 50.
        max_value = std::max(max_value, std::fabs(v));
        min_value = std::min(min_value, v);
      }
    }
  }
  // Missing entries count too, since they keep their place on the x axis.
  if (autoPointCount_) pointCount_ = static_cast<int>(longest);
  // Widened outwards on both sides (whole numbers rounded away from 0, then 10% more), so that
  // every point stays inside the plot.
  max_value = std::ceil(max_value) * 1.1;
  // A minimum above 0 occurs only without a zero base: values from 41.7 to 83.4 give 41 * 0.9 =
  // 36.9 and 84 * 1.1 = 92.4.
  min_value = min_value < 0 ? std::floor(min_value) * 1.1 : std::trunc(min_value) * 0.9;
  AdjustRange(&min_value, &max_value);
  // Keeps valuePerRow_ above 0, which the curve code divides by; a series of zeros gets an axis
  // from 0 to 1.
  if (max_value - min_value < 1) max_value = min_value + 1;
  maxValue_ = max_value;
  minValue_ = min_value;

  const int plot_height = plot.bottom - plot.top;
  // An even number of rows at least 20 pixels high, limited to 1 to 10: a height of 155 gives 7,
  // rounded down to 6; a height of 250 gives 12, cut to 10.
  const int m = (plot_height / 20) / 2 * 2;
  const int rows = m < 1 ? 1 : (m > 10 ? 10 : m);
  valuePerRow_ = (max_value - min_value) / rows;
  // Whole pixels: 155 / 6 is 25, so 5 pixels stay free at the top. The curves use the same row
  // height and so agree with the grid.
  const int row_height = plot_height / rows;
  rowHeight_ = row_height;
  for (int i = 0; i <= rows; ++i) {
    const int y = plot.bottom - row_height * i;
    const double value = min_value + i * valuePerRow_;
    DuiLib::CDuiString label;
    label.Format(L"%.0lf", value);
    PaintValueLabel(hDC, plot, y, row_height, label.GetData());
    // The outermost rows get no line, only a label. The line is thicker where a row falls exactly
    // on 0.
    if (i > 0 && i < rows) CRenderEngine::DrawLine(hDC, RECT{plot.left, y, plot.right, y}, value == 0 ? 2 : 1, m_dwBorderColor);
  }
  // The frame and value labels are already drawn; the cross and PaintOverCurves are skipped.
  if (series_.empty()) {
    RECT rc = plot;
    CRenderEngine::DrawText(hDC, pm, rc, L"暂无数据", textColor_, ruleFont_, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return;
  }

  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  const int plot_width = plot.right - plot.left;
  // A single point has no step: it is drawn at the plot's left edge.
  auto step_for = [plot_width](size_t count) { return count > 1 ? static_cast<double>(plot_width) / (count - 1) : 0.0; };
  auto draw_label = [&](int i, double step, const std::wstring& text) {
    const int x = plot.left + static_cast<int>(i * step);
    RECT rc{x, plot.bottom, x + charts::DcTextWidth(hDC, text) + 4, m_rcItem.bottom};
    // Near the right edge the text moves left to end at the plot's edge, while its tick mark stays
    // at x.
    if (rc.right > plot.right) {
      rc.left -= rc.right - plot.right;
      rc.right = plot.right;
    }
    CRenderEngine::DrawText(hDC, pm, rc, text.c_str(), textColor_, ruleFont_, DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM);
    CRenderEngine::DrawLine(hDC, RECT{x, plot.bottom - 5, x, plot.bottom}, 1, m_dwBorderColor);
  };
  if (tickMode_) {
    // Ticks use the curves' own scale. Category labels are spaced by their own number, so they
    // meet the points only when there are pointCount_ of them.
    const double step = step_for(pointCount_);
    for (const auto& [i, text] : tickAxis_.ticks)
      if (i >= 0 && i < pointCount_) draw_label(i, step, text);
  } else {
    const double step = step_for(categoryAxis_.labels.size());
    for (size_t i = 0; i < categoryAxis_.labels.size(); ++i) draw_label(static_cast<int>(i), step, categoryAxis_.labels[i]);
  }
  xStep_ = step_for(pointCount_);

  for (const auto& [color, values] : series_) {
    std::vector<Gdiplus::Point> points;
    for (size_t i = 0; i < values.size(); ++i) {
      const double v = values[i];
      // A gap adds no point, but the index still advances, so later points keep their x and the
      // curve runs across the gap.
      if (v == charts::kMissingValue || !std::isfinite(v)) continue;
      // Height above the bottom is the number of rows times the row height: with a minimum of 0,
      // 10 per row and rows of 25 pixels, a value of 40 lies 100 pixels up.
      points.emplace_back(static_cast<int>(plot.left + i * xStep_),
                          static_cast<int>(plot.bottom - (v - min_value) / valuePerRow_ * row_height));
    }
    Gdiplus::Pen pen(Gdiplus::Color(color), static_cast<Gdiplus::REAL>(PenWidth(color)));
    // A curve needs two points; a lone one becomes a dot at least 2 pixels wide.
    if (points.size() >= 2) {
      g.DrawCurve(&pen, points.data(), static_cast<int>(points.size()), 0.1f);
    } else if (points.size() == 1) {
      Gdiplus::SolidBrush dot{Gdiplus::Color(color)};
      const float d = static_cast<float>(std::max(2, PenWidth(color)));
      g.FillEllipse(&dot, points[0].X - d / 2, points[0].Y - d / 2, d, d);
    }
  }
  if (enableCross_) PaintCross(hDC, plot);
  PaintOverCurves(hDC, plot);
}

RECT CLineChartUI::PlotRect() const {
  return RECT{m_rcItem.left + yScaleWidth_, m_rcItem.top + 10, m_rcItem.right - 10, m_rcItem.bottom - xScaleHeight_};
}

void CLineChartUI::AdjustRange(double*, double*) const {}

void CLineChartUI::PaintValueLabel(HDC hDC, const RECT& plot, int y, int row_height, const wchar_t* label) {
  RECT rc{m_rcItem.left, y - row_height / 2, plot.left - 5, y + row_height / 2};
  CRenderEngine::DrawText(hDC, GetManager(), rc, label, textColor_, ruleFont_, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

int CLineChartUI::PenWidth(DWORD) const { return lineWidth_; }

void CLineChartUI::PaintCross(HDC hDC, const RECT& plot) {
  if (!crossOn_ || !charts::InsideInclusive(plot, mouse_)) return;
  CRenderEngine::DrawLine(hDC, RECT{mouse_.x, plot.top, mouse_.x, plot.bottom}, 1, crossColor_, PS_DOT);
  CRenderEngine::DrawLine(hDC, RECT{plot.left, mouse_.y, plot.right, mouse_.y}, 1, crossColor_, PS_DOT);
  const int index = HitTestPoint(mouse_.x);
  // HitTestPoint is virtual and an override may count other data, so the index is checked against
  // tips_ before use.
  if (index != INT_MAX && index >= 0 && index < static_cast<int>(tips_.size()) && index <= pointCount_)
    charts::DrawChartTip(hDC, GetManager(), mouse_, plot, tips_[index], tipBkColor_, tipTextColor_);
}
