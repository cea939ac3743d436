// The single-stock panel's period code: which view its period options chose (the chart in a
// period, the multi-chart grid, the trade details or the F10 page; codes in
// detail_host/detail_period_options.h), and who hears of a change. Every change goes through
// Store, so the panel kind's handler runs exactly once per change and never for a repeat.
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <cstdint>

class ISingleStockPanelOptionChangedHandler;

namespace single_stock {

class PeriodCode {
 public:
  uint16_t Code() const { return code_; }
  // Takes |code|; false (and no one told) when it is the code held.
  bool Store(uint16_t code);
  // The code the period key steps to: the next one, from the year chart back to the timeline.
  uint16_t Next() const;
  // The trade details or the F10 page: views without the chart.
  bool IsPage() const;
  // The multi-chart grid, in any of its sizes; |sizeIndex| (when given) takes its size, 0-3.
  bool IsMultiChart(int* sizeIndex = nullptr) const;

  // The panel kind's handler (not owned; null: none).
  void SetHandler(ISingleStockPanelOptionChangedHandler* handler) { handler_ = handler; }
  // How often the code changed; the host's view changes nothing else.
  int ChangeCount() const { return changes_; }

 private:
  uint16_t code_ = 0;
  int changes_ = 0;
  ISingleStockPanelOptionChangedHandler* handler_ = nullptr;
};

}  // namespace single_stock
