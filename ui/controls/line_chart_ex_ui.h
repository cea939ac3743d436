// CLineChartExUI: the line chart of the seasonal statistics: a value axis rounded to round
// numbers and labelled on both sides, per-series pen widths, and a selected column shown as a
// vertical line with a dot on every series and a floating window listing its values. The
// floating window belongs to a higher layer; it is made through a creator hook that layer
// installs, and without a hook there is no window. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "ui/controls/line_chart_ui.h"

// The floating detail window as the chart uses it.
class ILineChartFloatingWindow {
 public:
  virtual ~ILineChartFloatingWindow() = default;
  // Moves the window to (x, y) of the parent's client area, fills it with |values| and shows it.
  virtual void ShowData(int x, int y, const charts::LineChartSeries& values) = 0;
  virtual void Hide() = 0;
};

class CLineChartExUI : public CLineChartUI {
 public:
  using FloatingWindowCreator = std::function<std::unique_ptr<ILineChartFloatingWindow>(HWND parent)>;
  // Installed once at start-up by the layer that owns the window class; an empty function
  // removes it.
  static void SetFloatingWindowCreator(FloatingWindowCreator creator);

  ~CLineChartExUI() override;
  const wchar_t* GetClass() const override;
  void PaintCross(HDC hDC, const RECT& plot) override;
  int HitTestPoint(int x) const override;

  void SetPointValues(const charts::LineChartPointValues& values, HWND parent);
  void SetPenWidths(const std::map<DWORD, int>& widths);
  void ShowSelection(int index, const charts::LineChartSeries& values);
  void HideSelection();

  const RECT& selectionLine() const { return selectionLine_; }
  bool selectionShown() const { return selectionShown_; }

  // Trims a bound of three or more digits away from 0 to a round number (379 -> 400,
  // 3801 -> 3900, -379 -> -400); smaller bounds are kept.
  static double RoundBoundAwayFromZero(double bound);

 protected:
  void PaintValueLabel(HDC hDC, const RECT& plot, int y, int row_height, const wchar_t* label) override;
  void PaintOverCurves(HDC hDC, const RECT& plot) override;
  RECT PlotRect() const override;
  void AdjustRange(double* min_value, double* max_value) const override;
  int PenWidth(DWORD color) const override;

 private:
  void UpdateFloatingWindow();

  bool selectionShown_ = false;
  int selectedIndex_ = -1;
  RECT selectionLine_{};
  HWND parentWindow_ = nullptr;
  bool frameNeedsUpdate_ = false;
  std::map<DWORD, int> penWidths_;
  charts::LineChartSeries selectionValues_;
  charts::LineChartPointValues pointValues_;
  std::unique_ptr<ILineChartFloatingWindow> floatingFrame_;
};
