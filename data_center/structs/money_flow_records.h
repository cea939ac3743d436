#pragma once
// Money-flow answers: turnover bought and sold by order-size class (class 1 the largest
// orders), for one security today or one record per day. Every double starts at the no-value
// sentinel so that a window can tell a value the server did not send from a real zero.
//
// Thread safety: plain values.

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"

namespace data_center {
namespace structs {

struct GetStockMFlow_req {
  int16_t market = 0;
  std::string code;
};

struct GetStockMFlow_ans {
  int32_t iDate = 0;    // yyyymmdd
  int32_t iMarket = 0;
  char szCode[8] = {};  // at most six characters, the rest zero
  double dIn1 = kInvalidDouble;
  double dOut1 = kInvalidDouble;
  double dIn2 = kInvalidDouble;
  double dOut2 = kInvalidDouble;
  double dIn3 = kInvalidDouble;
  double dOut3 = kInvalidDouble;
  double dIn4 = kInvalidDouble;
  double dOut4 = kInvalidDouble;
  double dExtra = kInvalidDouble;
  double dNet1 = kInvalidDouble;
  double dNet2 = kInvalidDouble;
  double dNet3 = kInvalidDouble;
  double dNet4 = kInvalidDouble;
  double dMainNet = kInvalidDouble;  // classes 1 and 2 together; E1 in the extended forms
  double dExt2 = kInvalidDouble;
  double dExt3 = kInvalidDouble;
  double dSpare1 = kInvalidDouble;
  double dSpare2 = kInvalidDouble;
  double dSpare3 = kInvalidDouble;
  double dSpare4 = kInvalidDouble;
  double dSpare5 = kInvalidDouble;
  double dSpare6 = kInvalidDouble;
};

// One record per day, in reply order.
struct GetStockMFlowByDay_ans : std::vector<GetStockMFlow_ans> {};

}  // namespace structs
}  // namespace data_center
