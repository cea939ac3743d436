// What the market-trend page shows of the two statistics quotes: the label texts (in the label
// controls' markup), the three segments of each summary bar and the market heat. Pure values,
// so the page only hands them to its controls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data_center/structs/records.h"
#include "ui/controls/polygon_label_ui.h"

namespace trend {

// Rising, flat (the rest of the base) and falling, in that order and colour.
struct SummaryBar {
  std::vector<CPolygonMultiLabelUI::SegmentItem> segments;
  std::wstring upText;    // the red count with its share
  std::wstring downText;  // the share with the green count
};

struct BreadthSummary {
  SummaryBar upDown;  // rising, flat, falling
  SummaryBar limits;  // upper limit, the rest, lower limit
  double heat = 0;    // the share of rising securities, in percent
  std::wstring heatText;
};

struct BreakSummary {
  SummaryBar highLow;  // new highs, the rest, new lows
  SummaryBar ma5;      // above MA5, the rest, below
};

// "25.71%" for 25.7083, "25%" for 25.0.
std::wstring PercentText(double percent);

// The record of "888002"; nothing when it counted no security.
std::optional<BreadthSummary> SummarizeBreadth(const data_center::structs::HStockHq& quote);
// The record of "888003". Its shares are of a fixed base of 3000 securities: the record names
// no total of its own.
BreakSummary SummarizeBreaks(const data_center::structs::HStockHq& quote);

}  // namespace trend
