// CLineChartUI: series of doubles drawn as smooth curves over a common x axis (one label per
// point, or sparse tick labels), with a value axis, grid rows, x tick marks and a dotted cross
// cursor with a hover tip that the page follows through "mousemove_when_drawcross".
// UI thread only.
#pragma once

#include <climits>

#include "UIlib.h"
#include "ui/controls/chart_records.h"

class CLineChartUI : public DuiLib::CControlUI {
 public:
  ~CLineChartUI() override;
  const wchar_t* GetClass() const override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  virtual void PaintCross(HDC hDC, const RECT& plot);
  // The point index under x, or INT_MAX for none.
  virtual int HitTestPoint(int x) const;

  void SetData(const charts::LineChartCategoryAxis& axis, const charts::LineChartSeries& series,
               const charts::LineChartTips& tips);
  void SetDataEx(const charts::LineChartTickAxis& axis, const charts::LineChartSeries& series,
                 const charts::LineChartTips& tips);
  void SetAutoPointCount(bool on) { autoPointCount_ = on; }
  void SetPointCount(int count) { pointCount_ = count; }
  // Off: the value axis fits the values instead of reaching down (or up) to 0.
  void SetZeroBased(bool on) { zeroBased_ = on; }

  // What the chart was last given (the axis of its mode, the curves, the tips), for the page and
  // for tests.
  bool tickMode() const { return tickMode_; }
  const charts::LineChartCategoryAxis& categoryAxis() const { return categoryAxis_; }
  const charts::LineChartTickAxis& tickAxis() const { return tickAxis_; }
  const charts::LineChartSeries& series() const { return series_; }
  const charts::LineChartTips& tips() const { return tips_; }
  bool autoPointCount() const { return autoPointCount_; }
  // The x scale in points: the longest curve's length after a paint while automatic.
  int pointCount() const { return pointCount_; }

  // Results of the last paint, for the page and for tests.
  const RECT& plotRect() const { return plotRect_; }
  double minValue() const { return minValue_; }
  double maxValue() const { return maxValue_; }
  double xStep() const { return xStep_; }
  bool crossOn() const { return crossOn_; }

 protected:
  // Steps the extended chart changes.
  virtual RECT PlotRect() const;
  virtual void AdjustRange(double* min_value, double* max_value) const;
  virtual void PaintValueLabel(HDC hDC, const RECT& plot, int y, int row_height, const wchar_t* label);
  virtual int PenWidth(DWORD color) const;
  // After the curves and the cross, only when there are series.
  virtual void PaintOverCurves(HDC, const RECT&) {}

  DWORD textColor_ = 0xFFBCBFC4;
  DWORD crossColor_ = 0xFFCCCCCC;
  DWORD tipBkColor_ = 0xE0414663;
  DWORD tipTextColor_ = 0xFFFFFFFF;
  int ruleFont_ = 0;
  int lineWidth_ = 1;
  int yScaleWidth_ = 0;
  int xScaleHeight_ = 0;
  bool enableCross_ = false;
  bool zeroBased_ = true;
  charts::LineChartCategoryAxis categoryAxis_;
  charts::LineChartTickAxis tickAxis_;
  charts::LineChartSeries series_;
  charts::LineChartTips tips_;
  bool autoPointCount_ = true;
  bool tickMode_ = false;
  bool crossOn_ = false;
  POINT mouse_{INT_MAX, INT_MAX};
  RECT plotRect_{};
  int pointCount_ = 0;
  double xStep_ = 0;
  double rowHeight_ = 0;
  double valuePerRow_ = 0;
  double maxValue_ = 0;
  double minValue_ = 0;
};
