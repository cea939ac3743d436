/*
 * Answers two requests for past main-force money flow from a seeded market model: sectors ranked
 * by net inflow, and the stocks of one sector. The request body is parsed as JSON, its day and
 * period become a list of trading days, and per-stock daily flows are summed over those days, then
 * sorted and written out as JSON text. Both replies read the same per-model table of daily flows,
 * built on first use and kept for later requests. A sector's figure is the sum of its members'
 * figures, so the two replies agree for the same day and period.
 */
#include "testing/web_server/money_flow_history_replies.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "testing/market/calendar.h"
#include "testing/web_server/main_flow_days.h"

namespace qrvl_testing::web {
namespace {

// The days a request may reach back: 20 days of the day list and a 20-day period before it.
constexpr size_t kFlowLookback = 40;
// The day list's length (market_replies.cpp serves the same).
constexpr int kFlowListedDays = 20;

struct FlowStockDays {
  std::map<int32_t, std::vector<MainFlowDay>> by_id;
};

// The table is built while the lock is held, so concurrent first callers wait instead of building
// it twice. Entries are keyed by the model's address and are not erased or rebuilt, which keeps
// the returned reference valid after the lock is released but requires the model to stay unchanged
// once asked about.
const FlowStockDays& FlowDaysOf(const market::MarketModel& model) {
  static std::mutex mutex;
  static std::map<const market::MarketModel*, std::shared_ptr<const FlowStockDays>> made;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = made[&model];
  if (!slot) {
    auto days = std::make_shared<FlowStockDays>();
    const std::vector<market::Quote> closing = model.StockQuotesAt(market::kAfternoonClose);
    for (size_t i = 0; i < model.securities().size(); ++i) {
      days->by_id[model.securities()[i].id] = MainFlowDays(model, i, closing, kFlowLookback);
    }
    slot = std::move(days);
  }
  return *slot;
}

// A body field given as a number or as its text; |fallback| otherwise.
double BodyNumber(const Json::Value& body, const char* name, double fallback) {
  // A missing field reads as null, which is neither number nor string, so it ends in the fallback.
  // The lookup needs an object, which ParseFlowBody has checked.
  const Json::Value& v = body[name];
  if (v.isNumeric()) return v.asDouble();
  if (!v.isString() || v.asString().empty()) return fallback;
  std::istringstream in(v.asString());
  double value = 0;
  // Only the leading number counts: "20x" gives 20, while "x" gives the fallback.
  return in >> value ? value : fallback;
}

// The days of a |period|-day sum ending at |day|; empty when |day| is not one the list offers.
std::vector<int32_t> FlowPeriodDays(const market::MarketModel& model, int32_t day, int period) {
  const std::vector<int32_t> listed = market::TradingDaysEndingAt(model.trade_date(), kFlowListedDays);
  if (std::find(listed.begin(), listed.end(), day) == listed.end()) return {};
  // The period is clamped to 1..20. The oldest listed day is 19 trading days before the trade date
  // and a 20-day sum from there goes back 19 more, 39 days in all, which fits kFlowLookback.
  return market::TradingDaysEndingAt(day, std::max(1, std::min(period, 20)));
}

// A stock's main-force net inflow over |days|, in yuan.
double MemberInflow(const FlowStockDays& all, int32_t id, const std::vector<int32_t>& days) {
  auto it = all.by_id.find(id);
  if (it == all.by_id.end()) return 0;
  int64_t sum = 0;
  for (const MainFlowDay& d : it->second) {
    // The binary search needs the days in ascending order. Summing stays in whole hundredths of a
    // yuan until the end, so no rounding builds up.
    if (std::binary_search(days.begin(), days.end(), d.date)) sum += d.main_net;
  }
  return static_cast<double>(sum) / 100.0;
}

std::string FlowCents(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// With no rows this gives an empty data array and still status 1, which is how unusable requests
// are answered.
std::string FlowRows(const std::string& rows) { return "{\"status\":1,\"message\":\"OK\",\"data\":[" + rows + "]}"; }

bool ParseFlowBody(const std::string& text, Json::Value* body) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), body, &errors) && body->isObject();
}

std::string SectorFlows(const Json::Value& body, const market::MarketModel& model) {
  const int type = static_cast<int>(BodyNumber(body, "blockTypeInt", 0));
  const market::BlockKind kind = type == 1020 ? market::BlockKind::kSwLevel1 : market::BlockKind::kSwLevel2;
  const std::vector<int32_t> days =
      FlowPeriodDays(model, static_cast<int32_t>(BodyNumber(body, "tradeDate", 0)), static_cast<int>(BodyNumber(body, "capSection", 1)));
  // Types other than 1020 took the level 2 kind above, so this check is what turns away everything
  // but 1021 there.
  if ((type != 1020 && type != 1021) || days.empty()) return FlowRows("");
  const FlowStockDays& all = FlowDaysOf(model);
  std::vector<std::pair<double, int32_t>> sectors;
  for (const market::Block& block : model.blocks()) {
    if (block.kind != kind) continue;
    double sum = 0;
    for (int32_t member : block.members) sum += MemberInflow(all, member, days);
    sectors.emplace_back(sum, block.id);
  }
  // Largest inflow first; the stable sort leaves equal sums in the model's block order.
  std::stable_sort(sectors.begin(), sectors.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string rows;
  for (const auto& [value, id] : sectors) {
    rows += (rows.empty() ? "" : ",") + std::string("{\"blockId\":") + std::to_string(id) + ",\"value\":" + FlowCents(value) + "}";
  }
  return FlowRows(rows);
}

std::string SectorStockFlows(const Json::Value& body, const market::MarketModel& model) {
  const market::Block* block = model.FindBlock(static_cast<int32_t>(BodyNumber(body, "blockId", 0)));
  const std::vector<int32_t> days =
      FlowPeriodDays(model, static_cast<int32_t>(BodyNumber(body, "tradeDate", 0)), static_cast<int>(BodyNumber(body, "capSection", 1)));
  if (!block || days.empty()) return FlowRows("");
  // A minimum that is not given becomes minus infinity, so it filters nothing out.
  const double min_value = BodyNumber(body, "gteNetTurnover", -HUGE_VAL);
  const double min_ratio = BodyNumber(body, "gteCirShare", -HUGE_VAL);
  const bool by_ratio = body["orderType"].isString() && body["orderType"].asString() == "cirShare";
  const bool ascending = BodyNumber(body, "sortType", 2) == 1;
  // The lower bound is applied before the cast because a negative double cannot be converted to
  // size_t; zero and negative values become 1.
  const size_t page_size = static_cast<size_t>(std::max(1.0, BodyNumber(body, "pageSize", 200)));
  const size_t page = static_cast<size_t>(std::max(1.0, BodyNumber(body, "pageNum", 1)));

  struct Row {
    int32_t id;
    double value, ratio;
  };
  const FlowStockDays& all = FlowDaysOf(model);
  std::vector<Row> rows;
  for (int32_t member : block->members) {
    const market::Security* stock = model.FindSecurity(member);
    if (!stock) continue;
    const double value = MemberInflow(all, member, days);
    // The share of the circulating value at the previous close (prices in 1/10000 yuan).
    const double cap = static_cast<double>(stock->float_shares) * stock->pre_close / 10000.0;
    // In percent, as is the gteCirShare minimum: 1,000,000 shares at a pre_close of 100000 (10
    // yuan) make 10,000,000 yuan, so an inflow of 50,000 gives 0.5. A zero cap gives 0 instead of
    // a division by zero.
    const double ratio = cap > 0 ? value / cap * 100.0 : 0;
    if (value < min_value || ratio < min_ratio) continue;
    rows.push_back({member, value, ratio});
  }
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    const double x = by_ratio ? a.ratio : a.value, y = by_ratio ? b.ratio : b.value;
    return ascending ? x < y : x > y;
  });
  std::string out;
  // Paging comes after filtering and sorting: page 2 of 200 covers rows 200 to 399, and a page
  // past the end is empty.
  for (size_t i = (page - 1) * page_size; i < rows.size() && i < page * page_size; ++i) {
    out += (out.empty() ? "" : ",") + std::string("{\"stockId\":") + std::to_string(rows[i].id) +
           ",\"value\":" + FlowCents(rows[i].value) + ",\"cirShare\":" + FlowCents(rows[i].ratio) + "}";
  }
  return FlowRows(out);
}

}  // namespace

std::optional<std::string> MoneyFlowHistoryReply(const std::string& key, const std::string& body,
                                                 const market::MarketModel& model) {
  // Nothing is returned only for a foreign key; a known key with an unreadable body still gets an
  // empty list.
  if (key != "IDR_URL_GET_BLOCK_HIS_MFLOW" && key != "IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW") return std::nullopt;
  Json::Value parsed;
  if (!ParseFlowBody(body, &parsed)) return FlowRows("");
  return key == "IDR_URL_GET_BLOCK_HIS_MFLOW" ? SectorFlows(parsed, model) : SectorStockFlows(parsed, model);
}

}  // namespace qrvl_testing::web
