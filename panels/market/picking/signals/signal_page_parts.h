// What the two signal pickers do alike: their chart's set-up and its indicators, the direction
// combo's texts, the blank-only search test and the rows they ask for.
//
// Thread safety: UI thread only (the chart functions); the others are plain functions.
#pragma once

#include <cstdint>
#include <string>

class CKLineChartPanelUI;

namespace picking_signals {

// The most rows a signal picker asks for.
inline constexpr int kPickPageSize = 5000;

// 1 for "看多信号", 2 for "看空信号", 0 for any other text.
int DirectionOfText(const std::wstring& text);
// True when |text| holds nothing but blanks (U+0020), or nothing.
bool OnlyBlanks(const std::wstring& text);
// The fund-flow indicators that draw on the daily money flow: "主力资金", "散户资金", "净资金流".
bool DrawsMoneyFlow(const std::wstring& indicator);

// Daily bars and the watch-list keys.
void PrepareSignalChart(CKLineChartPanelUI& chart);
// No stock: the chart of a new result waits for a row.
void ClearSignalChart(CKLineChartPanelUI& chart);
// Every indicator region, last to first.
void RemoveIndicators(CKLineChartPanelUI& chart);
// |code| narrow (GBK), with all its days.
void ShowChartStock(CKLineChartPanelUI& chart, int16_t market, const std::string& code);

}  // namespace picking_signals
