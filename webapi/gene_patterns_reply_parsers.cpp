/*
 * Turns parsed replies about chart patterns, strategies and signal pools into the records handed
 * to the windows. Three readers work on jsoncpp values and let its exceptions escape to the
 * caller. The others work on rapidjson values, fetch "data" through one helper and treat a missing
 * list as an empty one. Security identifiers, whether single numbers or comma-separated text, are
 * turned into code and market by SecurityIDToStock. Most lists are appended to, so a reader
 * expects a fresh record. The only shared state is constant: the key tables and one null value.
 */
#include "webapi/gene_patterns_reply_parsers.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text/string_util.h"
#include "data_center/security_id.h"
#include "webapi/json_reader.h"
#include "webapi/number_text.h"

namespace gene_patterns {
namespace {

using data_center::SecurityIDToStock;
using data_center::structs::StkInfo;
using namespace data_web_signal;

// "data" of an accepted reply; a null value when it is missing, so readers stay total.
const rapidjson::Value& Data(const rapidjson::Value& root) {
  // Static because the function returns a reference, which must stay valid after the return. It is
  // const, so sharing it between calls is harmless.
  static const rapidjson::Value kNull;
  const rapidjson::Value* data = webjson::Member(root, "data");
  // A "data" that is present is returned whatever its kind. Callers still have to test for an
  // array before they walk it.
  return data ? *data : kNull;
}

// The member |name| of |object| when it is an array; otherwise null.
const rapidjson::Value* ArrayMember(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = webjson::Member(object, name);
  // The kind is tested here because GetArray asserts on a value that isn't an array. Callers need
  // only the null test.
  return v && v->IsArray() ? v : nullptr;
}

// Matched by position with kSummaryFields: index 2 reads "successedRatioDay3" into
// successedRatioDay3. The loop in ReadGeneExtract takes its count from this table alone, so a key
// added here needs its field at the same position there.
const char* const kSummaryKeys[] = {
    "maxProfitDay3",  "avgProfitDay3",  "successedRatioDay3",  "maxProfitDay5",
    "avgProfitDay5",  "successedRatioDay5", "maxProfitDay10", "avgProfitDay10",
    "successedRatioDay10", "maxProfitDay20", "avgProfitDay20", "successedRatioDay20"};
double GeneExtractSummary::* const kSummaryFields[] = {
    &GeneExtractSummary::maxProfitDay3,  &GeneExtractSummary::avgProfitDay3,
    &GeneExtractSummary::successedRatioDay3,  &GeneExtractSummary::maxProfitDay5,
    &GeneExtractSummary::avgProfitDay5,  &GeneExtractSummary::successedRatioDay5,
    &GeneExtractSummary::maxProfitDay10, &GeneExtractSummary::avgProfitDay10,
    &GeneExtractSummary::successedRatioDay10, &GeneExtractSummary::maxProfitDay20,
    &GeneExtractSummary::avgProfitDay20, &GeneExtractSummary::successedRatioDay20};

// The order within each period differs from the summary tables: chgBwd, maxLoss, maxProfit, for
// days 3, 5, 10 and 20. Index 4 is therefore "maxLossDay5", and kItemFields has to name
// maxLossDay5 at the same place.
const char* const kItemKeys[] = {
    "chgBwdDay3",  "maxLossDay3",  "maxProfitDay3",  "chgBwdDay5",  "maxLossDay5",
    "maxProfitDay5", "chgBwdDay10", "maxLossDay10", "maxProfitDay10", "chgBwdDay20",
    "maxLossDay20", "maxProfitDay20"};
double GeneExtractItem::* const kItemFields[] = {
    &GeneExtractItem::chgBwdDay3,  &GeneExtractItem::maxLossDay3,
    &GeneExtractItem::maxProfitDay3, &GeneExtractItem::chgBwdDay5,
    &GeneExtractItem::maxLossDay5, &GeneExtractItem::maxProfitDay5,
    &GeneExtractItem::chgBwdDay10, &GeneExtractItem::maxLossDay10,
    &GeneExtractItem::maxProfitDay10, &GeneExtractItem::chgBwdDay20,
    &GeneExtractItem::maxLossDay20, &GeneExtractItem::maxProfitDay20};
// Compares lengths only. Two swapped entries still compile and would put values into the wrong
// fields.
static_assert(sizeof(kItemKeys) / sizeof(kItemKeys[0]) ==
              sizeof(kItemFields) / sizeof(kItemFields[0]));

}  // namespace

// Keeps the order and any duplicates of the text: "100600000,,200000001" gives two securities. A
// piece that isn't a number isn't dropped; it becomes whatever security StoiNoThrow's result
// stands for.
std::vector<StkInfo> ReadSecurityIdList(const std::string& text) {
  std::vector<StkInfo> stocks;
  if (text.empty()) return stocks;
  for (const std::string& piece : SplitString(text, ",", false)) {
    if (piece.empty()) continue;
    stocks.push_back(SecurityIDToStock(StoiNoThrow(piece)));
  }
  return stocks;
}

// jsoncpp's const member and element access throw on a value of the wrong kind, and its
// conversions on a value they cannot convert: the frame turns both into flag 0.
void ReadGeneExtract(const Json::Value& root, GetGeneExtractRsp& rsp) {
  // The root is const, so a lookup never inserts a member. A missing member reads as null, which
  // converts to 0 and has size 0, so a reply without "summary" or "dataList" gives zeros and an
  // empty list. Only a value of the wrong kind throws.
  const Json::Value& data = root["data"];
  const Json::Value& summary = data["summary"];
  for (size_t i = 0; i < sizeof(kSummaryKeys) / sizeof(kSummaryKeys[0]); ++i)
    rsp.summary.*kSummaryFields[i] = summary[kSummaryKeys[i]].asDouble();
  const Json::Value& list = data["dataList"];
  // A null or a plain number has size 0 and gives no items. An object reports its member count
  // instead, and the first list[i] on it throws.
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const Json::Value element = list[i];
    GeneExtractItem item;
    // An identifier sent as text, such as "100600000", makes asInt throw. That ends the whole
    // reply, and the items already appended stay in rsp.
    item.stock = SecurityIDToStock(element["stockId"].asInt());
    item.startDate = element["startDate"].asInt();
    item.endDate = element["endDate"].asInt();
    item.similarity = element["similarity"].asDouble();
    for (size_t k = 0; k < sizeof(kItemKeys) / sizeof(kItemKeys[0]); ++k)
      item.*kItemFields[k] = element[kItemKeys[k]].asDouble();
    rsp.dataList.push_back(std::move(item));
  }
}

void ReadPoineerBlock(const Json::Value& root, GetPoineerBlockRsp& rsp) {
  // A missing "blockIds" converts to empty text and leaves the list empty.
  const std::string text = root["data"]["blockIds"].asString();
  if (text.empty()) return;
  for (const std::string& piece : SplitString(text, ",", false)) {
    const std::vector<std::string> parts = SplitString(piece, "-", false);
    // Only pairs count: from "100600000-3,200000001" the first piece gives a block with the number
    // 3, while the second has no second part and is skipped.
    if (parts.size() != 2) continue;
    rsp.blockIds.push_back({SecurityIDToStock(StoiNoThrow(parts[0])), StoiNoThrow(parts[1])});
  }
}

void ReadPoineerStock(const Json::Value& root, GetPoineerStockRsp& rsp) {
  // Replaces the list instead of appending to it. jsoncpp also converts a bare number to text, so
  // "stockIds":100600000 gives a list of one.
  rsp.stockIds = ReadSecurityIdList(root["data"]["stockIds"].asString());
}

void ReadShapeGroupStat(const rapidjson::Value& root, GetShapeGroupStatRsp& rsp) {
  const rapidjson::Value* list = ArrayMember(Data(root), "dataList");
  if (!list) return;
  for (const rapidjson::Value& element : list->GetArray()) {
    ShapeGroupStatItem item;
    item.patternName = webjson::GetAnsiString(element, "patternName");
    item.patternType = webjson::GetInt(element, "patternType");
    item.patternCount = webjson::GetInt(element, "patternCount");
    item.oxBearType = webjson::GetInt(element, "oxBearType");
    item.tradeDate = webjson::GetInt(element, "tradeDate");
    // The key is read before the item gives up its contents: std::move is only a cast, and the
    // move itself happens in the assignment, after the subscript has been evaluated.
    rsp.dataList[item.patternName] = std::move(item);  // a later element of a name wins
  }
}

// Items "identifier-first-second"; std::stoll throws on numbers that are not there or do not
// fit, which ends the list with flag 0.
void ReadShapeStockList(const rapidjson::Value& root, GetShapeStockListRsp& rsp) {
  const rapidjson::Value& data = Data(root);
  if (!webjson::Member(data, "stockIds")) return;
  for (const std::string& piece :
       SplitString(webjson::GetAnsiString(data, "stockIds"), ",", false)) {
    const std::vector<std::string> parts = SplitString(piece, "-", false);
    // A piece with too few or too many parts is skipped, while one with three parts but a bad
    // number throws. "100600000-12-7" gives the numbers 12 and 7; "100600000-12-x" ends the
    // reading, with earlier items already in rsp.
    if (parts.size() != 3) continue;
    const StkInfo stock = SecurityIDToStock(StoiNoThrow(parts[0]));
    ShapeStockItem item;
    item.code = stock.code;
    item.market = stock.market;
    // std::stoll stops at the first character that isn't a digit, so "12abc" is accepted as 12.
    item.firstNumber = std::stoll(parts[1], nullptr, 10);
    item.secondNumber = std::stoll(parts[2], nullptr, 10);
    rsp.stockIds.push_back(std::move(item));
  }
}

void ReadMultiSignalStockList(const rapidjson::Value& root, GetMultiSignalStockListRsp& rsp) {
  const rapidjson::Value* list = ArrayMember(Data(root), "dataList");
  if (!list) return;
  for (const rapidjson::Value& element : list->GetArray()) {
    MultiSignalStockItem item;
    // The identifier is kept as sent, next to the code and market derived from it.
    item.stockId = webjson::GetInt(element, "stockId");
    const StkInfo stock = SecurityIDToStock(item.stockId);
    item.code = stock.code;
    item.market = stock.market;
    item.patternNames = SplitString(webjson::GetAnsiString(element, "patternNames"), " ", false);
    rsp.dataList.push_back(std::move(item));
  }
}

// Appends to a vector, so a pattern that occurs several times with different dates keeps all its
// entries, unlike ReadShapeGroupStat, which keys its items by name.
void ReadStockShapeList(const rapidjson::Value& root, GetStockShapeListRsp& rsp) {
  const rapidjson::Value* list = ArrayMember(Data(root), "dataList");
  if (!list) return;
  for (const rapidjson::Value& element : list->GetArray()) {
    StockShapeItem item;
    item.patternName = webjson::GetAnsiString(element, "patternName");
    item.startDate = webjson::GetInt(element, "startDate");
    item.endDate = webjson::GetInt(element, "endDate");
    rsp.dataList.push_back(std::move(item));
  }
}

void ReadDynamicStock(const rapidjson::Value& root, GetDynamicStockRsp& rsp) {
  const rapidjson::Value& data = Data(root);
  // The page numbers are read before the list is looked for, so they are filled even when
  // "resultList" is missing.
  rsp.total = webjson::GetInt(data, "total");
  rsp.totalPage = webjson::GetInt(data, "totalPage");
  rsp.page = webjson::GetInt(data, "page");
  const rapidjson::Value* list = ArrayMember(data, "resultList");
  if (!list) return;
  // One entry per element, with no check that "securityId" is there, so the list is as long as the
  // one in the reply.
  for (const rapidjson::Value& element : list->GetArray())
    rsp.resultList.push_back(SecurityIDToStock(webjson::GetInt(element, "securityId")));
}

void ReadMassStrategyCount(const rapidjson::Value& root, GetMassStrategyCountRsp& rsp) {
  const rapidjson::Value& data = Data(root);
  if (!data.IsArray()) return;  // the frame refuses such a reply before it gets here
  for (const rapidjson::Value& element : data.GetArray()) {
    MassStrategyCountItem item;
    item.name = webjson::GetAnsiString(element, "name");
    item.count = webjson::GetInt(element, "count");
    item.type = webjson::GetAnsiString(element, "type");
    rsp.data.push_back(std::move(item));
  }
}

void ReadMassStrategyStock(const rapidjson::Value& root, GetMassStrategyStockRsp& rsp) {
  rsp.stockIds = ReadSecurityIdList(webjson::GetAnsiString(Data(root), "stockIds"));
}

// The day belongs to the list: without securities it stays 0.
void ReadThreeFlowersStock(const rapidjson::Value& root, GetThreeFlowersStockRsp& rsp) {
  const rapidjson::Value& data = Data(root);
  const std::string ids = webjson::GetAnsiString(data, "stockIds");
  rsp.stockIds = ReadSecurityIdList(ids);
  // The test is on the text, not on the parsed list. The day arrives as text here and is
  // converted, whereas the other readers take "tradeDate" as an integer.
  if (!ids.empty()) rsp.tradeDate = StoiNoThrow(webjson::GetAnsiString(data, "tradeDate"));
}

namespace {

// IsObject comes first because HasMember asserts on any other kind. Only presence is tested:
// {"stockId":null} has the member.
bool HasMembers(const rapidjson::Value& element, std::initializer_list<const char*> names) {
  if (!element.IsObject()) return false;
  for (const char* name : names)
    if (!element.HasMember(name)) return false;
  return true;
}

}  // namespace

void ReadIndexTactics(const rapidjson::Value& root, GetIndexTacticsRsp& rsp) {
  const rapidjson::Value& data = Data(root);
  if (!data.IsArray()) return;
  for (const rapidjson::Value& element : data.GetArray()) {
    // An incomplete element is skipped on its own, and the rest of the list is still read.
    if (!HasMembers(element, {"stockId", "tradeDate"})) continue;
    IndexTacticsItem item;
    item.stock = SecurityIDToStock(webjson::GetInt(element, "stockId"));
    item.tradeDate = webjson::GetInt(element, "tradeDate");
    rsp.data.push_back(std::move(item));
  }
}

// Fills the same record as ReadIndexTactics but also requires "desc", so an element that reader
// would accept can be skipped here.
void ReadTacticsSearch(const rapidjson::Value& root, GetIndexTacticsRsp& rsp) {
  const rapidjson::Value& data = Data(root);
  if (!data.IsArray()) return;
  for (const rapidjson::Value& element : data.GetArray()) {
    if (!HasMembers(element, {"stockId", "tradeDate", "desc"})) continue;
    IndexTacticsItem item;
    item.stock = SecurityIDToStock(webjson::GetInt(element, "stockId"));
    item.tradeDate = webjson::GetInt(element, "tradeDate");
    // The description is a comma-separated list: "a,b" gives two entries.
    item.desc = SplitString(webjson::GetAnsiString(element, "desc"), ",", false);
    rsp.data.push_back(std::move(item));
  }
}

// Unlike the tactics list, a pool entry needs a real identifier and day.
void ReadIndexSignalPool(const rapidjson::Value& root, GetIndexSignalPoolRsp& rsp) {
  const rapidjson::Value& data = Data(root);
  // A missing "data" arrives here as the null value from Data, so the pool stays empty and nothing
  // throws.
  if (!data.IsArray()) return;
  for (const rapidjson::Value& element : data.GetArray()) {
    if (!webjson::Member(element, "stockId") || !webjson::Member(element, "tradeDate")) continue;
    IndexSignalPoolItem item;
    item.stock = SecurityIDToStock(webjson::GetInt(element, "stockId"));
    item.tradeDate = webjson::GetInt(element, "tradeDate");
    rsp.data.push_back(std::move(item));
  }
}

}  // namespace gene_patterns
