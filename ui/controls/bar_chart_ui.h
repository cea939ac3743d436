// CBarChartUI: a vertical bar chart of a BarChartData: a value axis with an even number of grid
// rows, stacked bars rising from or falling below the zero line, x labels thinned out so that
// they do not overlap, value texts, a legend row and a cross cursor with a hover tip toggled by
// double-click. UI thread only.
#pragma once

#include <climits>

#include "UIlib.h"
#include "ui/controls/chart_records.h"

class CBarChartUI : public DuiLib::CControlUI {
 public:
  CBarChartUI();
  ~CBarChartUI() override;

  const wchar_t* GetClass() const override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  void SetData(const charts::BarChartData& data);
  // What the chart was last given.
  const charts::BarChartData& data() const { return data_; }

  // Geometry of the last paint, for the page and for tests.
  const RECT& plotRect() const { return plotRect_; }
  int tickCount() const { return tickCount_; }
  double slotWidth() const { return slotWidth_; }
  bool crossOn() const { return crossOn_; }
  // Index of the bar position under x, or INT_MAX / the item count for none.
  int ItemIndexAt(int x) const;

 private:
  void PaintLegend(HDC hDC);

  charts::BarChartData data_;
  int tickCount_ = 5;
  DWORD textColor_ = 0xFFBCBFC4;
  DWORD lineColor_ = 0xFF1E2127;
  DWORD crossColor_ = 0xFFCCCCCC;
  DWORD tipBkColor_ = 0xE0414663;
  DWORD tipTextColor_ = 0xFFFFFFFF;
  int ruleFont_ = 0;
  int labelFont_ = 0;
  int barFont_ = 0;
  bool showXRuleSep_ = false;
  bool autoCalcXRule_ = true;
  int itemLeftSpacing_ = 0;
  int itemRightSpacing_ = 0;
  UINT xRuleTextAlign_ = 0;
  bool enableCross_ = false;
  bool gradient_ = false;
  RECT innerPadding_{50, 20, 40, 50};
  bool crossOn_ = false;
  POINT mouse_{INT_MAX, INT_MAX};
  RECT plotRect_{};
  double slotWidth_ = 0.0;
};
