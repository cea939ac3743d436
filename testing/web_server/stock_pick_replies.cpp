/*
 * Builds the JSON replies of the stock-picking pages by joining strings, with no JSON library.
 * Each reply function turns its arguments into a data value and wraps it with Ok, using Join for
 * lists, Quoted for texts and Number for decimals. StockPickMarketReply sits on top: it maps a URL
 * key to a lambda that takes stocks, blocks and days from the market model and passes them to one
 * of those functions. Figures the model does not hold are constants or grow with the row's
 * position, so a reply can be predicted from its input.
 */
#include "testing/web_server/stock_pick_replies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "testing/market/calendar.h"
#include "testing/web_server/market_replies.h"

namespace qrvl_testing::web::stock_pick {
namespace {

// data goes in as it is, so it must already be valid JSON. text_status writes the status as "1" in
// quotes instead of the number 1; each reply picks the form it needs, and the two are not
// interchangeable for a client that checks the type.
std::string Ok(const std::string& data, bool text_status = false) {
  return std::string("{\"status\":") + (text_status ? "\"1\"" : "1") + ",\"message\":\"OK\",\"data\":" + data + "}";
}

// Escapes the quote and the backslash only, so a"b becomes "a\"b". UTF-8 bytes pass through
// unchanged. The text must hold no control characters such as a line break, which JSON does not
// allow unescaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Fixed notation with the given decimals, never an exponent, so 42000000000 at 2 gives
// "42000000000.00". The buffer leaves ample room for amounts of this size.
std::string Number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.*f", decimals, value);
  return text;
}

// Joins |count| pieces made by |piece| with |separator|.
std::string Join(size_t count, const std::string& separator, const std::function<std::string(size_t)>& piece) {
  std::string out;
  // Calls piece once per index in ascending order, which ArticleTagsReply relies on for its
  // running ids. No separator leads or trails, and a count of 0 gives an empty string.
  for (size_t i = 0; i < count; ++i) out += (i ? separator : "") + piece(i);
  return out;
}

// Yuan: the model keeps prices in 1/10000.
// 20261217 -> "2026-12-17".
std::string DayText(int32_t day) {
  // Splits the number by division: 20261217 / 10000 is 2026, 202612 % 100 is 12 and the last two
  // digits are 17. A day of 0 would print as "0000-00-00", so callers with no day must handle that
  // themselves.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
  return text;
}

// The latest price in these replies is the previous close: 352000 is written as 35.20.
std::string Price(const market::Security& s) { return Number(s.pre_close / 10000.0, 2); }

// The listing suffix the article service writes after a code.
std::string Listed(const market::Security& s) { return s.CodeText() + (s.market == 1 ? ".SH" : ".SZ"); }

// Keeps the stocks of one market in their given order. The net amount grows with the position
// among those kept, not in the whole list, so the first stock of each market has 1000000.
std::string TopStocks(const Stocks& stocks, int market, int32_t day) {
  std::vector<const market::Security*> own;
  for (const market::Security* s : stocks) {
    if (s->market == market) own.push_back(s);
  }
  return "[" + Join(own.size(), ",", [&](size_t i) {
           const market::Security& s = *own[i];
           return "{\"securityCode\":" + Quoted(s.CodeText()) + ",\"securityName\":" + Quoted(s.name) +
                  ",\"closePrice\":" + Price(s) + ",\"changeRate\":1.5,\"netBuyAmt\":\"" +
                  std::to_string(1000000 * (i + 1)) + "\",\"buyAmt\":\"30000000\",\"sellAmt\":\"20000000\"," +
                  "\"dealAmt\":50000000,\"tradeDate\":\"" + std::to_string(day) + "\"}";
         }) +
         "]";
}

}  // namespace

// The days stay plain numbers in the caller's order, as in {"dateList":[20261217,20261218]}.
std::string DayListReply(const std::vector<int32_t>& days) {
  return Ok("{\"dateList\":[" + Join(days.size(), ",", [&](size_t i) { return std::to_string(days[i]); }) + "]}");
}

// Every pattern carries the same trade date, since the counts describe a single day.
std::string ShapeGroupStatReply(const std::vector<PatternCount>& patterns, int32_t day) {
  return Ok("{\"dataList\":[" + Join(patterns.size(), ",", [&](size_t i) {
              const PatternCount& p = patterns[i];
              return "{\"patternName\":" + Quoted(p.name) + ",\"patternType\":" + std::to_string(p.type) +
                     ",\"patternCount\":" + std::to_string(p.count) + ",\"oxBearType\":" +
                     std::to_string(p.bull_bear) + ",\"tradeDate\":" + std::to_string(day) + "}";
            }) +
            "]}");
}

std::string ShapeStockListReply(const Stocks& stocks) {
  return Ok("{\"stockIds\":\"" + Join(stocks.size(), ",", [&](size_t i) {
              // Each stock becomes id, rank from 1 and a figure that cycles through 3 to 6, all
              // joined by "-". The first and fifth stocks end in "-1-3" and "-5-3". The whole list
              // is one string, not a JSON array.
              return std::to_string(stocks[i]->id) + "-" + std::to_string(i + 1) + "-" + std::to_string(3 + i % 4);
            }) +
            "\"}");
}

std::string MultiSignalReply(const Stocks& stocks, const std::vector<std::string>& signals) {
  return Ok("{\"dataList\":[" + Join(stocks.size(), ",", [&](size_t i) {
              // The signal names form one text separated by spaces, so a name must not contain a
              // space itself. Every stock gets the same names.
              const std::string names = Join(signals.size(), " ", [&](size_t k) { return signals[k]; });
              return "{\"stockId\":" + std::to_string(stocks[i]->id) + ",\"patternNames\":" + Quoted(names) + "}";
            }) +
            "]}");
}

// The spans are written in the order given, with both dates as yyyymmdd numbers.
std::string StockShapeListReply(const std::vector<PatternSpan>& spans) {
  return Ok("{\"dataList\":[" + Join(spans.size(), ",", [&](size_t i) {
              return "{\"patternName\":" + Quoted(spans[i].name) + ",\"startDate\":" + std::to_string(spans[i].start) +
                     ",\"endDate\":" + std::to_string(spans[i].end) + "}";
            }) +
            "]}");
}

// The data is a bare array here and in SignalPoolReply, without the dataList object that the
// pattern replies use.
std::string TacticsReply(const Stocks& stocks, int32_t day, const std::string& desc) {
  return Ok("[" + Join(stocks.size(), ",", [&](size_t i) {
              return "{\"stockId\":" + std::to_string(stocks[i]->id) + ",\"tradeDate\":" + std::to_string(day) +
                     ",\"desc\":" + Quoted(desc) + "}";
            }) +
            "]");
}

std::string SignalPoolReply(const Stocks& stocks, int32_t day) {
  return Ok("[" + Join(stocks.size(), ",", [&](size_t i) {
              return "{\"stockId\":" + std::to_string(stocks[i]->id) + ",\"tradeDate\":" + std::to_string(day) + "}";
            }) +
            "]");
}

std::string PioneerBlockReply(const Blocks& blocks) {
  return Ok("{\"blockIds\":\"" + Join(blocks.size(), ",", [&](size_t i) {
              // Pairs of block id and rank from 1 in a single string, without the third figure
              // that ShapeStockListReply adds.
              return std::to_string(blocks[i]->id) + "-" + std::to_string(i + 1);
            }) +
            "\"}");
}

std::string PioneerStockReply(const Stocks& stocks) {
  return Ok("{\"stockIds\":\"" + Join(stocks.size(), ",", [&](size_t i) { return std::to_string(stocks[i]->id); }) +
            "\"}");
}

// Unlike most days in these replies, the trade date is written as text here.
std::string ThreeStarListReply(const Stocks& stocks, int32_t day) {
  return Ok("{\"stockIds\":\"" + Join(stocks.size(), ",", [&](size_t i) { return std::to_string(stocks[i]->id); }) +
            "\",\"tradeDate\":\"" + std::to_string(day) + "\"}");
}

std::string ThreeStarConditionReply(const std::vector<Condition>& conditions) {
  return Ok("[" + Join(conditions.size(), ",", [&](size_t i) {
              const Condition& c = conditions[i];
              // Quoted matters most for the param, which can hold JSON of its own: its quotes must
              // be escaped to remain part of the text.
              return "{\"conditionName\":" + Quoted(c.name) + ",\"conditionParam\":" + Quoted(c.param) +
                     ",\"delItem\":" + Quoted(c.del_item) + "}";
            }) +
            "]");
}

// Only the herostock list grows with days. The manage rows take the last day, or 0 when there is
// none, and the block trade takes the first day as "2026-12-16" style text, or an empty text. An
// empty list of days therefore still gives a complete reply. The fixed figures of the block trade
// agree with each other: 12.5 * 300000 = 3750000.
std::string ThreeStarDetailReply(const std::vector<int32_t>& days) {
  return Ok("{\"herostock\":{\"list\":[" + Join(days.size(), ",", [&](size_t i) {
              // Rows differ by position so that a mix-up shows: the wave name alternates, the
              // change runs 2.50, 3.50, 4.50 and the sold amount rises by 1000000 a row.
              return "{\"tradeDate\":" + std::to_string(days[i]) + ",\"waveName\":\"" +
                     (i % 2 ? "\xE4\xB8\xBB\xE5\x8D\x87\xE6\xB5\xAA" : "\xE5\x90\xB8\xE7\xAD\xB9") +  // 主升浪, 吸筹
                     "\",\"priceChg\":" + Number(2.5 + static_cast<double>(i), 2) +
                     ",\"buyAllMoney\":50000000,\"sellAllMoney\":" + std::to_string(20000000 + 1000000 * i) + "}";
            }) +
            "]},"
            // A holder with the bull mark and one without it.
            "\"cirholdernew\":[{\"bullFlag\":1,\"holderName\":\"\xE6\x98\x9F\xE6\xB2\xB3\xE7\xA7\x81\xE5\x8B\x9F\","  // 星河私募
            "\"changeVolume\":1250000,\"holdVolume\":38000000},"
            "{\"holderName\":\"\xE8\xBF\x9C\xE5\xB1\xB1\xE6\x8A\x95\xE8\xB5\x84\",\"changeVolume\":800000,"  // 远山投资
            "\"holdVolume\":9600}],"
            "\"manage\":{\"list\":[" +
            Join(2, ",", [&](size_t i) {
              // Both rows share the day, but volume and money double from the first to the second,
              // which keeps the price at 12 yuan a share: 600000 / 50000 and 1200000 / 100000.
              return "{\"chngDay\":" + std::to_string(days.empty() ? 0 : days.back()) + ",\"holder\":\"" +
                     (i ? "\xE6\x9D\x8E\xE5\x9B\x9B" : "\xE5\xBC\xA0\xE4\xB8\x89") +  // 李四, 张三
                     "\",\"post\":\"" + (i ? "\xE8\x91\xA3\xE4\xBA\x8B" : "\xE6\x80\xBB\xE7\xBB\x8F\xE7\x90\x86") +  // 董事, 总经理
                     "\",\"chngVol\":" + std::to_string(50000 * (i + 1)) + ",\"chngMoney\":" +
                     std::to_string(600000 * (i + 1)) + ",\"chngPct\":" + Number(0.35 * static_cast<double>(i + 1), 3) +
                     ",\"relation\":\"\xE6\x9C\xAC\xE4\xBA\xBA\",\"chngRsn\":\"\xE4\xBA\x8C\xE7\xBA\xA7\xE5\xB8\x82\xE5\x9C\xBA\xE4\xB9\xB0\xE5\x8D\x96\","  // 本人, 二级市场买卖
                     "\"endVol\":" + std::to_string(1200000 + 50000 * i) + "}";
            }) +
            "]},"
            "\"blocktrade\":{\"records\":[{\"tradeDate\":\"" + (days.empty() ? std::string() : DayText(days.front())) +
            "\",\"dealPrice\":12.5,\"dealVolume\":300000,\"dealAmt\":3750000,\"premiunRatio\":0.035,"
            "\"buyerName\":\"\xE6\x9C\xBA\xE6\x9E\x84\xE4\xB8\x93\xE7\x94\xA8\","  // 机构专用
            "\"sellerName\":\"\xE4\xB8\xAD\xE4\xBF\xA1\xE8\xAF\x81\xE5\x88\xB8\xE4\xB8\x8A\xE6\xB5\xB7\xE5\x88\x86\xE5\x85\xAC\xE5\x8F\xB8\"}]},"  // 中信证券上海分公司
            "\"fundFight\":{\"endDate\":\"2026-09-30\",\"secAmt\":123456789,\"mktSec\":1520.5,\"stkPct\":3.25}}");
}

// Presents the whole list as the one and only page, so total, pageSize and size are the same count
// and both page flags are true. With no stocks the counts are 0 and the list is empty.
std::string StaffStockReply(const Stocks& stocks, int32_t day) {
  const std::string count = std::to_string(stocks.size());
  return Ok("{\"total\":" + count + ",\"pages\":1,\"pageNum\":1,\"pageSize\":" + count + ",\"size\":" + count +
                ",\"isFirstPage\":true,\"isLastPage\":true,\"list\":[" +
                Join(stocks.size(), ",", [&](size_t i) {
                  const market::Security& s = *stocks[i];
                  // The market type is 2 for market 1 and 1 for everything else. The planned share
                  // count and percent rise with the row: 100000 at 0.50, then 200000 at 0.60.
                  return "{\"declareDay\":" + std::to_string(day) + ",\"mktType\":" + (s.market == 1 ? "2" : "1") +
                         ",\"stockCode\":" + Quoted(s.CodeText()) +
                         ",\"fundSrc\":\"\xE8\x87\xAA\xE7\xAD\xB9\",\"objStkNum\":" + std::to_string(100000 * (i + 1)) +
                         ",\"objStkPct\":" + Number(0.5 + 0.1 * static_cast<double>(i), 2) +
                         ",\"partyTarg\":\"\",\"planName\":\"\",\"prg\":1,\"refCostPrc\":" + Price(s) +
                         ",\"stkSrc\":\"\"}";
                }) +
                "]}",
            true);
}

std::string StockRadarReply(const Stocks& stocks, int32_t total) {
  // A negative total means the number of stocks passed. Any other value is written as given, even
  // if it differs from the rows, so one reply can pose as a page of a longer result.
  return Ok("{\"totalCount\":" + (total < 0 ? std::to_string(stocks.size()) : std::to_string(total)) + ",\"pageList\":[" +
            Join(stocks.size(), ",", [&](size_t i) {
              // The item count cycles through 1, 2 and 3 by position.
              return "{\"stockId\":" + std::to_string(stocks[i]->id) + ",\"riskItemCount\":" + std::to_string(1 + i % 3) +
                     ",\"riskItemList\":\"roea,netCashFlow\"}";
            }) +
            "]}");
}

std::string ArticleTagReply(int32_t tag_id, const std::string& tag_name, const Stocks& stocks) {
  // A list of one tag with no sort numbers, so the sort numbers become the positions from 0.
  return ArticleTagsReply({{tag_id, tag_name, stocks, {}}});
}

std::string ArticleTagsReply(const std::vector<ArticleTag>& tags) {
  // Lives outside both joins and is captured by reference, so ids go on from one tag to the next:
  // after a tag of six stocks the second tag starts at 7. Ids are unique within a reply only.
  int32_t next_id = 1;
  return Ok("[" + Join(tags.size(), ",", [&](size_t t) {
              const ArticleTag& tag = tags[t];
              return "{\"tagId\":" + std::to_string(tag.id) + ",\"tagName\":" + Quoted(tag.name) + ",\"stockVOList\":[" +
                     Join(tag.stocks.size(), ",", [&](size_t i) {
                       const market::Security& s = *tag.stocks[i];
                       // Sort numbers may be fewer than the stocks; the rest fall back to their
                       // position. Three stocks with only {5} given get 5, 1 and 2.
                       const int32_t sort = i < tag.sort_numbers.size() ? tag.sort_numbers[i] : static_cast<int32_t>(i);
                       // The code carries its listing suffix here, as in 600036.SH. Listed gives
                       // .SH to market 1 and .SZ to everything else.
                       return "{\"id\":" + std::to_string(next_id++) + ",\"stockCode\":" + Quoted(Listed(s)) +
                              ",\"stockName\":" + Quoted(s.name) + ",\"price\":" + Price(s) +
                              ",\"status\":1,\"outPrice\":0,\"outDate\":-1,\"yieldRate\":" +
                              Number(1.0 + static_cast<double>(i), 2) + ",\"sortno\":" + std::to_string(sort) + "}";
                     }) +
                     "]}";
            }) + "]",
            true);
}

std::string NorthFlowReply(const std::vector<NorthFlowDay>& days, const Stocks& top) {
  // The stock tables are dated with the last entry, so days must run from oldest to newest. With
  // no days the date becomes "0".
  const int32_t last = days.empty() ? 0 : days.back().day;
  // The stocks are split by market value into sh for 1 and sz for 0; a stock with any other value
  // appears in neither table.
  return Ok("{\"snNorthFundHistory\":{\"list\":[" + Join(days.size(), ",", [&](size_t i) {
              const NorthFlowDay& d = days[i];
              return "{\"tradeDate\":" + std::to_string(d.day) + ",\"netValSh\":" + Number(d.sh, 2) +
                     ",\"netValSz\":" + Number(d.sz, 2) + ",\"netValSum\":" + Number(d.sum, 2) + "}";
            }) +
                "]},\"topStockMap\":{\"sh\":" + TopStocks(top, 1, last) + ",\"sz\":" + TopStocks(top, 0, last) + "}}",
            true);
}

// The flows depend on the position in the list and not on the date, so the first entry always has
// the same amounts: 6.0e8 for sh, 1.9e9 for sz and 2.5e9 in sum. Sine and cosine with different
// steps make both series change sign on different days.
std::vector<NorthFlowDay> NorthFlowDays(const std::vector<int32_t>& days) {
  std::vector<NorthFlowDay> out;
  for (size_t i = 0; i < days.size(); ++i) {
    NorthFlowDay d;
    d.day = days[i];
    // Whole 万 yuan, so the texts do not depend on rounding.
    d.sh = std::round((std::sin(i * 0.7) * 28.0 + 6.0) * 1e4) * 1e4;
    d.sz = std::round((std::cos(i * 0.5) * 22.0 - 3.0) * 1e4) * 1e4;
    // Added up after the rounding, so the sum written always equals its two parts.
    d.sum = d.sh + d.sz;
    out.push_back(d);
  }
  return out;
}

// points are written in the order they come, which for SouthFlowCourse is newest first. The stocks
// alternate between the two channels by position, whatever market they belong to.
std::string SouthFlowReply(const std::vector<SouthFlowPoint>& points, const Stocks& top) {
  std::string stocks = Join(top.size(), ",", [&](size_t i) {
    const market::Security& s = *top[i];
    return std::string("{\"type\":\"") + (i % 2 ? "sz2hk" : "sh2hk") + "\",\"stockCode\":" + Quoted(s.CodeText()) +
           ",\"stockName\":" + Quoted(s.name) + ",\"latest_price\":" + Price(s) +
           ",\"px_change_rate\":1.2,\"business_amount\":3000000,\"px_change_balance\":0.3}";
  });
  // The two fixed summary rows each add up to the same daily quota of 420: 12.5 + 407.5 and -3.5 +
  // 423.5. In yuan that is the kQuota of SouthFlowCourse.
  return Ok("{\"change\":[{\"type\":\"sh2hk\",\"up\":12,\"chp\":3,\"down\":8,\"dayNetAmtIn\":12.5,"
            "\"dayAmtRemain\":407.5,\"blockChange\":0.4},{\"type\":\"sz2hk\",\"up\":9,\"chp\":2,\"down\":11,"
            "\"dayNetAmtIn\":-3.5,\"dayAmtRemain\":423.5,\"blockChange\":-0.2}],\"stock\":[" +
                stocks + "],\"trend\":[" + Join(points.size(), ",", [&](size_t i) {
                  const SouthFlowPoint& p = points[i];
                  return "{\"type\":\"n2s\",\"tradeDate\":" + Quoted(p.time) + ",\"hBalance\":" +
                         Number(p.h_balance, 2) + ",\"zBalance\":" + Number(p.z_balance, 2) + ",\"hNetFlowIn\":" +
                         Number(p.h_flow_in, 2) + ",\"zNetFlowIn\":" + Number(p.z_flow_in, 2) + "}";
                }) +
                "]}",
            true);
}

std::vector<SouthFlowPoint> SouthFlowCourse(int32_t day) {
  // Has to stay above the highest flow the formulas below can reach, about 2.2e10, or a balance
  // would turn negative.
  constexpr double kQuota = 4.2e10;
  // Two sessions of 180 minutes; the split at 180 in the loop must change along with it.
  constexpr int kMinutes = 360;
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
  std::vector<SouthFlowPoint> out;
  for (int m = 0; m < kMinutes; ++m) {
    // 09:01 to 12:00, then 13:01 to 16:00.
    const int clock = m < 180 ? 9 * 60 + 1 + m : 13 * 60 + 1 + (m - 180);
    // Clock minutes count from midnight: m = 0 gives 541, or 09:01, m = 179 gives 720, or 12:00, m
    // = 180 gives 781, or 13:01, and m = 359 gives 960, or 16:00.
    char time[32];
    std::snprintf(time, sizeof time, "%s %02d:%02d", date, clock / 60, clock % 60);
    SouthFlowPoint p;
    p.time = time;
    // A steady rise with a wave on top, rounded to whole 10000 yuan so that the two decimals
    // written are always zero.
    p.h_flow_in = std::round((m * 6.0e7 + std::sin(m / 25.0) * 3.0e8) / 1e4) * 1e4;
    // The added 2.0e8 cancels the cosine at m = 0, so this flow starts at zero like the other one.
    p.z_flow_in = std::round((m * 4.5e7 - std::cos(m / 30.0) * 2.0e8 + 2.0e8) / 1e4) * 1e4;
    // Derived from the rounded flow, so flow and balance add up to the quota at every minute.
    p.h_balance = kQuota - p.h_flow_in;
    p.z_balance = kQuota - p.z_flow_in;
    out.push_back(p);
  }
  // Built in time order and then turned round, so the first point is 16:00 and the last 09:01.
  std::reverse(out.begin(), out.end());
  return out;
}

namespace {

// The day's biggest movers from |skip| on, |count| of them.
Stocks MoversOf(const market::MarketModel& model, size_t skip, size_t count) {
  const Stocks movers = Movers(model);
  Stocks out;
  // A skip past the end gives an empty list, and a short market gives fewer than count. The
  // replies that use this must cope with both.
  for (size_t i = skip; i < movers.size() && out.size() < count; ++i) out.push_back(movers[i]);
  return out;
}

Blocks FirstBlocks(const market::MarketModel& model, size_t count) {
  Blocks out;
  // Stores addresses of the model's own blocks, so the result must not outlive the model.
  for (size_t i = 0; i < model.blocks().size() && out.size() < count; ++i) out.push_back(&model.blocks()[i]);
  return out;
}

}  // namespace

// All stocks go into the relationStock list of a single entry and share one block, written with
// the prefix as in "BK.12". The publish time is text here, while StockPoolSearchReply writes it as
// a number.
std::string JrfkSearchReply(const Stocks& stocks, int32_t block, int64_t publish_ms) {
  return Ok("[{\"relationStock\":[" + Join(stocks.size(), ",", [&](size_t i) {
              return "{\"stockCode\":" + Quoted(Listed(*stocks[i])) + ",\"blockCode\":\"BK." + std::to_string(block) +
                     "\",\"publishTime\":\"" + std::to_string(publish_ms) + "\"}";
            }) +
            "]}]", true);
}

std::string StockPoolSearchReply(const Stocks& stocks, int64_t publish_ms) {
  return Ok("[" + Join(stocks.size(), ",", [&](size_t i) {
              const market::Security& s = *stocks[i];
              // Ids count from 1 by position, and the theme is the same for every stock.
              return "{\"id\":" + std::to_string(i + 1) + ",\"stockCode\":" + Quoted(Listed(s)) +
                     ",\"themeName\":\"\xE4\xB8\x9A\xE7\xBB\xA9\xE5\xA2\x9E\xE9\x95\xBF\"" +  // 业绩增长
                     ",\"themeType\":\"\xE4\xB8\xBB\xE9\xA2\x98\"" +                            // 主题
                     ",\"teachingSeries\":\"\",\"publishTime\":" + std::to_string(publish_ms) + "}";
            }) +
            "]", true);
}

std::optional<std::string> StockPickMarketReply(const std::string& key, const market::MarketModel& model) {
  using Reply = std::function<std::string(const market::MarketModel&)>;
  // Built on the first call and kept for the life of the process. The lambdas capture nothing and
  // receive the model as an argument, so no entry holds on to the market of an earlier call. Keys
  // are compared character for character, so spellings such as MUTIL and POINTEER have to stay as
  // they are.
  static const std::map<std::string, Reply> kReplies = {
      {"IDR_URL_GET_SHAPE_GROUP_STAT",
       [](const market::MarketModel& m) {
         // Patterns whose tiles the chart-pattern picker shows, its first tile's among them.
         return ShapeGroupStatReply({{"\xE9\x95\xBF\xE9\x94\xA4\xE5\xA4\xB4", 1002, 15, 1},      // 长锤头
                                     {"\xE6\x97\xA9\xE6\x99\xA8\xE4\xB9\x8B\xE6\x98\x9F", 1008, 9, 1},  // 早晨之星
                                     {"\xE4\xB8\x89\xE5\x86\x85\xE5\x8D\x87", 1127, 6, 1},          // 三内升
                                     {"\xE5\x9B\x9B\xE8\xBF\x9E\xE9\x98\xB3", 2, 9, 1}},            // 四连阳
                                    m.trade_date());
       }},
      {"IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST",
       [](const market::MarketModel& m) {
         // Starts far down the movers, as do the entries below: this one takes 45 to 56, the next
         // ones 60 to 74, 75 to 86, 90 to 99 and 100 to 119. These slices do not overlap, so each
         // of the lists shows different stocks.
         return MultiSignalReply(MoversOf(m, 45, 12), {"MACD\xE9\x87\x91\xE5\x8F\x89", "KDJ\xE9\x87\x91\xE5\x8F\x89"});
       }},
      {"IDR_URL_GET_STOCK_SHAPE_LIST",
       [](const market::MarketModel& m) {
         // Five days give the indexes 0 to 4. The span from days[1] to days[4] covers four trading
         // days, as many as the pattern's name says, and ends on the trade date.
         const std::vector<int32_t> days = market::TradingDaysEndingAt(m.trade_date(), 5);
         return StockShapeListReply({{"\xE5\x9B\x9B\xE8\xBF\x9E\xE9\x98\xB3", days[1], days[4]}});
       }},
      {"IDR_URL_GET_POINTEER_BLOCK", [](const market::MarketModel& m) { return PioneerBlockReply(FirstBlocks(m, 8)); }},
      {"IDR_URL_GET_POINTEER_STOCK", [](const market::MarketModel& m) { return PioneerStockReply(MoversOf(m, 60, 15)); }},
      {"IDR_URL_GET_FLOWSER", [](const market::MarketModel& m) { return ThreeStarListReply(MoversOf(m, 75, 12), m.trade_date()); }},
      {"IDR_URL_GET_THREE_STAR_CONDITION",
       [](const market::MarketModel&) {
         // The quotes in this param already have a backslash before them, and Quoted escapes both
         // characters. After one JSON decode the text still reads {\"herostock\":1} with its
         // backslashes.
         return ThreeStarConditionReply({{"\xE4\xBD\x8E\xE4\xBC\xB0\xE5\x80\xBC", "{\\\"herostock\\\":1}", "1"}});  // 低估值
       }},
      {"IDR_URL_THREE_STAR_DETAIL",
       [](const market::MarketModel& m) { return ThreeStarDetailReply(market::TradingDaysEndingAt(m.trade_date(), 3)); }},
      {"IDR_URL_GET_STAFF_STOCK", [](const market::MarketModel& m) { return StaffStockReply(MoversOf(m, 90, 10), m.trade_date()); }},
      {"IDR_URL_STOCK_RADAR", [](const market::MarketModel& m) { return StockRadarReply(MoversOf(m, 100, 20)); }},
      {"IDR_URL_GSCL_GETTAGDATA",
       [](const market::MarketModel& m) {
         // Two neighbouring slices, movers 0 to 5 and 6 to 9, so no stock carries both tags. The
         // empty last member leaves the sort numbers to the positions.
         return ArticleTagsReply({{1, "\xE9\xBE\x99\xE5\xA4\xB4\xE8\x82\xA1", MoversOf(m, 0, 6), {}},      // 龙头股
                                  {2, "\xE6\xBD\x9C\xE5\x8A\x9B\xE8\x82\xA1", MoversOf(m, 6, 4), {}}});  // 潜力股
       }},
      {"IDR_URL_HSGT_SNFUNDDATA",
       [](const market::MarketModel& m) { return NorthFlowReply(NorthFlowDays(market::TradingDaysEndingAt(m.trade_date(), 20)), MoversOf(m, 0, 10)); }},
      {"IDR_URL_HSGT_SNFUND_SOUTH",
       [](const market::MarketModel& m) { return SouthFlowReply(SouthFlowCourse(m.trade_date()), MoversOf(m, 10, 10)); }},
  };
  auto it = kReplies.find(key);
  // An unknown key gives no value at all, which a caller can tell apart from a reply with an empty
  // list.
  if (it == kReplies.end()) return std::nullopt;
  // The text is made anew on each call from the model passed in; only the table is kept.
  return it->second(model);
}

}  // namespace qrvl_testing::web::stock_pick
