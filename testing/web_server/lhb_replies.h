#pragma once
// The top-trader list replies made from the seeded market: the day's list is the ten biggest
// risers of the trade date (the stocks the K-line day marks name), each with buying and selling
// seats of several types and tags, and each stock's listings, paged.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// The stocks on the list of the trade date, in the reply's order.
std::vector<const market::Security*> TopTraderListed(const market::MarketModel& model);

// The seat-type texts the seats are drawn from (UTF-8), the last not one the client colours.
extern const char* const kTopTraderSeatTypes[6];

// One branch of the branch statistics of a period, as the service holds it (texts UTF-8; rates and
// changes are fractions). The service lists them by listing count unless asked otherwise.
struct SimTopTraderBranch {
  int32_t id = 0;
  std::string code;
  std::string name;
  std::string seat_type;
  std::string strength;
  int32_t onlist_count = 0;
  double capital = 0;
  double rates[10] = {};  // success rates next, 3, 5, 10, 20 days; then the average changes
  bool followed = false;
};
// The branches of |day_type| (1 week, 2 month, 3 three months, 4 year), unsorted.
std::vector<SimTopTraderBranch> TopTraderBranches(const market::MarketModel& model, int day_type);
// The listings of the branch |code| over |day_type|, newest first: (security, trade date).
std::vector<std::pair<const market::Security*, int32_t>> TopTraderBranchListings(const market::MarketModel& model,
                                                                                 const std::string& code, int day_type);

// The hot-money groups, their seats and the stocks they traded.
struct SimHotMoneySeat {
  std::string name;
  int32_t code = -1;  // -1: the service has no figures for the seat (all null)
  std::string seat_type;
  std::string strength;
  int32_t onlist_count = 0;
  bool followed = false;
  int32_t follow_id = -1;
};
struct SimHotMoneyGroup {
  int32_t id = 0;
  std::string name;
  std::string description;
  bool followed = false;
  std::vector<SimHotMoneySeat> seats;
};
std::vector<SimHotMoneyGroup> HotMoneyGroups();
// The stocks of group |id| over |day_type| (1 five days, 2 ten days, 3 a month, 4 three months).
struct SimHotMoneyStock {
  const market::Security* security = nullptr;
  int32_t trade_date = 0;
  double price_chg = 0;  // percent
  double net_buy = 0;
};
std::vector<SimHotMoneyStock> HotMoneyStocks(const market::MarketModel& model, int32_t id, int day_type);

// The JSON body for a top-trader |key| asked at |target|, or nothing for another key.
std::optional<std::string> TopTraderReplyBody(const std::string& key, const std::string& target,
                                              const market::MarketModel& model);

}  // namespace qrvl_testing::web
