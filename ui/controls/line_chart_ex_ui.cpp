/*
 * Adapts the base chart by overriding steps of its paint, and adds a selected column on top.
 * ShowSelection only stores the selection and asks for a repaint; PaintOverCurves then places the
 * line, the dots and the floating window, because they need the scale that paint has just
 * computed. Two data sets work side by side: the base's series drive the curves and the scale,
 * while pointValues_ drives the dots and the hit test, so both must describe the same points.
 */
#include "ui/controls/line_chart_ex_ui.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "gdiplus.h"
#include "ui/controls/chart_text.h"

using DuiLib::CRenderEngine;

namespace {

// One hook shared by all charts, built on first use and so ready whatever the order of static
// initialisation.
CLineChartExUI::FloatingWindowCreator& Creator() {
  static CLineChartExUI::FloatingWindowCreator creator;
  return creator;
}

constexpr DWORD kSelectionColor = 0xFFBCBFC4;
constexpr int kFloatingWidth = 484;
constexpr int kFloatingHeight = 254;

}  // namespace

void CLineChartExUI::SetFloatingWindowCreator(FloatingWindowCreator creator) { Creator() = std::move(creator); }

CLineChartExUI::~CLineChartExUI() = default;

const wchar_t* CLineChartExUI::GetClass() const { return L"LineChartExUI"; }

void CLineChartExUI::SetPointValues(const charts::LineChartPointValues& values, HWND parent) {
  parentWindow_ = parent;
  pointValues_ = values;
}

void CLineChartExUI::SetPenWidths(const std::map<DWORD, int>& widths) { penWidths_ = widths; }

void CLineChartExUI::ShowSelection(int index, const charts::LineChartSeries& values) {
  // Repeating the index on show changes nothing, not even the values; after HideSelection the same
  // index is accepted again.
  if (index == selectedIndex_ && selectionShown_) return;
  selectedIndex_ = index;
  selectionShown_ = true;
  selectionValues_ = values;
  frameNeedsUpdate_ = true;
  Invalidate();
}

void CLineChartExUI::HideSelection() {
  if (!selectionShown_) return;
  selectionShown_ = false;
  if (floatingFrame_) floatingFrame_->Hide();
  Invalidate();
}

double CLineChartExUI::RoundBoundAwayFromZero(double bound) {
  const double magnitude = std::fabs(bound);
  const double whole = std::trunc(magnitude);
  if (whole < 100) return bound;
  const int digits = static_cast<int>(std::floor(std::log10(whole))) + 1;
  // Three digits are rounded to the leading digit, longer numbers to the leading two: 45678 has 5
  // digits, so the unit is 1000 and ceil(45.678) * 1000 gives 46000.
  const double unit = std::pow(10.0, digits == 3 ? digits - 1 : digits - 2);
  const double rounded = std::ceil(magnitude / unit) * unit;
  return bound < 0 ? -rounded : rounded;
}

RECT CLineChartExUI::PlotRect() const {
  RECT plot = CLineChartUI::PlotRect();
  // Leaves room for the second column of value labels.
  plot.right = m_rcItem.right - yScaleWidth_;
  return plot;
}

void CLineChartExUI::AdjustRange(double* min_value, double* max_value) const {
  *min_value = RoundBoundAwayFromZero(*min_value);
  *max_value = RoundBoundAwayFromZero(*max_value);
}

void CLineChartExUI::PaintValueLabel(HDC hDC, const RECT& plot, int y, int row_height, const wchar_t* label) {
  CLineChartUI::PaintValueLabel(hDC, plot, y, row_height, label);
  RECT rc{plot.right + 5, y - row_height / 2, m_rcItem.right, y + row_height / 2};
  CRenderEngine::DrawText(hDC, GetManager(), rc, label, textColor_, ruleFont_, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

int CLineChartExUI::PenWidth(DWORD color) const {
  auto it = penWidths_.find(color);
  // A width of 0 or less counts as not set and falls back to the common line width.
  return it != penWidths_.end() && it->second > 0 ? it->second : lineWidth_;
}

// A column reaches from its point to the next one: with the plot starting at 50 and a step of 20,
// x = 95 gives 2.25 and so index 2. The limit is the longest entry of pointValues_, not the tips;
// without values the result is INT_MAX.
int CLineChartExUI::HitTestPoint(int x) const {
  if (x < plotRect_.left || x > plotRect_.right) return INT_MAX;
  size_t largest = 0;
  for (const auto& [color, values] : pointValues_) largest = std::max(largest, values.size());
  const int index = xStep_ > 0 ? static_cast<int>((x - plotRect_.left) / xStep_) : 0;
  return index > static_cast<int>(largest) - 1 ? INT_MAX : index;
}

void CLineChartExUI::PaintCross(HDC hDC, const RECT& plot) {
  if (!crossOn_ || !charts::InsideInclusive(plot, mouse_)) return;
  CRenderEngine::DrawLine(hDC, RECT{mouse_.x, plot.top, mouse_.x, plot.bottom}, 1, crossColor_, PS_DOT);
}

void CLineChartExUI::PaintOverCurves(HDC hDC, const RECT& plot) {
  if (!selectionShown_) return;
  const int x = static_cast<int>(plot.left + selectedIndex_ * xStep_);
  selectionLine_ = RECT{x, plot.top, x, plot.bottom};
  CRenderEngine::DrawLine(hDC, selectionLine_, 2, kSelectionColor);
  // The window reads selectionLine_, so this must follow its assignment. The flag limits the
  // update to one per new selection; other repaints leave the window alone.
  if (frameNeedsUpdate_) {
    UpdateFloatingWindow();
    frameNeedsUpdate_ = false;
  }
  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  for (const auto& [color, values] : pointValues_) {
    // The selected index counts entries in key order; it must land inside the map.
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(values.size())) continue;
    const double v = std::next(values.begin(), selectedIndex_)->second;
    if (v == charts::kMissingValue || valuePerRow_ == 0) continue;
    // The same mapping as the base uses for the curves, so that the dot sits on its curve.
    const double y = plot.bottom - (v - minValue_) / valuePerRow_ * rowHeight_;
    Gdiplus::Pen pen(Gdiplus::Color(color), 2);
    g.DrawEllipse(&pen, static_cast<float>(x - 3), static_cast<float>(y - 3), 6.0f, 6.0f);
  }
}

void CLineChartExUI::UpdateFloatingWindow() {
  // Made on first need and then kept. Without a hook or a parent the next new selection tries
  // again.
  if (!floatingFrame_ && parentWindow_ && Creator()) floatingFrame_ = Creator()(parentWindow_);
  if (!floatingFrame_) return;
  const RECT& line = selectionLine_;
  int x = line.left + 10;
  // Moves the window to the left of the line when the space on the right is too narrow: line at
  // 700 and plot edge at 1000 leave 290 of the 484 needed, so x becomes 206 and the gap of 10 is
  // kept.
  if (plotRect_.right - x > 0 && plotRect_.right - x < kFloatingWidth) x = line.left - (kFloatingWidth + 10);
  // Centred on the line's height, or aligned with its top when the plot is not taller than the
  // window.
  const int half = (line.bottom - line.top - kFloatingHeight) / 2;
  const int y = half >= 1 ? line.top + half : line.top;
  floatingFrame_->ShowData(x, y, selectionValues_);
}
