/*
 * Holds the chosen view code, filters out repeats and classifies the code by the detail_period
 * constants.
 */
#include "panels/stock/single/period_code.h"

#include "panels/stock/detail_host/detail_panel_faces.h"
#include "panels/stock/detail_host/detail_period_options.h"

namespace single_stock {

namespace dp = detail_period;

bool PeriodCode::Store(uint16_t code) {
  if (code == code_) return false;
  // Stored before the handler runs, so a handler that reads Code sees the new value.
  code_ = code;
  ++changes_;
  if (handler_) handler_->OnSingleStockPanelOptionChanged(code_);
  return true;
}

uint16_t PeriodCode::Next() const { return code_ >= dp::kYear ? 0 : static_cast<uint16_t>(code_ + 1); }

bool PeriodCode::IsPage() const { return code_ == dp::kTradeDetails || code_ == dp::kStockInfo; }

bool PeriodCode::IsMultiChart(int* sizeIndex) const {
  const bool multi = code_ >= dp::kMultiFirst && code_ <= dp::kMultiLast;
  // The output is left untouched when the code is no multi-chart one.
  if (multi && sizeIndex) *sizeIndex = code_ - dp::kMultiFirst;
  return multi;
}

}  // namespace single_stock
