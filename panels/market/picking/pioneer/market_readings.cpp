/*
 * Turns a quote answer and a market state number into values and looks that can be displayed. The
 * functions keep no state, and an empty optional means the input gave nothing to show.
 */
#include "panels/market/picking/pioneer/market_readings.h"

#include <string>

#include "panels/market/picking/feeds/market_hs_tool_poineer_strategy_controller.h"

namespace pioneer {

std::optional<double> BreadthHeat(const data_center::structs::RegStockHq_ans& answer) {
  std::optional<double> heat;
  for (const data_center::structs::HStockHq& quote : answer) {
    if (quote.shtMarket != CMarketHsToolPoineerStrategyController::kStatisticsMarket ||
        quote.sCode != CMarketHsToolPoineerStrategyController::kBreadthCode)
      continue;
    const int32_t total = quote.hqExt.iCount[0];
    // A record counting nothing is one the server has not filled yet: it ends the walk, and
    // what it would overwrite stays.
    if (total < 1) return heat;
    // A later matching record replaces an earlier one. With 30 of 120 counted the heat is 25.0;
    // the factor 100.0 keeps the division from truncating.
    heat = quote.hqExt.iCount[3] * 100.0 / total;
  }
  return heat;
}

// The cast drops the fraction without rounding, so 66.9 reads 66分.
std::wstring HeatText(double heat) { return std::to_wstring(static_cast<int>(heat)) + L"分"; }

std::optional<MarketStateLook> MarketStateLookOf(int32_t state) {
  // The three looks cut bands 70 high from one picture: 1 takes the top, 0 the middle and -1 the
  // bottom.
  switch (state) {
    case -1:
      return MarketStateLook{L"处于熊市", 0xFF1FC264,
                             L"file='res/tool/market_hot_value_bk.png' source='0,140,166,210' corner='10,10,10,10'"};
    case 0:
      return MarketStateLook{L"处于震荡市", 0xFF5082FF,
                             L"file='res/tool/market_hot_value_bk.png' source='0,70,166,140' corner='10,10,10,10'"};
    case 1:
      return MarketStateLook{L"处于牛市", 0xFFEA2827,
                             L"file='res/tool/market_hot_value_bk.png' source='0,0,166,70' corner='10,10,10,10'"};
    default:
      return std::nullopt;
  }
}

}  // namespace pioneer
