// A complete quote for the single-stock panel's tests and its bench: no test framework here, so
// the bench can build its pushes from it too.
#pragma once

#include "data_center/structs/quote_push_records.h"

namespace single_panel_test {

// A quote of 600000 with every field valid and ten levels a side around 10.00.
inline data_center::structs::HStockHq FullQuote(double now = 10.05, double preClose = 10.0) {
  data_center::structs::HStockHq q;
  q.shtMarket = 1;
  q.sCode = "600000";
  q.dNowPrice = now;
  q.dPreClose = preClose;
  q.dOpen = 9.98;
  q.dHigh = 10.2;
  q.dLow = 9.9;
  q.lVolume = 123456;
  q.dAmount = 123456789.0;
  q.dChange = now - preClose;
  q.dChangePercent = (now - preClose) / preClose * 100;
  q.dRangePercent = 3.0;
  q.dTotalMarketValue = 3.2e11;
  q.dCirculateValue = 2.9e11;
  q.dPeRatio = 5.43;
  q.dPriceRatio = 0.61;
  q.dLiangBi = 1.25;
  q.depth.lInside = 60000;
  q.depth.lOutside = 63456;
  q.depth.dAvgPrice = 10.03;
  q.depth.dTurnoverRate = 0.42;
  q.depth.dImbalancePercent = 12.5;
  q.depth.dImbalance = 2000;
  q.depth.shtTradeStatus = 0;
  q.depth.vSellp.clear();
  q.depth.vSellv.clear();
  q.depth.vBuyp.clear();
  q.depth.vBuyv.clear();
  for (int i = 0; i < 10; ++i) {
    q.depth.vSellp.push_back(now + 0.01 * (i + 1));
    q.depth.vSellv.push_back(100 * (i + 1));
    q.depth.vBuyp.push_back(now - 0.01 * (i + 1));
    q.depth.vBuyv.push_back(200 * (i + 1));
  }
  return q;
}

}  // namespace single_panel_test
