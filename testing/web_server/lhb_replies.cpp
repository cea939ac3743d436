/*
 * Answers eight request keys about top traders, their branches and hot-money groups with JSON made
 * from the seeded market. TopTraderReplyBody picks a builder by key; the builder reads its
 * parameters from the request target, collects rows and joins them into text. Random figures come
 * from generators seeded with the model's seed, an id and a day or period, so they depend on what
 * is asked and not on earlier requests. The functions after the anonymous namespace produce rows
 * that the builders print, so other code can compute the same rows.
 */
#include "testing/web_server/lhb_replies.h"

#include <algorithm>
#include <cstdio>

#include "testing/market/calendar.h"
#include "testing/market/random.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/request_checks.h"

namespace qrvl_testing::web {

// Seat picks from all six entries, LatestList from the first five only, so the last one appears in
// seat rows but not in the latest list.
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

// Two decimals suit money; BranchStat formats its rates itself because they need four.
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
  // Text that is no number parses to 0 and so also means the trade date.
  const int32_t day = text.empty() ? 0 : std::atoi(text.c_str());
  if (day <= 0 || day >= model.trade_date()) return model.trade_date();
  return market::TradingDayOnOrBefore(day);
}

// Searches the same movers that LatestList prints. They do not depend on the day, so a stock found
// in the list for a past day is found here too.
const Security* ListedStock(const std::string& code, const MarketModel& model) {
  for (const Security* s : TopTraderListed(model))
    if (s->CodeText() == code) return s;
  return nullptr;
}

// One seat row as a JSON object; |side| is 0 for buyers and 1 for sellers. Each call moves |rng|
// on, so rows made in turn from one generator get different draws.
std::string Seat(uint64_t* rng, int side, size_t i) {
  static const char* const kBranches[] = {"中信证券上海溧阳路营业部", "华泰证券深圳益田路荣超商务中心营业部",
                                          "国泰君安南京太平南路营业部", "机构专用", "东方财富拉萨团结路第二营业部",
                                          "招商证券深圳蛇口工业七路营业部", "银河证券绍兴营业部"};
  // The tags cover one name, lists with a doubled or a single comma, and no tag at all.
  static const char* const kTags[] = {"一线游资", "一线游资,,北向资金", "", "量化,打板"};
  // Sellers start two types further on: row 2 of side 1 takes (2 + 2) % 6 = 4. Five rows on each
  // side thus show all six types between them.
  const size_t type = (i + static_cast<size_t>(side) * 2) % 6;
  const double buy = static_cast<double>(market::Range(rng, 100, 9000)) * 10000.0;
  const double sell = static_cast<double>(market::Range(rng, 50, 6000)) * 10000.0;
  // The amount of the opposite side is cut to a tenth: on the buy side, draws of 5000 and 3000
  // give 50000000.00 bought and 3000000.00 sold. Stepping through the seven branch names by three
  // keeps the five rows of a side distinct: 0, 3, 6, 2, 5 for buyers.
  return std::string("{\"branchCode\":\"") + std::to_string(80000 + market::Range(rng, 0, 9999)) +
         "\",\"seatType\":\"" + kTopTraderSeatTypes[type] + "\",\"branchName\":\"" +
         kBranches[(i * 3 + static_cast<size_t>(side)) % 7] + "\",\"buyMoney\":" + Num(side == 0 ? buy : buy / 10) +
         ",\"sellMoney\":" + Num(side == 0 ? sell / 10 : sell) + ",\"tagType\":\"" + kTags[(i + static_cast<size_t>(side)) % 4] +
         "\",\"successRateNext\":" + Num(static_cast<double>(market::Range(rng, 10, 90)) / 100.0) + "}";
}

std::string LatestList(const MarketModel& model, const std::string& target) {
  const int32_t day = AskedDay(target, model);
  // Only a past day has a day after it, so the next-day field is left out of the reply for the
  // trade date.
  const bool past = day != model.trade_date();
  std::string list;
  size_t i = 0;
  for (const Security* s : TopTraderListed(model)) {
    // Seeding per stock and day keeps a row's amounts independent of the rows before it.
    uint64_t rng = market::SeedFor(model.seed(), s->id, day);
    const double buy = static_cast<double>(market::Range(&rng, 3000, 90000)) * 10000.0;
    const double sell = static_cast<double>(market::Range(&rng, 1000, 60000)) * 10000.0;
    // The labels cycle with the row number, so few rows show many combinations: row 4 has waveType
    // 2, starType 0, continueLimitDays 1 and highAndLow 0. The nets follow from the two draws:
    // 6000 bought and 3000 sold give a main net of 30000000.00, 39000000.00 for all, and
    // 10000000.00 for the next day.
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
  // A stock that is not listed still gets an accepted reply, with both arrays present and empty.
  if (!s) return Ok("{\"buyHeroBranch\":[],\"sellHeroBranch\":[]}");
  // The offset 7 separates this seed from the one LatestList uses for the same stock and day.
  uint64_t rng = market::SeedFor(model.seed(), s->id, AskedDay(target, model) + 7);
  std::string buys, sells;
  // Both loops share one generator, so a change in the number of buy rows would change every sell
  // row.
  for (size_t i = 0; i < 5; ++i) buys += (i ? "," : "") + Seat(&rng, 0, i);
  for (size_t i = 0; i < 5; ++i) sells += (i ? "," : "") + Seat(&rng, 1, i);
  return Ok("{\"buyHeroBranch\":[" + buys + "],\"sellHeroBranch\":[" + sells + "]}");
}

// The listings' paging block around |list| (the JSON items of page |page|).
std::string PagedBody(int total, int page, int size, const std::string& list) {
  // Rounds up: 137 rows at 50 a page give 186 / 50 = 3 pages. |size| must be above zero, which
  // both callers ensure by clamping it.
  const int pages = (total + size - 1) / size;
  const auto flag = [](bool b) { return b ? "true" : "false"; };
  // "size" is the number of rows really on this page: page 3 of 137 rows at 50 holds 37, and a
  // page past the end holds 0. A page number of 0 stands for no previous or next page. With no
  // rows at all, page 1 is both first and last.
  return "{\"total\":" + std::to_string(total) + ",\"pages\":" + std::to_string(pages) + ",\"pageNum\":" +
         std::to_string(page) + ",\"pageSize\":" + std::to_string(size) + ",\"size\":" +
         std::to_string(std::min(size, std::max(0, total - (page - 1) * size))) + ",\"prePage\":" +
         std::to_string(page > 1 ? page - 1 : 0) + ",\"nextPage\":" + std::to_string(page < pages ? page + 1 : 0) +
         ",\"isFirstPage\":" + flag(page == 1) + ",\"isLastPage\":" + flag(page >= pages) +
         ",\"hasPreviousPage\":" + flag(page > 1) + ",\"hasNextPage\":" + flag(page < pages) + ",\"list\":[" + list +
         "]}";
}

// A stock's listings over the asked period, newest first, 50 a page unless asked otherwise.
std::string StockListings(const MarketModel& model, const std::string& target) {
  const std::string code = QueryValue(target, "stockcode");
  const Security* stock = nullptr;
  // Looks through the whole market, unlike ListedStock, so a stock that is not among today's
  // movers has listings too. The loop runs on after a match, so the last security with the code
  // counts.
  for (const Security& s : model.securities())
    if (s.CodeText() == code) stock = &s;
  if (!stock) return Ok("{\"total\":0,\"pages\":0,\"pageNum\":1,\"list\":[]}", true);
  const int day_type = std::max(1, std::atoi(QueryValue(target, "daytype").c_str()));
  const int page = std::max(1, std::atoi(QueryValue(target, "pageno").c_str()));
  const int size = std::clamp(std::atoi(QueryValue(target, "pagesize").c_str()), 1, 50);
  static const int kSpanDays[] = {5, 21, 63, 250};
  // Periods 1 to 4 reach back 5, 21, 63 and 250 trading days; a larger number is taken as 4.
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), kSpanDays[std::min(day_type, 4) - 1]);
  std::vector<int32_t> listed;
  for (auto it = days.rbegin(); it != days.rend(); ++it) {
    uint64_t rng = market::SeedFor(model.seed(), stock->id, *it + 11);
    // The trade date is listed whatever the draw says. The seed holds the stock and the day but
    // not the period, so a day chosen in a short period is chosen in a longer one as well.
    if (*it == model.trade_date() || market::Range(&rng, 0, 3) == 0) listed.push_back(*it);
  }
  const int total = static_cast<int>(listed.size());
  std::string list;
  // |i| counts over the whole result and |n| over the page: page 2 at 20 a page starts at i = 20.
  // The labels hang on |i|, so they do not start over on each page, while the comma hangs on |n|.
  for (int i = (page - 1) * size, n = 0; i < total && n < size; ++i, ++n) {
    // Seeded by stock and day, so a listing keeps its amounts whatever page size it is asked with.
    // The offset differs from the 11 used above to choose the day.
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
  return Ok(PagedBody(total, page, size, list), true);
}


// One more than the 8 * 17 = 136 pairs of broker and office, so that exactly one name needs the
// "第二" mark.
constexpr int kBranchCount = 137;
// The lengths of this and the next three tables are written as plain numbers (8, 17, 3 and 6)
// where they are indexed, so a change in length must be carried there.
const char* const kBrokers[] = {"中信证券", "华泰证券", "国泰君安", "招商证券", "东方财富", "银河证券", "光大证券", "海通证券"};
const char* const kOffices[] = {"上海溧阳路", "深圳益田路", "南京太平南路", "拉萨团结路", "杭州庆春路", "成都人民南路",
                                "宁波解放南路", "绍兴", "北京中关村", "武汉新华路", "西安南大街", "厦门湖滨南路",
                                "佛山季华六路", "福州五一北路", "长沙芙蓉中路", "重庆长江二路", "青岛香港中路"};
const char* const kStrengths[] = {"实力雄厚", "实力中等", "实力较弱"};
const char* const kTradedSeatTypes[] = {"龙头席位", "机构", "特殊席位", "新股专家", "敢死队", "普通席位"};

// The value a sort field names; texts sort by their bytes.
double BranchSortValue(const SimTopTraderBranch& b, const std::string& field) {
  static const char* const kRates[10] = {"successRateNext", "successRateDay3", "successRateDay5", "successRateDay10",
                                         "successRateDay20", "pricechgAvgNext", "pricechgAvgDay3", "pricechgAvgDay5",
                                         "pricechgAvgDay10", "pricechgAvgDay20"};
  for (int i = 0; i < 10; ++i)
    if (field == kRates[i]) return b.rates[i];
  if (field == "capitalScale") return b.capital;
  return b.onlist_count;
}

// Filters, then sorts, then cuts out the asked rows, so the total counts the rows left by the
// filters and not just those returned.
std::string BranchStat(const MarketModel& model, const std::string& target) {
  const int day_type = std::clamp(std::atoi(QueryValue(target, "daytype").c_str()), 1, 4);
  const std::string field = FormDecode(QueryValue(target, "sortfiled"));
  const bool ascending = QueryValue(target, "sortdirection") == "true";
  const bool followed_only = QueryValue(target, "attentionflag") == "true";
  const std::string name = FormDecode(QueryValue(target, "branchname"));
  std::vector<SimTopTraderBranch> rows;
  // The branches are made anew for this call, so the kept ones can be moved out.
  for (SimTopTraderBranch& b : TopTraderBranches(model, day_type)) {
    if (followed_only && !b.followed) continue;
    if (!name.empty() && b.name.find(name) == std::string::npos) continue;
    rows.push_back(std::move(b));
  }
  const bool text = field == "branchName" || field == "seatType" || field == "strengthType";
  // Many branches share a seat type or strength; the stable sort keeps such ties in id order, so
  // successive ranges fit together. Descending order swaps the operands instead of negating the
  // result, since equal rows must compare as false both ways.
  std::stable_sort(rows.begin(), rows.end(), [&](const SimTopTraderBranch& a, const SimTopTraderBranch& b) {
    if (text) {
      const std::string& x = field == "branchName" ? a.name : field == "seatType" ? a.seat_type : a.strength;
      const std::string& y = field == "branchName" ? b.name : field == "seatType" ? b.seat_type : b.strength;
      return ascending ? x < y : y < x;
    }
    const double x = BranchSortValue(a, field), y = BranchSortValue(b, field);
    return ascending ? x < y : y < x;
  });
  const int total = static_cast<int>(rows.size());
  const int start = std::max(0, std::atoi(QueryValue(target, "limitstart").c_str()));
  // The end is the last row asked for.
  const int end = std::min(total - 1, std::atoi(QueryValue(target, "limitend").c_str()));
  std::string list;
  for (int i = start; i <= end; ++i) {
    const SimTopTraderBranch& b = rows[static_cast<size_t>(i)];
    list += std::string(i > start ? "," : "") + "{\"id\":" + std::to_string(b.id) + ",\"branchCode\":\"" + b.code +
            "\",\"branchName\":\"" + b.name + "\",\"seatType\":\"" + b.seat_type + "\",\"strengthType\":\"" +
            b.strength + "\",\"onlistCount\":" + std::to_string(b.onlist_count) + ",\"capitalScale\":" + Num(b.capital);
    // Must keep the order of kRates in BranchSortValue and of the rates filled in
    // TopTraderBranches, since all three go by index.
    static const char* const kKeys[10] = {"successRateNext", "successRateDay3", "successRateDay5", "successRateDay10",
                                          "successRateDay20", "pricechgAvgNext", "pricechgAvgDay3", "pricechgAvgDay5",
                                          "pricechgAvgDay10", "pricechgAvgDay20"};
    // Four decimals keep a small change such as -0.0123, which Num would shorten to -0.01.
    for (int k = 0; k < 10; ++k) {
      char value[32];
      std::snprintf(value, sizeof value, "%.4f", b.rates[k]);
      list += std::string(",\"") + kKeys[k] + "\":" + value;
    }
    list += "}";
  }
  // For an empty range the end is put just before the start: a start of 200 in 137 rows reports
  // limitEnd 199, so end - start + 1 is still the row count, 0.
  return Ok("{\"total\":" + std::to_string(total) + ",\"limitStart\":" + std::to_string(start) + ",\"limitEnd\":" +
            std::to_string(std::max(start - 1, end)) + ",\"heroBranchStatVOList\":[" + list + "]}");
}

std::string BranchStocks(const MarketModel& model, const std::string& target) {
  const int day_type = std::clamp(std::atoi(QueryValue(target, "daytype").c_str()), 1, 4);
  const int page = std::max(1, std::atoi(QueryValue(target, "pageno").c_str()));
  const int size = std::clamp(std::atoi(QueryValue(target, "pagesize").c_str()), 1, 50);
  // The code need not belong to a branch of TopTraderBranches: any positive number has listings,
  // so the seat codes of HotMoneyGroups work here too.
  const auto listed = TopTraderBranchListings(model, FormDecode(QueryValue(target, "branchcode")), day_type);
  const int total = static_cast<int>(listed.size());
  std::string list;
  for (int i = (page - 1) * size, n = 0; i < total && n < size; ++i, ++n) {
    const Security& s = *listed[static_cast<size_t>(i)].first;
    const int32_t day = listed[static_cast<size_t>(i)].second;
    // The branch is not part of the seed, so two branches that list the same stock on the same day
    // show the same amounts.
    uint64_t rng = market::SeedFor(model.seed(), s.id, day + 17);
    const double buy = static_cast<double>(market::Range(&rng, 100, 9000)) * 10000.0;
    const double sell = static_cast<double>(market::Range(&rng, 0, 6000)) * 10000.0;
    list += std::string(n ? "," : "") + "{\"marketType\":" + std::to_string(MarketType(s)) + ",\"stockCode\":\"" +
            s.CodeText() + "\",\"stockName\":\"" + s.name + "\",\"tradeDate\":" + std::to_string(day) +
            ",\"waveType\":" + std::to_string(1 + i % 3) + ",\"waveName\":\"" +
            (i % 2 ? "日换手率达20%" : "日涨幅偏离值达7%") + "\",\"waveValue\":" +
            Num(static_cast<double>(market::Range(&rng, 700, 2500)) / 100.0) + ",\"priceChg\":" +
            Num(static_cast<double>(market::Range(&rng, -1000, 1000)) / 10000.0) + ",\"tradeAmount\":" +
            Num(static_cast<double>(market::Range(&rng, 100, 9000)) * 10000.0) + ",\"tradeMoney\":" + Num(buy + sell) +
            ",\"buyAllMoney\":" + Num(buy) + ",\"sellAllMoney\":" + Num(sell) + "}";
  }
  return Ok(PagedBody(total, page, size, list), true);
}

// The result points into |groups|, so the caller must keep that vector alive while using it; null
// means no such id.
const SimHotMoneyGroup* GroupOf(const std::vector<SimHotMoneyGroup>& groups, int32_t id) {
  for (const SimHotMoneyGroup& g : groups)
    if (g.id == id) return &g;
  return nullptr;
}

std::string CapList(const std::string& target) {
  const bool followed_only = QueryValue(target, "followflag") == "true";
  std::string list;
  for (const SimHotMoneyGroup& g : HotMoneyGroups()) {
    if (followed_only && !g.followed) continue;
    // The comma depends on the text so far and not on an index, because the filter may skip the
    // first groups.
    list += std::string(list.empty() ? "" : ",") + "{\"refCapId\":" + std::to_string(g.id) + ",\"refCapName\":\"" +
            g.name + "\",\"updateTime\":\"2026-12-17\",\"followFlag\":" + (g.followed ? "true" : "false") + "}";
  }
  return Ok("[" + list + "]");
}

// A JSON string of UTF-8 |text| whose only specials are line breaks.
std::string JsonText(const std::string& text) {
  // The surrounding quotes are added here, so CapSeats writes none around the description.
  std::string out = "\"";
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out + "\"";
}

std::string CapSeats(const std::string& target) {
  const std::vector<SimHotMoneyGroup> groups = HotMoneyGroups();
  const SimHotMoneyGroup* group = GroupOf(groups, std::atoi(QueryValue(target, "refcapinfoid").c_str()));
  if (!group) return Ok("{\"refCapDec\":\"\",\"list\":[]}");
  std::string list;
  for (const SimHotMoneySeat& seat : group->seats) {
    list += std::string(list.empty() ? "" : ",") + "{\"branchName\":\"" + seat.name + "\"";
    // A negative code marks a seat known by name only. Its other keys are still written, as null,
    // so that every seat has the same set of keys.
    if (seat.code < 0) {
      list += ",\"branchCode\":null,\"seatType\":null,\"onlistCount\":null,\"strengthType\":null,\"followFlag\":null,"
              "\"followId\":null}";
      continue;
    }
    list += ",\"branchCode\":" + std::to_string(seat.code) + ",\"seatType\":\"" + seat.seat_type +
            "\",\"onlistCount\":" + std::to_string(seat.onlist_count) + ",\"strengthType\":\"" + seat.strength +
            "\",\"followFlag\":" + (seat.followed ? "true" : "false") + ",\"followId\":" +
            (seat.follow_id < 0 ? std::string("null") : std::to_string(seat.follow_id)) + "}";
  }
  return Ok("{\"refCapDec\":" + JsonText(group->description) + ",\"list\":[" + list + "]}");
}

std::string CapStocks(const MarketModel& model, const std::string& target) {
  const int32_t id = std::atoi(QueryValue(target, "refcapinfoid").c_str());
  const int day_type = std::clamp(std::atoi(QueryValue(target, "daytype").c_str()), 1, 4);
  std::string list;
  for (const SimHotMoneyStock& stock : HotMoneyStocks(model, id, day_type)) {
    const Security& s = *stock.security;
    // The stockId puts the market in front of the code: 600036 in market 1 becomes 100600036, and
    // code 1 in another market 200000001. buyAllMoney carries the net amount here, so it can be
    // negative.
    list += std::string(list.empty() ? "" : ",") + "{\"stockName\":\"" + s.name + "\",\"stockCode\":\"" +
            s.CodeText() + "\",\"stockId\":" + std::to_string((s.market == 1 ? 100000000 : 200000000) + s.code) +
            ",\"tradeDate\":" + std::to_string(stock.trade_date) + ",\"priceChg\":" + Num(stock.price_chg) +
            ",\"buyAllMoney\":" + Num(stock.net_buy) + ",\"waveName\":\"" + (id % 2 ? "章盟主,方新侠" : "炒股养家") +
            "\",\"blockName\":\"" + (s.market == 1 ? "电子" : "计算机") + "\"}";
  }
  return Ok("[" + list + "]");
}

}  // namespace top_trader
}  // namespace

std::vector<const market::Security*> TopTraderListed(const market::MarketModel& model) {
  const std::vector<const market::Security*> movers = Movers(model);
  // Without the minimum, a market with fewer than ten movers would make the copy below run past
  // the end.
  const size_t count = std::min(top_trader::kListed, movers.size());
  return std::vector<const market::Security*>(movers.begin(), movers.begin() + static_cast<long>(count));
}

// The period takes the place of the day in the seed: listings, capital and rates differ between
// periods, while ids, codes, names, types and the followed mark stay the same.
std::vector<SimTopTraderBranch> TopTraderBranches(const market::MarketModel& model, int day_type) {
  std::vector<SimTopTraderBranch> out;
  out.reserve(top_trader::kBranchCount);
  for (int i = 0; i < top_trader::kBranchCount; ++i) {
    uint64_t rng = market::SeedFor(model.seed(), 5000 + i, day_type);
    SimTopTraderBranch b;
    b.id = 9000 + i;
    b.code = std::to_string(10100 + i * 37);
    // Since 8 and 17 share no factor, the first 136 pairs are all different. Row 20 takes broker 4
    // and office 3, and 20 / 17 = 1 is odd, so it ends in "证券营业部". Row 136 is back at broker 0 and
    // office 0 and would repeat the name of row 0 without "第二".
    b.name = std::string(top_trader::kBrokers[i % 8]) + top_trader::kOffices[i % 17] +
             (i >= 17 * 8 ? "第二" : "") + (i / 17 % 2 ? "证券营业部" : "营业部");
    b.seat_type = top_trader::kTradedSeatTypes[i % 6];
    b.strength = top_trader::kStrengths[i % 3];
    // The upper bound grows with the period, from 40 to 160 listings.
    b.onlist_count = static_cast<int32_t>(market::Range(&rng, 1, 40 * day_type));
    b.capital = static_cast<double>(market::Range(&rng, 100, 90000)) * 10000.0;
    // The first five are shares between 0 and 1, the last five average changes as fractions: a
    // draw of -123 gives -0.0123.
    for (int k = 0; k < 5; ++k) b.rates[k] = static_cast<double>(market::Range(&rng, 0, 1000)) / 1000.0;
    for (int k = 5; k < 10; ++k) b.rates[k] = static_cast<double>(market::Range(&rng, -800, 800)) / 10000.0;
    b.followed = i % 5 == 0;
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<std::pair<const market::Security*, int32_t>> TopTraderBranchListings(const market::MarketModel& model,
                                                                                 const std::string& code, int day_type) {
  std::vector<std::pair<const market::Security*, int32_t>> out;
  const int32_t number = std::atoi(code.c_str());
  // An empty market must stop here, since the stock draw below needs a last index of at least 0.
  if (number <= 0 || model.securities().empty()) return out;
  static const int kSpanDays[] = {5, 21, 63, 250};
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), kSpanDays[std::clamp(day_type, 1, 4) - 1]);
  const size_t count = model.securities().size();
  for (auto it = days.rbegin(); it != days.rend(); ++it) {
    // Seeded by branch and day without the period, so for days in both periods a longer period
    // repeats the rows of a shorter one and then goes further back. A day may add no row.
    uint64_t rng = market::SeedFor(model.seed(), number, *it);
    const int64_t listings = market::Range(&rng, 0, 2);
    for (int64_t n = 0; n < listings; ++n)
      out.emplace_back(&model.securities()[static_cast<size_t>(market::Range(&rng, 0, static_cast<int64_t>(count) - 1))], *it);
  }
  return out;
}

std::vector<SimHotMoneyGroup> HotMoneyGroups() {
  using Seat = SimHotMoneySeat;
  std::vector<SimHotMoneyGroup> groups = {
      {101, "赵老哥", "赵老哥，一线游资。\n擅长龙头接力，出手果断。\n常用席位遍布浙江。", false, {}},
      {102, "章盟主", "章盟主，老牌游资。\n\n偏好大市值趋势股。", true, {}},
      {103, "方新侠", "方新侠，接力高手。", false, {}},
      {104, "炒股养家", "炒股养家，情绪周期派。\n核心：买在分歧，卖在一致。", false, {}},
      {105, "Asking游资", "Asking，量化风格。", true, {}},
      {106, "作手新一", "作手新一。\n打板为主。", false, {}},
      {107, "小鳄鱼", "小鳄鱼，新生代游资。", false, {}},
      {108, "asking二号", "asking二号，跟随型。", false, {}},
  };
  for (SimHotMoneyGroup& g : groups) {
    const int n = static_cast<int>(g.id - 100);
    // n runs from 1 to 8, and the groups get three to five seats: n = 1 gives 4, n = 2 gives 5, n
    // = 3 gives 3.
    for (int i = 0; i < 3 + n % 3; ++i) {
      Seat seat;
      seat.name = std::string(top_trader::kBrokers[(n + i) % 8]) + top_trader::kOffices[(n * 3 + i) % 17] + "营业部";
      // The hundreds hold the group, so codes do not clash: seat 1 of group 102 is 70201, with
      // follow id 502.
      seat.code = 70000 + n * 100 + i;
      // The fourth seat gets a type that kTradedSeatTypes lacks; groups with three seats have no
      // such seat.
      seat.seat_type = i == 3 ? "一线游资" : top_trader::kTradedSeatTypes[(n + i) % 6];
      seat.strength = top_trader::kStrengths[(n + i) % 3];
      seat.onlist_count = 5 + n * 3 + i;
      seat.followed = i == 1;
      seat.follow_id = i == 1 ? 500 + n : -1;
      g.seats.push_back(std::move(seat));
    }
  }
  // A seat the service knows by name only.
  Seat unknown;
  // Only the name is set; the other fields keep the defaults of the struct.
  unknown.name = "未知营业部";
  groups[0].seats.push_back(unknown);
  return groups;
}

std::vector<SimHotMoneyStock> HotMoneyStocks(const market::MarketModel& model, int32_t id, int day_type) {
  std::vector<SimHotMoneyStock> out;
  // These bounds repeat the ids given out in HotMoneyGroups, so a group added there needs them
  // widened.
  if (id < 101 || id > 108 || model.securities().empty()) return out;
  static const int kSpanDays[] = {5, 10, 21, 63};
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), kSpanDays[std::clamp(day_type, 1, 4) - 1]);
  const size_t count = model.securities().size();
  // The limit is tested between days only. A day once begun is finished, so the list can end
  // slightly above 30.
  for (auto it = days.rbegin(); it != days.rend() && out.size() < 30; ++it) {
    uint64_t rng = market::SeedFor(model.seed(), id, *it);
    for (int64_t n = market::Range(&rng, 1, 3); n > 0; --n) {
      SimHotMoneyStock stock;
      stock.security = &model.securities()[static_cast<size_t>(market::Range(&rng, 0, static_cast<int64_t>(count) - 1))];
      stock.trade_date = *it;
      // One flat day in every group's list.
      stock.price_chg = out.empty() ? 0.0 : static_cast<double>(market::Range(&rng, -1000, 1000)) / 100.0;
      stock.net_buy = static_cast<double>(market::Range(&rng, -5000, 20000)) * 10000.0;
      out.push_back(stock);
    }
  }
  return out;
}

// An empty result means only that the key is not handled here; an unknown stock, branch or group
// still gets an accepted reply with empty lists.
std::optional<std::string> TopTraderReplyBody(const std::string& key, const std::string& target,
                                              const market::MarketModel& model) {
  if (key == "IDR_URL_GET_LHB_ZXSB_STOCK") return top_trader::LatestList(model, target);
  if (key == "IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH") return top_trader::StockSeats(model, target);
  if (key == "IDR_URL_LHB_STOCK_SUMMARY_LIST") return top_trader::StockListings(model, target);
  if (key == "IDR_URL_GET_LHB_HERO_BRANCH_STAT") return top_trader::BranchStat(model, target);
  if (key == "IDR_URL_LHB_BRANCH_STOCK_LIST") return top_trader::BranchStocks(model, target);
  if (key == "IDR_URL_CAP_INFO_LIST") return top_trader::CapList(target);
  if (key == "IDR_URL_CAP_SEAT_LIST") return top_trader::CapSeats(target);
  if (key == "IDR_URL_CAP_STOCK_LIST") return top_trader::CapStocks(model, target);
  return std::nullopt;
}

}  // namespace qrvl_testing::web
