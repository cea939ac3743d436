#pragma once
// Writers of the statistics files the CDN publishes for the top-trader, private-placement and
// foreign-capital pages: the time file that gates a download, the foreign-capital formats (the
// organisation list and the season pool), the private funds' hooked stocks and the top-trader
// statistics of a period. Texts in UTF-8, as the service writes them.
//
// Thread safety: pure functions.

#include <cstdint>
#include <string>
#include <vector>

namespace qrvl_testing::web {

std::string StatTimeFileText(const std::string& trade_date, const std::string& md5);

struct StatOrganisation {
  std::string name;  // UTF-8
  std::string org_code;
  int32_t org_type = 1;
  int32_t stock_num = 0;
  double avg_profit_ratio = 0;
  double max_profit_ratio = 0;
  bool has_new = false;
  double buy_thirty_price_chg = 0;
  // 7654321.0: left out (the two holder figures) or written as "---" (the disclosure figures,
  // as every one not named here).
  double max_investment = 7654321.0;  // yuan
  double year_profit_ratio = 7654321.0;
  double all_thirty_price_chg = 7654321.0;
  double all_ninety_ratio = 7654321.0;
  double all_ninety_price_chg = 7654321.0;
};
std::string OrganisationFileText(const std::vector<StatOrganisation>& organisations);

struct StatSeasonHolder {
  std::string name;  // UTF-8
  int64_t hold_num = 0;
  int64_t add_num = 0;
  int64_t new_num = 0;  // a new entry's shares; 0 writes none
};
struct StatSeasonStock {
  int32_t stock_id = 0;
  std::string name;  // UTF-8
  std::string end_date;
  double hold_pct = 0;
  std::vector<StatSeasonHolder> holders;
};
std::string SeasonFileText(const std::vector<StatSeasonStock>& stocks);

// One stock of the private funds' pool of a season: the funds holding it with their changes,
// and the counts and volumes that add those up.
struct StatPlacementHolder {
  std::string name;  // UTF-8
  int64_t hold_num = 0;
  int64_t add_num = 0;
  int64_t new_num = 0;
  int64_t reduce_num = 0;
};
struct StatPlacementStock {
  int32_t id = 0;
  int32_t stock_id = 0;
  std::string name;  // UTF-8
  std::string declare_date;
  std::string end_date;
  std::string declare_trade_date;
  double declare_close_price = 0;
  int32_t add_holders = 0, new_holders = 0, reduce_holders = 0, quit_holders = 0;
  double add_hold = 0, add = 0, new_hold = 0, new_num = 0, reduce_hold = 0, reduce = 0, quit_hold = 0;
  double hold_pct = 0;  // percent
  int32_t holder_num = 0, org_holders = 0, personal_holders = 0, total_retail = 0;
  double retail_hold = 0, hold = 0;
  double input_capital = 0;  // yuan
  std::vector<StatPlacementHolder> holders;
};
std::string PlacementSeasonFileText(const std::vector<StatPlacementStock>& stocks);

struct StatHookedStock {
  int32_t stock_id = 0;
  std::string end_date;
  double declare_close_price = 0;
  int64_t total_hold_num = 0;
  int32_t total_num = 0;
};
std::string HookedStockFileText(const std::vector<StatHookedStock>& stocks);

// One of a stock's top holders in the top-holders reply.
struct StatTopHolder {
  std::string name;  // UTF-8
  int32_t org_code = 0;
  int64_t hold_num = 0;
  bool is_fund = false;
};

struct StatHeroStock {
  int32_t market_type = 1;  // 1 Shenzhen, 2 Shanghai
  std::string code;
  std::string name;  // UTF-8
  double bs_ratio = 0;
  double limit_up2 = 0;  // a fraction
  double success_rate_next = 0;
  double pricechg_avg_next = 0;
  int32_t onlist_count_week = 0;
  int32_t onlist_count_year = 0;  // the other figures are written as 0 unless given
  int32_t onlist_count_month = 0;
  int32_t onlist_count_month3 = 0;
};
std::string HeroStockStatFileText(const std::vector<StatHeroStock>& stocks);

}  // namespace qrvl_testing::web
