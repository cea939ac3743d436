#pragma once
// Answers that the market data store takes as they are: the code table, the market statuses,
// the trade periods, and the base, finance, ex-rights and version lists. Their entries are the
// records of the tagged serialisation layer, each beginning with its int16 market.
//
// Thread safety: plain values.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data_center/structs/market_code_records.h"
#include "tlv/code_table_records.h"
#include "tlv/ex_rights_records.h"
#include "tlv/finance_records.h"
#include "tlv/version_records.h"

namespace data_center {
namespace structs {

struct RegCodes_req {
  int16_t market = 0;
};

struct RegCodes_ans {
  int16_t shtMarket = 0;
  int16_t shtFlag = 0;  // 1: the answer carries the whole code table
  std::string sCheckCode;
  std::vector<MarketCodeInfo> vCodes;
  // Carried for the answer's users; the store does not read them.
  std::vector<netfw::CodeLongData> vCodeLong;
  std::vector<netfw::CodeLongDoubleData> vCodeLongDouble;
};

struct RegMarketStatus_req {
  int16_t market = 0;
};

// (status type, status) of the request's market. Status 2 is the time before the open, 3 the
// open that follows.
struct RegMarketStatus_ans {
  std::vector<std::pair<int32_t, int32_t>> vTypeStatus;
};

// One trading session of a market, in minutes of the day.
struct TradePeriod {
  int32_t iValue = 0;  // filled by the trade-period answers, 0 in the defaults
  int32_t iBegin = 0;
  int32_t iEnd = 0;
};

struct GetTradePeriod_req {};
// The sessions of each market.
struct GetTradePeriod_ans : std::map<int16_t, std::vector<TradePeriod>> {};

struct GetStockBaseBatch_req {};
struct GetStockBaseBatch_ans : std::vector<netfw::BaseInfoData> {};

struct GetCWData_ans : std::vector<netfw::CWData> {};
struct GetQXData_ans : std::vector<netfw::QXData> {};

struct GetCWVer_req {};
struct GetCWVer_ans : std::vector<netfw::VerData> {};

}  // namespace structs
}  // namespace data_center
