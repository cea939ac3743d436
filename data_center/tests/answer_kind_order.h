// The answer kinds of the quote service, written out in the order its registry, the signal
// hub and the data-center adapter keep, for tests that check a table against it.
#pragma once

#include <string>
#include <vector>

namespace data_center_testing {

inline const std::vector<std::string>& AnswerKindOrder() {
  static const std::vector<std::string> order = {
      "netStatus", "serverInfo", "regCodes", "regCPTMin", "stockHq", "optStockHq",
      "type2Stock", "type2StockSimple", "block2Stock", "stock2Block", "regKLine", "regKLineOverlay",
      "regStatus", "transData", "orderQueue", "getPeriod", "stockBaseBatch", "tickData",
      "hisTick", "rtMinData", "overlayMinData", "hisRtMinute", "hisMinBatch", "kLineData",
      "stockMFlow", "stockMFlowEx", "stockMFlowBatch", "stockMFlowByDay", "stockMFlowByDayEx", "mfByTrade",
      "getQXInfo", "getCWData", "getCWVer", "zhRank", "mfRankSimp", "bkLed",
      "getFile", "stockAHList", "userLogin", "stockHqSnap", "nmx", "getChip"};
  return order;
}

}  // namespace data_center_testing
