/*
 * Translates the flags of a condition into the JSON array that asks for one stock's details. Each
 * signal group that is set adds one object with a method name and its parameters, and groups that
 * are not set add nothing. Within the private-fund and block-trade groups the exact option only
 * decides an optional narrowing parameter. The flags are read by position, so the indexes here
 * must keep to the option order of the condition.
 */
#include "panels/market/picking/threestar/three_star_detail_request.h"

#include <json/json.h>

namespace three_star {
namespace {

Json::Value Method(const char* name, Json::Value param) {
  Json::Value method(Json::objectValue);
  method["executeMethod"] = name;
  method["reqParam"] = std::move(param);
  return method;
}

// The private-fund query is the one that does not use this, as it goes by security identifier.
Json::Value ByCode(const DetailStock& stock) {
  Json::Value param(Json::objectValue);
  param["stockCode"] = stock.code;
  return param;
}

}  // namespace

// Both ends of the group are included, so options 0 to 3 count.
bool ShowsPrivateFunds(const Selection& flags) {
  for (size_t i = kPrivateFundFirst; i <= kPrivateFundLast; ++i)
    if (flags[i]) return true;
  return false;
}

bool ShowsBlockTrades(const Selection& flags) {
  for (size_t i = kBlockTradeFirst; i <= kBlockTradeLast; ++i)
    if (flags[i]) return true;
  return false;
}

Json::Value DetailBody(const ThreeStarCondition& condition, const DetailStock& stock, int trade_date) {
  const Selection& f = condition.flags;
  Json::Value body(Json::arrayValue);
  if (ShowsPrivateFunds(f)) {
    Json::Value param(Json::objectValue);
    param["stockId"] = static_cast<Json::Int64>(stock.security_id);
    param["endDate"] = std::to_string(trade_date);
    // Only the two kinds that name a holder type narrow the list.
    if (f[2]) {
      // Option 2 is tested before option 3, and with only 0 or 1 set the parameter is left out
      // altogether.
      param["holderType"] = 1;
    } else if (f[3]) {
      param["holderType"] = 2;
    }
    body.append(Method("cirholdernew", std::move(param)));
  }
  if (f[kExecutiveFlag]) {
    Json::Value param = ByCode(stock);
    param["dayType"] = 4;
    param["statType"] = 2;
    body.append(Method("manage", std::move(param)));
  }
  if (f[kPublicFundFlag]) body.append(Method("fundFight", ByCode(stock)));
  if (f[kSeatFlag]) {
    Json::Value param = ByCode(stock);
    param["dayType"] = 4;
    param["pageNo"] = 1;
    param["pageSize"] = 10;
    body.append(Method("herostock", std::move(param)));
  }
  if (ShowsBlockTrades(f)) {
    Json::Value param = ByCode(stock);
    param["dateType"] = 6;
    // Options 8, 9 and 10 become types 1, 2 and 3, the first one set winning. Option 7 alone sends
    // no type, so the trades are not narrowed by premium.
    if (f[8]) {
      param["premiunRatioType"] = 1;
    } else if (f[9]) {
      param["premiunRatioType"] = 2;
    } else if (f[10]) {
      param["premiunRatioType"] = 3;
    }
    param["pageNo"] = 1;
    param["pageSize"] = 100;
    body.append(Method("blocktrade", std::move(param)));
  }
  return body;
}

}  // namespace three_star
