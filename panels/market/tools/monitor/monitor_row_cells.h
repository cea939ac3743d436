// What one row of the monitor wall's list shows of a stock's quote: the latest price and the
// change ratio, each as a text and a colour. A price below 0.00001 or equal to the store's
// no-value number has no value ("---" in grey). Without a usable previous close (0 or missing)
// the change is unknown: the ratio shows "---" in grey and the price is drawn as unchanged.
//
// Thread safety: none needed (pure).
#pragma once

#include <cstdint>
#include <string>

#include "data_center/structs/records.h"

namespace monitor_wall {

constexpr uint32_t kRiseColour = 0xFFEA2827;
constexpr uint32_t kFallColour = 0xFF31ED24;
constexpr uint32_t kUnchangedPriceColour = 0xFFE6E6E6;
constexpr uint32_t kNoValueColour = 0xFF999999;
constexpr double kNoValue = 7654321.0;

struct QuoteCells {
  std::wstring price;
  uint32_t price_colour = kNoValueColour;
  std::wstring ratio;
  uint32_t ratio_colour = kNoValueColour;
};

QuoteCells QuoteCellsOf(double price, double previous_close);
inline QuoteCells QuoteCellsOf(const data_center::structs::HStockHq& hq) {
  return QuoteCellsOf(hq.dNowPrice, hq.dPreClose);
}

// The rows a list of |height| pixels shows: one 32-pixel row fewer than fit (none below 64).
int RowsThatFit(int height);
// The first row shown of |count| stocks when |rows| fit: |first| held inside the list.
int ClampFirstRow(int first, int rows, int count);

}  // namespace monitor_wall
