/*
 * Copies the fields of already parsed replies into the records that the caller passes in. The
 * theme search reads a Json::Value and throws on a shape it can't use; the other decoders read
 * rapidjson values and simply return, leaving the record as it came. Both searches share
 * SplitSearchStockCode and skip a stock whose code it refuses. The radar, the leading blocks and
 * the bull-stock styles test "status" again themselves, because they differ in whether they want a
 * number or a text. Entries are appended in reply order, and nothing clears the record first.
 */
#include "webapi/strategy_reply_parsers.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "data_center/security_id.h"
#include "webapi/json_reader.h"
#include "webapi/number_text.h"

namespace strategy_replies {
namespace {

using data_web_signal::JueceSearchStock;

// The theme search's reader gives text only for texts, null and the two literals; anything
// else ends the step.
std::string StrictText(const Json::Value& value) {
  // A missing member reads as null through the const operator[] of jsoncpp, so it gives an empty
  // text and does not throw.
  if (value.isString()) return value.asString();
  if (value.isNull()) return std::string();
  if (value.isBool()) return value.asBool() ? "true" : "false";
  throw std::runtime_error("a text member holds no text");
}

// A count of milliseconds as the local day "%Y-%m-%d".
std::string MillisecondsToDate(int64_t milliseconds) {
  // The division drops the part below a second: 1700000000999 becomes second 1700000000.
  return WideToAnsi(FormatDate(milliseconds / 1000));
}

// Accepts 1 but neither "1" nor 1.0, since rapidjson holds 1.0 as a double and IsInt64 is then
// false.
bool StatusIsNumberOne(const rapidjson::Value& root) {
  const rapidjson::Value* status = webjson::Member(root, "status");
  return status && status->IsInt64() && status->GetInt64() == 1;
}

// The counterpart for replies that send "status" as a text; the number 1 is refused here.
bool StatusIsTextOne(const rapidjson::Value& root) {
  const rapidjson::Value* status = webjson::Member(root, "status");
  return status && status->IsString() && std::string(status->GetString()) == "1";
}

// Gives null both for an absent member and for one of another type, so callers need a single test
// before they iterate.
const rapidjson::Value* ArrayMember(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = webjson::Member(object, name);
  return v && v->IsArray() ? v : nullptr;
}

// A text member only when it holds a non-empty text; otherwise the field keeps its "--".
void TakeNonEmptyText(const rapidjson::Value& object, const char* name, std::string* field) {
  const rapidjson::Value* v = webjson::Member(object, name);
  if (v && v->IsString() && v->GetStringLength() > 0) *field = webjson::GetAnsiString(object, name);
}

// The hot value cut toward zero; a value outside 32 bits saturates instead of overflowing.
int32_t TruncatedHotValue(double value) {
  // NaN compares false with both limits below and would reach the cast, which is undefined for it;
  // hence this test comes first.
  if (std::isnan(value)) return 0;
  // Both limits are exact as doubles. 3e9 gives 2147483647, while 12.9 goes on to the cast and
  // gives 12, and -1.9 gives -1.
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

// The outputs are written only once the suffix is recognised, so a refused text leaves both
// untouched. "600000.SH" gives code "600000" and market 1; "600000" alone is one piece and is
// refused.
bool SplitSearchStockCode(const std::string& stock_code, std::string* code, int16_t* market) {
  const std::vector<std::string> pieces = SplitString(stock_code, ".", false);
  if (pieces.size() != 2) return false;
  if (pieces[1] == "SH" || pieces[1] == "SS") {
    *market = 1;
  } else if (pieces[1] == "SZ") {
    *market = 0;
  } else {
    return false;
  }
  *code = pieces[0];
  return true;
}

void DecodeJrfkSearch(const Json::Value& root, data_web_signal::GetJueceStockSearchResultRsp& rsp) {
  const Json::Value& data = root["data"];
  // The order of the tests matters: data[0] may be read only after "data" is known to be a
  // non-empty array, and "relationStock" only after that element is known to be an object.
  if (!data.isArray() || data.empty() || !data[0].isObject() ||
      !data[0]["relationStock"].isArray()) {
    throw std::runtime_error("no related stocks");
  }
  for (const Json::Value& element : data[0]["relationStock"]) {
    if (!element.isObject()) throw std::runtime_error("a related stock is no object");
    JueceSearchStock stock;
    // Two kinds of bad code part ways here: a text without a usable suffix skips this stock alone,
    // while a number, array or object makes StrictText throw and ends the whole decode.
    if (!SplitSearchStockCode(StrictText(element["stockCode"]), &stock.code, &stock.market))
      continue;
    const std::string block = StrictText(element["blockCode"]);
    // The first three characters are a prefix that the record does not keep, so "abc1234" would
    // give "1234". A text of three characters or fewer leaves blockCode at its default.
    if (block.size() > 3) stock.blockCode = block.substr(3);
    const std::string published = StrictText(element["publishTime"]);
    // The time arrives as a text of milliseconds here; an empty or absent one leaves publishDate
    // at its default.
    if (!published.empty()) stock.publishDate = MillisecondsToDate(StollNoThrow(published));
    rsp.items.push_back(std::move(stock));
  }
}

void DecodeStockPoolSearch(const rapidjson::Value& root,
                           data_web_signal::GetJueceStockSearchResultRsp& rsp) {
  const rapidjson::Value* data = ArrayMember(root, "data");
  if (!data) return;
  for (const rapidjson::Value& element : data->GetArray()) {
    JueceSearchStock stock;
    if (!SplitSearchStockCode(webjson::GetAnsiString(element, "stockCode"), &stock.code,
                              &stock.market)) {
      continue;
    }
    TakeNonEmptyText(element, "themeName", &stock.themeName);
    TakeNonEmptyText(element, "themeType", &stock.themeType);
    TakeNonEmptyText(element, "teachingSeries", &stock.teachingSeries);
    // This reply's time is read as a number, where the theme search reads a text.
    stock.poolPublishDate = MillisecondsToDate(webjson::GetInt64(element, "publishTime"));
    stock.id = webjson::GetInt(element, "id");
    rsp.items.push_back(std::move(stock));
  }
}

void DecodeArticleTagStock(const rapidjson::Value& root,
                           data_web_signal::GetGsclArticleTagStockRsp& rsp) {
  const rapidjson::Value* data = ArrayMember(root, "data");
  if (!data) return;
  for (const rapidjson::Value& tag : data->GetArray()) {
    const int32_t tag_id = webjson::GetInt(tag, "tagId");
    // Tested before the stocks are read, so the first tag with an identifier wins for its name and
    // its stocks alike.
    if (rsp.tagNames.count(tag_id)) continue;
    std::vector<data_web_signal::GsclTagStock> stocks;
    if (const rapidjson::Value* list = ArrayMember(tag, "stockVOList")) {
      for (const rapidjson::Value& element : list->GetArray()) {
        data_web_signal::GsclTagStock stock;
        stock.id = webjson::GetInt(element, "id");
        const std::wstring stock_code = webjson::GetWString(element, "stockCode");
        const size_t dot = stock_code.find(L'.');
        // Without a dot, find gives npos and substr then takes the whole text as the code.
        stock.code = stock_code.substr(0, dot);
        // A code without a known suffix keeps market 0, the default of the other numbers.
        if (dot != std::wstring::npos) {
          const std::wstring suffix = stock_code.substr(dot + 1);
          stock.market = suffix == L"SH" ? 1 : 0;
        }
        stock.name = webjson::GetWString(element, "stockName");
        stock.price = webjson::GetDouble(element, "price");
        stock.status = webjson::GetInt(element, "status");
        stock.outPrice = webjson::GetDouble(element, "outPrice");
        // Falls back to -1, so a missing date can be told from a date of 0.
        stock.outDate = webjson::GetInt(element, "outDate", -1);
        stock.yieldRate = webjson::GetDouble(element, "yieldRate");
        stock.sortno = webjson::GetInt(element, "sortno");
        stocks.push_back(std::move(stock));
      }
    }
    rsp.tagNames.emplace(tag_id, webjson::GetWString(tag, "tagName"));
    // Added even when the tag had no "stockVOList", so both maps gain the same keys and a tag
    // without stocks has an empty vector.
    rsp.tagStocks.emplace(tag_id, std::move(stocks));
  }
}

void DecodeStockRadar(const rapidjson::Value& root, data_web_signal::GetStockRadarRsp& rsp) {
  if (!StatusIsNumberOne(root)) return;
  const rapidjson::Value* data = webjson::Member(root, "data");
  const rapidjson::Value* list = data ? ArrayMember(*data, "pageList") : nullptr;
  if (!list) return;
  // The total comes from the reply and is not tied to the number of entries on this page.
  rsp.totalCount = webjson::GetInt(*data, "totalCount");
  // Sized up front and filled by index, so items[i] belongs to element i of "pageList" and no
  // element is skipped.
  rsp.items.resize(list->Size());
  for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
    const rapidjson::Value& element = (*list)[i];
    data_web_signal::StockRadarItem& item = rsp.items[i];
    // The reply has a single number for the stock; SecurityIDToStock splits it into the market and
    // code used below.
    const data_center::structs::StkInfo stock =
        data_center::SecurityIDToStock(webjson::GetInt(element, "stockId"));
    item.market = stock.market;
    item.code = stock.code;
    item.riskItemCount = webjson::GetInt(element, "riskItemCount");
    item.riskItemList = webjson::GetAnsiString(element, "riskItemList");
  }
}

void DecodeLeadingBlock(const rapidjson::Value& root, data_web_signal::GetLeadingBlockRsp& rsp) {
  if (!StatusIsNumberOne(root)) return;
  const rapidjson::Value* data = ArrayMember(root, "data");
  if (!data) return;
  for (const rapidjson::Value& element : data->GetArray()) {
    data_web_signal::LeadingBlockItem item;
    item.blockCode = webjson::GetAnsiString(element, "blockCode");
    item.blockHotValue = TruncatedHotValue(webjson::GetDouble(element, "blockHotValue"));
    rsp.items.push_back(std::move(item));
  }
}

void DecodeBullStockStyle(const rapidjson::Value& root,
                          data_web_signal::GetBullStockStyleRsp& rsp) {
  if (!StatusIsTextOne(root)) return;
  const rapidjson::Value* data = ArrayMember(root, "data");
  if (!data) return;
  for (const rapidjson::Value& element : data->GetArray()) {
    data_web_signal::BullStockStyleItem item;
    // Only the market is taken from "stockId"; the code comes from the reply's own "stockCode"
    // text.
    item.market = data_center::SecurityIDToStock(webjson::GetInt(element, "stockId")).market;
    item.styleName = webjson::GetAnsiString(element, "styleName");
    item.stockName = webjson::GetAnsiString(element, "stockName");
    item.stockCode = webjson::GetAnsiString(element, "stockCode");
    item.description = webjson::GetAnsiString(element, "description");
    item.styleValue = webjson::GetDouble(element, "styleValue");
    item.calculateDate = webjson::GetAnsiString(element, "calculateDate");
    rsp.items.push_back(std::move(item));
  }
}

}  // namespace strategy_replies
