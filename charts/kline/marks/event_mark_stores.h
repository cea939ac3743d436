// The dates on which an event concerned a security, as the K-line chart marks them on its day
// bars: top-trader list days with their star ratings, executives' trades, public-fund changes
// and block trades (filled from the date files that cover every security, keyed by the code's
// number), and the private-fund changes of the chart's own security (keyed by date).
//
// Every item carries the rectangles the chart's painter placed it in, so a click can find it;
// a new item has them all zero.
//
// Thread safety: plain values; UI thread only, like the chart that reads them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "webapi/sm_change_mark.h"
#include "win32/types.h"

namespace kline_marks {

// The key of the file stores: the code's number ("000001" and "1" are key 1; a code that is not
// a number is 0). The market is not part of it.
using StockKey = int64_t;

struct TopTraderItem {
  int32_t date = 0;   // yyyymmdd
  int32_t level = 0;  // star rating; 0 none
  RECT textBox{};
  RECT starBox{};
};

struct ExecItem {
  int32_t date = 0;
  RECT box{};
};

struct PublicFundItem {
  int32_t date = 0;
  int32_t reportDate = 0;
  RECT box{};
};

struct BlockTradeItem {
  int32_t date = 0;
  int32_t kind = 0;  // 1, 2, 3 or more
  RECT box{};
};

using TopTraderStore = std::map<StockKey, std::vector<TopTraderItem>>;
// Increases first, decreases second.
using ExecStore = std::map<StockKey, std::pair<std::vector<ExecItem>, std::vector<ExecItem>>>;
using PublicFundStore = std::map<StockKey, std::vector<PublicFundItem>>;
using BlockTradeStore = std::map<StockKey, std::vector<BlockTradeItem>>;
// Date -> the private-fund changes of that day, for one security.
using PrivateFundStore = std::map<int32_t, data_web_signal::SmChangeMark>;

// The file-store key of a code: its leading decimal digits as a number, 0 when none.
StockKey StockKeyOf(const std::string& code);

}  // namespace kline_marks
