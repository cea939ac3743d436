// The steps every detail panel takes with its K-line chart as its main area changes: the
// chart period of a panel code, hiding the chart for a page that takes its place, telling
// the chart when the panel or its window shows or hides, and the user's event marks.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

class CKLineChartPanelUI;

namespace detail_chart {

// Main-window states (GetMainWndStateSignal) that count as hidden: minimised and hidden.
inline bool IsWindowStateShown(int state) { return state != 0 && state != 3; }

// The chart's period for panel code |code|; nothing for a code without one or a null chart.
void SetPeriodOfCode(CKLineChartPanelUI* chart, uint16_t code);
// Hides the chart (its info window and drawing toolbar too) for a page in its place.
void HideForPage(CKLineChartPanelUI* chart);
// The panel or its window showed or hid: the chart is told and its info window closes; shown
// on a page that hid the chart (|chartShown| false), the drawing toolbar stays hidden.
void FollowVisibility(CKLineChartPanelUI* chart, bool visible, bool chartShown);
// Gives a newly prepared chart the user's saved choice of event marks.
void TakeUserEventMarks(CKLineChartPanelUI* chart);

}  // namespace detail_chart
