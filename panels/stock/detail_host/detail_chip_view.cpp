/*
 * Links a chart's first region to the chip painter: pixel rows are fed on request, while the price
 * range is refreshed at each paint just before drawing.
 */
#include "panels/stock/detail_host/detail_chip_view.h"

#include "charts/chip/chip_painter.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"

namespace {

// Null covers a missing chart, a missing region list and an empty one, so callers need a single
// check.
tagTREGION* MainRegionOf(CKLineChartPanelUI* chart) {
  ZBRegionList* regions = chart ? chart->RegionList() : nullptr;
  return regions && regions->GetRegionCount() > 0 ? regions->GetRegion(0) : nullptr;
}

}  // namespace

void TakeChipPriceArea(CKLineChartPanelUI* chart, CChipPainter& painter) {
  if (chart) chart->FeedChipPriceRows(painter);
}

void PaintChipBeside(CKLineChartPanelUI* chart, DuiLib::CControlUI* chipLayout, CChipPainter& painter, HDC dc) {
  if (!chipLayout || !chipLayout->IsVisible()) return;
  if (tagTREGION* main = MainRegionOf(chart)) {
    if (main->price_max > main->price_min) {
      painter.SetPriceRange(main->price_max, main->price_min);
    }
  }
  const RECT r = chipLayout->GetPos();
  painter.Draw(dc, r.left, r.top, r.right, r.bottom);
}
