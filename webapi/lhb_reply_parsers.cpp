/*
 * Turns the top-trader list replies, JSON or in one case XML, into the records the pages use. The
 * JSON decoders find "data", walk its arrays through shared readers for branches, stocks and seat
 * entries, and append to the record, so a missing part usually leaves a list empty instead of
 * raising an error. The two latest-list decoders each run one StockWalker over the reply from its
 * first element on, because numbering and next-day handling depend on that order. The MD5 decoder
 * stands apart and parses its own copy of the text.
 */
#include "webapi/lhb_reply_parsers.h"

#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "webapi/json_reader.h"
#include "webapi/paging_block.h"

namespace lhb {
namespace {

using data_web_signal::LhbBranch;
using data_web_signal::LhbHeroBranch;
using data_web_signal::LhbOnListStock;
using data_web_signal::LhbSeatStock;
using webjson::GetAnsiString;
using webjson::GetDouble;
using webjson::GetInt;
using webjson::Member;

// The service numbers Shenzhen 1 and Shanghai 2; -1 for anything else.
int32_t MarketOf(const rapidjson::Value& object) {
  // An absent marketType reads as 0 and so gives -1 as well. Callers test for a negative result to
  // skip the entry.
  switch (GetInt(object, "marketType")) {
    case 1:
      return 0;
    case 2:
      return 1;
    default:
      return -1;
  }
}

// Gives null for anything but an array, which lets callers use GetArray and Size without a further
// test; rapidjson asserts when these are called on another type.
const rapidjson::Value* ArrayMember(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  return value && value->IsArray() ? value : nullptr;
}

LhbBranch ReadBranch(const rapidjson::Value& item) {
  LhbBranch branch;
  branch.branchCode = GetAnsiString(item, "branchCode");
  branch.seatType = GetAnsiString(item, "seatType");
  branch.branchName = GetAnsiString(item, "branchName");
  branch.buyMoney = GetDouble(item, "buyMoney");
  branch.sellMoney = GetDouble(item, "sellMoney");
  branch.tagType = GetAnsiString(item, "tagType");
  branch.successRateNext = GetDouble(item, "successRateNext");
  return branch;
}

// Appends to the vector without clearing it, in reply order. A missing list adds nothing, while an
// element that is not an object adds a branch of default values.
void ReadBranches(const rapidjson::Value& object, const char* name, std::vector<LhbBranch>& out) {
  if (const rapidjson::Value* list = ArrayMember(object, name)) {
    for (const rapidjson::Value& item : list->GetArray()) out.push_back(ReadBranch(item));
  }
}

// A text entry of a list: null and other kinds give an empty text.
std::string AnsiEntry(const rapidjson::Value& value) {
  return value.IsString() ? Utf8ToAnsi(std::string(value.GetString(), value.GetStringLength()))
                          : std::string();
}

// Walks the stocks of a latest-list reply, numbering the accepted ones from 0 and applying the
// next-day rule: the reply carries next-day values only when its first element (accepted) has
// one; then every item takes its own (0 when absent), otherwise every item has none.
class StockWalker {
 public:
  // False when |stock| is to be skipped; otherwise |item| holds its common values.
  bool Read(const rapidjson::Value& stock, bool first_element, LhbOnListStock& item) {
    item.market = MarketOf(stock);
    // Must come before the lookup, which expects a real market number: marketType 1 gives 0, 2
    // gives 1, and everything else stops here.
    if (item.market < 0) return false;
    item.code = GetAnsiString(stock, "stockCode");
    data_center::MarketCodeInfo info;
    if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(
            static_cast<int16_t>(item.market), item.code, info)) {
      return false;
    }
    // Taken only after both rejections, so the numbers have no gaps: if the second of three stocks
    // is unknown, the others get 0 and 1. As the decoders append each accepted stock, the index is
    // also its place among those added.
    item.index = next_index_++;
    // The display name comes from the market code table, not from the reply.
    item.name = info.sName;
    item.waveType = GetInt(stock, "waveType");
    item.waveName = GetAnsiString(stock, "waveName");
    // Scaled by 10,000, so 1.5 in the reply is stored as 15000. The buy and sell totals beside it
    // are stored as sent, and so is the tradeMoney of ReadSeatStock.
    item.tradeMoney = GetDouble(stock, "tradeMoney") * 10000.0;
    item.buyAllMoney = GetDouble(stock, "buyAllMoney");
    item.sellAllMoney = GetDouble(stock, "sellAllMoney");
    item.tradeDate = GetInt(stock, "tradeDate");
    item.starType = GetInt(stock, "starType");
    item.mainNetTurnover = GetDouble(stock, "mainNetTurnover");
    item.allNetDealAmt = GetDouble(stock, "allNetDealAmt");
    // Decided once and then kept for the whole reply. Because this stands after the rejections, a
    // skipped first element leaves the flag false for the stocks behind it. Member treats null as
    // absent, so a null value does not set it either.
    if (first_element && Member(stock, "nextDayMainNetTurnover")) carries_next_day_ = true;
    // If the first stock has 3.2 and the second has nothing, the second reads 0. If the first has
    // nothing and the second has 3.2, both get kMissingValue and the 3.2 is ignored.
    item.nextDayMainNetTurnover = carries_next_day_
                                      ? GetDouble(stock, "nextDayMainNetTurnover")
                                      : data_web_signal::kMissingValue;
    item.continueLimitDays = GetInt(stock, "continueLimitDays");
    return true;
  }
  bool carries_next_day() const { return carries_next_day_; }

 private:
  int32_t next_index_ = 0;
  bool carries_next_day_ = false;
};

// Converts one seat entry without rejecting it; ReadSeatStocks has already tested the market, so
// the stored one is 0 or 1. When with_wave_value is false, waveValue keeps the default of the
// record.
LhbSeatStock ReadSeatStock(const rapidjson::Value& item, bool with_wave_value) {
  LhbSeatStock entry;
  entry.market = MarketOf(item);
  entry.stockCode = GetAnsiString(item, "stockCode");
  entry.stockName = GetAnsiString(item, "stockName");
  entry.tradeDate = GetInt(item, "tradeDate");
  entry.waveType = GetInt(item, "waveType");
  if (with_wave_value) entry.waveValue = GetDouble(item, "waveValue");
  entry.waveName = GetAnsiString(item, "waveName");
  entry.priceChg = GetDouble(item, "priceChg");
  entry.tradeAmount = GetDouble(item, "tradeAmount");
  entry.tradeMoney = GetDouble(item, "tradeMoney");
  entry.buyAllMoney = GetDouble(item, "buyAllMoney");
  entry.sellAllMoney = GetDouble(item, "sellAllMoney");
  return entry;
}

// The list must already be known to be an array, which both callers ensure through ArrayMember.
// Entries are filtered by market alone; unlike in StockWalker, the code table is not asked.
void ReadSeatStocks(const rapidjson::Value& list, bool with_wave_value,
                    std::vector<LhbSeatStock>& out) {
  out.reserve(list.Size());
  for (const rapidjson::Value& item : list.GetArray()) {
    if (MarketOf(item) < 0) continue;
    out.push_back(ReadSeatStock(item, with_wave_value));
  }
}

}  // namespace

void DecodeStockInfo(const rapidjson::Value& root,
                     data_web_signal::GetLhbLastestOnListStockInfoRsp& rsp) {
  const rapidjson::Value* data = ArrayMember(root, "data");
  if (!data) return;
  StockWalker walker;
  bool first = true;
  for (const rapidjson::Value& element : data->GetArray()) {
    const bool first_element = first;
    // Cleared before the skip below, so "first" means the first element of the array, not the
    // first accepted one. If that element has no stockList, no later stock can switch the next-day
    // values on.
    first = false;
    const rapidjson::Value* stock = Member(element, "stockList");
    LhbOnListStock item;
    if (!stock || !walker.Read(*stock, first_element, item)) continue;
    // The branch lists are siblings of stockList, so they are read from the element and not from
    // the stock.
    ReadBranches(element, "buyBranch", item.buyBranch);
    ReadBranches(element, "sellBranch", item.sellBranch);
    rsp.stocks.push_back(std::move(item));
  }
}

// Works like DecodeStockInfo, except that the array elements are the stocks themselves and carry
// lists of seat types and names instead of branches.
void DecodeLatestStocks(const rapidjson::Value& root,
                        data_web_signal::GetLhbLastestOnListStockRsp& rsp) {
  const rapidjson::Value* data = ArrayMember(root, "data");
  if (!data) return;
  StockWalker walker;
  bool first = true;
  for (const rapidjson::Value& stock : data->GetArray()) {
    const bool first_element = first;
    first = false;
    LhbOnListStock item;
    if (!walker.Read(stock, first_element, item)) continue;
    item.highAndLow = GetInt(stock, "highAndLow");
    if (const rapidjson::Value* list = ArrayMember(stock, "seatTypeList")) {
      // Null entries become empty texts here, so each type keeps its position in the list.
      for (const rapidjson::Value& v : list->GetArray()) item.seatTypeList.push_back(AnsiEntry(v));
    }
    if (const rapidjson::Value* list = ArrayMember(stock, "sellSeatTypeList")) {
      for (const rapidjson::Value& v : list->GetArray())
        item.sellSeatTypeList.push_back(AnsiEntry(v));
    }
    if (const rapidjson::Value* list = ArrayMember(stock, "seatNameList")) {
      for (const rapidjson::Value& v : list->GetArray()) {
        // Names drop null entries, unlike the type lists above, so this list can be shorter than
        // the one sent and positions may shift. An entry of another type still adds an empty name.
        if (v.IsNull()) continue;
        item.seatNameList.push_back(
            v.IsString() ? Utf8ToWide(std::string(v.GetString(), v.GetStringLength()))
                         : std::wstring());
      }
    }
    rsp.stocks.push_back(std::move(item));
  }
  // Read after the loop, when the walker has settled it. It tells a reader whether the next-day
  // figures are values or kMissingValue; an empty reply gives false.
  rsp.nextDayAvailable = walker.carries_next_day();
}

void DecodeStockBranches(const rapidjson::Value& root,
                         data_web_signal::GetLhbLastestOnListStockBranchRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  if (!data) return;
  // The two sides are read independently, so a reply with only one of them fills that one.
  ReadBranches(*data, "buyHeroBranch", rsp.buyBranch);
  ReadBranches(*data, "sellHeroBranch", rsp.sellBranch);
}

void DecodeHeroBranchStat(const rapidjson::Value& root,
                          data_web_signal::GetLhbHeroBranchStatRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  if (!data) return;
  // The totals are taken before the list is looked for, so they are delivered even when the list
  // is missing.
  rsp.total = GetInt(*data, "total");
  rsp.limitStart = GetInt(*data, "limitStart");
  rsp.limitEnd = GetInt(*data, "limitEnd");
  const rapidjson::Value* list = ArrayMember(*data, "heroBranchStatVOList");
  if (!list) return;
  for (const rapidjson::Value& item : list->GetArray()) {
    LhbHeroBranch branch;
    branch.id = GetInt(item, "id");
    branch.branchCode = GetAnsiString(item, "branchCode");
    branch.branchName = GetAnsiString(item, "branchName");
    branch.capitalScale = GetDouble(item, "capitalScale");
    branch.onlistCount = GetInt(item, "onlistCount");
    branch.pricechgAvgNext = GetDouble(item, "pricechgAvgNext");
    branch.pricechgAvgDay3 = GetDouble(item, "pricechgAvgDay3");
    branch.pricechgAvgDay5 = GetDouble(item, "pricechgAvgDay5");
    branch.pricechgAvgDay10 = GetDouble(item, "pricechgAvgDay10");
    branch.pricechgAvgDay20 = GetDouble(item, "pricechgAvgDay20");
    branch.seatType = GetAnsiString(item, "seatType");
    branch.strengthType = GetAnsiString(item, "strengthType");
    branch.successRateNext = GetDouble(item, "successRateNext");
    branch.successRateDay3 = GetDouble(item, "successRateDay3");
    branch.successRateDay5 = GetDouble(item, "successRateDay5");
    branch.successRateDay10 = GetDouble(item, "successRateDay10");
    branch.successRateDay20 = GetDouble(item, "successRateDay20");
    rsp.branches.push_back(std::move(branch));
  }
}

void DecodeBranchSummary(const rapidjson::Value& root,
                         data_web_signal::GetLhbBranchSeatStockRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  if (!data) return;
  const rapidjson::Value* list = ArrayMember(*data, "list");
  // An empty list returns before the paging is read, which leaves the record as it was passed in.
  // DecodeStockSummary differs: it takes the paging and reports success for an empty list.
  if (!list || list->Empty()) return;
  webjson::ReadPagingBlock(*data, rsp);
  ReadSeatStocks(*list, true, rsp.entries);
}

// Returns false before touching the record. True can still come with no entries, when the list is
// empty or its entries all have an unknown market.
bool DecodeStockSummary(const rapidjson::Value& root,
                        data_web_signal::GetLhbStockSeatStockRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  if (!data) return false;
  const rapidjson::Value* list = ArrayMember(*data, "list");
  if (!list) return false;
  webjson::ReadPagingBlock(*data, rsp);
  ReadSeatStocks(*list, false, rsp.entries);
  return true;
}

bool DecodeMd5Reply(const std::wstring& reply, std::wstring* md5, std::string* parse_error) {
  const std::string text = WideToAnsi(reply);
  // The parser works in place, so it gets a writable, terminated copy.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  // The nodes point into the buffer instead of owning their text, so the buffer must outlive the
  // document and must not be resized after the parse.
  rapidxml::xml_document<char> doc;
  try {
    doc.parse<0>(buffer.data());
  } catch (const rapidxml::parse_error& e) {
    // Set only for text that does not parse. A well-formed document without the expected elements
    // returns false and leaves parse_error alone, so a caller should clear it beforehand to tell
    // the two apart. It may be null; md5 may not, and is written only on success.
    if (parse_error) *parse_error = e.what();
    return false;
  }
  const rapidxml::xml_node<char>* root = doc.first_node("HeroTradeDate");
  if (!root) return false;
  const rapidxml::xml_node<char>* node = root->first_node("md5");
  if (!node) return false;
  *md5 = AnsiToWide(std::string(node->value(), node->value_size()));
  return true;
}

}  // namespace lhb
