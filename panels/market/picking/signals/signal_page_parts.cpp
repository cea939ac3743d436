/*
 * Gives the signal pickers stateless helpers: text tests for directions, search input and
 * indicator names, and chart steps that act on the caller's chart.
 */
#include "panels/market/picking/signals/signal_page_parts.h"

#include "base/text/encoding.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"

namespace picking_signals {

namespace {

constexpr int kChartDailyPeriod = 0;
constexpr int kChartAllDates = 0x7FFFFFFF;

}  // namespace

int DirectionOfText(const std::wstring& text) {
  if (text == L"看多信号") return 1;
  if (text == L"看空信号") return 2;
  return 0;
}

// Only U+0020 counts: an empty text and two spaces are blank, a tab is not.
bool OnlyBlanks(const std::wstring& text) { return text.find_first_not_of(L' ') == std::wstring::npos; }

bool DrawsMoneyFlow(const std::wstring& indicator) {
  return indicator == L"主力资金" || indicator == L"散户资金" || indicator == L"净资金流";
}

void PrepareSignalChart(CKLineChartPanelUI& chart) {
  chart.SetPeriod(kChartDailyPeriod);
  chart.SetWatchListKeys(true);
  chart.SetOwnerFlag(false);
}

void ClearSignalChart(CKLineChartPanelUI& chart) { chart.SetStock(-1, L"", true, kChartAllDates, 0); }

void RemoveIndicators(CKLineChartPanelUI& chart) {
  if (ZBRegionList* regions = chart.RegionList()) {
    // Deleting from the highest index down leaves the lower indexes unchanged: three regions go as
    // 2, 1, 0.
    for (int i = regions->GetRegionCount() - 1; i >= 0; --i) chart.DelZBRegion(i);
  }
}

void ShowChartStock(CKLineChartPanelUI& chart, int16_t market, const std::string& code) {
  chart.SetStock(market, AnsiToWide(code), true, kChartAllDates, 0);
}

}  // namespace picking_signals
