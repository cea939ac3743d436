// The money-flow page's history requests: the trading days that have money-flow history, one
// block level's figures on a day and one block's stocks on a day, each with the user's common
// headers and a compact JSON body. The service reads "moneyType" as a number, the sectors'
// "tradeDate" as a string and the stocks' "tradeDate" as a number; the thresholds go as a
// double's standard stream output (six significant digits: 5000 x 10,000 yuan is "5e+07"),
// which is what the service has always been sent.
//
// Thread safety: as DataWeb::NewRequest (any thread).
#pragma once

#include <cstdint>
#include <string>

#include "webapi/data_web.h"
#include "webapi/http_request_his_block_mf_info.h"

namespace money_flow_requests {

// |many| asks for 500 days (nothing known yet), else the last 5.
HttpRequestInfo TradeDates(DataWeb& web, bool many);

// Level 1 ("1020") or level 2 ("1021") sectors over |period| days up to |trade_date|; the block
// type also goes into the record's extra field so the reply tells its level.
HttpRequestHisBlockMFInfo BlockHistory(DataWeb& web, bool level1, int period, int32_t trade_date);

struct StockHistoryQuery {
  std::string block_code;  // empty: no sector selected
  int period = 1;
  double net_inflow_filter = 0;  // 10,000 yuan; money_flow::kNoFilter for none
  double ratio_filter = 0;       // percent; money_flow::kNoFilter for none
  std::string order_type = "netTurnover";
  std::string sort_type = "2";
  int32_t trade_date = 0;
};
HttpRequestInfo BlockStockHistory(DataWeb& web, const StockHistoryQuery& query);

// A threshold as the service receives it: empty for none, else the stream's text of |value|.
std::string ThresholdText(double value);

}  // namespace money_flow_requests
