/*
 * Decodes the stock-connect, staff-holding, money-flow and monitor-warning replies into their
 * records. Each decoder looks up "data" itself and returns early when it is missing. The list
 * decoders add to the record without clearing it, so they expect a fresh one. The two block
 * money-flow decoders also need the code table, from which they take the names that they store
 * beside the codes.
 */
#include "webapi/stockconnect_reply_parsers.h"

#include <cstdio>
#include <string>

#include "data_center/security_id.h"
#include "webapi/json_reader.h"
#include "webapi/paging_block.h"

namespace stockconnect_replies {
namespace {

using webjson::GetAnsiString;
using webjson::GetDouble;
using webjson::GetInt;

// A code that the table does not know gives an empty name, and the caller still keeps the row.
std::string NameInCodeTable(const data_center::CPTDBEngine& store, int16_t market,
                            const std::string& code) {
  data_center::MarketCodeInfo info;
  return store.GetMarketCodeInfo(market, code, info) ? info.sName : std::string();
}

// The flag separates a threshold of 0 from one that was not sent. When the member is missing or is
// not a JSON number, both outputs keep their values, so the caller has to initialise them.
void ReadThreshold(const rapidjson::Value& data, const char* name, bool* present, double* value) {
  const rapidjson::Value* v = webjson::Member(data, name);
  if (!v || !v->IsNumber()) return;
  *present = true;
  *value = v->GetDouble();
}

}  // namespace

// Packs the date into one decimal number: "2024-01-05" gives 2024 * 10000 + 1 * 100 + 5 =
// 20240105. Parts that cannot be read stay 0, so "2024-01" gives 20240100 and an empty text gives
// 0. The ranges of month and day are not checked.
int32_t StatDateToDay(const std::string& text) {
  int year = 0;
  int month = 0;
  int day = 0;
  std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day);
  // Wide arithmetic: a malformed year must not overflow.
  return static_cast<int32_t>(static_cast<int64_t>(year) * 10000 +
                              static_cast<int64_t>(month) * 100 + day);
}

void DecodeHSGTZB(const rapidjson::Value& root, data_web_signal::GetHSGTZBRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data || !data->IsArray() || data->Empty()) return;
  // The code is taken from the first element only, so the reply is treated as the history of a
  // single stock.
  rsp.stockCode = webjson::GetWString((*data)[0], "stockCode");
  for (const rapidjson::Value& element : data->GetArray()) {
    data_web_signal::HSGTZBItem item;
    item.aStkPctCor = static_cast<float>(GetDouble(element, "aStkPctCor"));
    item.holdNum = static_cast<float>(GetDouble(element, "holdNum"));
    // emplace does not overwrite, so an entry already stored under the same day stays as it is.
    rsp.data.emplace(StatDateToDay(GetAnsiString(element, "statDate")), item);
  }
}

void DecodeHSGTMoney(const rapidjson::Value& root, data_web_signal::GetHSGTMoneyRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data || !data->IsArray()) return;
  for (const rapidjson::Value& element : data->GetArray()) {
    // Scaled as a double and narrowed to float afterwards: an inflow of 12.5 is stored as
    // 12500000.
    const float inflow = static_cast<float>(GetDouble(element, "fundInflow") * 1000000);
    rsp.data.emplace(GetInt(element, "tradeDate"), inflow);
  }
}

void DecodeStaffStock(const rapidjson::Value& root, data_web_signal::GetStaffStockRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data) return;
  // Read before the list is checked, so the page counts are available even when the list is
  // missing.
  webjson::ReadPagingBlock(*data, rsp);
  const rapidjson::Value* list = webjson::Member(*data, "list");
  if (!list || !list->IsArray()) return;
  for (const rapidjson::Value& element : list->GetArray()) {
    data_web_signal::StaffStockItem item;
    item.declareDay = GetInt(element, "declareDay");
    const int32_t market_type = GetInt(element, "mktType");
    // The service's market types 1 and 2 become the markets 0 and 1 used here. Any other type,
    // including an absent one that reads as 0, drops the row, so the list can be shorter than the
    // page size in the reply.
    if (market_type == 1) {
      item.security.market = 0;
    } else if (market_type == 2) {
      item.security.market = 1;
    } else {
      continue;
    }
    item.security.code = GetAnsiString(element, "stockCode");
    item.fundSrc = GetAnsiString(element, "fundSrc");
    item.objStkNum = GetDouble(element, "objStkNum");
    item.objStkPct = GetDouble(element, "objStkPct");
    item.partyTarg = GetAnsiString(element, "partyTarg");
    item.planName = GetAnsiString(element, "planName");
    item.prg = GetInt(element, "prg");
    item.refCostPrc = GetDouble(element, "refCostPrc");
    item.stkSrc = GetAnsiString(element, "stkSrc");
    rsp.list.push_back(std::move(item));
  }
}

void DecodeBlockHisMFlow(const rapidjson::Value& root, const data_center::CPTDBEngine& store,
                         data_web_signal::GetBlockHisMFlowRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data || !data->IsArray()) return;
  for (const rapidjson::Value& element : data->GetArray()) {
    data_center::structs::StkInfo block;
    // The reply identifies a block by one number; it is split into market and code first, because
    // the name lookup needs both.
    data_center::SetStockFromSecurityID(block, GetInt(element, "blockId"));
    data_web_signal::BlockHisMFlowItem item;
    item.market = block.market;
    item.code = block.code;
    item.name = NameInCodeTable(store, block.market, block.code);
    item.value = GetDouble(element, "value");
    rsp.items.push_back(std::move(item));
  }
}

void DecodeBlockStockHisMFlow(const rapidjson::Value& root, const data_center::CPTDBEngine& store,
                              data_web_signal::GetBlockStockHisMFlowRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data || !data->IsArray()) return;
  for (const rapidjson::Value& element : data->GetArray()) {
    data_center::structs::StkInfo stock;
    // Same split as for blocks, applied to "stockId"; the name is looked up with the resulting
    // pair.
    data_center::SetStockFromSecurityID(stock, GetInt(element, "stockId"));
    data_web_signal::BlockStockHisMFlowItem item;
    item.market = stock.market;
    item.code = stock.code;
    item.value = GetDouble(element, "value");
    item.cirShare = GetDouble(element, "cirShare");
    item.name = NameInCodeTable(store, stock.market, stock.code);
    rsp.data.push_back(std::move(item));
  }
}

// Returns whether the reply carried a warning setting at all. True does not promise a threshold:
// each of the four has its own flag, and a "data" object without any of them still returns true.
bool DecodeMineMonitorWarning(const rapidjson::Value& root,
                              data_web_signal::SetMineMonitorWarningRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  // An empty array counts as no setting, just like a missing member.
  if (!data || (data->IsArray() && data->Empty())) return false;
  ReadThreshold(*data, "alertPriceChgDown", &rsp.hasAlertPriceChgDown, &rsp.alertPriceChgDown);
  ReadThreshold(*data, "alertPriceChgUp", &rsp.hasAlertPriceChgUp, &rsp.alertPriceChgUp);
  ReadThreshold(*data, "alertPriceHigh", &rsp.hasAlertPriceHigh, &rsp.alertPriceHigh);
  ReadThreshold(*data, "alertPriceLow", &rsp.hasAlertPriceLow, &rsp.alertPriceLow);
  return true;
}

}  // namespace stockconnect_replies
