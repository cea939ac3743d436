// The chip distribution beside a detail panel's K-line chart: the painter follows the chart's
// main price region (its pixel rows when the chip tab opens, its price range at each paint) and
// draws into the panel's chip layout.
//
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"

class CChipPainter;
class CKLineChartPanelUI;

// The painter's price rows from the chart's main region, when the chart has one.
void TakeChipPriceArea(CKLineChartPanelUI* chart, CChipPainter& painter);
// After the panel's children: while |chipLayout| shows, the painter takes the main region's
// price range (a range whose top is not above its bottom keeps the one drawn last) and draws
// into the layout's rectangle.
void PaintChipBeside(CKLineChartPanelUI* chart, DuiLib::CControlUI* chipLayout, CChipPainter& painter, HDC dc);
