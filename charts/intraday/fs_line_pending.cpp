// Not built yet: the floating info window, the call-auction read-out and the interval
// selection come with the cursor and interval parts of the panel. Until then the calls that
// the binding, the day count and the data pipeline make into them change nothing.
#include "charts/intraday/fs_line_chart_panel.h"

void CFSLineChartPanelUI::HideInfo() {}
void CFSLineChartPanelUI::ShowPriceInfo() {}
void CFSLineChartPanelUI::ShowJhjjInfo() {}
void CFSLineChartPanelUI::ResetIntervalSel() {}
