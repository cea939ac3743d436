/*
 * Builds the JSON and XML bodies of market requests from the seeded market. MarketReplyBody looks
 * a key up first among the makers that also read the request's target, then among the stock-pick
 * replies, then among those that need the market alone. Many makers start from Movers, the ranking
 * by the day's change, so the pages name the same leading stocks. Drawn figures come from
 * generators seeded by the model with a stock, a day or both, so a repeated request gets the same
 * answer. Bodies are joined as plain text, so what is put in must already be fit for JSON or XML.
 */
#include "testing/web_server/market_replies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

#include "testing/market/calendar.h"
#include "testing/market/random.h"
#include "testing/web_server/stat_publish.h"
#include "testing/web_server/request_checks.h"
#include "testing/web_server/stock_pick_replies.h"

namespace qrvl_testing::web {

// Ranks the stocks by their change at the close, biggest riser first. The stable sort keeps stocks
// of equal change in securities() order, so the ranking repeats. The pointers lead into the model
// and are good only while it lives.
std::vector<const market::Security*> Movers(const market::MarketModel& model) {
  const std::vector<market::Quote> quotes = model.StockQuotesAt(market::kAfternoonClose);
  std::vector<std::pair<double, const market::Security*>> moves;
  for (size_t i = 0; i < model.securities().size(); ++i) {
    const market::Quote& q = quotes[i];
    // A previous close of zero cannot be divided by, so such a stock is left out and the ranking
    // may be shorter than securities().
    if (q.pre_close == 0) continue;
    moves.emplace_back((static_cast<double>(q.last) - q.pre_close) / q.pre_close, &model.securities()[i]);
  }
  std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<const market::Security*> out;
  for (const auto& m : moves) out.push_back(m.second);
  return out;
}

// Cuts one page out of the ranking. Both the page and its size are brought into range, and the
// reply carries the page actually served: asking past the end gives the last page. Without movers
// the reply is page 1 with an empty list.
std::string DynamicStockPage(const market::MarketModel& model, int32_t page, int32_t page_size) {
  const auto movers = Movers(model);
  const int32_t total = static_cast<int32_t>(std::min<size_t>(kDynamicStockTotal, movers.size()));
  page_size = std::clamp(page_size, 1, kDynamicStockPageSize);
  // Rounds up, so a part-filled last page counts: 95 stocks at 20 a page make (95 + 19) / 20 = 5
  // pages.
  const int32_t pages = (total + page_size - 1) / page_size;
  // std::clamp needs an upper bound not below the lower one, hence at least 1 even when there are
  // no pages.
  page = std::clamp(page, 1, std::max(pages, 1));
  std::string list;
  // Page 5 of 95 stocks at 20 a page covers the places 80 to 94; the smaller of the two bounds
  // stops it at the total.
  for (int32_t i = (page - 1) * page_size; i < std::min(total, page * page_size); ++i)
    list += (list.empty() ? "" : ",") + std::string("{\"securityId\":") + std::to_string(movers[static_cast<size_t>(i)]->id) + "}";
  return std::string("{\"status\":1,\"message\":\"OK\",\"data\":{\"total\":") + std::to_string(total) +
         ",\"totalPage\":" + std::to_string(pages) + ",\"page\":" + std::to_string(page) + ",\"resultList\":[" + list +
         "]}}";
}

namespace {

using market::MarketModel;

// The executives' buying and selling days of the K-line marks: every third of the day's
// biggest movers, a buy and a sell in the last five trading days.
struct ExecMark {
  const market::Security* stock = nullptr;
  int32_t buy_day = 0, sell_day = 0;
};

// Makes the marks that ExecDatesXml publishes and ManagerTrades answers for. Both must take them
// from here, or a mark on the chart would have no trades behind it.
std::vector<ExecMark> ExecMarks(const MarketModel& model) {
  const auto movers = Movers(model);
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), 5);
  std::vector<ExecMark> marks;
  // Takes the places 0, 3, 6, 9 and 12 of the ranking, so it needs at least 13 movers. Buying days
  // run forward through the five days while selling days run back; the third mark has both on the
  // same day.
  for (size_t i = 0; i < 5; ++i) marks.push_back(ExecMark{movers[i * 3], days[i], days[4 - i]});
  return marks;
}

std::string Ids(const std::vector<const market::Security*>& stocks, size_t count) {
  std::string out;
  for (size_t i = 0; i < std::min(count, stocks.size()); ++i) out += (i ? "," : "") + std::to_string(stocks[i]->id);
  return out;
}

// The calendar gives the days oldest first, so only the newest-first form has to turn them round.
std::string DateArray(const MarketModel& model, int count, bool newest_first) {
  std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), count);
  if (newest_first) std::reverse(days.begin(), days.end());
  std::string out = "[";
  for (size_t i = 0; i < days.size(); ++i) out += (i ? "," : "") + std::to_string(days[i]);
  return out + "]";
}

// Wraps |data|, which must already be a JSON value, in the success envelope. Some replies carry
// the status as the text "1" and others as the number 1; |text_status| chooses between them.
std::string Ok(const std::string& data, bool text_status = false) {
  return std::string("{\"status\":") + (text_status ? "\"1\"" : "1") + ",\"message\":\"OK\",\"data\":" + data + "}";
}

// The day's mass-selection strategies, each with the number of movers it picked; the counts
// differ and come in no order, so a page that shows them sorted has something to sort.
std::string MassCount(const MarketModel& model) {
  struct Strategy {
    const char* name;
    const char* type;
    size_t count;
  };
  // Caps each count below, so that a small market does not report more picks than it has movers.
  const size_t movers = Movers(model).size();
  const Strategy kStrategies[] = {
      {"\u653e\u91cf\u7a81\u7834", "volume_break", 7},   // 放量突破
      {"\u5747\u7ebf\u591a\u5934", "ma_bull", 25},       // 均线多头
      {"\u8d85\u8dcc\u53cd\u5f39", "oversold", 12},      // 超跌反弹
      {"\u8d44\u91d1\u6d41\u5165", "money_in", 3},       // 资金流入
  };
  std::string list;
  for (const Strategy& s : kStrategies) {
    list += (list.empty() ? "" : ",") + std::string("{\"name\":\"") + s.name + "\",\"count\":" +
            std::to_string(std::min(s.count, movers)) + ",\"type\":\"" + s.type + "\"}";
  }
  return Ok("[" + list + "]");
}

std::string DynamicStock(const MarketModel& model) { return DynamicStockPage(model, 1, kDynamicStockPageSize); }

// Gives the ten blocks of any kind that rose most, with heat values falling by 7 a place from 100
// to 37. The market must have at least ten blocks.
std::string BlockHeat(const MarketModel& model) {
  const std::vector<market::Quote> stocks = model.StockQuotesAt(market::kAfternoonClose);
  std::vector<std::pair<double, const market::Block*>> blocks;
  for (const market::Block& b : model.blocks()) {
    // A block's quote is combined from the stocks' quotes, which are taken once above and shared
    // by all the blocks.
    const market::Quote q = model.CombinedQuoteAt(b.id, market::kAfternoonClose, stocks);
    blocks.emplace_back((static_cast<double>(q.last) - q.pre_close) / q.pre_close, &b);
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string list;
  for (size_t i = 0; i < 10; ++i) {
    const market::Block& b = *blocks[i].second;
    list += (i ? "," : "") + std::string("{\"blockId\":") + std::to_string(b.id) + ",\"blockCode\":\"" +
            std::to_string(b.id % 1000000) + "\",\"blockHotValue\":" + std::to_string(100 - 7 * static_cast<int>(i)) + "}";
  }
  return Ok("[" + list + "]");
}

// The twenty hottest sectors of the family the query names (its percent-encoded UTF-8 name,
// "概念板块" for concepts, industries otherwise), hottest first: the day's biggest risers of the
// family, with heat values falling from 99.5 by four a place.
std::string LeadingBlocks(const MarketModel& model, const std::string& target) {
  // QueryValue does not decode, so the name is compared in its percent-encoded form, with
  // upper-case hex digits. Any other spelling, or no name, selects the industries.
  const bool concept = QueryValue(target, "blocktype") == "%E6%A6%82%E5%BF%B5%E6%9D%BF%E5%9D%97";
  const market::BlockKind kind = concept ? market::BlockKind::kConcept : market::BlockKind::kIndustry;
  const std::vector<market::Quote> stocks = model.StockQuotesAt(market::kAfternoonClose);
  std::vector<std::pair<double, const market::Block*>> blocks;
  for (const market::Block& b : model.blocks()) {
    if (b.kind != kind) continue;
    const market::Quote q = model.CombinedQuoteAt(b.id, market::kAfternoonClose, stocks);
    blocks.emplace_back((static_cast<double>(q.last) - q.pre_close) / q.pre_close, &b);
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string list;
  for (size_t i = 0; i < blocks.size() && i < 20; ++i) {
    // Six digits with leading zeros and the terminator take seven bytes of the eight.
    char code[8];
    std::snprintf(code, sizeof code, "%06d", blocks[i].second->id % 1000000);
    // The half is added as text after a whole number: the first place gives 99.5, the second 95.5
    // and the twentieth 23.5.
    list += (i ? "," : "") + std::string("{\"blockCode\":\"") + code + "\",\"blockHotValue\":" +
            std::to_string(99 - 4 * static_cast<int>(i)) + ".5}";
  }
  return Ok("[" + list + "]");
}

// Ten leading stocks of the market styles: the day's ten biggest movers, with style values
// falling from 0.30.
std::string BullStockStyles(const MarketModel& model) {
  static const char* const kStyles[] = {"大盘价值", "中小成长", "高股息", "科技龙头", "次新活跃"};
  const auto movers = Movers(model);
  std::string list;
  for (size_t i = 0; i < 10 && i < movers.size(); ++i) {
    const market::Security& s = *movers[i];
    char value[16];
    std::snprintf(value, sizeof value, "%.2f", 0.30 - 0.02 * static_cast<double>(i));
    // The styles repeat after five places, so the first and the sixth stock share one. The values
    // fall by 0.02 a place, from 0.30 to 0.12 at the tenth.
    list += (i ? "," : "") + std::string("{\"styleName\":\"") + kStyles[i % 5] + "\",\"stockId\":" +
            std::to_string(s.id) + ",\"stockCode\":\"" + s.CodeText() + "\",\"stockName\":\"" + s.name +
            "\",\"description\":\"" + kStyles[i % 5] + "\",\"styleValue\":" + value + ",\"calculateDate\":\"" +
            std::to_string(model.trade_date()) + "\"}";
  }
  return Ok("[" + list + "]", true);
}

// The day's market comment, naming the biggest riser.
std::string MarketComment(const MarketModel& model) {
  const auto movers = Movers(model);
  // A market without movers still gets a sentence, with a general word for a stock in place of a
  // name.
  const std::string leader = movers.empty() ? std::string("个股") : movers.front()->name;
  return Ok("\"今日市场震荡，" + leader + "领涨，板块轮动加快。\"", true);
}

// Lists twelve movers starting at place |skip|. The callers pass 0, 12 and 24, so their three
// replies name different stocks. The ranking must hold at least |skip| + 12 of them.
std::string Tactics(const MarketModel& model, size_t skip) {
  const auto movers = Movers(model);
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), 5);
  std::string list;
  for (size_t i = 0; i < 12; ++i) {
    // The dates go back from the trade date and start again after five entries. Every second entry
    // has two descriptions joined by a comma, the others one.
    list += (i ? "," : "") + std::string("{\"stockId\":") + std::to_string(movers[skip + i]->id) +
            ",\"tradeDate\":" + std::to_string(days[4 - i % 5]) + ",\"desc\":\"" + (i % 2 ? "放量突破,均线多头" : "底部放量") + "\"}";
  }
  return Ok("[" + list + "]");
}

std::string ShapeStocks(const MarketModel& model) {
  const auto movers = Movers(model);
  std::string ids;
  // An entry is the stock's identifier, its place from 1 to 15 and a number from 3 to 6, joined by
  // dashes; the first ends in "-1-3" and the fifth in "-5-3". The stocks are the places 30 to 44
  // of the ranking, so it needs 45 movers.
  for (size_t i = 0; i < 15; ++i) ids += (i ? "," : "") + std::to_string(movers[30 + i]->id) + "-" + std::to_string(i + 1) + "-" + std::to_string(3 + i % 4);
  return Ok("{\"stockIds\":\"" + ids + "\"}");
}

// One executive's trade of `s` on `day`, the `i`-th of its list, at the stock's close of the day.
std::string ExecRecord(const MarketModel& model, size_t i, const market::Security& s, bool buy, int32_t day) {
  static const char* const kNames[] = {"张伟", "王芳", "李强", "刘洋", "陈静", "杨磊"};
  static const char* const kPosts[] = {"董事长", "总经理", "董事", "监事", "财务总监"};
  // Seeded by stock and day, not by the place in the list, so the same trade has the same volume
  // in whichever reply it appears.
  uint64_t rng = market::SeedFor(model.seed(), s.id, 21 + day);
  const int64_t volume = 1000 * market::Range(&rng, 5, 500);
  // The previous close stands in when the daily history has no bar of that day.
  uint32_t close = s.pre_close;
  const std::vector<market::Bar>& days = model.DailyHistory(s.id);
  auto bar = std::find_if(days.begin(), days.end(), [day](const market::Bar& b) { return b.time == day; });
  if (bar != days.end()) close = bar->close;
  // Prices are held in 1/10000 yuan.
  const double price = close / 10000.0;
  // The holding before the trade is ten times the volume traded, which is what the fixed chngPct
  // of 0.1 rests on. A sale of 5000 goes from 50000 by -5000 to 45000, while its money stays
  // positive.
  return std::string("{\"id\":") + std::to_string(i + 1) + ",\"comCode\":" + std::to_string(s.code) +
         ",\"itemId\":" + std::to_string(100 + i) + ",\"stockCode\":\"" + s.CodeText() + "\",\"mngName\":\"" +
         kNames[i % 6] + "\",\"post\":\"" + kPosts[i % 5] + "\",\"indiId\":" + std::to_string(5000 + i) +
         ",\"holder\":\"" + kNames[i % 6] + "\",\"relation\":\"本人\",\"beginVol\":" + std::to_string(volume * 10) +
         ",\"chngVol\":" + std::to_string(buy ? volume : -volume) + ",\"chngPct\":0.1,\"chngMoney\":" +
         std::to_string(static_cast<double>(volume) * price) + ",\"endVol\":" + std::to_string(volume * 10 + (buy ? volume : -volume)) +
         ",\"chngRsn\":\"" + (buy ? "竞价交易" : "大宗交易") + "\",\"chngDay\":" + std::to_string(day) +
         ",\"chegEp\":" + std::to_string(price) + ",\"curncy\":\"人民币\",\"holderCode\":" + std::to_string(7000 + i) +
         ",\"isShortTrade\":0}";
}

// Wraps records as the one and only page of a paged reply. |count| must be the number of records
// in |list|, as it is given both as the total and as the page's size.
std::string ExecPage(const std::string& list, size_t count) {
  return Ok("{\"total\":" + std::to_string(count) + ",\"pages\":1,\"pageNum\":1,\"pageSize\":50,\"size\":" +
                std::to_string(count) + ",\"isFirstPage\":true,\"isLastPage\":true,\"list\":[" + list + "]}",
            true);
}

std::string ExecTrades(const MarketModel& model) {
  const auto movers = Movers(model);
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), 10);
  std::string list;
  for (size_t i = 0; i < 12; ++i) {
    // Every third trade is a sale, which makes eight purchases and four sales. The stocks are
    // seven places apart, up to place 77, so the ranking must hold at least 78. The days go back
    // from the trade date and begin again at the eleventh trade.
    list += (i ? "," : "") + ExecRecord(model, i, *movers[i * 7], i % 3 != 2, days[9 - i % 10]);
  }
  return ExecPage(list, 12);
}


// The user's followed stocks of the executives' pages: three of the day's biggest movers.
std::string LikeList(const MarketModel& model) {
  const auto movers = Movers(model);
  std::string list;
  // The follow list is shorter when there are fewer than three movers.
  for (size_t i = 0; i < std::min<size_t>(3, movers.size()); ++i) {
    list += (i ? "," : "") + std::string(R"({"moduleCode":"300","moduleName":"高管动向","followContent":")") +
            std::to_string(movers[i]->id) + R"(","followDate":"2026-12-01 09:30:00","comment":"","hasNew":false})";
  }
  return Ok("[" + list + "]", true);
}

// The executives' increase and decrease counts of the twelve months up to the trade date's, the
// newest month first, each dated by its last trading day.
std::string ExecMonths(const MarketModel& model) {
  std::vector<int32_t> month_ends;
  // Twelve months hold roughly 250 trading days, so 300 reach back far enough to find twelve month
  // ends.
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), 300);
  // Walks from the newest day back, the decrement inside the test letting the unsigned index reach
  // 0 without wrapping.
  for (size_t i = days.size(); i-- > 0 && month_ends.size() < 12;) {
    // Dividing a date by 100 leaves its year and month. Going back, the first day met in a month
    // is its last trading day; for the newest month that is the trade date itself.
    if (month_ends.empty() || days[i] / 100 != month_ends.back() / 100) month_ends.push_back(days[i]);
  }
  // The divisor is the sum of both counts, which start at 40 and 30, so it is not zero. Counts of
  // 60 and 40 give 0.6000 and 0.4000.
  auto ratio = [](int part, int whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(part) / whole);
    return std::string(text);
  };
  std::string list;
  for (int32_t day : month_ends) {
    uint64_t rng = market::SeedFor(model.seed(), day, 31);
    const int incr = 40 + static_cast<int>(market::Unit(&rng) * 160);
    const int decr = 30 + static_cast<int>(market::Unit(&rng) * 120);
    list += (list.empty() ? "" : ",") + std::string("{\"incrNum\":") + std::to_string(incr) + ",\"decrNum\":" +
            std::to_string(decr) + ",\"incrRatio\":" + ratio(incr, incr + decr) +
            ",\"decrRatio\":" + ratio(decr, incr + decr) + ",\"lastTradeDay\":" +
            std::to_string(day) + "}";
  }
  return Ok("[" + list + "]", true);
}

// The executives' trades of the stock a K-line mark names ("stockcode"), on the mark's day
// ("deadline"): the buying (stattype 2) or the selling (3) that the executives' date file lists.
std::string ManagerTrades(const MarketModel& model, const std::string& target) {
  const std::string code = QueryValue(target, "stockcode");
  const std::string deadline = QueryValue(target, "deadline");
  // Anything but "3" is taken as buying, a missing value included.
  const bool buying = QueryValue(target, "stattype") != "3";
  std::string list;
  size_t count = 0;
  for (const ExecMark& mark : ExecMarks(model)) {
    // Codes are compared as text, so a stock without a mark, or an empty code, ends in a page with
    // no records.
    if (mark.stock->CodeText() != code) continue;
    const int32_t day = buying ? mark.buy_day : mark.sell_day;
    // Without a deadline the mark's day is not checked, and the trade is given whatever its date.
    if (!deadline.empty() && std::to_string(day) != deadline) continue;
    list += (count ? "," : "") + ExecRecord(model, count, *mark.stock, buying, day);
    ++count;
  }
  return ExecPage(list, count);
}

std::string ConnectMoney(const MarketModel& model) {
  const std::vector<int32_t> days = market::TradingDaysEndingAt(model.trade_date(), 20);
  std::string list;
  for (size_t i = 0; i < days.size(); ++i) {
    // Seeded by the day alone, so a day keeps its inflow when the list moves on. The draw is in
    // hundredths and gives -80.00 to 120.00.
    uint64_t rng = market::SeedFor(model.seed(), days[i], 22);
    list += (i ? "," : "") + std::string("{\"tradeDate\":") + std::to_string(days[i]) + ",\"fundInflow\":" +
            std::to_string(static_cast<double>(market::Range(&rng, -8000, 12000)) / 100.0) + "}";
  }
  return Ok("[" + list + "]", true);
}

}  // namespace

// Returns the value as it stands in the target, not percent-decoded. A missing name and an empty
// value both give an empty string, so callers cannot tell them apart.
std::string QueryValue(const std::string& target, const std::string& name) {
  for (size_t at = target.find(name + "="); at != std::string::npos; at = target.find(name + "=", at + 1)) {
    // The name must start the target or follow '?' or '&'. Otherwise "code" would be found inside
    // "stockcode="; the search then goes on behind the false match.
    if (at > 0 && target[at - 1] != '?' && target[at - 1] != '&') continue;
    const size_t begin = at + name.size() + 1;
    // For the last parameter find gives npos, and the length left after the subtraction still
    // reaches beyond the end, so substr takes the rest.
    return target.substr(begin, target.find('&', begin) - begin);
  }
  return std::string();
}

std::string TopTraderDatesXml(const MarketModel& model) {
  const auto movers = Movers(model);
  const std::string today = std::to_string(model.trade_date());
  const std::string before = std::to_string(market::PreviousTradingDay(model.trade_date()));
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><list>";
  // The ten biggest risers and the five biggest fallers.
  std::vector<const market::Security*> listed(movers.begin(), movers.begin() + 10);
  // Needs at least ten movers. The fallers are the tail of the same ranking, so the biggest faller
  // comes last.
  listed.insert(listed.end(), movers.end() - 5, movers.end());
  for (size_t i = 0; i < listed.size(); ++i) {
    // The first three stocks also have the trading day before, written ahead of the trade date.
    // The places 1, 5, 9 and 13 carry "-2" after the trade date, so place 1 shows both variants at
    // once.
    xml += "<StockHeroOnListDate><stockCode>" + listed[i]->CodeText() + "</stockCode><listDates>" +
           (i < 3 ? before + "," : std::string()) + today + (i % 4 == 1 ? "-2" : "") + "</listDates></StockHeroOnListDate>";
  }
  return xml + "</list>";
}

std::string ExecDatesXml(const MarketModel& model) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><list>";
  // Uses the marks that ManagerTrades searches, so each date published here has a trade to show
  // when it is asked for.
  for (const ExecMark& mark : ExecMarks(model)) {
    xml += "<manageOnListDate><stockCode>" + mark.stock->CodeText() + "</stockCode><incrListDates>" +
           std::to_string(mark.buy_day) + "</incrListDates><decrListDates>" + std::to_string(mark.sell_day) +
           "</decrListDates></manageOnListDate>";
  }
  return xml + "</list>";
}

// The stock a request names as "<code>.XSHG" or "<code>.XSHE", if the market has it.
const market::Security* AskedStock(const std::string& target, const MarketModel& model) {
  // The suffix decides the exchange's base, to which the six digits before it are added:
  // "600000.XSHG" looks up kShanghaiBase + 600000. Shanghai is tried first, and the suffix may
  // stand anywhere in the target.
  for (const auto& [suffix, base] : {std::pair<const char*, int32_t>{".XSHG", market::kShanghaiBase},
                                     std::pair<const char*, int32_t>{".XSHE", market::kShenzhenBase}}) {
    const size_t at = target.find(suffix);
    // With fewer than six characters before the suffix, the start of the code would wrap below
    // zero.
    if (at == std::string::npos || at < 6) continue;
    const std::string code = target.substr(at - 6, 6);
    // Checked before std::stoi, which throws on text that does not begin with a number and would
    // take only the leading digits of a mixed one.
    if (code.find_first_not_of("0123456789") != std::string::npos) continue;
    if (const market::Security* s = model.FindSecurity(base + std::stoi(code))) return s;
  }
  return nullptr;
}

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Turns 20260105 into "2026-01-05".
std::string DashedDate(int32_t d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
  return text;
}

// The last two quarter ends before the trade date.
std::vector<int32_t> ReportDates(int32_t trade_date) {
  static const int32_t kEnds[] = {331, 630, 930, 1231};
  std::vector<int32_t> out;
  // Goes back year by year until two dates are found, newest first. A quarter end on the trade
  // date itself does not count. For 20260105 no end of 2026 has passed, so the result is 20251231
  // and 20250930.
  for (int year = trade_date / 10000; out.size() < 2; --year) {
    for (int q = 3; q >= 0 && out.size() < 2; --q) {
      if (year * 10000 + kEnds[q] < trade_date) out.push_back(year * 10000 + kEnds[q]);
    }
  }
  return out;
}

// The ten biggest holders of the stock at its last two report dates, as shares of its capital;
// the newest date first, its change against the older one.
std::string StockHolders(const MarketModel& model, const std::string& target) {
  static const char* const kHolders[] = {
      "中央汇金资产管理有限责任公司", "香港中央结算有限公司", "中国证券金融股份有限公司", "全国社保基金一零三组合",
      "基本养老保险基金八零二组合", "中国人寿保险股份有限公司", "招商银行股份有限公司-上证50交易型开放式指数证券投资基金",
      "华夏人寿保险股份有限公司", "国新投资有限公司", "中国工商银行-易方达价值精选混合型证券投资基金"};
  // Runs parallel to kHolders: the same index gives a holder's type, so the two arrays must be
  // changed together.
  static const char* const kTypes[] = {"007", "701", "007", "402", "402", "301", "501", "301", "007", "501"};
  static const char* const kChanges[] = {"不变", "增持", "减持", "新进"};
  const market::Security* stock = AskedStock(target, model);
  if (stock == nullptr) return Ok("[]");
  // One report date's holders, already written as JSON, with the sum of their parts kept for
  // comparison with the other report.
  struct Report {
    int32_t date = 0;
    double ratio = 0;  // percent
    std::string holders;
  };
  std::vector<Report> reports;
  for (int32_t date : ReportDates(model.trade_date())) {
    uint64_t rng = market::SeedFor(model.seed(), stock->id, date);
    Report r;
    r.date = date;
    double share = 0.18 + market::Unit(&rng) * 0.2;  // the first holder's part of the capital
    for (size_t i = 0; i < 10; ++i) {
      // The names are turned by the last digit of the stock's code, so stocks differ in their
      // first holder while no name comes twice in one report. Code 600036 starts at index 6.
      const size_t who = (i + static_cast<size_t>(stock->code)) % 10;
      // Holdings are cut to whole hundreds of shares; the percentage below is taken from the cut
      // figure, so the two agree.
      const int64_t held = static_cast<int64_t>(static_cast<double>(stock->total_shares) * share) / 100 * 100;
      // The lower bound of 1 avoids a division by zero for a stock without share capital.
      r.ratio += static_cast<double>(held) * 100.0 / static_cast<double>(std::max<int64_t>(1, stock->total_shares));
      r.holders += (i ? "," : "") + std::string("{\"holderName\":\"") + kHolders[who] + "\",\"holdNum\":" +
                   std::to_string(held) + ",\"changeText\":\"" + kChanges[market::Range(&rng, 0, 3)] +
                   "\",\"holderType\":\"" + kTypes[who] + "\"}";
      // Each holder gets at least 0.35 and about 0.75 at most of the one before, which keeps the
      // list in falling order.
      share *= 0.35 + market::Unit(&rng) * 0.4;
    }
    reports.push_back(std::move(r));
  }
  std::string list;
  for (size_t i = 0; i < reports.size(); ++i) {
    // The reports are newest first, so the next one is the older. The oldest has nothing to
    // compare with and shows 0.
    const double change = i + 1 < reports.size() ? reports[i].ratio - reports[i + 1].ratio : 0.0;
    list += (i ? "," : "") + std::string("{\"endDate\":\"") + DashedDate(reports[i].date) + "\",\"totalRatio\":" +
            Fixed(reports[i].ratio, 2) + ",\"ratioChange\":" + Fixed(change, 2) + ",\"holders\":[" + reports[i].holders + "]}";
  }
  return Ok("[" + list + "]");
}

// Block trades of the stock over the last ten trading days, at a discount to the day's close.
std::string BlockTrades(const MarketModel& model, const std::string& target) {
  static const char* const kSeats[] = {"机构专用", "中信证券股份有限公司上海分公司", "华泰证券股份有限公司南京中华路证券营业部",
                                       "国泰君安证券股份有限公司总部", "招商证券股份有限公司深圳蛇口工业七路证券营业部"};
  const market::Security* stock = AskedStock(target, model);
  if (stock == nullptr) return Ok("[]");
  const std::vector<market::Bar>& days = model.DailyHistory(stock->id);
  uint64_t rng = market::SeedFor(model.seed(), stock->id, 23);
  const int count = static_cast<int>(market::Range(&rng, 1, 3));
  std::string list;
  // The trades lie three bars apart, starting at the newest, so up to three of them fall on the
  // last, fourth last and seventh last bar. A shorter history simply ends the list earlier.
  for (int i = 0; i < count && static_cast<size_t>(i * 3) < days.size(); ++i) {
    const market::Bar& day = days[days.size() - 1 - static_cast<size_t>(i * 3)];
    const double premium = -static_cast<double>(market::Range(&rng, 0, 800)) / 100.0;  // percent
    // Worked in hundredths of a yuan so that the rounding gives a price of two decimals: a close
    // of 123400 is 1234 hundredths, 5 % less is 1172.3, and the price becomes 11.72.
    const double price = std::round(day.close / 100.0 * (1.0 + premium / 100.0)) / 100.0;
    const int64_t volume = 10000 * market::Range(&rng, 10, 500);
    // The seller is drawn from index 1 on, so the institutional seat at index 0 can appear only as
    // the buyer.
    list += (i ? "," : "") + std::string("{\"tradeDate\":\"") + DashedDate(day.time) + "\",\"dealPrice\":" +
            Fixed(price, 2) + ",\"dealVolume\":" + std::to_string(volume) + ",\"dealAmt\":" +
            Fixed(price * static_cast<double>(volume), 2) + ",\"premiumRatio\":" + Fixed(premium, 2) +
            ",\"buyerName\":\"" + kSeats[market::Range(&rng, 0, 4)] + "\",\"sellerName\":\"" + kSeats[market::Range(&rng, 1, 4)] +
            "\"}";
  }
  return Ok("[" + list + "]");
}

// The Stock Connect holdings of the asked stock (a bare code, Shanghai's first): the `limit`
// trading days that end on `date`, or on the last published day, the day before the trade date.
// Each day's share of the circulating capital wanders around the stock's own level; Beijing's
// stocks are not in the scheme.
std::string ConnectHoldings(const MarketModel& model, const std::string& target) {
  const std::string code = QueryValue(target, "stockcode");
  const market::Security* stock = nullptr;
  if (code.size() == 6 && code.find_first_not_of("0123456789") == std::string::npos) {
    for (int32_t base : {market::kShanghaiBase, market::kShenzhenBase}) {
      // Keeps the first match, so a code that both exchanges have means the Shanghai stock.
      stock = stock ? stock : model.FindSecurity(base + std::stoi(code));
    }
  }
  if (stock == nullptr || stock->board == market::Board::kBeijing) return Ok("[]", true);
  const int32_t published = market::PreviousTradingDay(model.trade_date());
  const std::string date_text = QueryValue(target, "date");
  const std::string limit_text = QueryValue(target, "limit");
  int32_t last = date_text.empty() || date_text.find_first_not_of("0123456789") != std::string::npos ? published : std::stoi(date_text);
  // A later date is brought back to the last published day, so the reply holds no day that has not
  // been published.
  last = std::min(last, published);
  // The limit is 20 when missing, not a number or longer than four digits, and at most 500. The
  // length check also keeps std::stoi within its range.
  const int limit = limit_text.empty() || limit_text.find_first_not_of("0123456789") != std::string::npos || limit_text.size() > 4
                        ? 20 : std::min(std::stoi(limit_text), 500);
  // The stock's own level is seeded without the day, and each day's deviation below with it.
  // Requests for overlapping spans therefore give the same figure for the same day.
  uint64_t level_rng = market::SeedFor(model.seed(), stock->id, 24);
  const double level = static_cast<double>(market::Range(&level_rng, 50, 800)) / 100.0;  // percent
  std::string list;
  for (int32_t day : market::TradingDaysEndingAt(last, limit)) {
    // Days before the listing are dropped after the span is fixed, so a young stock gets fewer
    // rows than the limit.
    if (day < stock->list_date) continue;
    uint64_t rng = market::SeedFor(model.seed(), stock->id, day + 25);
    // Between about 0.9 and 1.1 times the level, to two decimals: a level of 5.00 with a draw of
    // 0.25 gives 4.75. The shares held are worked out from the rounded ratio, so the two figures
    // match.
    const double ratio = std::round(level * (0.9 + 0.2 * market::Unit(&rng)) * 100.0) / 100.0;
    const int64_t held = static_cast<int64_t>(static_cast<double>(stock->float_shares) * ratio / 100.0);
    list += (list.empty() ? "" : ",") + std::string("{\"stockCode\":\"") + stock->CodeText() + "\",\"statDate\":\"" +
            DashedDate(day) + "\",\"holdNum\":" + std::to_string(held) + ",\"aStkPctCor\":" + Fixed(ratio, 2) + "}";
  }
  return Ok("[" + list + "]", true);
}

// The ten largest holders of a hooked stock, funds flagged; no holder for another stock.
static std::string HookedStockHolders(const MarketModel& model, const std::string& target) {
  const std::string id_text = QueryValue(target, "stockid");
  // At most nine digits fit an int32_t, so std::stoi cannot overflow. The text is also put into
  // the reply as a number, which needs it to be digits only.
  if (id_text.empty() || id_text.size() > 9 || id_text.find_first_not_of("0123456789") != std::string::npos)
    return Ok("[]", true);
  const int32_t id = std::stoi(id_text);
  std::string list;
  for (const StatTopHolder& h : HookedStockTopHolders(&model, id)) {
    list += (list.empty() ? "" : ",") + std::string("{\"stockId\":") + id_text + ",\"name\":\"" + h.name +
            "\",\"orgCode\":" + std::to_string(h.org_code) + ",\"holdNum\":" + std::to_string(h.hold_num) +
            ",\"isRetail\":" + (h.is_fund ? "1" : "0") + "}";
  }
  return Ok("[" + list + "]", true);
}

namespace {

// The stock a decision page's search typed: its six digits in Shanghai, else in Shenzhen.
const market::Security* TypedStock(const std::string& target, const MarketModel& model) {
  const size_t query = target.find('?');
  // Reads the code from the part behind '?' with FormValue, where the other replies use
  // QueryValue. A target without a query gives an empty code, which the length check then turns
  // into no stock.
  const std::string code = query == std::string::npos ? std::string() : FormValue(target.substr(query + 1), "stockcode");
  if (code.size() != 6 || code.find_first_not_of("0123456789") != std::string::npos) return nullptr;
  for (int32_t base : {market::kShanghaiBase, market::kShenzhenBase}) {
    if (const market::Security* s = model.FindSecurity(base + std::stoi(code))) return s;
  }
  return nullptr;
}

// Noon of the trade date, in milliseconds since 1970 (UTC+8).
int64_t TradeDateNoonMs(const MarketModel& model) {
  const int32_t day = model.trade_date();
  std::tm tm{};
  tm.tm_year = day / 10000 - 1900;
  tm.tm_mon = day / 100 % 100 - 1;
  tm.tm_mday = day % 100;
  tm.tm_hour = 4;  // 12:00 in Shanghai
  // timegm reads the fields as UTC, so the result does not depend on the machine's time zone;
  // 04:00 UTC is noon at UTC+8.
  return static_cast<int64_t>(timegm(&tm)) * 1000;
}

std::string JcJrfkSearch(const MarketModel& model, const std::string& target) {
  const market::Security* stock = TypedStock(target, model);
  if (stock == nullptr) return Ok("[]", true);
  // Used when the stock belongs to no concept block.
  int32_t block = 880501;
  // The stock holds indexes into blocks(), not block identifiers. The first concept block found is
  // the one named, given as its number without kBlockBase.
  for (int index : stock->blocks) {
    const market::Block& b = model.blocks()[static_cast<size_t>(index)];
    if (b.kind == market::BlockKind::kConcept) {
      block = b.id - market::kBlockBase;
      break;
    }
  }
  return stock_pick::JrfkSearchReply({stock}, block, TradeDateNoonMs(model));
}

std::string JcPoolSearch(const MarketModel& model, const std::string& target) {
  const market::Security* stock = TypedStock(target, model);
  // A code that is mistyped or not in the market is answered with a successful empty list, not
  // with an error.
  if (stock == nullptr) return Ok("[]", true);
  return stock_pick::StockPoolSearchReply({stock}, TradeDateNoonMs(model));
}

}  // namespace

std::optional<std::string> MarketReplyBody(const std::string& key, const std::string& target,
                                           const MarketModel& model) {
  // Both tables are built on the first call and only read afterwards; the language makes that
  // first construction happen once even when threads race to it. A new reply goes here if the
  // market alone decides it, or into the table below if it also reads the target.
  static const std::map<std::string, std::function<std::string(const MarketModel&)>> kReplies = {
      {"IDR_URL_GET_EXEC_DATE_LIST", [](const MarketModel& m) { return Ok(DateArray(m, 20, true), true); }},
      {"IDR_URL_GET_SEARCHSERVER_DATE_LIST", [](const MarketModel& m) { return Ok("{\"dateList\":" + DateArray(m, 20, true) + "}"); }},
      {"IDR_URL_GET_TRADE_DATE_LIST", [](const MarketModel& m) { return Ok("{\"dateList\":" + DateArray(m, 20, true) + "}"); }},
      {"IDR_URL_GET_HIS_MFLOW_TRADE_DATE", [](const MarketModel& m) { return Ok(DateArray(m, 20, false)); }},
      {"IDR_URL_GET_DYNAMIC_STOCK", DynamicStock},
      {"IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT", BlockHeat},
      {"IDR_URL_GET_MASS_COUNT", MassCount},
      {"IDR_URL_GET_MASS_STOCK", [](const MarketModel& m) { return Ok("{\"stockIds\":\"" + Ids(Movers(m), 25) + "\"}"); }},
      {"IDR_URL_GET_INDEX_TACTICS", [](const MarketModel& m) { return Tactics(m, 0); }},
      {"IDR_URL_GET_TACTICS_SEARCH", [](const MarketModel& m) { return Tactics(m, 12); }},
      {"IDR_URL_GET_INDEX_SIGNAL_POOL", [](const MarketModel& m) { return Tactics(m, 24); }},
      {"IDR_URL_GET_SHAPE_STOCK_LIST", ShapeStocks},
      {"IDR_URL_GET_EXEC_LIST", ExecTrades},
      {"IDR_URL_GET_LIKE_LIST", LikeList},
      {"IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST", ExecMonths},
      {"IDR_URL_GET_HSGTMONEY", ConnectMoney},
      {"IDR_URL_GET_BULL_STOCK_STYLE", BullStockStyles},
      {"IDR_URL_GET_COMMENT", MarketComment},
  };
  // The replies about the stock the request names.
  static const std::map<std::string, std::function<std::string(const MarketModel&, const std::string&)>> kStockReplies = {
      {"IDR_URL_GET_STOCK_HOLDER_LIST", StockHolders},
      {"IDR_URL_GET_BLOCK_TRADE_LIST", BlockTrades},
      {"IDR_URL_GET_MANAGER_KLINE", ManagerTrades},
      {"IDR_URL_GET_HSGTZB", ConnectHoldings},
      {"IDR_URL_GET_SM_STOCK_TOP10_HOLDERS", HookedStockHolders},
      {"IDR_URL_GET_JC_JRFK_SEARCH_RESULT", JcJrfkSearch},
      {"IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT", JcPoolSearch},
      {"IDR_URL_GET_LEADING_STOCK", LeadingBlocks},
  };
  // The order of the lookups matters for a key known in more than one place: the makers that read
  // the target win, then the stock-pick replies, then the table above.
  if (auto stock = kStockReplies.find(key); stock != kStockReplies.end()) return stock->second(model, target);
  if (auto picked = stock_pick::StockPickMarketReply(key, model)) return picked;
  auto it = kReplies.find(key);
  // An unknown key gives no value at all, which keeps it distinct from a reply whose list is
  // empty.
  if (it == kReplies.end()) return std::nullopt;
  return it->second(model);
}

}  // namespace qrvl_testing::web
