/*
 * Builds the JSON replies about foreign organisations. ForeignOrgReply picks the reply by key:
 * follow changes echo their content, the follow list names two organisations, and the other three
 * look up the asked code and its positions before BaseInfo, Positions or Trades formats them. Both
 * of those lists go through Page, which cuts out the page and writes the paging fields. Nothing is
 * stored between calls; an empty optional tells the caller that the request is not answered here.
 */
#include "testing/web_server/foreign_org_replies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "testing/market/market_model.h"
#include "testing/market/random.h"
#include "testing/web_server/request_checks.h"
#include "testing/web_server/stat_publish.h"

namespace qrvl_testing::web {

namespace {

constexpr const char* kModule = "200";
// Industries in UTF-8; an organisation's preference takes three of them.
const char* const kIndustries[] = {
    "\xE9\x93\xB6\xE8\xA1\x8C",                          // 银行
    "\xE9\xA3\x9F\xE5\x93\x81\xE9\xA5\xAE\xE6\x96\x99",  // 食品饮料
    "\xE7\x94\xB5\xE5\xAD\x90",                          // 电子
    "\xE5\x8C\xBB\xE8\x8D\xAF\xE7\x94\x9F\xE7\x89\xA9",  // 医药生物
    "\xE6\x9C\x89\xE8\x89\xB2\xE9\x87\x91\xE5\xB1\x9E",  // 有色金属
};

// Reads the text after the first '?'; a target without one gives an empty string.
std::string Query(const std::string& target, const std::string& name) {
  const size_t q = target.find('?');
  return q == std::string::npos ? std::string() : FormDecode(FormValue(target.substr(q + 1), name));
}

// The fallback covers an absent or empty value only. Text that is not a number becomes 0, which is
// why Page raises its figures to at least 1.
int QueryInt(const std::string& target, const std::string& name, int fallback) {
  const std::string text = Query(target, name);
  if (text.empty()) return fallback;
  return std::atoi(text.c_str());
}

// Makes a JSON string: quotes and backslashes get a backslash, control characters are dropped. The
// cast matters because UTF-8 bytes from 0x80 up may be negative as plain char and would be dropped
// with them.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

std::string Num(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// |data| must already be JSON; it is inserted as it stands.
std::string Ok(const std::string& data) { return "{\"status\":\"1\",\"message\":\"OK\",\"data\":" + data + "}"; }

// The result points into |organisations|, which the caller must keep alive while using it.
const StatOrganisation* Find(const std::vector<StatOrganisation>& organisations, const std::string& code) {
  for (const StatOrganisation& o : organisations) {
    if (o.org_code == code) return &o;
  }
  return nullptr;
}

std::string LikeList(const std::vector<StatOrganisation>& organisations) {
  std::string list;
  // Follows the first and third organisations. With one or two in the list only the first is
  // followed, and with none the reply holds an empty list.
  for (size_t i : {size_t{0}, size_t{2}}) {
    if (i >= organisations.size()) break;
    list += (list.empty() ? "" : ",") + std::string("{\"moduleCode\":\"200\",\"moduleName\":\"外资机构\",\"followContent\":") +
            Quoted(organisations[i].org_code) + ",\"followDate\":\"2026-12-01 09:30:00\",\"comment\":\"\",\"hasNew\":false}";
  }
  return Ok("[" + list + "]");
}

std::string BaseInfo(const StatOrganisation& o, const std::vector<StatOrganisationPosition>& positions,
                     const market::MarketModel* model) {
  int counts[4] = {0, 0, 0, 0};
  for (const StatOrganisationPosition& p : positions) {
    // Bounds belong to the lower group: 0 and 30 count in the second, 30.5 and 100 in the third,
    // 100.5 in the fourth.
    counts[p.profit_ratio < 0 ? 0 : p.profit_ratio <= 30 ? 1 : p.profit_ratio <= 100 ? 2 : 3]++;
  }
  // Seeded by the organisation's code, so repeated requests give the same industries and weights.
  // The draws share one generator, so an added or moved draw changes those after it.
  uint64_t rng = market::SeedFor(model ? model->seed() : 137, std::atoll(o.org_code.c_str()), 410);
  const size_t first = static_cast<size_t>(market::Range(&rng, 0, static_cast<int64_t>(std::size(kIndustries)) - 1));
  std::string industries;
  for (size_t k = 0; k < 3; ++k) {
    // Takes three neighbours, wrapping at the end of the table: a start of 4 gives 4, 0 and 1. As
    // the table holds five, no industry repeats.
    industries += (k ? "," : "") + std::string("{\"industry\":") +
                  Quoted(kIndustries[(first + k) % std::size(kIndustries)]) +
                  ",\"weight\":" + std::to_string(market::Range(&rng, 5, 60)) + "}";
  }
  // The code is written here without quotes, so it must be a number for the reply to stay valid
  // JSON; the follow list quotes it.
  return Ok("{\"holder\":{\"holderName\":" + Quoted(o.name) + ",\"orgCode\":" + o.org_code +
            ",\"orgType\":\"QFII\",\"firstDeclareDate\":\"2019-04-30\",\"firstEndDate\":\"2019-03-31\","
            "\"latestDeclareDate\":\"2026-10-30\",\"latestEndDate\":\"2026-09-30\"},\"stat\":{\"avgProfitRatio\":" +
            Num(o.avg_profit_ratio) + ",\"maxProfitRatio\":" + Num(o.max_profit_ratio) +
            ",\"profitStat\":{\"negativeProfitRatio\":" + std::to_string(counts[0]) +
            ",\"lteThirtyProfitRatio\":" + std::to_string(counts[1]) + ",\"lteHundredProfitRatio\":" +
            std::to_string(counts[2]) + ",\"gtHundredProfitRatio\":" + std::to_string(counts[3]) +
            "},\"industryStat\":[" + industries + "]}}");
}

// The page of |target|'s "pageno" and "pagesize" over |positions|, each made by |item|.
template <class Item>
std::string Page(const std::string& target, const std::vector<StatOrganisationPosition>& positions, Item item) {
  const int total = static_cast<int>(positions.size());
  // At least 1, since the size is a divisor on the next line.
  const int size = std::max(1, QueryInt(target, "pagesize", 20));
  // Rounds up: 45 positions at 20 a page give 64 / 20 = 3 pages, the third with rows 40 to 44. No
  // positions give 0 pages.
  const int pages = (total + size - 1) / size;
  const int num = std::max(1, QueryInt(target, "pageno", 1));
  std::string list;
  int shown = 0;
  // A page beyond the last one yields an empty list and a size of 0, not an error.
  for (int i = (num - 1) * size; i < total && i < num * size; ++i, ++shown) {
    list += (list.empty() ? "" : ",") + item(positions[static_cast<size_t>(i)], i);
  }
  auto flag = [](bool b) { return b ? "true" : "false"; };
  // 0 stands for no previous or no next page. An empty result reports page 1 as both first and
  // last.
  return Ok("{\"total\":" + std::to_string(total) + ",\"pages\":" + std::to_string(pages) + ",\"pageNum\":" +
            std::to_string(num) + ",\"pageSize\":" + std::to_string(size) + ",\"size\":" + std::to_string(shown) +
            ",\"prePage\":" + std::to_string(num > 1 ? num - 1 : 0) + ",\"nextPage\":" +
            std::to_string(num < pages ? num + 1 : 0) + ",\"isFirstPage\":" + flag(num == 1) + ",\"isLastPage\":" +
            flag(num >= pages) + ",\"hasPreviousPage\":" + flag(num > 1) + ",\"hasNextPage\":" + flag(num < pages) +
            ",\"list\":[" + list + "]}");
}

std::string Positions(const std::string& target, const std::vector<StatOrganisationPosition>& positions) {
  // |i| counts over the whole list, not within the page, so a row keeps its made-up figures at any
  // page size. Row 7 has direction 7 % 5 = 2, foreign number 1 + 7 % 4 = 4 and industry 2.
  return Page(target, positions, [](const StatOrganisationPosition& p, int i) {
    return "{\"stockId\":" + std::to_string(p.stock_id) + ",\"holdNum\":" + std::to_string(p.hold_num) +
           ",\"addNum\":" + std::to_string(p.add_num) +
           ",\"declareDate\":\"2026-10-30\",\"endDate\":\"2026-09-30\",\"declareClosePrice\":" + Num(p.close) +
           ",\"holdDirection\":\"" + std::to_string(i % 5) + "\",\"holderForeignNum\":" +
           std::to_string(1 + i % 4) + ",\"industry\":" + Quoted(kIndustries[i % std::size(kIndustries)]) +
           ",\"highestProfitRatio\":" + Num(p.profit_ratio + 10) + "}";
  });
}

std::string Trades(const std::string& target, const StatOrganisation& o,
                   const std::vector<StatOrganisationPosition>& positions) {
  // Takes the industry from the same index as Positions, so a stock shows the same one in both
  // replies.
  return Page(target, positions, [&o](const StatOrganisationPosition& p, int i) {
    return "{\"stockId\":" + std::to_string(p.stock_id) + ",\"orgCode\":" + o.org_code + ",\"holdNum\":" +
           std::to_string(p.hold_num) + ",\"holderName\":" + Quoted(o.name) +
           ",\"declareDate\":\"2026-10-30\",\"endDate\":\"2026-09-30\",\"declareClosePrice\":" + Num(p.close) +
           ",\"industry\":" + Quoted(kIndustries[i % std::size(kIndustries)]) + ",\"profitRatio\":" +
           Num(p.profit_ratio) + ",\"highestProfitRatio\":" + Num(p.profit_ratio + 10) + "}";
  });
}

}  // namespace

std::optional<std::string> ForeignOrgReply(const std::string& key, const std::string& target, const std::string& body,
                                           const market::MarketModel* model) {
  if (key == "IDR_URL_ADD_LIKE" || key == "IDR_URL_DEL_LIKE") {
    // The body spells the name "moduleCode", the list request's query "modulecode". Other modules
    // are left to the caller.
    if (FormValue(body, "moduleCode") != kModule) return std::nullopt;
    // Decoded from the form first and then quoted for JSON, so the echo carries the content itself
    // and not its encoded form.
    return Ok("{\"followContent\":" + Quoted(FormDecode(FormValue(body, "content"))) + "}");
  }
  if (key == "IDR_URL_GET_LIKE_LIST") {
    if (Query(target, "modulecode") != kModule) return std::nullopt;
    return LikeList(ForeignOrganisations(model, 1));
  }
  const bool base = key == "IDR_URL_GET_CIRHOLDER_BASE_INFO";
  const bool positions = key == "IDR_URL_GET_CIRHOLDER_LAST_POSITION";
  const bool trades = key == "IDR_URL_GET_CIRHOLDER_TRADE_RECORD";
  // Turns other keys away before the organisations are built.
  if (!base && !positions && !trades) return std::nullopt;
  // Same arguments as for the follow list, so the codes listed there are found here.
  const std::vector<StatOrganisation> organisations = ForeignOrganisations(model, 1);
  const std::string code = Query(target, "code");
  const StatOrganisation* o = Find(organisations, code);
  // Another holder's code: the canned holder replies answer it.
  if (!o) return std::nullopt;
  const std::vector<StatOrganisationPosition> held = ForeignOrganisationPositions(model, code);
  if (base) return BaseInfo(*o, held, model);
  if (positions) return Positions(target, held);
  return Trades(target, *o, held);
}

}  // namespace qrvl_testing::web
