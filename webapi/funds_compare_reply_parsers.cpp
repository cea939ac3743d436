/*
 * Decodes the fund-flow, top-stock, block and stock-comparison replies into typed records. Small
 * lookup helpers return null for a member that is absent or of the wrong type, and the element
 * loop accepts null, so a missing section simply leaves its list empty. Numbers that must fit a
 * narrower type pass through clamping conversions. The comparison is driven by a table: each row
 * names a member, a title and a way of showing the value, and the results are filed as text under
 * the stock they belong to.
 */
#include "webapi/funds_compare_reply_parsers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "webapi/json_reader.h"
#include "webapi/number_text.h"

namespace funds_compare {
namespace {

using namespace data_web_signal;
using rapidjson::Value;

// Absent and wrongly typed members both come back as null, so one test at the caller covers both.
// The pointer refers into the parsed document and is good only as long as that lives.
const Value* ObjectMember(const Value& object, const char* name) {
  const Value* v = webjson::Member(object, name);
  return v && v->IsObject() ? v : nullptr;
}

const Value* ArrayMember(const Value& object, const char* name) {
  const Value* v = webjson::Member(object, name);
  return v && v->IsArray() ? v : nullptr;
}

// The elements of |array| that are objects, for a loop; nothing when |array| is null.
template <class Visit>
void ForEachObject(const Value* array, Visit&& visit) {
  if (!array) return;
  for (const Value& element : array->GetArray())
    if (element.IsObject()) visit(element);
}

// The raw text of a member, for comparing keys such as "type" without a conversion.
bool TextIs(const Value& object, const char* name, const char* text) {
  const Value* v = webjson::Member(object, name);
  return v && v->IsString() && std::strcmp(v->GetString(), text) == 0 &&
         v->GetStringLength() == std::strlen(text);
}

// The market comes from the list the element stood in, not from the element itself. The net, buy
// and sell amounts stay text while the deal amount is a number, so they cannot be compared without
// a conversion.
TopStockItem ReadTopStock(const Value& element, int32_t market) {
  TopStockItem item;
  item.market = market;
  item.securityCode = webjson::GetAnsiString(element, "securityCode");
  item.securityName = webjson::GetAnsiString(element, "securityName");
  item.closePrice = webjson::GetDouble(element, "closePrice");
  item.changeRate = webjson::GetDouble(element, "changeRate");
  item.netBuyAmt = webjson::GetAnsiString(element, "netBuyAmt");
  item.buyAmt = webjson::GetAnsiString(element, "buyAmt");
  item.sellAmt = webjson::GetAnsiString(element, "sellAmt");
  item.dealAmt = webjson::GetDouble(element, "dealAmt");
  item.tradeDate = webjson::GetAnsiString(element, "tradeDate");
  return item;
}

// The "sh" list is Shanghai's (market 1), the "sz" list Shenzhen's (market 0).
void ReadTopLists(const Value& holder, std::vector<TopStockItem>& sh,
                  std::vector<TopStockItem>& sz) {
  ForEachObject(ArrayMember(holder, "sh"), [&](const Value& e) { sh.push_back(ReadTopStock(e, 1)); });
  ForEachObject(ArrayMember(holder, "sz"), [&](const Value& e) { sz.push_back(ReadTopStock(e, 0)); });
}

}  // namespace

// Casting a double outside the target's range is undefined in C++, so the limits are handled
// before the cast. NaN needs its own test because it fails both comparisons. 3e9 gives 2147483647,
// and -2.9 gives -2, as the fraction is cut toward zero.
int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Clamps to the largest finite float, so 1e39 and infinity both become that maximum instead of an
// out-of-range conversion. NaN fails both comparisons and stays NaN.
float NarrowToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::max();
  if (value < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

// Of two elements with one "dataType" the first stays.
void ReadNetValMinute(const Value& root, GetNetValMinuteRsp& rsp) {
  ForEachObject(ArrayMember(root, "data"), [&](const Value& e) {
    const std::string key = webjson::GetAnsiString(e, "dataType");
    // Tested before the figures are read, so a repeated key costs no further decoding.
    if (rsp.data.count(key)) return;
    NetValMinuteItem item;
    item.upNum = webjson::GetInt(e, "upNum");
    item.flatNum = webjson::GetInt(e, "flatNum");
    item.downNum = webjson::GetInt(e, "downNum");
    item.priceChg = webjson::GetDouble(e, "priceChg");
    item.tradeDate = webjson::GetAnsiString(e, "tradeDate");
    item.dayAmtRemain = webjson::GetAnsiString(e, "dayAmtRemain");
    item.indexCode = webjson::GetAnsiString(e, "indexCode");
    item.indexName = webjson::GetAnsiString(e, "indexName");
    item.stockCode = webjson::GetAnsiString(e, "stockCode");
    item.stockName = webjson::GetAnsiString(e, "stockName");
    rsp.data.emplace(key, std::move(item));
  });
}

// The three sections under "data" are read independently: one that is missing or malformed does
// not stop the others. They treat repeats differently, too: "change" keeps one item per type,
// while "stock" and "trend" append each accepted element.
void ReadSnFundSouthInfo(const Value& root, GetSnFundSouthDataRsp& rsp) {
  const Value* data = ObjectMember(root, "data");
  if (!data) return;
  ForEachObject(ArrayMember(*data, "change"), [&](const Value& e) {
    // Maps the element's text to a fixed literal, which then serves as the map key; any other type
    // gives null and the element is skipped. For a type already filed, the first element stays.
    const char* type = TextIs(e, "type", "sh2hk") ? "sh2hk"
                       : TextIs(e, "type", "sz2hk") ? "sz2hk"
                                                    : nullptr;
    if (!type || rsp.change.count(type)) return;
    SnFundSouthChangeItem item;
    // Read as a double and then cut, so a count sent as 12.0 still arrives as 12.
    item.up = TruncateToInt32(webjson::GetDouble(e, "up"));
    item.chp = TruncateToInt32(webjson::GetDouble(e, "chp"));
    item.down = TruncateToInt32(webjson::GetDouble(e, "down"));
    item.dayNetAmtIn = webjson::GetDouble(e, "dayNetAmtIn");
    item.dayAmtRemain = webjson::GetDouble(e, "dayAmtRemain");
    item.blockChange = webjson::GetDouble(e, "blockChange");
    rsp.change.emplace(type, item);
  });
  ForEachObject(ArrayMember(*data, "stock"), [&](const Value& e) {
    // Picks the destination list first; an element of neither type is dropped before anything is
    // read from it.
    std::vector<SnFundSouthStockItem>* list = TextIs(e, "type", "sh2hk")   ? &rsp.sh2hk
                                              : TextIs(e, "type", "sz2hk") ? &rsp.sz2hk
                                                                           : nullptr;
    if (!list) return;
    SnFundSouthStockItem item;
    item.stockCode = webjson::GetAnsiString(e, "stockCode");
    item.stockName = webjson::GetAnsiString(e, "stockName");
    item.latest_price = webjson::GetDouble(e, "latest_price");
    item.px_change_rate = webjson::GetDouble(e, "px_change_rate");
    item.business_amount = webjson::GetDouble(e, "business_amount");
    item.px_change_balance = webjson::GetDouble(e, "px_change_balance");
    list->push_back(std::move(item));
  });
  // A trend point needs all four figures named, even when one of them is null.
  ForEachObject(ArrayMember(*data, "trend"), [&](const Value& e) {
    if (!TextIs(e, "type", "n2s")) return;
    // The return leaves the visiting lambda, not the decoder: this one point is skipped and the
    // loop goes on with the next element.
    for (const char* name : {"hBalance", "zBalance", "hNetFlowIn", "zNetFlowIn"})
      if (!e.HasMember(name)) return;
    SnFundSouthTrendItem item;
    item.tradeDate = webjson::GetAnsiString(e, "tradeDate");
    item.hBalance = webjson::GetDouble(e, "hBalance");
    item.zBalance = webjson::GetDouble(e, "zBalance");
    item.hNetFlowIn = webjson::GetDouble(e, "hNetFlowIn");
    item.zNetFlowIn = webjson::GetDouble(e, "zNetFlowIn");
    rsp.trend.push_back(std::move(item));
  });
}

void ReadSnFundDataInfo(const Value& root, GetSnFundDataRsp& rsp) {
  const Value* data = ObjectMember(root, "data");
  if (!data) return;
  // The history and the top lists do not depend on each other; either may be missing.
  if (const Value* history = ObjectMember(*data, "snNorthFundHistory")) {
    ForEachObject(ArrayMember(*history, "list"), [&](const Value& e) {
      SnNorthFundHistoryItem item;
      item.tradeDate = webjson::GetInt(e, "tradeDate");
      item.netValSh = NarrowToFloat(webjson::GetDouble(e, "netValSh"));
      item.netValSz = NarrowToFloat(webjson::GetDouble(e, "netValSz"));
      item.netValSum = NarrowToFloat(webjson::GetDouble(e, "netValSum"));
      rsp.history.push_back(item);
    });
  }
  if (const Value* top = ObjectMember(*data, "topStockMap")) ReadTopLists(*top, rsp.sh, rsp.sz);
}

// Uses the same list reader as the fund data, but here "sh" and "sz" stand directly under "data"
// rather than under "topStockMap".
void ReadSDCJG(const Value& root, GetSDCJGRsp& rsp) {
  if (const Value* data = ObjectMember(root, "data")) ReadTopLists(*data, rsp.sh, rsp.sz);
}

// Checks the status itself and wants the integer 1, where the trend comment and the stock
// comparison want the text "1". Any other status leaves the block list empty.
void ReadBlockConstituentStockHot(const Value& root, GetBlockConstituentStockHotRsp& rsp) {
  const Value* status = webjson::Member(root, "status");
  if (!status || !status->IsInt() || status->GetInt() != 1) return;
  ForEachObject(ArrayMember(root, "data"), [&](const Value& e) {
    BlockHotItem item;
    // Only the market is taken from the id; the code comes from its own member, and the id is not
    // stored.
    item.market = data_center::SecurityIDToStock(webjson::GetInt(e, "blockId")).market;
    item.blockCode = webjson::GetAnsiString(e, "blockCode");
    item.blockHotValue = TruncateToInt32(webjson::GetDouble(e, "blockHotValue"));
    rsp.blocks.push_back(std::move(item));
  });
}

void ReadBlockTrendComment(const Value& root, GetBlockTrendCommentRsp& rsp) {
  if (!TextIs(root, "status", "1")) return;
  rsp.comment = webjson::GetAnsiString(root, "data");
}

namespace {

// Selects both how a member is read and how it is worded in RowText. kCount reads an integer,
// while kTruncatedCount reads a double and cuts its fraction.
enum class Shown { kCount, kTruncatedCount, kAmount, kDate, kText, kRate };

// One line of the comparison: |key| is the JSON member, |title| becomes the key in the result map.
// |unit| is appended to counts, amounts and rates; the date and text rows do not use it. The
// pointers refer to string literals, so a row owns nothing.
struct CompareRow {
  const char* key;
  const wchar_t* title;
  Shown shown;
  const wchar_t* unit;
};

// In the order the rows are filed; a title filed earlier keeps its text.
const CompareRow kCompareRows[] = {
    {"cirHolderNum", L"私募家数(总私募数)", Shown::kCount, L"家"},
    {"cirHolderOrgNum", L"阳光私募", Shown::kCount, L"家"},
    {"cirHolderPersonNum", L"个人私募", Shown::kCount, L"家"},
    {"warrenBuffetNum", L"牛散持股情况", Shown::kTruncatedCount, L"家"},
    {"warrenBuffetHld", L"牛散持股金额", Shown::kAmount, L"元"},
    {"onlistNum", L"股票上榜次数", Shown::kCount, L"次"},
    {"operateBranchNum", L"操作席位", Shown::kCount, L"家"},
    {"newTradeDate", L"最新上榜日", Shown::kDate, L""},
    {"bestBranchNum", L"知名游资个数", Shown::kCount, L"家"},
    {"bestBranchOperateNum", L"知名游资操作个数", Shown::kCount, L"次"},
    {"incrNum", L"增持次数", Shown::kCount, L"次"},
    {"decrNum", L"减持次数", Shown::kCount, L"次"},
    {"incrValue", L"增持金额", Shown::kAmount, L"元"},
    {"incrIdentity", L"增持身份", Shown::kText, L""},
    {"incrHlRate", L"增持股数占比", Shown::kRate, L"%"},
};

// Stands for a value that is present but has nothing to show.
const char kNone[] = "--";

// Zero and negative counts both give the placeholder; 3 with the unit 家 gives "3家" in the ANSI
// code page.
std::string CountText(int64_t n, const wchar_t* unit) {
  return n > 0 ? std::to_string(n) + WideToAnsi(unit) : kNone;
}

// Turns one member into its display text. The caller has already checked that the member exists,
// so a placeholder here means a value with nothing to show, not a missing member.
std::string RowText(const Value& object, const CompareRow& row) {
  switch (row.shown) {
    case Shown::kCount:
      return CountText(webjson::GetInt(object, row.key), row.unit);
    case Shown::kTruncatedCount:
      // The cut comes before the test for zero: 2.7 is shown as 2, and 0.6 becomes 0 and so the
      // placeholder.
      return CountText(TruncateToInt32(webjson::GetDouble(object, row.key)), row.unit);
    case Shown::kAmount: {
      const std::string amount =
          WideToAnsi(FormatNumberWithUnit(webjson::GetDouble(object, row.key)));
      // The test is on the formatted text, so it depends on the formatter writing exactly "0" for
      // an empty amount. A change to that format would let zero amounts through with a unit.
      return amount == "0" ? kNone : amount + WideToAnsi(row.unit);
    }
    case Shown::kDate: {
      const int32_t date = webjson::GetInt(object, row.key);
      if (date <= 0) return kNone;
      // Splits a yyyymmdd number: 20240105 / 10000 is 2024, 202401 % 100 is 1, and 20240105 % 100
      // is 5, giving 2024年1月5日 without leading zeros. The parts are not checked against the
      // calendar.
      return WideToAnsi(std::to_wstring(date / 10000) + L"年" + std::to_wstring(date / 100 % 100) +
                        L"月" + std::to_wstring(date % 100) + L"日");
    }
    case Shown::kText:
      return webjson::GetAnsiString(object, row.key);
    case Shown::kRate: {
      const double rate = webjson::GetDouble(object, row.key);
      // Written as a negation so that NaN, for which each comparison is false, also gives the
      // placeholder.
      if (!(rate > 0)) return kNone;
      std::ostringstream text;
      // A stream with default settings writes six significant digits and drops trailing zeros:
      // 12.345678 becomes 12.3457 and 5.0 becomes 5.
      text << rate;
      return text.str() + WideToAnsi(row.unit);
    }
  }
  // Reached only by a value outside the enumeration; each listed kind returns from the switch.
  return kNone;
}

}  // namespace

// False means one thing only: "data" is an array whose size is not two. A different status or a
// missing array returns true with both row maps as they were, so true alone does not prove that
// rows were read.
bool ReadStockCompare(const Value& root, int32_t first_id, int32_t second_id,
                      GetStockCompareRsp& rsp) {
  if (!TextIs(root, "status", "1")) return true;
  const Value* data = ArrayMember(root, "data");
  if (!data) return true;
  if (data->Size() != 2) return false;
  for (const Value& object : data->GetArray()) {
    if (!object.IsObject()) continue;
    const int32_t id = webjson::GetInt(object, "stockId");
    // Rows are matched by stock id, so the order of the two objects in the reply does not matter.
    // An object with neither id is skipped, and if both ids are equal everything goes to the first
    // map.
    std::map<std::string, std::string>* rows = id == first_id    ? &rsp.firstRows
                                               : id == second_id ? &rsp.secondRows
                                                                 : nullptr;
    if (!rows) continue;
    for (const CompareRow& row : kCompareRows) {
      // A member the reply does not name gives no row at all, unlike a named one without a usable
      // figure, which is filed as "--".
      if (!object.HasMember(row.key)) continue;
      // emplace does not overwrite, so a title already filed keeps its text. The map orders rows
      // by the bytes of the ANSI title, not by their place in the table.
      rows->emplace(WideToAnsi(row.title), RowText(object, row));
    }
  }
  return true;
}

}  // namespace funds_compare
