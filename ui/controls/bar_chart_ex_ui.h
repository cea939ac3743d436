// CBarChartExUI: signed amounts (such as net money flows) as bars rising above or falling below
// a centre line, scaled so that the largest bar fills half the plot, with a title, value and
// scale texts, an optional band of vertical content texts around the centre line, clickable
// bars with a highlighted column and a hover tip. UI thread only.
#pragma once

#include <climits>
#include <vector>

#include "UIlib.h"
#include "ui/controls/chart_records.h"

class CBarChartExUI : public DuiLib::CControlUI {
 public:
  ~CBarChartExUI() override;
  const wchar_t* GetClass() const override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  // Sets |data|'s bounds to 0 and its largest value, then copies it.
  void SetData(charts::BarChartExData& data);
  bool GetItem(int index, charts::BarChartExItem& item) const;
  void ClearData();
  // Highlights bar 0 again after the page reloaded the chart.
  void ApplyClickedItem();

  // State of the last paint, for the page and for tests.
  const RECT& plotRect() const { return plotRect_; }
  const std::vector<RECT>& barRects() const { return barRects_; }
  int highlightIndex() const { return highlightIndex_; }
  int rowCount() const { return rowCount_; }
  double maxValue() const { return data_.maxValue; }

 private:
  std::wstring title_;
  charts::BarChartExData data_;
  DWORD xRuleColor_ = 0xFF1E2127;
  DWORD textColor1_ = 0xFFEA2827;
  DWORD textColor2_ = 0xFF26DE5B;
  DWORD xScaleColor_ = 0xFFBCBFC4;
  DWORD titleColor_ = 0xFFBCBFC4;
  DWORD tipBkColor_ = 0xE0414663;
  DWORD tipTextColor_ = 0xFFFFFFFF;
  int valueFont_ = 0;
  int xScaleFont_ = 0;
  int titleFont_ = 0;
  int contentFont_ = 0;
  bool showContent_ = false;
  int contentHeight_ = 0;
  bool drawRule_ = false;
  int rowCount_ = 10;
  std::vector<RECT> barRects_;
  int notifiedIndex_ = -1;
  int highlightIndex_ = -1;
  bool clickEnable_ = false;
  bool enablePopupWin_ = false;
  double slotWidthExact_ = 0;
  RECT plotRect_{};
  POINT mouse_{INT_MAX, INT_MAX};
};
