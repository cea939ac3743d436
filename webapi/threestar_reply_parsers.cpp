/*
 * Turns parsed JSON replies into the record lists of the response structs. DecodeThreeStarDetail
 * finds each section under "data" and hands it to a reader of its own, so a section that is absent
 * or of the wrong type does not stop the others. The readers append to the lists in reply order
 * and clear nothing, so a response that already holds records keeps them in front.
 * DecodeThreeStarConditions does the same for a flat array.
 */
#include "webapi/threestar_reply_parsers.h"

#include <cmath>
#include <limits>

#include "base/util/date_number_format.h"
#include "webapi/json_reader.h"

namespace threestar_reply {
namespace {

using webjson::GetAnsiString;
using webjson::GetDouble;
using webjson::GetInt;
using webjson::GetInt64;
using webjson::GetWString;
using webjson::Member;

// |object|.|section|[.|list|] when it is an array.
const rapidjson::Value* ListOf(const rapidjson::Value* object, const char* section,
                               const char* list = nullptr) {
  // A null |object| gives null instead of a lookup, so callers need not test it first.
  const rapidjson::Value* v = object ? Member(*object, section) : nullptr;
  if (v && list) v = Member(*v, list);
  // Callers use Size() and GetArray() on the result at once, and rapidjson allows those on arrays
  // alone, so an object or a string here counts as no list.
  return v && v->IsArray() ? v : nullptr;
}

void ReadHeroStock(const rapidjson::Value& list, data_web_signal::GetThreeStarDetailRsp& rsp) {
  rsp.herostock.reserve(list.Size());
  for (const rapidjson::Value& e : list.GetArray()) {
    data_web_signal::ThreeStarHeroStockItem item;
    item.tradeDate = GetInt(e, "tradeDate");
    item.waveName = GetAnsiString(e, "waveName");
    item.priceChg = GetDouble(e, "priceChg");
    // The net amount is not in the reply but worked out here: 500 bought and 800 sold gives -300,
    // so a negative value means more was sold.
    item.netMoney = GetDouble(e, "buyAllMoney") - GetDouble(e, "sellAllMoney");
    rsp.herostock.push_back(std::move(item));
  }
}

void ReadCirHolders(const rapidjson::Value& list, data_web_signal::GetThreeStarDetailRsp& rsp) {
  rsp.cirholdernew.reserve(list.Size());
  for (const rapidjson::Value& e : list.GetArray()) {
    data_web_signal::ThreeStarCirHolderItem item;
    // Read as a number but kept as text, unlike the volumes below.
    item.bullFlag = IntToZeroPadString(GetInt(e, "bullFlag"), 0);
    item.holderName = GetAnsiString(e, "holderName");
    item.changeVolume = GetInt(e, "changeVolume");
    item.holdVolume = GetInt64(e, "holdVolume");
    rsp.cirholdernew.push_back(std::move(item));
  }
}

void ReadManage(const rapidjson::Value& list, data_web_signal::GetThreeStarDetailRsp& rsp) {
  rsp.manage.reserve(list.Size());
  for (const rapidjson::Value& e : list.GetArray()) {
    data_web_signal::ThreeStarManageItem item;
    item.chngDay = GetInt(e, "chngDay");
    item.holder = GetAnsiString(e, "holder");
    item.post = GetAnsiString(e, "post");
    item.chngVol = GetDouble(e, "chngVol");
    item.chngMoney = GetDouble(e, "chngMoney");
    item.chngPct = GetDouble(e, "chngPct");
    item.relation = GetAnsiString(e, "relation");
    item.chngRsn = GetAnsiString(e, "chngRsn");
    item.endVol = GetDouble(e, "endVol");
    rsp.manage.push_back(std::move(item));
  }
}

void ReadBlockTrades(const rapidjson::Value& list, data_web_signal::GetThreeStarDetailRsp& rsp) {
  rsp.blocktrade.reserve(list.Size());
  for (const rapidjson::Value& e : list.GetArray()) {
    data_web_signal::ThreeStarBlockTradeItem item;
    item.tradeDate = GetWString(e, "tradeDate");
    item.dealPrice = GetDouble(e, "dealPrice");
    // The volume is read as a double and cut to 32 bits, so a fraction or a huge value cannot
    // break the integer conversion.
    item.dealVolume = TruncateToInt32(GetDouble(e, "dealVolume"));
    item.dealAmt = GetDouble(e, "dealAmt");
    item.premiunRatio = GetDouble(e, "premiunRatio");
    // Both names are optional: when one is absent the item keeps its default text.
    if (Member(e, "buyerName")) item.buyerName = GetWString(e, "buyerName");
    if (Member(e, "sellerName")) item.sellerName = GetWString(e, "sellerName");
    rsp.blocktrade.push_back(std::move(item));
  }
}

void ReadFundFight(const rapidjson::Value& fight, data_web_signal::GetThreeStarDetailRsp& rsp) {
  if (!fight.IsObject()) return;
  // All four members are checked before the first is stored, so the summary is either taken whole
  // or left as it was. The object test above must come first, because HasMember is valid on
  // objects alone.
  for (const char* name : {"endDate", "mktSec", "secAmt", "stkPct"}) {
    if (!fight.HasMember(name)) return;
  }
  rsp.endDate = GetAnsiString(fight, "endDate");
  rsp.secAmt = GetInt64(fight, "secAmt");
  rsp.mktSec = GetDouble(fight, "mktSec");
  rsp.stkPct = GetDouble(fight, "stkPct");
}

}  // namespace

// Clamps before the cast, since converting an out-of-range double to an integer is undefined in
// C++. So 3.9 gives 3, -3.9 gives -3 and 3e9 gives 2147483647.
int32_t TruncateToInt32(double value) {
  const double t = std::trunc(value);
  // Written as a negated >= so that NaN, for which every ordered comparison is false, also ends
  // here and gives the minimum.
  if (!(t >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(t);
}

void DecodeThreeStarDetail(const rapidjson::Value& root,
                           data_web_signal::GetThreeStarDetailRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  if (!data) return;
  if (const rapidjson::Value* l = ListOf(data, "herostock", "list")) ReadHeroStock(*l, rsp);
  if (const rapidjson::Value* l = ListOf(data, "cirholdernew")) ReadCirHolders(*l, rsp);
  if (const rapidjson::Value* l = ListOf(data, "manage", "list")) ReadManage(*l, rsp);
  if (const rapidjson::Value* l = ListOf(data, "blocktrade", "records")) ReadBlockTrades(*l, rsp);
  if (const rapidjson::Value* f = Member(*data, "fundFight")) ReadFundFight(*f, rsp);
}

void DecodeThreeStarConditions(const rapidjson::Value& root,
                               data_web_signal::GetThreeStarConditionRsp& rsp) {
  const rapidjson::Value* data = Member(root, "data");
  // Here "data" is itself the array, with no section or "list" level below it.
  if (!data || !data->IsArray()) return;
  rsp.data.reserve(data->Size());
  for (const rapidjson::Value& e : data->GetArray()) {
    data_web_signal::ThreeStarCondition condition;
    condition.conditionName = GetWString(e, "conditionName");
    condition.conditionParam = GetAnsiString(e, "conditionParam");
    condition.delItem = GetAnsiString(e, "delItem");
    rsp.data.push_back(std::move(condition));
  }
}

}  // namespace threestar_reply
