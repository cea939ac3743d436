/*
 * Makes up the statistics of foreign organisations, private funds and top traders from a seeded
 * market and lays them out as a map from path to file bytes. Every generator starts from Stocks,
 * picks entries by index step and draws its figures from a seed mixed from the market's seed, an
 * id and a number of its own, so the same input gives the same rows on every call.
 * StatFilesToPublish calls the generators and writes their rows as files.
 * ForeignOrganisationPositions and HookedStockTopHolders run a generator again to find the row
 * they detail, which keeps their answers in step with the files.
 */
#include "testing/web_server/stat_publish.h"

#include <algorithm>

#include "testing/data_files/data_file_writer.h"
#include "testing/market/market_model.h"
#include "testing/market/random.h"

namespace qrvl_testing::web {

namespace {

// Date and seed that stand in when the model pointer is null. The date is yyyymmdd, as
// StatTradeDate prints it without separators.
constexpr int32_t kSampleDate = 20261218;
constexpr uint64_t kSampleSeed = 137;

// An entry's position sets its organisation code and its seed, so inserting a name in the middle
// changes the code and figures of those after it. Append new names instead, bearing in mind that
// the last one is treated differently in ForeignOrganisations.
const char* const kForeignOrganisations[] = {
    "\xE6\x91\xA9\xE6\xA0\xB9\xE5\xA3\xAB\xE4\xB8\xB9\xE5\x88\xA9",  // 摩根士丹利
    "\xE9\xAB\x98\xE7\x9B\x9B",                                      // 高盛
    "\xE7\x91\x9E\xE9\x93\xB6",                                      // 瑞银
    "\xE9\x87\x8E\xE6\x9D\x91\xE8\xAF\x81\xE5\x88\xB8",              // 野村证券
    "\xE8\x8A\xB1\xE6\x97\x97\xE7\xBE\xA4\xE5\x9B\xA2",              // 花旗集团
    "\xE6\xB1\x87\xE4\xB8\xB0",                                      // 汇丰
};

// The length of this table caps the funds per stock in PlacementSeason and HookedStockTopHolders.
// Both take names from it by index, so it must not be empty.
const char* const kPrivateFunds[] = {
    "\xE9\xAB\x98\xE6\xAF\x85\xE8\xB5\x84\xE4\xBA\xA7",  // 高毅资产
    "\xE6\xB7\xA1\xE6\xB0\xB4\xE6\xB3\x89",              // 淡水泉
    "\xE6\x99\xAF\xE6\x9E\x97\xE8\xB5\x84\xE4\xBA\xA7",  // 景林资产
    "\xE9\x87\x8D\xE9\x98\xB3\xE6\x8A\x95\xE8\xB5\x84",  // 重阳投资
    "\xE6\xB3\x93\xE5\xB3\xB0\xE6\x8A\x95\xE8\xB5\x84",  // 泓峰投资
};

// A stock of the statistics: id, code, UTF-8 name, previous close in yuan.
struct StatStock {
  int32_t id = 0;
  // 1 is Shanghai and 0 Shenzhen here, while the files use 2 and 1; HeroStockStats converts.
  int market = 0;
  std::string code;
  std::string name;
  double close = 0;
  int64_t float_shares = 0;
};

// The order of the result matters, since callers select stocks by index: a change to the filter or
// the limit moves other stocks into the files. The fixed list needs no filter and holds prices
// already in yuan.
std::vector<StatStock> Stocks(const market::MarketModel* model) {
  std::vector<StatStock> out;
  if (!model) {
    out = {{100600519, 1, "600519", "\xE8\xB4\xB5\xE5\xB7\x9E\xE8\x8C\x85\xE5\x8F\xB0", 1688.0, 1256197800},
           {100600036, 1, "600036", "\xE6\x8B\x9B\xE5\x95\x86\xE9\x93\xB6\xE8\xA1\x8C", 35.2, 20628944429},
           {200000001, 0, "000001", "\xE5\xB9\xB3\xE5\xAE\x89\xE9\x93\xB6\xE8\xA1\x8C", 11.5, 19405600653},
           {200000858, 0, "000858", "\xE4\xBA\x94\xE7\xB2\xAE\xE6\xB6\xB2", 150.3, 3881608005}};
    return out;
  }
  for (const market::Security& s : model->securities()) {
    // A zero previous close would make every price derived from it zero, so such a stock is passed
    // over like a suspended one.
    if (s.board == market::Board::kBeijing || s.suspended || s.pre_close == 0) continue;
    // The model holds prices in 1/10000 yuan, so 352000 becomes 35.2.
    out.push_back({s.id, s.market, s.CodeText(), s.name, s.pre_close / 10000.0, s.float_shares});
    // Checked after the push, so the list ends at exactly 40 stocks and the files stay small
    // however large the market is.
    if (out.size() == 40) break;
  }
  return out;
}

uint64_t Seed(const market::MarketModel* model) { return model ? model->seed() : kSampleSeed; }

std::string SeasonEnd(int32_t year, int32_t quarter) {
  static const char* const kEnds[] = {"-03-31", "-06-30", "-09-30", "-12-31"};
  // The mask keeps the index within the table for any quarter. Quarter 3 of 2026 gives
  // "2026-09-30"; quarter 5 would wrap to "-03-31" of the same year.
  return std::to_string(year) + kEnds[(quarter - 1) & 3];
}

}  // namespace

std::string StatTradeDate(const market::MarketModel* model) {
  return std::to_string(model ? model->trade_date() : kSampleDate);
}

// For the sample date this gives "v20261218-1". It changes only with the trade date, so two
// markets of the same date share a stamp even when their data differ.
std::string StatStamp(const market::MarketModel* model) { return "v" + StatTradeDate(model) + "-1"; }

// Newest first: HookedStocks takes the front entry as the latest season. The list is fixed and
// does not follow the model's trade date.
std::vector<std::pair<int32_t, int32_t>> StatSeasons() { return {{2026, 3}, {2026, 2}}; }

std::vector<StatOrganisation> ForeignOrganisations(const market::MarketModel* model, int period) {
  const size_t stocks = Stocks(model).size();
  std::vector<StatOrganisation> out;
  for (size_t i = 0; i < std::size(kForeignOrganisations); ++i) {
    // Organisation and period both enter the seed, so each period file has its own figures while
    // names and codes stay the same. The draws below share this state, so adding or moving one can
    // change the figures drawn after it.
    uint64_t rng = market::SeedFor(Seed(model), static_cast<int64_t>(i), period);
    StatOrganisation o;
    o.name = kForeignOrganisations[i];
    // The table index is added to a base, so the third organisation is "80001002".
    // ForeignOrganisationPositions finds an organisation by comparing this text.
    o.org_code = std::to_string(80001000 + i);
    o.org_type = 1 + static_cast<int32_t>(i % 2);
    // Bounded by the number of stocks there are, because ForeignOrganisationPositions lists that
    // many different ones.
    o.stock_num = static_cast<int32_t>(market::Range(&rng, 1, static_cast<int64_t>(stocks)));
    // Returns in percent with two decimals, as the service rounds them.
    o.avg_profit_ratio = static_cast<double>(market::Range(&rng, -1500, 3000)) / 100.0;
    // Built by adding to the average, so the maximum is not below it: an average of -3.20 and a
    // draw of 1250 give 9.30.
    o.max_profit_ratio = o.avg_profit_ratio + static_cast<double>(market::Range(&rng, 0, 5000)) / 100.0;
    o.has_new = market::Range(&rng, 0, 2) == 0;
    o.buy_thirty_price_chg = static_cast<double>(market::Range(&rng, -800, 800)) / 100.0;
    // In yuan, a round number of ten thousands.
    o.max_investment = static_cast<double>(market::Range(&rng, 1, 200000)) * 10000.0;
    o.year_profit_ratio = static_cast<double>(market::Range(&rng, -2000, 6000)) / 100.0;
    o.all_ninety_ratio = static_cast<double>(market::Range(&rng, 0, 10000)) / 100.0;
    o.all_ninety_price_chg = static_cast<double>(market::Range(&rng, -1500, 1500)) / 100.0;
    // The last organisation has no disclosure record over all its trades.
    if (i + 1 < std::size(kForeignOrganisations))
      o.all_thirty_price_chg = static_cast<double>(market::Range(&rng, -800, 800)) / 100.0;
    // Without a draw all_thirty_price_chg keeps its default of 7654321.0, which the file shows as
    // "---". That gives readers of the file one row with a missing figure.
    out.push_back(o);
  }
  return out;
}

std::vector<StatOrganisationPosition> ForeignOrganisationPositions(const market::MarketModel* model,
                                                                  const std::string& org_code) {
  std::vector<StatOrganisationPosition> out;
  // Only period 1 decides the answer: its stock_num sets how many positions follow.
  const std::vector<StatOrganisation> organisations = ForeignOrganisations(model, 1);
  size_t index = 0;
  while (index < organisations.size() && organisations[index].org_code != org_code) ++index;
  // A full scan without a match leaves index at the size, and an unknown code gets an empty list.
  if (index == organisations.size()) return out;
  const std::vector<StatStock> stocks = Stocks(model);
  // 400 is none of the periods 1 to 4, so the positions do not repeat the draws behind the
  // organisation's own figures.
  uint64_t rng = market::SeedFor(Seed(model), static_cast<int64_t>(index), 400);
  // count never exceeds the number of stocks, so the wrapping index below visits none twice. With
  // no stocks it is 0 and the modulo is not reached.
  const size_t count = std::min(stocks.size(), static_cast<size_t>(organisations[index].stock_num));
  for (size_t k = 0; k < count; ++k) {
    // Each organisation starts seven stocks after the one before it. With four stocks, index 2
    // starts at 14 % 4 = 2 and goes on with 3, 0 and 1.
    const StatStock& stock = stocks[(index * 7 + k) % stocks.size()];
    StatOrganisationPosition p;
    p.stock_id = stock.id;
    p.close = stock.close;
    p.hold_num = market::Range(&rng, 1, 5000) * 10000;
    // May be negative, for a holding that was reduced: a draw of -50 is 500000 shares fewer.
    p.add_num = market::Range(&rng, -200, 400) * 10000;
    p.profit_ratio = static_cast<double>(market::Range(&rng, -3000, 9000)) / 100.0;
    out.push_back(p);
  }
  return out;
}

std::vector<StatPlacementStock> PlacementSeason(const market::MarketModel* model, int32_t year, int32_t quarter) {
  const std::vector<StatStock> stocks = Stocks(model);
  const uint64_t seed = Seed(model);
  std::vector<StatPlacementStock> pool;
  for (size_t i = 0; i < stocks.size(); i += 2) {
    // The offset 300 separates these draws from those for the foreign pool, which seeds the same
    // stock with year * 10 + quarter alone: 20563 against 20263 for the third quarter of 2026.
    uint64_t rng = market::SeedFor(seed, stocks[i].id, 300 + year * 10 + quarter);
    StatPlacementStock s;
    // Taken before the push, so ids run 1, 2, 3 in file order.
    s.id = static_cast<int32_t>(pool.size() + 1);
    s.stock_id = stocks[i].id;
    s.name = stocks[i].name;
    s.end_date = SeasonEnd(year, quarter);
    static const char* const kDeclared[] = {"-04-28", "-08-28", "-10-28", "-03-28"};  // a year on for the fourth
    // The report comes out after the season ends, so the fourth quarter of 2026 is declared on
    // "2027-03-28 00:00:00". The date part is then cut out as the first ten characters.
    s.declare_date = std::to_string(quarter == 4 ? year + 1 : year) + kDeclared[(quarter - 1) & 3] + " 00:00:00";
    s.declare_trade_date = s.declare_date.substr(0, 10);
    // The cast cuts the price to whole cents: 11.5 at a factor of 0.932 is 10.718 and becomes
    // 10.71.
    s.declare_close_price =
        static_cast<double>(static_cast<int64_t>(stocks[i].close * (0.8 + market::Unit(&rng) * 0.4) * 100)) / 100.0;
    const int64_t funds = market::Range(&rng, 1, static_cast<int64_t>(std::size(kPrivateFunds)));
    for (int64_t f = 0; f < funds; ++f) {
      StatPlacementHolder h;
      // Consecutive funds from a start that moves with the stock. There are at most as many as the
      // table holds, so a stock names each fund once.
      h.name = kPrivateFunds[(i + static_cast<size_t>(f)) % std::size(kPrivateFunds)];
      // The division comes first, so a holding is a whole multiple of a ten-thousandth of the
      // float. A float under 10000 shares gives holdings of 0.
      h.hold_num = stocks[i].float_shares / 10000 * market::Range(&rng, 1, 20);
      // Taking turns, so both the added and the newly entered pools have stocks from two on.
      switch ((pool.size() + static_cast<size_t>(f)) % 3) {
        case 0:
          h.new_num = h.hold_num;
          ++s.new_holders;
          s.new_hold += static_cast<double>(h.hold_num);
          s.new_num += static_cast<double>(h.new_num);
          break;
        case 1:
          h.add_num = h.hold_num / 4;
          ++s.add_holders;
          s.add_hold += static_cast<double>(h.hold_num);
          s.add += static_cast<double>(h.add_num);
          break;
        default:
          h.reduce_num = h.hold_num / 5;
          ++s.reduce_holders;
          s.reduce_hold += static_cast<double>(h.hold_num);
          s.reduce += static_cast<double>(h.reduce_num);
      }
      // Runs for every holder, whichever case applied, so retail_hold is the sum of new_hold,
      // add_hold and reduce_hold. Shares of funds that quit are not part of it.
      s.retail_hold += static_cast<double>(h.hold_num);
      s.holders.push_back(h);
    }
    s.quit_holders = static_cast<int32_t>(market::Range(&rng, 0, 1));
    s.quit_hold = s.quit_holders ? static_cast<double>(stocks[i].float_shares / 10000) : 0;
    s.total_retail = static_cast<int32_t>(funds);
    s.holder_num = s.total_retail;
    s.org_holders = static_cast<int32_t>(market::Range(&rng, 0, funds));
    // Taken as the rest, so the two kinds of holder always add up to holder_num.
    s.personal_holders = s.holder_num - s.org_holders;
    s.hold = s.retail_hold;
    // A float of zero gives 0 instead of a division by zero. Otherwise 1500000 shares held of
    // 1000000000 give 0.15.
    s.hold_pct = stocks[i].float_shares ? s.retail_hold * 100.0 / static_cast<double>(stocks[i].float_shares) : 0;
    s.input_capital = s.retail_hold * s.declare_close_price;
    pool.push_back(std::move(s));
  }
  return pool;
}

std::vector<StatHeroStock> HeroStockStats(const market::MarketModel* model, int period) {
  const std::vector<StatStock> stocks = Stocks(model);
  const uint64_t seed = Seed(model);
  // Any period outside 1 to 4 falls back to the nearest one, and p then counts from 0.
  const int p = std::clamp(period, 1, 4) - 1;
  std::vector<StatHeroStock> rows;
  // Longer periods list fewer stocks: the step is 2 for a week and 5 for a year, so 40 stocks give
  // 20 and 8 rows.
  for (size_t i = 0; i < stocks.size(); i += static_cast<size_t>(2 + p)) {
    uint64_t rng = market::SeedFor(seed, stocks[i].id, 100 + p);
    StatHeroStock r;
    r.market_type = stocks[i].market == 1 ? 2 : 1;
    r.code = stocks[i].code;
    r.name = stocks[i].name;
    r.bs_ratio = static_cast<double>(market::Range(&rng, 50, 300)) / 100.0;
    r.limit_up2 = static_cast<double>(market::Range(&rng, 0, 60)) / 100.0;
    r.success_rate_next = static_cast<double>(market::Range(&rng, 0, 100)) / 100.0;
    // A fraction, not a percent: a draw of 250 means 0.025, or 2.5 %.
    r.pricechg_avg_next = static_cast<double>(market::Range(&rng, -500, 500)) / 10000.0;
    r.onlist_count_week = static_cast<int32_t>(market::Range(&rng, 1, 3));
    // Each longer span adds to the shorter one, so week, month, three months and year never
    // decrease within a row. Draws of 2, 1, 4 and 6 give 2, 3, 7 and 13.
    r.onlist_count_month = r.onlist_count_week + static_cast<int32_t>(market::Range(&rng, 0, 3));
    r.onlist_count_month3 = r.onlist_count_month + static_cast<int32_t>(market::Range(&rng, 0, 5));
    r.onlist_count_year = r.onlist_count_month3 + static_cast<int32_t>(market::Range(&rng, 0, 12));
    rows.push_back(r);
  }
  return rows;
}

std::vector<StatHookedStock> HookedStocks(const market::MarketModel* model) {
  const std::vector<StatStock> stocks = Stocks(model);
  const uint64_t seed = Seed(model);
  std::vector<StatHookedStock> hooked;
  for (size_t i = 0; i < stocks.size(); i += 3) {
    uint64_t rng = market::SeedFor(seed, stocks[i].id, 200);
    StatHookedStock h;
    h.stock_id = stocks[i].id;
    h.end_date = SeasonEnd(StatSeasons().front().first, StatSeasons().front().second);
    // The factor starts at 1.05 so that the declared price lies over the previous close, which is
    // what puts a stock in this file. Whole cents remain: 11.5 * 1.05 = 12.075 becomes 12.07.
    h.declare_close_price = static_cast<double>(static_cast<int64_t>(stocks[i].close * (1.05 + market::Unit(&rng) * 0.3) * 100)) / 100.0;
    h.total_num = static_cast<int32_t>(market::Range(&rng, 1, 9));
    h.total_hold_num = stocks[i].float_shares / 1000 * market::Range(&rng, 1, 20);
    hooked.push_back(h);
  }
  return hooked;
}

std::vector<StatTopHolder> HookedStockTopHolders(const market::MarketModel* model, int32_t stock_id) {
  static const char* const kOthers[] = {
      "\xE4\xB8\xAD\xE5\xA4\xAE\xE6\xB1\x87\xE9\x87\x91\xE8\xB5\x84\xE4\xBA\xA7",  // 中央汇金资产
      "\xE9\xA6\x99\xE6\xB8\xAF\xE4\xB8\xAD\xE5\xA4\xAE\xE7\xBB\x93\xE7\xAE\x97",  // 香港中央结算
      "\xE4\xB8\xAD\xE5\x9B\xBD\xE8\xAF\x81\xE5\x88\xB8\xE9\x87\x91\xE8\x9E\x8D",  // 中国证券金融
      "\xE5\x85\xA8\xE5\x9B\xBD\xE7\xA4\xBE\xE4\xBF\x9D\xE5\x9F\xBA\xE9\x87\x91",  // 全国社保基金
      "\xE5\x9F\xBA\xE6\x9C\xAC\xE5\x85\xBB\xE8\x80\x81\xE4\xBF\x9D\xE9\x99\xA9",  // 基本养老保险
      "\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xBA\xBA\xE5\xAF\xBF\xE4\xBF\x9D\xE9\x99\xA9",  // 中国人寿保险
      "\xE5\x9B\xBD\xE6\x96\xB0\xE6\x8A\x95\xE8\xB5\x84",                              // 国新投资
      "\xE5\x8D\x8E\xE5\xA4\x8F\xE4\xBA\xBA\xE5\xAF\xBF\xE4\xBF\x9D\xE9\x99\xA9",  // 华夏人寿保险
      "\xE6\x8B\x9B\xE5\x95\x86\xE9\x93\xB6\xE8\xA1\x8C",                              // 招商银行
      "\xE5\xB7\xA5\xE5\x95\x86\xE9\x93\xB6\xE8\xA1\x8C",                              // 工商银行
  };
  // Goes through the published list again, so only a stock of that file gets holders, and their
  // number of funds agrees with its total_num.
  for (const StatHookedStock& h : HookedStocks(model)) {
    if (h.stock_id != stock_id) continue;
    // A total_num of 9 still gives five funds, the length of the name table.
    const size_t funds = std::min<size_t>(static_cast<size_t>(std::max(h.total_num, 0)), std::size(kPrivateFunds));
    uint64_t rng = market::SeedFor(Seed(model), stock_id, 210);
    std::vector<StatTopHolder> out;
    // Shares fall from one holder to the next, funds and others taking turns while both last.
    int64_t shares = std::max<int64_t>(h.total_hold_num, 1000000);
    size_t fund = 0, other = 0;
    for (size_t i = 0; i < 10; ++i) {
      // Funds take the odd places until they run out, and others fill the rest. With 3 funds,
      // places 1, 3 and 5 are funds and the seven others take 0, 2, 4 and 6 to 9. The second
      // condition holds back enough places for funds still to come.
      const bool is_fund = fund < funds && (i % 2 == 1 || other >= 10 - funds);
      StatTopHolder t;
      t.is_fund = is_fund;
      t.name = is_fund ? kPrivateFunds[fund++] : kOthers[other++];
      t.org_code = 80000000 + static_cast<int32_t>(i);
      // Rounded down to lots of 100 for the reply only; shares keeps its full value for the next
      // step. From the minimum of 1000000, nine falls to 60 % still leave about 10000, so no
      // holder ends at zero.
      t.hold_num = shares / 100 * 100;
      out.push_back(t);
      shares = shares * market::Range(&rng, 60, 95) / 100;
    }
    return out;
  }
  return {};
}

std::map<std::string, std::string> StatFilesToPublish(const market::MarketModel* model) {
  const std::string date = StatTradeDate(model);
  // One text serves as the time file of all three families, with the stamp in the place of the
  // digest.
  const std::string time_file = StatTimeFileText(date, StatStamp(model));
  const std::vector<StatStock> stocks = Stocks(model);
  const uint64_t seed = Seed(model);
  std::map<std::string, std::string> files;
  auto data = [&](const std::string& family, const std::string& name, const std::string& xml) {
    // Builds paths such as "/hero/20261218/HeroStockStat_One_Week.xml.gz". The date directory must
    // match the date in the time file, so both come from the same variable. Time files bypass this
    // helper and stay unpacked.
    files["/" + family + "/" + date + "/" + name] = data_files::Gzip(xml);
  };

  // Top-trader statistics of the four periods.
  files["/hero/Hero_New_Trade_Date.xml"] = time_file;
  // In the order of the periods 1 to 4: index p names the file that HeroStockStats(model, p + 1)
  // fills.
  static const char* const kPeriods[] = {"One_Week", "One_Month", "Three_Month", "One_Year"};
  for (int p = 0; p < 4; ++p) {
    const std::vector<StatHeroStock> rows = HeroStockStats(model, p + 1);
    data("hero", std::string("HeroStockStat_") + kPeriods[p] + ".xml.gz", HeroStockStatFileText(rows));
  }

  // Private placement: the stocks whose latest report was declared above their close.
  files["/simu/Simu_New_Query_Date.xml"] = time_file;
  data("simu", "beddStock.xml.gz", HookedStockFileText(HookedStocks(model)));

  // Private placement: each season's pool.
  for (const auto& [year, quarter] : StatSeasons()) {
    // Gives names such as "dynamicCondition2026-S3.xml.gz".
    data("simu", "dynamicCondition" + std::to_string(year) + "-S" + std::to_string(quarter) + ".xml.gz",
         PlacementSeasonFileText(PlacementSeason(model, year, quarter)));
  }

  // Foreign capital: the organisations of the four periods and the pool of each season.
  files["/foreign/FOREIGN_CIR_HOLDER_HERO.xml"] = time_file;
  files["/foreign/Foreign_New_Query_Date.xml"] = time_file;
  for (int p = 1; p <= 4; ++p) {
    data("foreign", "foreignorg-" + std::to_string(p) + ".xml.gz", OrganisationFileText(ForeignOrganisations(model, p)));
  }
  for (const auto& [year, quarter] : StatSeasons()) {
    std::vector<StatSeasonStock> pool;
    for (size_t i = 0; i < stocks.size(); i += 2) {
      uint64_t rng = market::SeedFor(seed, stocks[i].id, year * 10 + quarter);
      StatSeasonStock s;
      s.stock_id = stocks[i].id;
      s.name = stocks[i].name;
      s.end_date = SeasonEnd(year, quarter);
      s.hold_pct = static_cast<double>(market::Range(&rng, 10, 900)) / 100.0;
      // Must not exceed the number of organisations, or the wrap below would name one twice.
      const int64_t holders = market::Range(&rng, 1, 3);
      // Distinct organisations: a stock lists each holder once.
      const size_t first = static_cast<size_t>(market::Range(&rng, 0, std::size(kForeignOrganisations) - 1));
      for (int64_t h = 0; h < holders; ++h) {
        const size_t who = (first + static_cast<size_t>(h)) % std::size(kForeignOrganisations);
        // Braces evaluate their items from left to right, so the held shares are drawn before the
        // change. Plain assignments in another order would give other figures.
        StatSeasonHolder holder{kForeignOrganisations[who], stocks[i].float_shares / 1000 * market::Range(&rng, 1, 10),
                                market::Range(&rng, -100000, 100000)};
        // Every third stock's first holder entered in the season.
        if (h == 0 && i % 3 == 0) holder.new_num = holder.hold_num;
        // Since i is even here, i % 3 == 0 holds for 0, 6 and 12, which are entries 0, 3 and 6 of
        // the pool. In those the first holder's whole holding counts as new.
        s.holders.push_back(std::move(holder));
      }
      pool.push_back(std::move(s));
    }
    data("foreign", "foreign" + std::to_string(year) + "-S" + std::to_string(quarter) + ".xml.gz", SeasonFileText(pool));
  }
  return files;
}

}  // namespace qrvl_testing::web
