/*
 * Carries the parameters of a single query or subscription from the caller to the code that builds
 * its frame. Every scalar has a default, and ePushFlag starts at 0, so a record asks for a one-off
 * get until the caller sets another PushFlag value. Records without ePushFlag have no field to ask
 * for a subscription or to cancel one.
 */
#pragma once
// Request records of the kinds whose frames the quote service builds. Plain values.

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/records.h"

namespace data_center {
namespace structs {

// ePushFlag values.
enum PushFlag : int32_t { kPushGet = 0, kPushRegister = 1, kPushCancel = 2 };

struct RegStockHq_req {
  // Each entry has its own market, so one request can mix securities of several markets.
  std::vector<StkInfo> vStock;
  int32_t eStockHqData = 0;   // with eStockDataEnv 0: 1 basic, 15 full
  int32_t eStockDataEnv = 0;  // the request kind
  int32_t ePushFlag = 0;
};

struct RegType2StockSimple_req {
  int16_t market = 0;
  int32_t eBlockType = 0;
  int32_t iCarried1 = 0;
  int32_t iCarried2 = 0;
  int32_t eStockHqData = 0;
  int32_t eStockDataEnv = 0;
  int32_t iCarried3 = 0;
  bool bCarried = false;
  int32_t ePushFlag = 0;
};

struct RegKLine_req {
  int16_t market = 0;
  std::string code;
  int32_t eLineType = 0;
  // 09:30 on 17 December 2026 is 20261217 * 10000 + 930 = 202612170930, too large for 32 bits.
  int64_t lDate = 0;  // yyyymmdd * 10000 + hhmm; 0 = today
  int32_t iWantNum = 0;
  int32_t ePushFlag = 0;
  bool bFlag = true;
};

struct GetTickData_req {
  int16_t market = 0;
  std::string code;
  int16_t shtFlag = 0;
};

struct GetMinData_req {
  int16_t market = 0;
  std::string code;
  int32_t iCarried1 = 0;
  int32_t iCarried2 = 0;
  int32_t ePushFlag = 0;
};

struct GetHisMinBatchData_req {
  int16_t market = 0;
  std::string code;
  int32_t iDate = 0;
  int32_t iNum = 0;
};

struct GetStockMFlowByDay_req {
  int16_t market = 0;
  std::string code;
  int32_t iDate = 0;
  int16_t shtNum = 0;
};

struct GetZhRank_req {
  int16_t market = 0;
  int32_t eSortType = 0;
  int32_t iNum = 0;
  int32_t eRankKind = 0;
  int32_t ePushFlag = 0;
};

struct GetFile_req {
  std::string sFileName;
  int32_t iPos = 0;
  std::string sCheckSum;
  int32_t iLen = 0;
  bool bRawFile = false;
};

}  // namespace structs
}  // namespace data_center
