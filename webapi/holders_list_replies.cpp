// The twelve circulating-holder lists share one reply shape: a numeric "status" of 1 accepts
// the reply, and from then on a missing "data", a missing list or a list that is not an array
// reads as an empty list. Each list is described by where it lies and by a field table of its
// element; the rules for reading a member live once, in ReadField.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/encoding.h"
#include "webapi/holders_reply_parsers.h"
#include "webapi/json_reader.h"

namespace holders {
namespace {

using namespace data_web_signal;

// A reply that cannot be read as its list promises; ends the step with the entries so far.
class WrongMember : public std::runtime_error {
 public:
  // Only the member's name travels as the exception text; runtime_error makes its own copy, so
  // |name| need not outlive the throw.
  explicit WrongMember(const char* name) : std::runtime_error(name) {}
};

// One element member read into one field of |Item|. A member that is missing or null gives the
// fallback (0, or -1 for attentionId; empty text); one of another JSON type throws.
template <class Item>
struct Field {
  // The type of the member pointer picks the constructor, and each constructor sets just one of
  // the three pointers. The optional last argument therefore changes meaning with the type: for an
  // integer it is the fallback, for text it is the length limit.
  Field(const char* name, int32_t Item::*field, int32_t fallback = 0)
      : name(name), int_field(field), int_fallback(fallback) {}
  // Takes no third argument, so a table entry that gives a double field a fallback does not
  // compile; a missing double is 0.0.
  Field(const char* name, double Item::*field) : name(name), double_field(field) {}
  // The limit counts wchar_t units of the converted text, not bytes of the UTF-8 reply; npos means
  // no limit.
  Field(const char* name, std::wstring Item::*field, size_t max_chars = std::wstring::npos)
      : name(name), text_field(field), max_chars(max_chars) {}

  // Kept as a pointer, not copied, so it must point to text that outlives the table; the tables
  // pass string literals.
  const char* name;
  // A null member pointer means "not this type". The default initialisers matter because ReadField
  // takes the first pointer that is set.
  int32_t Item::*int_field = nullptr;
  int32_t int_fallback = 0;
  double Item::*double_field = nullptr;
  std::wstring Item::*text_field = nullptr;
  size_t max_chars = std::wstring::npos;
};

// The order of entries affects speed and not which member a field gets, because the cursor falls
// back to a search by name.
template <class Item>
using FieldTable = std::vector<Field<Item>>;

// Replies list an element's members in the table's order as a rule: the member after the last
// one read is tried first, and the element is searched only when it is another.
class MemberCursor {
 public:
  // MemberBegin needs a JSON object, so callers establish that first: ReadFields by its own check,
  // DecodeDataPageList by having found "records" inside "data". The cursor refers to the element
  // and must not outlive it.
  explicit MemberCursor(const rapidjson::Value& element)
      : element_(element), next_(element.MemberBegin()) {}
  // Returns null for a missing member and for a JSON null alike, which is what lets ReadField
  // treat both with one fallback branch.
  const rapidjson::Value* Find(const char* name) {
    // The end test comes first because the iterator may not be dereferenced once the last member
    // has been taken.
    if (next_ != element_.MemberEnd() &&
        std::string_view(next_->name.GetString(), next_->name.GetStringLength()) == name) {
      // Steps on before the null test, so a null member does not spoil the quick match of the one
      // after it.
      const rapidjson::Value& v = (next_++)->value;
      return v.IsNull() ? nullptr : &v;
    }
    // The cursor stays where it is after a search. With the table a, b, c and an element a, x, b,
    // c, the cursor stops at x, and b and c are both found by searching: slower, but with the same
    // result.
    return webjson::Member(element_, name);
  }

 private:
  const rapidjson::Value& element_;
  rapidjson::Value::ConstMemberIterator next_;
};

// Writes the field in every case that does not throw, even when the member is absent, so the
// outcome does not depend on what the item held before.
template <class Item>
void ReadField(MemberCursor& members, const Field<Item>& f, Item& item) {
  const rapidjson::Value* v = members.Find(f.name);
  if (f.int_field) {
    if (!v) {
      // Needed even though new items start zeroed: attentionId must become -1 here, not stay 0.
      item.*f.int_field = f.int_fallback;
    } else if (v->IsInt()) {
      // IsInt holds only for whole numbers that fit 32 bits. 3000000000 or 12.5 reaches the throw
      // below and is neither wrapped nor rounded.
      item.*f.int_field = v->GetInt();
    } else {
      throw WrongMember(f.name);
    }
  } else if (f.double_field) {
    if (!v) {
      item.*f.double_field = 0.0;
    } else if (v->IsNumber()) {
      // IsNumber also accepts whole numbers, so 5 in the reply reads as 5.0 and does not throw.
      item.*f.double_field = v->GetDouble();
    } else {
      throw WrongMember(f.name);
    }
  } else if (f.text_field) {
    if (!v) {
      (item.*f.text_field).clear();
    } else if (v->IsString()) {
      // Converts before cutting, because a cut in the UTF-8 bytes could fall inside a multi-byte
      // character. The explicit length keeps text that contains a zero character from ending early
      // at this point.
      std::wstring text = Utf8ToWide(std::string(v->GetString(), v->GetStringLength()));
      if (text.size() > f.max_chars) text.resize(f.max_chars);
      item.*f.text_field = std::move(text);
    } else {
      throw WrongMember(f.name);
    }
  }
}

// Stops at the first member of the wrong type and leaves |item| partly filled, so callers must not
// keep an item after a throw.
template <class Item>
void ReadFields(const rapidjson::Value& element, const FieldTable<Item>& table, Item& item) {
  // Must come before the cursor is built, since a cursor over a number, a text or an array has no
  // members to start from.
  if (!element.IsObject()) throw WrongMember("element");
  MemberCursor members(element);
  for (const Field<Item>& f : table) ReadField(members, f, item);
}

// Where a list lies in its reply; null when it is absent or not an array.
enum class ListAt { kData, kDataRecords, kDataList };

// Walks one or two levels down: kData takes "data" itself, kDataRecords the array in
// {"data":{"records":[...]}}, kDataList the one under "list". The three failures, no "data", no
// inner member and a non-array, all come back as the same null.
const rapidjson::Value* FindList(const rapidjson::Value& root, ListAt at) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (data && at == ListAt::kDataRecords) data = webjson::Member(*data, "records");
  if (data && at == ListAt::kDataList) data = webjson::Member(*data, "list");
  return data && data->IsArray() ? data : nullptr;
}

// Appends one entry per element, in reply order; an entry is kept only once it is complete.
template <class Item, class Read>
void AppendEach(const rapidjson::Value* list, std::vector<Item>& out, Read read) {
  // Leaves |out| untouched and returns normally, so a reply without its list is a success with no
  // entries and not a failure.
  if (!list) return;
  out.reserve(out.size() + list->Size());
  for (const rapidjson::Value& element : list->GetArray()) {
    // Value-initialises, so plain int32_t items, as in the date list, start from 0 as well as the
    // record types.
    Item item{};
    // A throw here skips the push_back. If the third of five elements is malformed, |out| gains
    // the first two, and the last two are never looked at.
    read(element, item);
    out.push_back(std::move(item));
  }
}

template <class Item>
void AppendTable(const rapidjson::Value* list, const FieldTable<Item>& table,
                 std::vector<Item>& out) {
  AppendEach(list, out,
             [&](const rapidjson::Value& element, Item& item) { ReadFields(element, table, item); });
}

// Asks nothing of "data" because FindList already reads its absence as an empty list; a stricter
// data rule would make such a reply fail before the decoder runs.
webstep::StepRule ListRule(const char* name) {
  webstep::StepRule rule;
  rule.name = name;
  rule.failure_line = webstep::FailureLine::kStatusUrlAndBody;
  rule.status = webstep::StatusRule::kNumberOne;
  rule.data = webstep::DataRule::kNone;
  return rule;
}

// Every field is read from the member of its own name.
#define QRVL_FIELD(Item, name, ...) Field<Item>(#name, &Item::name, ##__VA_ARGS__)
// Differs from the 0 that other integer fields fall back to, so an entry without attentionId can
// be told from one whose id is 0.
constexpr int32_t kNotAttended = -1;

// --- Organisations.

const FieldTable<CirHolderBullItem>& BullFields() {
  using I = CirHolderBullItem;
  // The macro takes both the JSON name and the member pointer from one identifier: renaming a
  // record field changes the reply member it reads, and changing its type changes which JSON types
  // are accepted, with no edit here. The table is built on first use and then shared.
  static const FieldTable<I> table = {
      QRVL_FIELD(I, holderId),         QRVL_FIELD(I, holderName),
      QRVL_FIELD(I, stockCountOperate), QRVL_FIELD(I, stockCountCurrentHold),
      QRVL_FIELD(I, successRate),       QRVL_FIELD(I, returnAvg),
      QRVL_FIELD(I, holdCostMax),       QRVL_FIELD(I, holdMoneyCurrent),
      QRVL_FIELD(I, holdPeriodAvg),     QRVL_FIELD(I, attentionId, kNotAttended),
      QRVL_FIELD(I, companyId),         QRVL_FIELD(I, productsId),
      QRVL_FIELD(I, holderLinksType),   QRVL_FIELD(I, hasNew)};
  return table;
}

// Reads the same names as BullFields, with attentionId moved behind holderLinksType. A separate
// table is needed because member pointers belong to one record type.
const FieldTable<CirHolderOrgStatsItem>& OrgStatsFields() {
  using I = CirHolderOrgStatsItem;
  static const FieldTable<I> table = {
      QRVL_FIELD(I, holderId),         QRVL_FIELD(I, holderName),
      QRVL_FIELD(I, stockCountOperate), QRVL_FIELD(I, stockCountCurrentHold),
      QRVL_FIELD(I, successRate),       QRVL_FIELD(I, returnAvg),
      QRVL_FIELD(I, holdCostMax),       QRVL_FIELD(I, holdMoneyCurrent),
      QRVL_FIELD(I, holdPeriodAvg),     QRVL_FIELD(I, companyId),
      QRVL_FIELD(I, productsId),        QRVL_FIELD(I, holderLinksType),
      QRVL_FIELD(I, attentionId, kNotAttended), QRVL_FIELD(I, hasNew)};
  return table;
}

// The BullFields names plus relatedFunds.
const FieldTable<CirHolderData>& HolderDataFields() {
  using I = CirHolderData;
  static const FieldTable<I> table = {
      QRVL_FIELD(I, holderId),         QRVL_FIELD(I, holderName),
      QRVL_FIELD(I, stockCountOperate), QRVL_FIELD(I, stockCountCurrentHold),
      QRVL_FIELD(I, successRate),       QRVL_FIELD(I, returnAvg),
      QRVL_FIELD(I, holdCostMax),       QRVL_FIELD(I, holdMoneyCurrent),
      QRVL_FIELD(I, holdPeriodAvg),     QRVL_FIELD(I, relatedFunds),
      QRVL_FIELD(I, attentionId, kNotAttended), QRVL_FIELD(I, companyId),
      QRVL_FIELD(I, productsId),        QRVL_FIELD(I, holderLinksType),
      QRVL_FIELD(I, hasNew)};
  return table;
}

// Starts with holderName and reads holderId only after holdPeriodAvg; unlike the three tables
// above it has no hasNew entry.
const FieldTable<CirHolderSeriesRelaItem>& SeriesRelaFields() {
  using I = CirHolderSeriesRelaItem;
  static const FieldTable<I> table = {
      QRVL_FIELD(I, holderName),        QRVL_FIELD(I, stockCountOperate),
      QRVL_FIELD(I, stockCountCurrentHold), QRVL_FIELD(I, successRate),
      QRVL_FIELD(I, returnAvg),         QRVL_FIELD(I, holdCostMax),
      QRVL_FIELD(I, holdMoneyCurrent),  QRVL_FIELD(I, holdPeriodAvg),
      QRVL_FIELD(I, holderId),          QRVL_FIELD(I, companyId),
      QRVL_FIELD(I, productsId),        QRVL_FIELD(I, holderLinksType),
      QRVL_FIELD(I, attentionId, kNotAttended)};
  return table;
}

// --- Holdings.

const FieldTable<CirHolderHoldRecordItem>& HoldRecordFields() {
  using I = CirHolderHoldRecordItem;
  static const FieldTable<I> table = {
      QRVL_FIELD(I, stockId),          QRVL_FIELD(I, maxHoldingCost),
      QRVL_FIELD(I, holdingStatus),    QRVL_FIELD(I, holdingQuantity),
      QRVL_FIELD(I, holdingPeriod),    QRVL_FIELD(I, changeVolume),
      QRVL_FIELD(I, floatingProfitLoss), QRVL_FIELD(I, endDateInt),
      QRVL_FIELD(I, attentionId, kNotAttended), QRVL_FIELD(I, productsName),
      QRVL_FIELD(I, holderId),         QRVL_FIELD(I, currentValue),
      QRVL_FIELD(I, holdingShareValue), QRVL_FIELD(I, startEndDateInt)};
  return table;
}

const FieldTable<CirHolderJointOperationItem>& JointOperationFields() {
  using I = CirHolderJointOperationItem;
  // Leaves out operateStockList, since a Field can hold only an integer, a double or text;
  // DecodeJointOperationList reads that nested list itself.
  static const FieldTable<I> table = {QRVL_FIELD(I, jointHolderName),
                                      QRVL_FIELD(I, attentionId, kNotAttended),
                                      QRVL_FIELD(I, commonStockNum)};
  return table;
}

const FieldTable<CirHolderJointStockItem>& JointStockFields() {
  using I = CirHolderJointStockItem;
  static const FieldTable<I> table = {QRVL_FIELD(I, stockCode), QRVL_FIELD(I, stockName),
                                      QRVL_FIELD(I, declareDate)};
  return table;
}

// The time of day after the date is not shown: "2026-12-17 09:30:00" keeps "2026-12-17".
constexpr size_t kAttentionDateChars = 10;

const FieldTable<CirHolderAttentionStockItem>& AttentionStockFields() {
  using I = CirHolderAttentionStockItem;
  // The last argument for attentionStockTime is its length limit, while the one for attentionId is
  // its fallback. A time text of ten characters or fewer is kept whole.
  static const FieldTable<I> table = {
      QRVL_FIELD(I, stockId),           QRVL_FIELD(I, holderName),
      QRVL_FIELD(I, maxHoldingCost),    QRVL_FIELD(I, floatingProfitLoss),
      QRVL_FIELD(I, attentionStockTime, kAttentionDateChars),
      QRVL_FIELD(I, attentionPriceFwd), QRVL_FIELD(I, endDateInt),
      QRVL_FIELD(I, blockName),         QRVL_FIELD(I, holderId),
      QRVL_FIELD(I, attentionId, kNotAttended), QRVL_FIELD(I, holderType)};
  return table;
}

// --- Statistics of stocks.

const FieldTable<CirHolderPeriodStatsItem>& PeriodStatsFields() {
  using I = CirHolderPeriodStatsItem;
  // declareDateInt and declareDate are read as two separate members. Neither is worked out from
  // the other, so one can be missing while the other is set.
  static const FieldTable<I> table = {
      QRVL_FIELD(I, stockId),           QRVL_FIELD(I, holdChangeCount),
      QRVL_FIELD(I, holdingQuantityChange), QRVL_FIELD(I, increaseRatioToCirculating),
      QRVL_FIELD(I, increasedAmount),   QRVL_FIELD(I, maxBullHolderName),
      QRVL_FIELD(I, declareDateInt),    QRVL_FIELD(I, declareDate),
      QRVL_FIELD(I, endDateInt),        QRVL_FIELD(I, trappedBullHolderName),
      QRVL_FIELD(I, holdingCost),       QRVL_FIELD(I, trappedRatio),
      QRVL_FIELD(I, holdVolume),        QRVL_FIELD(I, bullHoldVolume),
      QRVL_FIELD(I, attentionId, kNotAttended), QRVL_FIELD(I, holderId),
      QRVL_FIELD(I, blockName),         QRVL_FIELD(I, floatProfitRatio),
      QRVL_FIELD(I, holderType),        QRVL_FIELD(I, declareProfitRatio),
      QRVL_FIELD(I, declareRangeProfitRatio)};
  return table;
}

const FieldTable<CirHolderRobberyItem>& RobberyFields() {
  using I = CirHolderRobberyItem;
  static const FieldTable<I> table = {
      QRVL_FIELD(I, stockId),        QRVL_FIELD(I, holdChangeCount),
      QRVL_FIELD(I, holdVolume),     QRVL_FIELD(I, changeVolume),
      QRVL_FIELD(I, maxHolderName),  QRVL_FIELD(I, floatProfitRatio),
      QRVL_FIELD(I, blockName),      QRVL_FIELD(I, declareDateInt),
      QRVL_FIELD(I, endDateInt),     QRVL_FIELD(I, attentionId, kNotAttended),
      QRVL_FIELD(I, holderId),       QRVL_FIELD(I, holderType)};
  return table;
}

const FieldTable<CirHolderHoldStatsItem>& HoldStatsFields() {
  using I = CirHolderHoldStatsItem;
  static const FieldTable<I> table = {
      QRVL_FIELD(I, holderId),      QRVL_FIELD(I, holderName),
      QRVL_FIELD(I, holdingStatus), QRVL_FIELD(I, holdingCosts),
      QRVL_FIELD(I, recordHoldPct), QRVL_FIELD(I, floatingProfitLoss),
      QRVL_FIELD(I, attentionId, kNotAttended), QRVL_FIELD(I, bullFlag),
      QRVL_FIELD(I, holderType)};
  return table;
}

const FieldTable<CirHolderReturnInvestItem>& ReturnInvestFields() {
  using I = CirHolderReturnInvestItem;
  // No entry names a fallback or a limit, so a missing number becomes 0 and a missing text becomes
  // empty.
  static const FieldTable<I> table = {
      QRVL_FIELD(I, updateTime), QRVL_FIELD(I, profit),   QRVL_FIELD(I, loss),
      QRVL_FIELD(I, profit20),   QRVL_FIELD(I, profit50), QRVL_FIELD(I, profitBeyond50),
      QRVL_FIELD(I, loss20),     QRVL_FIELD(I, loss50),   QRVL_FIELD(I, lossBeyond50)};
  return table;
}

#undef QRVL_FIELD

// --- Decoders.

void DecodeBullList(const rapidjson::Value& root, GetCirHolderBullListRsp& rsp) {
  AppendTable(FindList(root, ListAt::kDataRecords), BullFields(), rsp.records);
}

void DecodeAttentionOrgList(const rapidjson::Value& root,
                            GetCirHolderAttentionOrgStatsListRsp& rsp) {
  // The place must match the reply's shape. Asking for the wrong one raises no error: FindList
  // returns null and the list just stays empty.
  AppendTable(FindList(root, ListAt::kData), OrgStatsFields(), rsp.data);
}

void DecodeDataPageList(const rapidjson::Value& root, GetCirHolderDataPageListRsp& rsp) {
  const rapidjson::Value* records = FindList(root, ListAt::kDataRecords);
  if (!records) return;  // the window numbers belong to a page of records
  // Safe to dereference because |records| was found inside "data", which also proves that "data"
  // is an object.
  const rapidjson::Value& data = *webjson::Member(root, "data");
  // These fields belong to the reply record itself, not to an entry; using Field for them gives
  // them the same fallback and type rules.
  const Field<GetCirHolderDataPageListRsp> window[] = {
      {"total", &GetCirHolderDataPageListRsp::total},
      {"limitStart", &GetCirHolderDataPageListRsp::limitStart},
      {"limitEnd", &GetCirHolderDataPageListRsp::limitEnd}};
  MemberCursor members(data);
  // Runs before the records are appended. A "total" sent as text therefore throws with no records
  // added, while a malformed record leaves the window numbers already set.
  for (const auto& f : window) ReadField(members, f, rsp);
  AppendTable(records, HolderDataFields(), rsp.records);
}

void DecodeSeriesRelaPageList(const rapidjson::Value& root,
                              GetCirHolderSeriesRelaPageListRsp& rsp) {
  AppendTable(FindList(root, ListAt::kDataRecords), SeriesRelaFields(), rsp.records);
}

void DecodeHoldRecordList(const rapidjson::Value& root, GetCirHolderHoldRecordListRsp& rsp) {
  AppendTable(FindList(root, ListAt::kDataRecords), HoldRecordFields(), rsp.records);
}

void DecodeJointOperationList(const rapidjson::Value& root,
                              GetCirHolderJointOperationListRsp& rsp) {
  AppendEach(FindList(root, ListAt::kData), rsp.data,
             [](const rapidjson::Value& element, CirHolderJointOperationItem& item) {
               // The holder's own fields come first, then the nested stocks. A malformed stock
               // throws out of the whole lambda, so the holder is dropped with it and not kept
               // with half a list.
               ReadFields(element, JointOperationFields(), item);
               const rapidjson::Value* stocks = webjson::Member(element, "operateStockList");
               // A missing or non-array stock list is tolerated: the holder is still kept, with no
               // stocks.
               if (stocks && stocks->IsArray())
                 AppendTable(stocks, JointStockFields(), item.operateStockList);
             });
}

void DecodeEndDateList(const rapidjson::Value& root, GetCirHolderEndDateIntListRsp& rsp) {
  AppendEach(FindList(root, ListAt::kData), rsp.data,
             [](const rapidjson::Value& element, int32_t& date) {
               // Elements are bare integers, so no field table applies. A null element throws
               // here, whereas a null member of an object would give its fallback.
               if (!element.IsInt()) throw WrongMember("date");
               date = element.GetInt();
             });
}

void DecodeAttentionStockList(const rapidjson::Value& root,
                              GetCirHolderAttentionStockStatsListRsp& rsp) {
  AppendTable(FindList(root, ListAt::kData), AttentionStockFields(), rsp.data);
}

void DecodePeriodStatsList(const rapidjson::Value& root,
                           GetCirHolderStockPeriodStatsListRsp& rsp) {
  AppendTable(FindList(root, ListAt::kData), PeriodStatsFields(), rsp.data);
}

void DecodeRobbery(const rapidjson::Value& root, GetCirHolderRobberyRsp& rsp) {
  // The one decoder whose array lies under "list" inside "data".
  AppendTable(FindList(root, ListAt::kDataList), RobberyFields(), rsp.list);
}

void DecodeHoldStatsList(const rapidjson::Value& root,
                         GetCirHolderStockHoldStatsLatListRsp& rsp) {
  AppendTable(FindList(root, ListAt::kData), HoldStatsFields(), rsp.data);
}

void DecodeReturnInvestList(const rapidjson::Value& root,
                            GetCirHolderReturnInvestListRsp& rsp) {
  AppendTable(FindList(root, ListAt::kData), ReturnInvestFields(), rsp.data);
}

}  // namespace

// Each expansion defines one function with its own static form, built on first call, and hands out
// a reference that stays valid for later calls. A decoder whose record type differs from |Record|
// does not compile.
#define QRVL_LIST_FORM(Function, Record, step, decoder)              \
  const ReplyForm<Record>& Function() {                              \
    static const ReplyForm<Record> form{ListRule(step), &decoder};   \
    return form;                                                     \
  }

// The step text is only passed on as the rule's name, so the compiler cannot notice one that
// belongs to another list; keep it in line with the function when adding a form.
QRVL_LIST_FORM(BullListForm, GetCirHolderBullListRsp, "DataWeb::DoGetCirHolderBullList",
               DecodeBullList)
QRVL_LIST_FORM(AttentionOrgListForm, GetCirHolderAttentionOrgStatsListRsp,
               "DataWeb::DoGetCirHolderAttentionOrgStatsList", DecodeAttentionOrgList)
QRVL_LIST_FORM(DataPageListForm, GetCirHolderDataPageListRsp,
               "DataWeb::DoGetCirHolderDataPageList", DecodeDataPageList)
QRVL_LIST_FORM(SeriesRelaPageListForm, GetCirHolderSeriesRelaPageListRsp,
               "DataWeb::DoGetCirHolderSeriesRelaPageList", DecodeSeriesRelaPageList)
QRVL_LIST_FORM(HoldRecordListForm, GetCirHolderHoldRecordListRsp,
               "DataWeb::DoGetCirHolderHoldRecordList", DecodeHoldRecordList)
QRVL_LIST_FORM(JointOperationListForm, GetCirHolderJointOperationListRsp,
               "DataWeb::DoGetCirHolderJointOperationList", DecodeJointOperationList)
QRVL_LIST_FORM(EndDateListForm, GetCirHolderEndDateIntListRsp,
               "DataWeb::DoGetCirHolderEndDateIntList", DecodeEndDateList)
QRVL_LIST_FORM(AttentionStockListForm, GetCirHolderAttentionStockStatsListRsp,
               "DataWeb::DoGetCirHolderAttentionStockStatsList", DecodeAttentionStockList)
QRVL_LIST_FORM(PeriodStatsListForm, GetCirHolderStockPeriodStatsListRsp,
               "DataWeb::DoGetCirHolderStockPeriodStatsList", DecodePeriodStatsList)
QRVL_LIST_FORM(RobberyForm, GetCirHolderRobberyRsp, "DataWeb::DoGetCirHolderRobbery",
               DecodeRobbery)
QRVL_LIST_FORM(HoldStatsListForm, GetCirHolderStockHoldStatsLatListRsp,
               "DataWeb::DoGetCirHolderStockHoldStatsLatList", DecodeHoldStatsList)
QRVL_LIST_FORM(ReturnInvestListForm, GetCirHolderReturnInvestListRsp,
               "DataWeb::DoGetCirHolderReturnInvestList", DecodeReturnInvestList)

#undef QRVL_LIST_FORM

}  // namespace holders
