#include "testing/web_server/lhb_replies.h"

#include <algorithm>
#include <cstdio>

#include "testing/market/calendar.h"
#include "testing/market/random.h"
#include "testing/web_server/market_replies.h"

namespace qrvl_testing::web {

const char* const kTopTraderSeatTypes[6] = {"龙头席位", "机构", "特殊席位", "新股专家", "敢死队", "一线游资"};

// Named apart from the other reply files' helpers, which share one unity source with these.
namespace {
namespace top_trader {

using market::MarketModel;
using market::Security;

constexpr size_t kListed = 10;

// The listings API answers its status as the text "1", the others as the number.
std::string Ok(const std::string& data, bool text_status = false) {
  return std::string("{\"status\":") + (text_status ? "\"1\"" : "1") + ",\"message\":\"OK\",\"data\":" + data + "}";
}

std::string Num(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

int MarketType(const Security& s) { return s.market == 1 ? 2 : 1; }

// The listed day of a request: the trading day on or before the day it names, never past the
// trade date; 0 (or nothing) is the trade date.
int32_t AskedDay(const std::string& target, const MarketModel& model) {
  const std::string text = QueryValue(target, "tradedate");
  const int32_t day = text.empty() ? 0 : std::atoi(text.c_str());
  if (day <= 0 || day >= model.trade_date()) return model.trade_date();
  return market::TradingDayOnOrBefore(day);
}

const Security* ListedStock(const std::string& code, const MarketModel& model) {
  for (const Security* s : TopTraderListed(model))
    if (s->CodeText() == code) return s;
  return nullptr;
}

std::string Seat(uint64_t* rng, int side, size_t i) {
  static const char* const kBranches[] = {"中信证券上海溧阳路营业部", "华泰证券深圳益田路荣超商务中心营业部",
                                          "国泰君安南京太平南路营业部", "机构专用", "东方财富拉萨团结路第二营业部",
                                          "招商证券深圳蛇口工业七路营业部", "银河证券绍兴营业部"};
  static const char* const kTags[] = {"一线游资", "一线游资,,北向资金", "", "量化,打板"};
  const size_t type = (i + static_cast<size_t>(side) * 2) % 6;
  const double buy = static_cast<double>(market::Range(rng, 100, 9000)) * 10000.0;
  const double sell = static_cast<double>(market::Range(rng, 50, 6000)) * 10000.0;
  return std::string("{\"branchCode\":\"") + std::to_string(80000 + market::Range(rng, 0, 9999)) +
         "\",\"seatType\":\"" + kTopTraderSeatTypes[type] + "\",\"branchName\":\"" +
         kBranches[(i * 3 + static_cast<size_t>(side)) % 7] + "\",\"buyMoney\":" + Num(side == 0 ? buy : buy / 10) +
         ",\"sellMoney\":" + Num(side == 0 ? sell / 10 : sell) + ",\"tagType\":\"" + kTags[(i + static_cast<size_t>(side)) % 4] +
         "\",\"successRateNext\":" + Num(static_cast<double>(market::Range(rng, 10, 90)) / 100.0) + "}";
}

std::string LatestList(const MarketModel& model, const std::string& target) {
  const int32_t day = AskedDay(target, model);
  const bool past = day != model.trade_date();
  std::string list;
  size_t i = 0;
  for (const Security* s : TopTraderListed(model)) {
    uint64_t rng = market::SeedFor(model.seed(), s->id, day);
    const double buy = static_cast<double>(market::Range(&rng, 3000, 90000)) * 10000.0;
    const double sell = static_cast<double>(market::Range(&rng, 1000, 60000)) * 10000.0;
    list += std::string(i ? "," : "") + "{\"marketType\":" + std::to_string(MarketType(*s)) + ",\"stockCode\":\"" +
            s->CodeText() + "\",\"waveType\":" + std::to_string(1 + i % 3) + ",\"waveName\":\"" +
            (i % 3 == 0 ? "日涨幅偏离值达7%" : i % 3 == 1 ? "日换手率达20%" : "连续三个交易日涨幅偏离值累计达20%") +
            "\",\"tradeMoney\":" + Num(static_cast<double>(market::Range(&rng, 20000, 400000))) +
            ",\"buyAllMoney\":" + Num(buy) + ",\"sellAllMoney\":" + Num(sell) + ",\"tradeDate\":" + std::to_string(day) +
            ",\"starType\":" + std::to_string(i % 4) + ",\"mainNetTurnover\":" + Num(buy - sell) +
            ",\"allNetDealAmt\":" + Num((buy - sell) * 1.3) + ",\"continueLimitDays\":" + std::to_string(i % 3) +
            ",\"highAndLow\":" + std::to_string(i % 2) + ",\"seatTypeList\":[\"" + kTopTraderSeatTypes[i % 5] +
            "\"],\"sellSeatTypeList\":[\"" + kTopTraderSeatTypes[(i + 2) % 5] + "\"],\"seatNameList\":[\"" +
            kTopTraderSeatTypes[i % 5] + "\"]" +
            (past ? ",\"nextDayMainNetTurnover\":" + Num((buy - sell) / 3) : std::string()) + "}";
    ++i;
  }
  return Ok("[" + list + "]");
}

std::string StockSeats(const MarketModel& model, const std::string& target) {
  const Security* s = ListedStock(QueryValue(target, "stockcode"), model);
  if (!s) return Ok("{\"buyHeroBranch\":[],\"sellHeroBranch\":[]}");
  uint64_t rng = market::SeedFor(model.seed(), s->id, AskedDay(target, model) + 7);
  std::string buys, sells;
  for (size_t i = 0; i < 5; ++i) buys += (i ? "," : "") + Seat(&rng, 0, i);
  for (size_t i = 0; i < 5; ++i) sells += (i ? "," : "") + Seat(&rng, 1, i);
  return Ok("{\"buyHeroBranch\":[" + buys + "],\"sellHeroBranch\":[" + sells + "]}");
}

// A stock's listings over the asked period, newest first, 50 a page unless asked otherwise.
std::string StockListings(const MarketModel& model, const std::string& target) {
  const std::string code = QueryValue(target, "stockcode");
  const Security* stock = nullptr;
  for (const Security& s : model.securities())
    if (s.CodeText() == code) stock = &s;
  if (!stock) return Ok("{\"total\":0,\"pages\":0,\"pageNum\":1,\"list\":[]}", true);
  const int day_type = std::max(1, std::atoi(QueryValue(target, "daytype").c_str()));
  const int page = std::max(1, std::atoi(QueryValue(target, "pageno").c_str()));
  const int size = std::clamp(std::atoi(QueryValue(target, "pagesize").c_str()), 1, 50);
  static const int kSpanDays[] = {5, 21, 63, 250};
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), kSpanDays[std::min(day_type, 4) - 1]);
  std::vector<int32_t> listed;
  for (auto it = days.rbegin(); it != days.rend(); ++it) {
    uint64_t rng = market::SeedFor(model.seed(), stock->id, *it + 11);
    if (*it == model.trade_date() || market::Range(&rng, 0, 3) == 0) listed.push_back(*it);
  }
  const int total = static_cast<int>(listed.size());
  const int pages = (total + size - 1) / size;
  std::string list;
  for (int i = (page - 1) * size, n = 0; i < total && n < size; ++i, ++n) {
    uint64_t rng = market::SeedFor(model.seed(), stock->id, listed[static_cast<size_t>(i)] + 13);
    const double buy = static_cast<double>(market::Range(&rng, 1000, 50000)) * 10000.0;
    const double sell = static_cast<double>(market::Range(&rng, 1000, 50000)) * 10000.0;
    list += std::string(n ? "," : "") + "{\"marketType\":" + std::to_string(MarketType(*stock)) + ",\"stockCode\":\"" +
            code + "\",\"stockName\":\"" + stock->name +
            "\",\"tradeDate\":" + std::to_string(listed[static_cast<size_t>(i)]) + ",\"waveType\":" +
            std::to_string(1 + i % 3) + ",\"waveName\":\"" + (i % 2 ? "日换手率达20%" : "日涨幅偏离值达7%") +
            "\",\"priceChg\":" + Num(static_cast<double>(market::Range(&rng, -1000, 1000)) / 10000.0) +
            ",\"tradeAmount\":" + Num(static_cast<double>(market::Range(&rng, 100, 9000)) * 10000.0) +
            ",\"tradeMoney\":" + Num(buy + sell) + ",\"buyAllMoney\":" + Num(buy) + ",\"sellAllMoney\":" + Num(sell) + "}";
  }
  const auto flag = [](bool b) { return b ? "true" : "false"; };
  return Ok("{\"total\":" + std::to_string(total) + ",\"pages\":" + std::to_string(pages) + ",\"pageNum\":" +
            std::to_string(page) + ",\"pageSize\":" + std::to_string(size) + ",\"size\":" +
            std::to_string(std::min(size, std::max(0, total - (page - 1) * size))) + ",\"prePage\":" +
            std::to_string(page > 1 ? page - 1 : 0) + ",\"nextPage\":" + std::to_string(page < pages ? page + 1 : 0) +
            ",\"isFirstPage\":" + flag(page == 1) + ",\"isLastPage\":" + flag(page >= pages) +
            ",\"hasPreviousPage\":" + flag(page > 1) + ",\"hasNextPage\":" + flag(page < pages) + ",\"list\":[" + list +
            "]}",
            true);
}

}  // namespace top_trader
}  // namespace

std::vector<const market::Security*> TopTraderListed(const market::MarketModel& model) {
  const std::vector<const market::Security*> movers = Movers(model);
  const size_t count = std::min(top_trader::kListed, movers.size());
  return std::vector<const market::Security*>(movers.begin(), movers.begin() + static_cast<long>(count));
}

std::optional<std::string> TopTraderReplyBody(const std::string& key, const std::string& target,
                                              const market::MarketModel& model) {
  if (key == "IDR_URL_GET_LHB_ZXSB_STOCK") return top_trader::LatestList(model, target);
  if (key == "IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH") return top_trader::StockSeats(model, target);
  if (key == "IDR_URL_LHB_STOCK_SUMMARY_LIST") return top_trader::StockListings(model, target);
  return std::nullopt;
}

}  // namespace qrvl_testing::web
