#pragma once
// Answers and requests that the signal hub carries but that no code of this client produces
// yet. Where their users read a shape (the quote lists, the overlay minutes) it is given here;
// the others are empty until a producer gives them fields, so that the registry, the hub and
// their users can name them.
//
// Thread safety: plain values.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data_center/structs/level2_records.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/records.h"

namespace data_center {
namespace structs {

struct RegOptStockHq_ans : std::vector<HStockHq> {};

struct RegType2Stock_req {};
struct RegType2Stock_ans {};

// Block-member quotes by block code.
struct RegBlock2Stock_ans : std::map<std::string, std::vector<HStockHq>> {};

struct RegStock2Block_req {};
struct RegStock2Block_ans {};


struct GetHisTickData_req {};
struct GetHisTickData_ans {};

// An overlaid security's minutes by minute of the day, with its previous close.
struct GetOverlayMinData_ans {
  std::map<int32_t, MinItem> mapMinutes;
  double dPreClose = 0;
};

struct KLineData_req {};
struct KLineData_ans {};

struct GetStockMFlowBatch_req {};
struct GetStockMFlowBatch_ans {};

struct GetStockMFlowByTrade_req {};
struct GetStockMFlowByTrade_ans {};

struct GetMfRankSimp_req {};
struct GetMfRankSimp_ans {};

struct GetBkLed_req {};
struct GetBkLed_ans {};

struct GetStockAHList_req {};
struct GetStockAHList_ans {};

}  // namespace structs
}  // namespace data_center
