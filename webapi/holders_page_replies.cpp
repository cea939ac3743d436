// The replies behind the holder pages: a stock's ten largest holders, a holder institution's
// base information, last positions and trade record, and the seasons with holder data. These
// are read leniently: a member of another type reads as its default.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "base/util/date_number_format.h"
#include "data_center/security_id.h"
#include "webapi/holders_reply_parsers.h"
#include "webapi/json_reader.h"
#include "webapi/paging_block.h"

namespace holders {
namespace {

using namespace data_web_signal;
using webjson::GetAnsiString;
using webjson::GetDouble;
using webjson::GetInt;
using webjson::GetInt64;
using webjson::Member;
using webjson::ReadPagingBlock;

// A reply whose "data" lacks what the record needs; the step ends with flag 0, silently.
class MissingMember : public std::runtime_error {
 public:
  explicit MissingMember(const char* name) : std::runtime_error(name) {}
};

// Builds the step rule shared by the five forms below. They differ only in name, status rule and
// data rule; the failure line is the same for each, and whatever else StepRule holds keeps its own
// default.
webstep::StepRule PageRule(const char* name, webstep::StatusRule status,
                           webstep::DataRule data) {
  webstep::StepRule rule;
  rule.name = name;
  rule.failure_line = webstep::FailureLine::kStatusAndUrl;
  rule.status = status;
  rule.data = data;
  return rule;
}

// The type test comes first because GetString may only be called on a string. The text "1" passes,
// while the number 1, null or an absent status gives false.
bool StatusTextIsOne(const rapidjson::Value& root) {
  const rapidjson::Value* status = Member(root, "status");
  return status && status->IsString() && std::string(status->GetString()) == "1";
}

// The market (sign-extended from its 16 bits) and six-digit code of the numeric "stockId".
void ReadStock(const rapidjson::Value& element, int32_t& market, std::string& code) {
  // A stockId that is absent, not an integer or outside 32 bits becomes 0 and is converted like
  // any other id, so the entry is kept, not dropped.
  const auto stock =
      data_center::SecurityIDToStock(GetInt(element, "stockId"));
  market = static_cast<int32_t>(stock.market);
  code = stock.code;
}

// A share count sent as any number, truncated toward zero; out-of-range values saturate.
int64_t TruncatedCount(const rapidjson::Value& element, const char* name) {
  const rapidjson::Value* v = Member(element, name);
  if (!v || !v->IsNumber()) return 0;
  // Integers are returned before the double path because a double holds whole numbers exactly only
  // up to 2^53; a larger count would lose its last digits there.
  if (v->IsInt64()) return v->GetInt64();
  // 1234.9 becomes 1234 and -1.9 becomes -1. An unsigned value above the int64 range also arrives
  // here, since IsInt64 refuses it.
  const double d = std::trunc(v->GetDouble());
  // The literal rounds to 2^63 as a double, one more than int64 can hold, so the test needs >=
  // rather than >. Without these two limits the cast below would be undefined for values out of
  // range.
  if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

// Calls the visitor on the elements in reply order; a null pointer or a value that is no array
// gives no calls. Elements are not checked for being objects: since Member returns null on
// anything else, the visitors below append an entry of default values for such an element. What a
// visitor throws passes through and ends the walk.
template <class Visit>
void ForEachIn(const rapidjson::Value* list, Visit visit) {
  if (!list || !list->IsArray()) return;
  for (const rapidjson::Value& element : list->GetArray()) visit(element);
}

// Checks the status itself because Top10HoldersForm accepts any status. A status other than "1"
// therefore returns normally with nothing added, instead of ending the step as a failure.
void DecodeTop10Holders(const rapidjson::Value& root, GetStockTop10HoldersRsp& rsp) {
  if (!StatusTextIsOne(root)) return;  // no holders, still a success
  ForEachIn(Member(root, "data"), [&](const rapidjson::Value& element) {
    StockTop10Holder holder;
    ReadStock(element, holder.market, holder.code);
    holder.name = GetAnsiString(element, "name");
    holder.orgCode = GetInt(element, "orgCode");
    holder.holdNum = GetInt64(element, "holdNum");
    // Sent as an integer, where any non-zero value means true.
    holder.isRetail = GetInt(element, "isRetail") != 0;
    rsp.holders.push_back(std::move(holder));
  });
}

// Runs only under a rule that refuses a reply without "data", as BaseInfoForm asks with kPresent:
// the Member result is dereferenced unchecked.
void DecodeBaseInfo(const rapidjson::Value& root, GetCirHolderBaseInfoRsp& rsp) {
  const rapidjson::Value& data = *Member(root, "data");
  const rapidjson::Value* holder = Member(data, "holder");
  const rapidjson::Value* stat = Member(data, "stat");
  // Thrown before the first write to the record, so a refused reply leaves it untouched. A "data"
  // that is not an object also ends here, because both lookups then give null.
  if (!holder || !stat) throw MissingMember("holder and stat");
  rsp.firstDeclareDate = GetAnsiString(*holder, "firstDeclareDate");
  rsp.firstEndDate = GetAnsiString(*holder, "firstEndDate");
  rsp.holderName = GetAnsiString(*holder, "holderName");
  rsp.holderNameDigest = GetAnsiString(*holder, "holderNameDigest");
  rsp.latestDeclareDate = GetAnsiString(*holder, "latestDeclareDate");
  // The latest report's season end, beside its declaration date as for the first report.
  rsp.latestEndDate = GetAnsiString(*holder, "latestEndDate");
  rsp.orgCode = GetInt(*holder, "orgCode");
  rsp.orgType = GetAnsiString(*holder, "orgType");
  ForEachIn(Member(*stat, "industryStat"), [&](const rapidjson::Value& element) {
    // An industry that occurs twice keeps the later weight; entries without an industry name share
    // the empty key.
    rsp.industryStat[GetAnsiString(element, "industry")] = GetInt(element, "weight");
  });
  rsp.avgProfitRatio = GetDouble(*stat, "avgProfitRatio");
  rsp.maxProfitRatio = GetDouble(*stat, "maxProfitRatio");
  // Optional, unlike holder and stat: without it the four figures stay as the record was
  // constructed and the reply still succeeds.
  if (const rapidjson::Value* profit = Member(*stat, "profitStat")) {
    rsp.negativeProfitRatio = GetInt(*profit, "negativeProfitRatio");
    rsp.lteThirtyProfitRatio = GetInt(*profit, "lteThirtyProfitRatio");
    rsp.lteHundredProfitRatio = GetInt(*profit, "lteHundredProfitRatio");
    rsp.gtHundredProfitRatio = GetInt(*profit, "gtHundredProfitRatio");
  }
}

// Needs the kPresent rule of LastPositionForm for the same unchecked dereference as in
// DecodeBaseInfo. Paging is read apart from the list, so a reply without a list still delivers its
// paging figures and no items.
void DecodeLastPosition(const rapidjson::Value& root, GetCirHolderLastPositionRsp& rsp) {
  const rapidjson::Value& data = *Member(root, "data");
  ReadPagingBlock(data, rsp);
  ForEachIn(Member(data, "list"), [&](const rapidjson::Value& element) {
    CirHolderLastPositionItem item;
    item.declareClosePrice = GetDouble(element, "declareClosePrice");
    item.declareDate = GetAnsiString(element, "declareDate");
    item.endDate = GetAnsiString(element, "endDate");
    // Read through TruncatedCount because GetInt64 takes integers only: 1500.0 gives 1500 here,
    // where GetInt64 would give 0.
    item.holdNum = TruncatedCount(element, "holdNum");
    item.addNum = GetInt64(element, "addNum");
    item.holderRetailNum = GetInt(element, "holderRetailNum");
    item.holderForeignNum = GetInt(element, "holderForeignNum");
    item.holdDirection = GetAnsiString(element, "holdDirection");
    item.industry = GetAnsiString(element, "industry");
    ReadStock(element, item.market, item.code);
    item.highestProfitRatio = GetDouble(element, "highestProfitRatio");
    rsp.list.push_back(std::move(item));
  });
}

// Follows the same path as DecodeLastPosition, with the same need for a present "data", but the
// holder is named in each item because it is part of the row.
void DecodeTradeRecord(const rapidjson::Value& root, GetCirHolderTradeRecordRsp& rsp) {
  const rapidjson::Value& data = *Member(root, "data");
  ReadPagingBlock(data, rsp);
  ForEachIn(Member(data, "list"), [&](const rapidjson::Value& element) {
    CirHolderTradeRecordItem item;
    item.declareClosePrice = GetDouble(element, "declareClosePrice");
    item.declareDate = GetAnsiString(element, "declareDate");
    item.endDate = GetAnsiString(element, "endDate");
    item.holdNum = TruncatedCount(element, "holdNum");
    item.holderName = GetAnsiString(element, "holderName");
    item.holderNameDigest = GetAnsiString(element, "holderNameDigest");
    item.industry = GetAnsiString(element, "industry");
    // The item holds the organisation code as text, so the number is formatted here;
    // DecodeBaseInfo stores the same member as an integer.
    item.orgCode = IntToZeroPadString(GetInt(element, "orgCode"), 0);
    ReadStock(element, item.market, item.code);
    item.profitRatio = GetDouble(element, "profitRatio");
    item.highestProfitRatio = GetDouble(element, "highestProfitRatio");
    rsp.list.push_back(std::move(item));
  });
}

void DecodeSeasons(const rapidjson::Value& root, GetCirHolderSeasonsRsp& rsp) {
  if (!StatusTextIsOne(root)) return;  // no seasons, still a success
  ForEachIn(Member(root, "data"), [&](const rapidjson::Value& element) {
    // Member names are matched by exact case, so these two must stay in capitals. The braces fill
    // the season by position, year before quarter.
    rsp.seasons.push_back({GetInt(element, "YEAR"), GetInt(element, "QUARTER")});
  });
}

}  // namespace

using webstep::DataRule;
using webstep::StatusRule;

// Built on the first call, which C++ makes safe between threads, and kept until the program ends,
// so callers may hold the reference. The pair kAny and kNone leaves the judgement of status and
// data to the decoder.
const ReplyForm<GetStockTop10HoldersRsp>& Top10HoldersForm() {
  static const ReplyForm<GetStockTop10HoldersRsp> form{
      PageRule("DataWeb::DoGetLastSeasonTop10Holders", StatusRule::kAny, DataRule::kNone),
      &DecodeTop10Holders};
  return form;
}

// Here the rule demands status "1" and a present "data" before the decoder runs. Loosening it
// would break DecodeBaseInfo, which relies on both; the next two forms are bound to their decoders
// in the same way.
const ReplyForm<GetCirHolderBaseInfoRsp>& BaseInfoForm() {
  static const ReplyForm<GetCirHolderBaseInfoRsp> form{
      PageRule("DataWeb::DoGetCirHolderBaseInfo", StatusRule::kTextOne, DataRule::kPresent),
      &DecodeBaseInfo};
  return form;
}

const ReplyForm<GetCirHolderLastPositionRsp>& LastPositionForm() {
  static const ReplyForm<GetCirHolderLastPositionRsp> form{
      PageRule("DataWeb::DoGetCirHolderLastPosition", StatusRule::kTextOne, DataRule::kPresent),
      &DecodeLastPosition};
  return form;
}

const ReplyForm<GetCirHolderTradeRecordRsp>& TradeRecordForm() {
  static const ReplyForm<GetCirHolderTradeRecordRsp> form{
      PageRule("DataWeb::DoGetCirHolderTradeRecord", StatusRule::kTextOne, DataRule::kPresent),
      &DecodeTradeRecord};
  return form;
}

// Uses the loose pair of rules like Top10HoldersForm, because DecodeSeasons treats another status
// as an empty result.
const ReplyForm<GetCirHolderSeasonsRsp>& SeasonsForm() {
  static const ReplyForm<GetCirHolderSeasonsRsp> form{
      PageRule("DataWeb::DoGetCirHolderSeasons", StatusRule::kAny, DataRule::kNone),
      &DecodeSeasons};
  return form;
}

}  // namespace holders
