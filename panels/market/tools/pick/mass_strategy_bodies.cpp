/*
 * Each body is built as a jsoncpp object, which keeps its members sorted by name, so the written
 * order does not depend on the assignment order.
 */
#include "panels/market/tools/pick/mass_strategy_bodies.h"

#include <json/value.h>

#include "webapi/json_body.h"

namespace mass_selection {

std::wstring MassCountBody(int32_t trade_date) {
  Json::Value root(Json::objectValue);
  root["tradeDate"] = trade_date;
  return CompactJsonBody(root);
}

std::wstring MassStockBody(int32_t trade_date, const std::string& type) {
  Json::Value root(Json::objectValue);
  root["tradeDate"] = trade_date;
  root["type"] = type;
  return CompactJsonBody(root);
}

}  // namespace mass_selection
