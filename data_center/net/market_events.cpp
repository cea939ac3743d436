/*
 * Holds the fixed list of market event types with the label, colour, number format and two numbers
 * that belong to each, and finds a row by its type. The table is constant and has no set-up step,
 * so lookups need no lock.
 */
#include "data_center/net/market_events.h"

namespace data_center {
namespace net {

namespace {
constexpr uint32_t kRise = 0xFFEA2827u;
constexpr uint32_t kFall = 0xFF0FBA0Fu;
constexpr uint32_t kGrey = 0xFF999999u;
// Takes two doubles: 12.5 and 300 print as 12.50/300.
constexpr const char* kPriceVolume = "%.2f/%.0f";
// The doubled sign prints one percent character, so 3.5 gives 3.50%.
constexpr const char* kPercent = "%.2f%%";
}  // namespace

// Each type must appear once, because the lookup stops at the first match. Labels are no key:
// 11100, 11101 and 11102 share one and differ in colour or format. Rows with an empty format carry
// 1 and 1 as their numbers.
const MarketEvent MarketEventTable[] = {
    {10100, "拖拉机买", kRise, "", 1, 1},
    {10101, "拖拉机卖", kFall, "", 1, 1},
    {10200, "挂大买量", kRise, "", 1, 1},
    {10201, "撤大买量", kFall, "", 1, 1},
    {10202, "挂大卖量", kRise, "", 1, 1},
    {10203, "撤大卖量", kFall, "", 1, 1},
    {10300, "主力买入", kRise, kPriceVolume, 10000, 100},
    {10301, "主力卖出", kFall, kPriceVolume, 10000, 100},
    {10400, "加速拉升", kRise, kPercent, 100, 1},
    {10500, "加速下跌", kFall, kPercent, 100, 1},
    {10600, "低位反弹", kRise, kPercent, 100, 1},
    {10700, "高位回落", kFall, kPercent, 100, 1},
    {10800, "撑杆跳高", kRise, kPercent, 100, 1},
    {10900, "平台跳水", kFall, kPercent, 100, 1},
    {11000, "单笔冲涨", kRise, kPercent, 100, 1},
    {11001, "单笔冲跌", kFall, kPercent, 100, 1},
    {11100, "区间放量", kRise, "%.2f%%/%.1f倍", 100, 10000},
    {11101, "区间放量", kFall, "%.2f%%/%.1f倍", 100, 10000},
    {11102, "区间放量", 0xFFFFFF11u, "%.0f%%/%.1f倍", 100, 10000},
    {11200, "特大多开", kRise, "", 1, 1},
    {11300, "特大多平", kFall, "", 1, 1},
    {11400, "特大空开", kFall, "", 1, 1},
    {11500, "特大空平", kRise, "", 1, 1},
    {11600, "大单托盘", kRise, kPriceVolume, 10000, 100},
    {11700, "大单压盘", kFall, kPriceVolume, 10000, 100},
    {11800, "大单压盘", 0xFFDEDEDEu, kPriceVolume, 10000, 100},
    {11900, "竞价试买", kGrey, kPriceVolume, 10000, 100},
    {11901, "竞价试卖", kGrey, kPriceVolume, 10000, 100},
    {12000, "接近涨停", kRise, kPriceVolume, 10000, 100},
    {12001, "接近跌停", kFall, kPriceVolume, 10000, 100},
    {12002, "封涨停板", kRise, kPriceVolume, 10000, 100},
    {12003, "封跌停板", kFall, kPriceVolume, 10000, 100},
    {12004, "封涨大减", kFall, kPriceVolume, 10000, 100},
    {12005, "封跌大减", kRise, kPriceVolume, 10000, 100},
    {12006, "打开涨停", kFall, kPriceVolume, 10000, 100},
    {12007, "打开跌停", kRise, kPriceVolume, 10000, 100},
    {12100, "竞价拉升", kRise, "", 1, 1},
    {12101, "尾盘拉升", kRise, "", 1, 1},
    {12102, "竞价打压", kFall, "", 1, 1},
    {12103, "尾盘打压", kFall, "", 1, 1},
    {12104, "竞价对倒", kGrey, "", 1, 1},
    {12105, "尾盘对倒", kGrey, "", 1, 1},
    {12200, "盘中强势", kRise, kPercent, 100, 1},
    {12201, "盘中弱势", kFall, kPercent, 100, 1},
};

// Derived from the array, so it follows when rows are added or removed.
const size_t kMarketEventCount = sizeof(MarketEventTable) / sizeof(MarketEventTable[0]);

// Scans from the top, so row order does not affect the result. The pointer refers to the table
// itself, stays valid for the life of the process and must not be freed. An unlisted type such as
// 10204 gives null, which callers have to check.
const MarketEvent* FindMarketEvent(int32_t type) {
  for (const MarketEvent& e : MarketEventTable)
    if (e.type == type) return &e;
  return nullptr;
}

}  // namespace net
}  // namespace data_center
