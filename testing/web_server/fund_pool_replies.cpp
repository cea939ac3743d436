/*
 * Picks the stocks of each pool and report period from the market model and writes them as JSON
 * rows. The picks depend on the pool, the date and the order of the model's securities, and the
 * figures on stock id and row number, so nothing is random and a test can work out what a page
 * should show. Holding funds come from the head of FakeFunds(false), taken in turn.
 */
#include "testing/web_server/fund_pool_replies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/market_replies.h"

namespace qrvl_testing::web {
namespace {

// Stocks a pool takes by stride before the boards its hide options act on are added.
constexpr size_t kStrideStocks = 9;
// The funds holding the pools' stocks: fewer than a pool's stocks, so funds repeat in a pool.
constexpr size_t kPoolFunds = 4;

// The range check on the industry is what lets Industry index blocks() without one of its own.
bool Listed(const market::MarketModel& model, const market::Security& s) {
  return !s.suspended && s.board != market::Board::kBeijing && s.industry >= 0 &&
         static_cast<size_t>(s.industry) < model.blocks().size();
}

std::string Industry(const market::MarketModel& model, const market::Security& s) {
  return model.blocks()[static_cast<size_t>(s.industry)].name;
}

// A month after the end date, on the 28th.
int32_t DeclareDate(int32_t end_date) {
  // 20260930 gives 20261028. December rolls into the next year: 20261231 gives 20270000 + 128,
  // that is 20270128.
  const int32_t year = end_date / 10000, month = end_date / 100 % 100;
  return month == 12 ? (year + 1) * 10000 + 128 : year * 10000 + (month + 1) * 100 + 28;
}

std::string DateText(int32_t d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
  return text;
}

std::string Stat(const market::MarketModel& model, const market::Security& s, const FakeFund& fund, size_t row,
                 int32_t end_date, FakePool pool) {
  const int32_t funds = 1 + s.id % 5;
  // Rows 2, 5, 8 and so on are reductions, so three rows are enough to show both signs.
  const int32_t change = (row % 3 == 2 ? -1 : 1) * (200000 + s.id % 89 * 10000);
  // The profit cycles over four rows: row 0 gives 4.25, row 1 exactly 0, row 2 gives 7.25 and row
  // 3 gives -5.5.
  const double profit = row % 4 == 3 ? -(2.5 + row) : row % 4 == 1 ? 0.0 : 4.25 + row * 1.5;
  const std::string id = std::to_string(s.id);
  const std::string holder = "\"holderId\":" + std::to_string(fund.holderId) + ",\"holderType\":1";
  const std::string common = "\"stockId\":" + id + ",\"holdChangeCount\":" + std::to_string(funds) +
                             ",\"holdVolume\":" + std::to_string(3000000 + s.id % 97 * 10000) +
                             ",\"floatProfitRatio\":" + FundFigure(profit) + ",\"blockName\":\"" +
                             Industry(model, s) + "\",\"declareDateInt\":" + std::to_string(DeclareDate(end_date)) +
                             ",\"endDateInt\":" + std::to_string(end_date) + ",\"attentionId\":null," + holder;
  // Bidding rows end here: they name the change and the holder differently and lack the other
  // figures below.
  if (pool == FakePool::kBidding)
    return "{" + common + ",\"changeVolume\":" + std::to_string(change) + ",\"maxHolderName\":\"" + fund.name + "\"}";
  // A locked row names a trapped fund and has a negative declareProfitRatio, -3.5 at row 0 and 1
  // lower with each row; a building row writes null and 0 and repeats the profit.
  const bool locked = pool == FakePool::kLocked;
  return "{" + common + ",\"holdingQuantityChange\":" + std::to_string(change) +
         ",\"increaseRatioToCirculating\":" + FundFigure(0.35 + row * 0.2) + ",\"increasedAmount\":" +
         FundFigure(1.2e7 + s.id % 53 * 1e5) + ",\"maxBullHolderName\":\"" + fund.name + "\",\"declareDate\":\"" +
         DateText(DeclareDate(end_date)) + "\",\"trappedBullHolderName\":" +
         (locked ? "\"" + fund.name + "\"" : std::string("null")) + ",\"holdingCost\":" +
         FundFigure(2.4e7 + s.id % 71 * 1e5) + ",\"trappedRatio\":" + FundFigure(locked ? 8.5 + row : 0) +
         ",\"bullHoldVolume\":" + std::to_string(1500000 + s.id % 61 * 10000) + ",\"declareProfitRatio\":" +
         FundFigure(locked ? -(3.5 + row) : profit) + ",\"declareRangeProfitRatio\":" +
         FundFigure(row % 2 ? -1.75 : 2.5) + "}";
}

}  // namespace

const std::vector<int32_t>& FakePoolEndDates() {
  static const std::vector<int32_t> dates{20260930, 20260630, 20260331};
  return dates;
}

std::vector<const market::Security*> FakePoolStocks(const market::MarketModel& model, FakePool pool,
                                                    int32_t end_date) {
  const std::vector<int32_t>& dates = FakePoolEndDates();
  const auto at = std::find(dates.begin(), dates.end(), end_date);
  if (at == dates.end()) return {};
  // The pointers lead into the model's securities, so the model must outlive the returned list.
  std::vector<const market::Security*> listed;
  for (const market::Security& s : model.securities())
    if (Listed(model, s)) listed.push_back(&s);
  if (listed.empty()) return {};
  // Each pool and period starts elsewhere in the market, so the lists differ.
  const size_t turn = static_cast<size_t>(pool) * dates.size() + static_cast<size_t>(at - dates.begin());
  // Spreads the nine picks over the market. With 100 listed securities the stride is 10; for turn
  // 7 (locked, 20260630) the picks start at 49, reach 99 and wrap to 9, 19 and 29.
  const size_t stride = std::max<size_t>(1, listed.size() / (kStrideStocks + 1));
  std::vector<const market::Security*> out;
  for (size_t i = 0; i < kStrideStocks && i < listed.size(); ++i) {
    const market::Security* s = listed[(turn * 7 + i * stride) % listed.size()];
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  // Walks the market once from this turn's own start and takes the first match. A match already in
  // the pool ends the search too, since the pool then has its kind; without a match nothing is
  // added. A pool so holds at most 12 stocks.
  const auto add_first = [&](auto wanted) {
    for (size_t i = 0; i < listed.size(); ++i) {
      const market::Security* s = listed[(turn * 11 + i) % listed.size()];
      if (!wanted(*s)) continue;
      if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
      return;
    }
  };
  add_first([](const market::Security& s) { return s.board == market::Board::kStar; });
  add_first([](const market::Security& s) { return s.board == market::Board::kChiNext; });
  add_first([](const market::Security& s) { return s.st; });
  return out;
}

std::optional<std::string> FundPeriodReply(const std::string& key) {
  if (key != "IDR_URL_GET_CIR_HOLDER_END_DATE") return std::nullopt;
  std::string dates;
  // These are the dates FakePoolStocks checks against, so a date offered here is one it accepts.
  for (int32_t d : FakePoolEndDates()) dates += (dates.empty() ? "" : ",") + std::to_string(d);
  return "{\"status\":1,\"data\":[" + dates + "]}";
}

std::optional<std::string> FundPoolReply(const std::string& key, const std::string& target,
                                         const market::MarketModel& model) {
  FakePool pool;
  if (key == "IDR_URL_GET_CIR_HOLDER_ROBBERY") {
    pool = FakePool::kBidding;
  } else if (key == "IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST") {
    const std::string type = QueryValue(target, "servicetype");
    // The key is known, so a wrong type gets an empty list; nullopt is kept for other keys.
    if (type != "1" && type != "2") return std::string("{\"status\":1,\"data\":[]}");
    pool = type == "1" ? FakePool::kBuilding : FakePool::kLocked;
  } else {
    return std::nullopt;
  }
  // Text that is no number becomes 0, which is not a listed date, so the reply has no rows.
  const int32_t end_date = std::atoi(QueryValue(target, "enddate").c_str());
  const std::vector<FakeFund>& funds = FakeFunds(false);
  std::string records;
  size_t row = 0;
  for (const market::Security* s : FakePoolStocks(model, pool, end_date)) {
    // The fund index wraps after kPoolFunds, so rows 0, 4 and 8 share fund 80010000.
    records += (records.empty() ? "" : ",") + Stat(model, *s, funds[row % kPoolFunds], row, end_date, pool);
    ++row;
  }
  // The bidding rows sit in an object under "list"; the other two pools give the bare array.
  if (pool == FakePool::kBidding) return "{\"status\":1,\"data\":{\"list\":[" + records + "]}}";
  return "{\"status\":1,\"data\":[" + records + "]}";
}

}  // namespace qrvl_testing::web
