#pragma once
// Minute lines: the intraday line of a security (with its bars), the historical line of one
// day and of several days.
//
// Thread safety: plain values.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data_center/structs/kline_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/tick_records.h"

namespace data_center {
namespace structs {

struct MinItem {
  int16_t shtMinute = 0;  // 0 for the opening point
  double dPrice = 0;
  double dAvgPrice = 0;  // the decoders store the close here too
  int64_t lVolume = 0;   // as on the wire
  int64_t lReserved1 = 0;
  double dAmount = 0;
  int64_t lReserved2 = 0;
  int64_t lReserved3 = 0;
};

// One minute of the pair line of "888004" (market 9).
struct MinPairItem {
  int16_t shtMinute = 0;
  int32_t iMarket = 0;
  std::string sCode;
  double dValue = 0;
  std::string sCode2;
  double dValue2 = 0;
};

struct GetMinData_ans {
  std::vector<MinItem> vItems;
  std::vector<MinPairItem> vPairs;
  std::map<int64_t, KLineBar> mapBars;  // trade date yyyymmddHHMM
  double dPreClose = 0;
};

struct GetHisMinData_req {
  int16_t market = 0;
  std::string code;
};

struct GetHisMinData_ans {
  std::vector<MinItem> vItems;
  double dPreClose = 0;
};

struct GetHisMinBatchData_ans {
  std::map<int32_t, double> mapPreClose;             // by yyyymmdd
  std::map<int32_t, std::vector<MinItem>> mapItems;  // by yyyymmdd
};

// One call-auction minute: the decoder fills shtMinute, dPrice, lVolume and iTime (HHMMSS) of
// the tick part; the quote stays at its "no value" sentinels.
struct StockHqSnapItem : TickItem {
  HStockHq hq;
};

struct GetStockHqSnap_req {
  int16_t market = 0;
  std::string code;
};

struct GetStockHqSnap_ans {
  std::vector<StockHqSnapItem> vItems;
};

}  // namespace structs
}  // namespace data_center
