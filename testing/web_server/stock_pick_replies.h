#pragma once
// The replies of the stock-picking and strategy services, built from the securities and blocks
// a test or the simulated market names: day lists, chart-pattern statistics and lists,
// multi-signal and stock-pattern lists, tactics and signal pools, the pioneer strategy's blocks
// and stocks, the three-star list, conditions and details, the staff-holding list, the stock
// radar, the strategy articles' tags and both Stock Connect flows. Each builder returns the
// whole body in the status form its API's decoder accepts; page tests script replies with
// them, and the market's own reply for each key (StockPickMarketReply) is made from the day's
// movers and blocks, so the pages show rows under ./run.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/market/market_model.h"

namespace qrvl_testing::web::stock_pick {

using Stocks = std::vector<const market::Security*>;
using Blocks = std::vector<const market::Block*>;

// {"dateList": days} in the order given (the services send the newest first).
std::string DayListReply(const std::vector<int32_t>& days);
// One pattern per stock of |stocks|: its name (UTF-8) and the count of securities that show it.
struct PatternCount {
  std::string name;
  int32_t type = 0;
  int32_t count = 0;
  int32_t bull_bear = 1;
};
std::string ShapeGroupStatReply(const std::vector<PatternCount>& patterns, int32_t day);
// "id-first-second" per stock, the pattern's first and last day numbers.
std::string ShapeStockListReply(const Stocks& stocks);
// Each stock with the names (UTF-8) of the signals it fired.
std::string MultiSignalReply(const Stocks& stocks, const std::vector<std::string>& signals);
struct PatternSpan {
  std::string name;
  int32_t start = 0, end = 0;
};
std::string StockShapeListReply(const std::vector<PatternSpan>& spans);
// The tactics (with their signal descriptions) and the signal pool on |day|.
std::string TacticsReply(const Stocks& stocks, int32_t day, const std::string& desc);
std::string SignalPoolReply(const Stocks& stocks, int32_t day);
std::string PioneerBlockReply(const Blocks& blocks);
std::string PioneerStockReply(const Stocks& stocks);
std::string ThreeStarListReply(const Stocks& stocks, int32_t day);
struct Condition {
  std::string name;  // UTF-8
  std::string param;
  std::string del_item;
};
std::string ThreeStarConditionReply(const std::vector<Condition>& conditions);
// A stock's three-star detail with every section: one top-trader wave per day, a private-fund
// holder with the bull mark and one without, two executives, a block trade at a premium on the
// first day, and a public-fund holding.
std::string ThreeStarDetailReply(const std::vector<int32_t>& days);
std::string StaffStockReply(const Stocks& stocks, int32_t day);
// |total| below 0: as many as |stocks|.
std::string StockRadarReply(const Stocks& stocks, int32_t total = -1);
// One tag holding |stocks|.
std::string ArticleTagReply(int32_t tag_id, const std::string& tag_name, const Stocks& stocks);
// An article's tags in the given order; a stock's sort number is its place in the tag unless
// |sort_numbers| gives them (one per stock).
struct ArticleTag {
  int32_t id = 0;
  std::string name;  // UTF-8
  Stocks stocks;
  std::vector<int32_t> sort_numbers;
};
std::string ArticleTagsReply(const std::vector<ArticleTag>& tags);
// One northbound day: the net buying of the Shanghai and the Shenzhen connect and their sum,
// in yuan.
struct NorthFlowDay {
  int32_t day = 0;
  double sh = 0, sz = 0, sum = 0;
};
// The northbound history in the order given and the top lists of both exchanges.
std::string NorthFlowReply(const std::vector<NorthFlowDay>& days, const Stocks& top);
// Net buying over |days| that swings between inflows and outflows of some tens of 亿.
std::vector<NorthFlowDay> NorthFlowDays(const std::vector<int32_t>& days);
// One southbound trend point: its time text (a day, a blank, a time) and the balances and net
// inflows of the Shanghai and the Shenzhen Hong Kong connect, in yuan.
struct SouthFlowPoint {
  std::string time;
  double h_balance = 0, z_balance = 0, h_flow_in = 0, z_flow_in = 0;
};
// The southbound change, stock lists and trend points in the order given (the service lists
// the newest point first).
std::string SouthFlowReply(const std::vector<SouthFlowPoint>& points, const Stocks& top);
// The Hong Kong connects' course on |day| (yyyymmdd), a point a minute from 09:01 to 12:00 and
// from 13:01 to 16:00 ("2026-12-17 09:01"), the newest first: each connect's day quota of
// 420亿 used up as the day goes.
std::vector<SouthFlowPoint> SouthFlowCourse(int32_t day);

// The decision pages' searches: the hot-spot search's stocks, each with |block| (a market-8
// code) as its concept block, and the stock-pool search's, each with a subject and its pool id
// (1, 2, ...); |publish_ms| is the publish time, in milliseconds since 1970.
std::string JrfkSearchReply(const Stocks& stocks, int32_t block, int64_t publish_ms);
std::string StockPoolSearchReply(const Stocks& stocks, int64_t publish_ms);

// The market's reply for a key of these services, or nothing for another key.
std::optional<std::string> StockPickMarketReply(const std::string& key, const market::MarketModel& model);

}  // namespace qrvl_testing::web::stock_pick
