/*
 * Turns the page's choices into ready HTTP requests. The three public builders fill a JSON object
 * and pass it to one helper, which takes a new request for the URL key from DataWeb, marks it as
 * JSON and writes the compact body. The finished request goes back to the caller, and nothing is
 * kept between calls.
 */
#include "panels/market/tools/sector/block_money_flow_requests.h"

#include <json/value.h>

#include <sstream>

#include "data_center/security_id.h"
#include "panels/market/tools/sector/block_money_flow_rows.h"
#include "webapi/json_body.h"

namespace money_flow_requests {
namespace {

// Every body's "moneyType": the main-force figures.
constexpr int kMainForce = 2;
// Sectors are named by their market-8 security identifier.
constexpr int16_t kBlockMarket = 8;

HttpRequestInfo JsonRequest(DataWeb& web, const wchar_t* url_key, const Json::Value& body) {
  CParamTemplate params;
  HttpRequestInfo request = web.NewRequest(url_key, params);
  request.headers["Content-Type"] = "application/json";
  request.body = CompactJsonBody(body);
  return request;
}

}  // namespace

std::string ThresholdText(double value) {
  // The match is exact, so a caller must pass the marker itself, unscaled, to get the empty text.
  if (value == money_flow::kNoFilter) return std::string();
  std::ostringstream out;
  out << value;
  return out.str();
}

HttpRequestInfo TradeDates(DataWeb& web, bool many) {
  Json::Value body(Json::objectValue);
  body["limitSize"] = many ? "500" : "5";
  body["moneyType"] = kMainForce;
  return JsonRequest(web, L"IDR_URL_GET_HIS_MFLOW_TRADE_DATE", body);
}

HttpRequestHisBlockMFInfo BlockHistory(DataWeb& web, bool level1, int period, int32_t trade_date) {
  const char* block_type = level1 ? "1020" : "1021";
  Json::Value body(Json::objectValue);
  body["blockTypeInt"] = block_type;
  body["capSection"] = std::to_string(period);
  body["moneyType"] = kMainForce;
  body["tradeDate"] = std::to_string(trade_date);
  HttpRequestHisBlockMFInfo request;
  // The assignment through the base reference fills just the common part of the record; block_type
  // is a separate field and is set next.
  static_cast<HttpRequestInfo&>(request) = JsonRequest(web, L"IDR_URL_GET_BLOCK_HIS_MFLOW", body);
  request.block_type = block_type;
  return request;
}

HttpRequestInfo BlockStockHistory(DataWeb& web, const StockHistoryQuery& query) {
  // An empty code gives the market base alone, which the service answers with no rows.
  const int32_t block_id = data_center::ToSecurityID(query.block_code, kBlockMarket);
  Json::Value body(Json::objectValue);
  body["blockId"] = std::to_string(block_id);
  body["capSection"] = std::to_string(query.period);
  body["gteCirShare"] = ThresholdText(query.ratio_filter);
  // The marker is tested before scaling, because ThresholdText compares with the unscaled marker.
  // A filter of 50 goes out as "500000", one of 100 as "1e+06".
  body["gteNetTurnover"] = query.net_inflow_filter == money_flow::kNoFilter
                               ? std::string()
                               : ThresholdText(query.net_inflow_filter * 10000);
  body["moneyType"] = kMainForce;
  body["orderType"] = query.order_type;
  // One page of at most 200 stocks is asked for, and no further page follows.
  body["pageNum"] = "1";
  body["pageSize"] = "200";
  body["sortType"] = query.sort_type;
  body["tradeDate"] = query.trade_date;
  return JsonRequest(web, L"IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW", body);
}

}  // namespace money_flow_requests
