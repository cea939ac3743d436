// MarketHushenHangqingDuoZhouqiTongLiePanel: the multi-chart view of one stock, a grid of 4, 6,
// 9 or 12 compact K-line charts (layouts 1 to 4), each on its own period. The periods, in
// order: day, week, month, 60, 30 and 15 minutes, 5 and 1 minute, quarter, year, intraday and
// multi-day intraday; a layout shows the first 4, 6, 9 or 12 of them, two, three, three and four
// charts a row.
//
// The single-stock panel makes it on first use inside its multi-chart container, rebinds it on
// each selection and empties it when another view is chosen; the next SetStock builds the
// charts again.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"

class CKLineChartPanelUI;

class MarketHushenHangqingDuoZhouqiTongLiePanel : public DuiLib::CVerticalLayoutUI {
 public:
  static constexpr const wchar_t* kContainerName = L"market_hs_dzqtl_container";

  explicit MarketHushenHangqingDuoZhouqiTongLiePanel(DuiLib::CPaintManagerUI* manager);

  // Adds the panel to |parent|; its charts' notifications go to |notify| as well.
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CEventSource::Fn notify);
  // Binds the stock in |layout| (1 to 4; others count as 1) and rebuilds the charts when the
  // stock, the layout or the emptied grid asks for it.
  void SetStock(int16_t market, const std::wstring& code, int layout);
  void RebuildCharts();
  // Removes every chart (the single-stock panel, when another view is chosen).
  void EmptyList();

  int GetLayout() const { return layout_; }
  int16_t GetMarket() const { return market_; }
  const std::wstring& GetCode() const { return code_; }
  // The charts shown, in grid order.
  std::vector<CKLineChartPanelUI*> Charts() const;
  // The chart periods a layout shows.
  static std::vector<int> PeriodsOfLayout(int layout);

 private:
  DuiLib::CPaintManagerUI* manager_;
  DuiLib::CEventSource::Fn notify_;
  int16_t market_ = -1;
  std::wstring code_;
  int layout_ = 0;
};
