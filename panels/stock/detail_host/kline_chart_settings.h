// The settings a detail panel writes into its K-line chart for the main window: the chart's two
// setting holders and its flag. The single-stock panel's ApplyKLineSettings and the block and
// index panels' SetKLineMarkSwitches are this one operation.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

class CKLineChartPanelUI;

// The two values go to the holders as they are; the chart redraws only when the flag changes.
// Nothing for a null chart.
void ApplyKLineChartSettings(CKLineChartPanelUI* chart, int32_t first, int32_t second, bool flag);
