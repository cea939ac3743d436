#pragma once
// Request records of the kinds that go through a shared-registration bookkeeping (watch lists,
// block members, trade records, order queues). Plain values; every field is initialised, so a
// caller that leaves ePushFlag alone asks for a one-off get rather than a random action.

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/records.h"

namespace data_center {
namespace structs {

struct RegOptStockHq_req {
  int16_t market = 0;
  std::vector<StkInfo> vStock;
  int32_t ePushFlag = 0;
};

struct RegBlock2Stock_req {
  int16_t market = 0;
  std::vector<std::string> vBlockCode;
  int32_t iCarried1 = 1;
  int32_t iCarried2 = 0;
  int32_t eStockHqData = 48;
  int32_t eStockDataEnv = 2;
  int32_t iCarried3 = 0;
  int32_t iCarried4 = -1;
  bool bCarried = false;
  int32_t ePushFlag = 0;
};

struct RegTransData_req {
  int16_t market = 0;
  std::string code;
  int32_t iStart = 0;  // -1 for the latest
  int32_t iNum = 0;
  int32_t iMode = 0;
  int32_t ePushFlag = 0;
  int32_t iExtra = 0;
};

struct RegOrderQueue_req {
  int16_t market = 0;
  std::string code;
  int32_t ePushFlag = 0;
};

// The codes of one market whose data are out of date. Accepted by their request functions and
// not read: no frame exists for these kinds.
struct GetQXData_req {
  int16_t market = 0;
  std::vector<std::string> vCodes;
};
struct GetCWData_req {
  int16_t market = 0;
  std::vector<std::string> vCodes;
};
struct GetLTGData_req {
  int16_t market = 0;
  std::vector<std::string> vCodes;
};

}  // namespace structs
}  // namespace data_center
