// The twelve circulating-holder list steps against the local web service: the shared reply
// rules as one case table over every step, then what each list's elements carry.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "webapi/data_web.h"
#include "webapi/tests/holders_test_support.h"
#include "webapi/tests/web_test_env.h"

namespace qrvl_testing::web {
namespace {

using namespace data_web_signal;
using Hub = DataSignalHub;

// Where a step's list lies in its reply.
enum class Shape { kData, kDataRecords, kDataList };

// Builds a reply with the elements placed where the step looks for its list. Elements and status
// are inserted as raw JSON, so a caller joins elements with commas itself and passes a quoted 1 to
// get a text status. For example kDataList with {} gives {"status":1,"data":{"list":[{}]}}.
std::string Wrap(Shape shape, const std::string& elements, const std::string& status = "1") {
  // The head stays open, and each branch closes what it opened: one brace for a list directly
  // under data, two where an object lies between.
  const std::string head = "{\"status\":" + status + ",\"data\":";
  switch (shape) {
    case Shape::kData:
      return head + "[" + elements + "]}";
    case Shape::kDataRecords:
      return head + "{\"records\":[" + elements + "]}}";
    case Shape::kDataList:
      return head + "{\"list\":[" + elements + "]}}";
  }
  // Not reached for the three enumerators; it gives the function a value on every path.
  return {};
}

// A reply whose list is there but is not an array.
std::string NotAnArray(Shape shape) {
  // For kData the object takes the place of the array itself. For the other two the list's name is
  // present but holds an object keyed "0", so a reader that only looked for the name would go
  // wrong.
  switch (shape) {
    case Shape::kData:
      return R"({"status":1,"data":{"records":[{}]}})";
    case Shape::kDataRecords:
      return R"({"status":1,"data":{"records":{"0":{}}}})";
    case Shape::kDataList:
      return R"({"status":1,"data":{"list":{"0":{}}}})";
  }
  return {};
}

// The common form of twelve different records, so that one loop can check them all. The flag
// starts at -1, which differs from the 0 and 1 expected of a delivered record.
struct ListOutcome {
  int flag = -1;
  size_t count = 0;
  std::vector<int32_t> attention;  // attentionId of each entry, where the list has one
};

using ListRunner = std::function<ListOutcome(HoldersWebTest&, const HttpReply&)>;

// One row of the step table: where the list lies, sample elements as JSON text, and the call that
// runs the exchange. The tests build their replies from shape, good and bad, so these have to
// describe the same step that run calls.
struct ListStep {
  const char* step;  // the worker step's name, as its log lines carry it
  std::string key;
  Shape shape;
  // WithAttention cuts into this text, so where has_attention is set it must start with a brace
  // and have at least one member.
  std::string good;  // an element, as an object without "attentionId" (or a date)
  std::string bad;   // an element with one member of the wrong type
  // Must agree with run: true only where the runner was given an attentionId member, otherwise the
  // collected ids stay empty and the comparison fails.
  bool has_attention;
  ListRunner run;
};

// Turns a typed exchange into a ListRunner. Member pointers say where the record keeps its list
// and where an entry keeps its attentionId, so the same code serves records that name them
// differently.
template <class Rsp, class Item>
ListRunner Collect(std::string key, std::function<int64_t(DataWeb*)> call,
                   HubSignal<Rsp> signal, std::vector<Item> Rsp::*list,
                   int32_t Item::*attention = nullptr) {
  // Everything is captured by value, because the runner is stored in the table and called after
  // the arguments of this function are gone.
  return [=](HoldersWebTest& test, const HttpReply& reply) {
    const Arrival<Rsp> got = test.Exchange<Rsp>(key, reply, call, signal);
    // The size is taken whether or not the step succeeded, since a failed reply may still deliver
    // the entries read before the fault.
    ListOutcome out{got.flag, (got.rsp.*list).size(), {}};
    // A null member pointer means the entries have no attentionId, and the ids are then left
    // empty.
    if (attention) {
      for (const Item& item : got.rsp.*list) out.attention.push_back(item.*attention);
    }
    return out;
  };
}

// The date list holds plain integers. A pointer to a member of an integer type cannot be formed,
// so Collect does not fit and the exchange is written out here.
ListRunner CollectDates() {
  const std::string key = "IDR_URL_GET_CIR_HOLDER_END_DATE";
  return [key](HoldersWebTest& test, const HttpReply& reply) {
    const auto got = test.Exchange<GetCirHolderEndDateIntListRsp>(
        key, reply, [](DataWeb* w) { return w->GetCirHolderEndDateIntList(); },
        &Hub::m_sigGetCirHolderEndDateIntList);
    return ListOutcome{got.flag, got.rsp.data.size(), {}};
  };
}

// Shared by the steps whose entries describe an organisation. It leaves out attentionId on
// purpose, because WithAttention adds it and the attention test also needs an element without it.
const char kOrgGood[] = R"({"holderId":11,"holderName":"华夏","successRate":0.5,"hasNew":1})";
// The same member as in the good element, but as text instead of a number: 11 is accepted and "11"
// is not.
const char kOrgBad[] = R"({"holderId":"11"})";

// Builds the step table anew on each call. A new list step needs a row here to be covered by the
// three tests that loop over it.
std::vector<ListStep> Steps() {
  CirHolderDataPageQuery query;
  // The page query is captured by value in its row, so it outlives this function.
  query.limitEnd = 19;
  // The key appears twice in most rows, and the one given to Collect is the one used for the
  // exchange. The bad elements vary the kind of mismatch: a fraction or a text for an integer, a
  // number or an array for a text, true for a decimal. The row of report dates uses bare numbers,
  // with a quoted date as its bad element, and the last row passes no attentionId member because
  // has_attention is false there.
  return {
      {"DataWeb::DoGetCirHolderBullList", "IDR_URL_GET_CIR_HOLDER_BULL_LIST",
       Shape::kDataRecords, kOrgGood, kOrgBad, true,
       Collect("IDR_URL_GET_CIR_HOLDER_BULL_LIST",
               [](DataWeb* w) { return w->GetCirHolderBullList(true); },
               &Hub::m_sigGetCirHolderBullList, &GetCirHolderBullListRsp::records,
               &CirHolderBullItem::attentionId)},
      {"DataWeb::DoGetCirHolderAttentionOrgStatsList",
       "IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_LIST", Shape::kData, kOrgGood, kOrgBad, true,
       Collect("IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_LIST",
               [](DataWeb* w) { return w->GetCirHolderAttentionOrgStatsList(); },
               &Hub::m_sigGetCirHolderAttentionOrgStatsList,
               &GetCirHolderAttentionOrgStatsListRsp::data, &CirHolderOrgStatsItem::attentionId)},
      {"DataWeb::DoGetCirHolderDataPageList", "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST",
       Shape::kDataRecords, kOrgGood, R"({"relatedFunds":1.5})", true,
       Collect("IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST",
               [query](DataWeb* w) { return w->GetCirHolderDataPageList(query); },
               &Hub::m_sigGetCirHolderDataPageList, &GetCirHolderDataPageListRsp::records,
               &CirHolderData::attentionId)},
      {"DataWeb::DoGetCirHolderSeriesRelaPageList", "IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST",
       Shape::kDataRecords, kOrgGood, R"({"holderName":7})", true,
       Collect("IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST",
               [](DataWeb* w) { return w->GetCirHolderSeriesRelaPageList(4); },
               &Hub::m_sigGetCirHolderSeriesRelaPageList,
               &GetCirHolderSeriesRelaPageListRsp::records, &CirHolderSeriesRelaItem::attentionId)},
      {"DataWeb::DoGetCirHolderHoldRecordList", "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD",
       Shape::kDataRecords, R"({"stockId":100600519,"productsName":"乙","maxHoldingCost":9.5})",
       R"({"maxHoldingCost":"9.5"})", true,
       Collect("IDR_URL_GET_CIR_HOLDER_HOLD_RECORD",
               [](DataWeb* w) { return w->GetCirHolderHoldRecordList(7, 0, false, L"1"); },
               &Hub::m_sigGetCirHolderHoldRecordList, &GetCirHolderHoldRecordListRsp::records,
               &CirHolderHoldRecordItem::attentionId)},
      {"DataWeb::DoGetCirHolderJointOperationList", "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST",
       Shape::kData, R"({"jointHolderName":"丙","commonStockNum":2})",
       R"({"commonStockNum":2.5})", true,
       Collect("IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST",
               [](DataWeb* w) { return w->GetCirHolderJointOperationList(7); },
               &Hub::m_sigGetCirHolderJointOperationList,
               &GetCirHolderJointOperationListRsp::data, &CirHolderJointOperationItem::attentionId)},
      {"DataWeb::DoGetCirHolderEndDateIntList", "IDR_URL_GET_CIR_HOLDER_END_DATE", Shape::kData,
       "20260930", R"("20260630")", false, CollectDates()},
      {"DataWeb::DoGetCirHolderAttentionStockStatsList",
       "IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST", Shape::kData,
       R"({"stockId":100600519,"attentionStockTime":"2026-12-17 09:30:00"})",
       R"({"holderName":5})", true,
       Collect("IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST",
               [](DataWeb* w) { return w->GetCirHolderAttentionStockStatsList(); },
               &Hub::m_sigGetCirHolderAttentionStockStatsList,
               &GetCirHolderAttentionStockStatsListRsp::data,
               &CirHolderAttentionStockItem::attentionId)},
      {"DataWeb::DoGetCirHolderStockPeriodStatsList",
       "IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST", Shape::kData,
       R"({"stockId":100600519,"maxBullHolderName":"丁"})", R"({"trappedRatio":"x"})", true,
       Collect("IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST",
               [](DataWeb* w) { return w->GetCirHolderStockPeriodStatsList(20260930, 1); },
               &Hub::m_sigGetCirHolderStockPeriodStatsList,
               &GetCirHolderStockPeriodStatsListRsp::data, &CirHolderPeriodStatsItem::attentionId)},
      {"DataWeb::DoGetCirHolderRobbery", "IDR_URL_GET_CIR_HOLDER_ROBBERY", Shape::kDataList,
       R"({"stockId":100600519,"changeVolume":-300})", R"({"blockName":[]})", true,
       Collect("IDR_URL_GET_CIR_HOLDER_ROBBERY",
               [](DataWeb* w) { return w->GetCirHolderRobbery(20260930); },
               &Hub::m_sigGetCirHolderRobbery, &GetCirHolderRobberyRsp::list,
               &CirHolderRobberyItem::attentionId)},
      {"DataWeb::DoGetCirHolderStockHoldStatsLatList",
       "IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST", Shape::kData,
       R"({"holderId":3,"holdingCosts":12.5})", R"({"holdingCosts":true})", true,
       Collect("IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST",
               [](DataWeb* w) { return w->GetCirHolderStockHoldStatsLatList(100600519, 20260930); },
               &Hub::m_sigGetCirHolderStockHoldStatsLatList,
               &GetCirHolderStockHoldStatsLatListRsp::data, &CirHolderHoldStatsItem::attentionId)},
      {"DataWeb::DoGetCirHolderReturnInvestList", "IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST",
       Shape::kData, R"({"updateTime":"2026-12-17","profit":3})", R"({"loss":"3"})", false,
       Collect<GetCirHolderReturnInvestListRsp, CirHolderReturnInvestItem>(
           "IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST",
           [](DataWeb* w) { return w->GetCirHolderReturnInvestList(7, 3, 9, 1); },
           &Hub::m_sigGetCirHolderReturnInvestList, &GetCirHolderReturnInvestListRsp::data)},
  };
}

// The good element with "attentionId" set to |value| (a JSON text).
std::string WithAttention(const std::string& good, const std::string& value) {
  // Drops the opening brace and puts a new one with the extra member in front: {"holderId":3} with
  // 42 becomes {"attentionId":42,"holderId":3}. An empty object would leave a comma before the
  // closing brace, which is not valid JSON.
  return "{\"attentionId\":" + value + "," + good.substr(1);
}

// Crosses every row of the step table with every reply below, so a step with a rule of its own
// shows up under its name and the label of the case.
TEST_F(HoldersWebTest, EveryListStepFollowsTheSharedReplyRules) {
  struct Case {
    const char* label;
    // The body is made per step, since the place of the list and the sample elements differ from
    // step to step.
    std::function<std::string(const ListStep&)> body;
    int flag;
    size_t count;
  };
  // Missing, null or misplaced data is a success with an empty list, so such a reply is not
  // reported as a failure. A status other than the number 1 fails before any element is taken,
  // which is why its count is 0 although the list holds a good element. A fault among the elements
  // also gives flag 0 but keeps what came before it, so an array in first place leaves nothing.
  const Case cases[] = {
      {"no data", [](const ListStep&) { return std::string(R"({"status":1})"); }, 1, 0},
      {"null data", [](const ListStep&) { return std::string(R"({"status":1,"data":null})"); },
       1, 0},
      {"data without its list",
       [](const ListStep&) { return std::string(R"({"status":1,"data":{"total":3}})"); }, 1, 0},
      {"list not an array", [](const ListStep& s) { return NotAnArray(s.shape); }, 1, 0},
      {"status as text", [](const ListStep& s) { return Wrap(s.shape, s.good, "\"1\""); }, 0, 0},
      {"status 0", [](const ListStep& s) { return Wrap(s.shape, s.good, "0"); }, 0, 0},
      {"two elements", [](const ListStep& s) { return Wrap(s.shape, s.good + "," + s.good); },
       1, 2},
      {"a wrong member after two elements",
       [](const ListStep& s) {
         // The good element after the bad one shows that reading stops: skipping just the bad one
         // would give a count of 3, not 2.
         return Wrap(s.shape, s.good + "," + s.good + "," + s.bad + "," + s.good);
       },
       0, 2},
      {"an element of another kind first",
       [](const ListStep& s) { return Wrap(s.shape, "[]," + s.good); }, 0, 0},
  };
  for (const ListStep& step : Steps()) {
    for (const Case& c : cases) {
      // Adds the step and the case to the failure message, since the checks below are shared by
      // all combinations.
      SCOPED_TRACE(std::string(step.step) + ": " + c.label);
      const ListOutcome got = step.run(*this, JsonReply(c.body(step)));
      EXPECT_EQ(c.flag, got.flag);
      EXPECT_EQ(c.count, got.count);
    }
  }
}

// Separates "no id" from an id of 0. Both a null and a missing attentionId have to come out as -1,
// because 0 is passed through as a real value.
TEST_F(HoldersWebTest, AMissingOrNullAttentionIdMarksAnEntryOffTheAttentionList) {
  for (const ListStep& step : Steps()) {
    // Leaves out the report dates and the return distribution, whose entries carry no attentionId.
    if (!step.has_attention) continue;
    SCOPED_TRACE(step.step);
    // Four copies of the good element in a fixed order: null, missing, 0 and 42. The expected list
    // below relies on that order.
    const std::string elements = WithAttention(step.good, "null") + "," + step.good + "," +
                                 WithAttention(step.good, "0") + "," +
                                 WithAttention(step.good, "42");
    const ListOutcome got = step.run(*this, JsonReply(Wrap(step.shape, elements)));
    EXPECT_EQ(1, got.flag);
    EXPECT_EQ((std::vector<int32_t>{-1, -1, 0, 42}), got.attention);
  }
}

// Besides the flag, checks that a failure is logged under the name of the step that failed, so the
// names in the table must match the log text exactly.
TEST_F(HoldersWebTest, MalformedRepliesFailEveryListStepWithItsOwnLine) {
  for (const ListStep& step : Steps()) {
    SCOPED_TRACE(step.step);
    // Searches start from this length, so a line logged by an earlier exchange cannot satisfy the
    // checks below.
    const size_t log_before = webapi_testing::LogText().size();
    // Status 1 is readable here, but the array holds a bare word and is not closed, so the text as
    // a whole does not parse.
    ListOutcome got = step.run(*this, JsonReply("{\"status\":1,\"data\":[secret-ish"));
    EXPECT_EQ(0, got.flag);
    EXPECT_NE(std::string::npos, webapi_testing::LogText().find(
                                     std::string(step.step) + " | response error,reason:",
                                     log_before));

    // Valid JSON whose root is an array. The object inside would be a success if it stood alone.
    got = step.run(*this, JsonReply("[{\"status\":1}]"));
    EXPECT_EQ(0, got.flag);
    EXPECT_EQ(0u, got.count);

    // The body is one the step accepts with status 200, so only the HTTP status can cause the
    // failure, and the good element must not be delivered.
    got = step.run(*this, JsonReply(Wrap(step.shape, step.good), 500));
    EXPECT_EQ(0, got.flag);
    EXPECT_EQ(0u, got.count);
    // A failed exchange is logged in another form than a parse error and names the HTTP status, so
    // this line cannot be mistaken for the one checked above.
    EXPECT_NE(std::string::npos,
              webapi_testing::LogText().find(std::string(step.step) + " | 数据获取失败，500, ",
                                             log_before));
  }
}

// --- Organisations.

TEST_F(HoldersWebTest, APageOfOrganisationsCarriesItsWindowAndEveryFieldOfItsRows) {
  // The first row sets its members to distinct values as far as possible, so a value stored in the
  // wrong field is likely to show. The second row has nulls and gaps to bring out the defaults.
  const std::string body = R"({"status":1,"data":{"total":120,"limitStart":40,"limitEnd":59,
      "records":[{"holderId":11,"holderName":"华夏基金","stockCountOperate":30,
      "stockCountCurrentHold":12,"successRate":0.62,"returnAvg":0.18,"holdCostMax":25.5,
      "holdMoneyCurrent":1.5e9,"holdPeriodAvg":3.5,"relatedFunds":4,"attentionId":null,
      "companyId":8,"productsId":9,"holderLinksType":2,"hasNew":1},
      {"holderId":12,"holderName":null,"successRate":null}]}})";
  // Left at its defaults: the reply is canned, so the window of 40 to 59 checked below comes from
  // the reply and not from the query.
  CirHolderDataPageQuery query;
  const auto got = Exchange<GetCirHolderDataPageListRsp>(
      "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST", body,
      [&](DataWeb* w) { return w->GetCirHolderDataPageList(query); },
      &Hub::m_sigGetCirHolderDataPageList);
  EXPECT_EQ(1, got.flag);
  EXPECT_EQ(120, got.rsp.total);
  EXPECT_EQ(40, got.rsp.limitStart);
  EXPECT_EQ(59, got.rsp.limitEnd);
  ASSERT_EQ(2u, got.rsp.records.size());
  const CirHolderData& row = got.rsp.records[0];
  EXPECT_EQ(11, row.holderId);
  EXPECT_EQ(L"华夏基金", row.holderName);
  EXPECT_EQ(30, row.stockCountOperate);
  EXPECT_EQ(12, row.stockCountCurrentHold);
  EXPECT_DOUBLE_EQ(0.62, row.successRate);
  EXPECT_DOUBLE_EQ(0.18, row.returnAvg);
  EXPECT_DOUBLE_EQ(25.5, row.holdCostMax);
  // The amount is sent in exponent form and is beyond the 32-bit integer range.
  EXPECT_DOUBLE_EQ(1.5e9, row.holdMoneyCurrent);
  EXPECT_DOUBLE_EQ(3.5, row.holdPeriodAvg);
  EXPECT_EQ(4, row.relatedFunds);
  EXPECT_EQ(-1, row.attentionId);
  EXPECT_EQ(8, row.companyId);
  EXPECT_EQ(9, row.productsId);
  EXPECT_EQ(2, row.holderLinksType);
  EXPECT_EQ(1, row.hasNew);
  // Null and missing members end alike in this row: empty text, zero, and -1 for the attentionId.
  const CirHolderData& bare = got.rsp.records[1];
  EXPECT_EQ(L"", bare.holderName);
  EXPECT_EQ(0.0, bare.successRate);
  EXPECT_EQ(0, bare.hasNew) << "a missing hasNew is no new mark";
  EXPECT_EQ(-1, bare.attentionId);

  // The window belongs to a page of records: without a records array it is not read.
  const auto no_rows = Exchange<GetCirHolderDataPageListRsp>(
      "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST",
      R"({"status":1,"data":{"total":120,"limitStart":40,"limitEnd":59,"records":{}}})",
      [&](DataWeb* w) { return w->GetCirHolderDataPageList(query); },
      &Hub::m_sigGetCirHolderDataPageList);
  EXPECT_EQ(1, no_rows.flag);
  // The reply does send 120, 40 and 59, but its records member is an object, so all three stay 0
  // while the step still succeeds.
  EXPECT_EQ(0, no_rows.rsp.total);
  EXPECT_EQ(0, no_rows.rsp.limitStart);
  EXPECT_EQ(0, no_rows.rsp.limitEnd);
}

// --- Holdings.

TEST_F(HoldersWebTest, ReportDatesKeepTheReplyOrder) {
  // The dates are neither rising nor falling, so sorting them in either direction would fail the
  // comparison.
  const auto got = Exchange<GetCirHolderEndDateIntListRsp>(
      "IDR_URL_GET_CIR_HOLDER_END_DATE", R"({"status":1,"data":[20260331,20260930,20260630]})",
      [](DataWeb* w) { return w->GetCirHolderEndDateIntList(); },
      &Hub::m_sigGetCirHolderEndDateIntList);
  EXPECT_EQ(1, got.flag);
  EXPECT_EQ((std::vector<int32_t>{20260331, 20260930, 20260630}), got.rsp.data);
}

TEST_F(HoldersWebTest, AnAttentionStockKeepsTheDateOfItsAttentionTime) {
  // Three forms of the attention time: date with time, digits only, and a plain date. A null cost
  // and further members in the first element check that the rest of the entry is read around it.
  const auto got = Exchange<GetCirHolderAttentionStockStatsListRsp>(
      "IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST",
      R"({"status":1,"data":[{"attentionStockTime":"2026-12-17 09:30:00","holderName":"戊",
          "maxHoldingCost":null,"attentionPriceFwd":12.5,"blockName":"银行","holderType":2},
          {"attentionStockTime":"20261217"},{"attentionStockTime":"2026-12-17"}]})",
      [](DataWeb* w) { return w->GetCirHolderAttentionStockStatsList(); },
      &Hub::m_sigGetCirHolderAttentionStockStatsList);
  EXPECT_EQ(1, got.flag);
  ASSERT_EQ(3u, got.rsp.data.size());
  // The time after the blank is cut off, so "2026-12-17 09:30:00" becomes "2026-12-17". The two
  // forms below have no time and come through unchanged, including the eight-digit one, which is
  // not reformatted.
  EXPECT_EQ(L"2026-12-17", got.rsp.data[0].attentionStockTime);
  EXPECT_EQ(L"20261217", got.rsp.data[1].attentionStockTime);
  EXPECT_EQ(L"2026-12-17", got.rsp.data[2].attentionStockTime);
  EXPECT_EQ(L"戊", got.rsp.data[0].holderName);
  EXPECT_EQ(0.0, got.rsp.data[0].maxHoldingCost);
  EXPECT_DOUBLE_EQ(12.5, got.rsp.data[0].attentionPriceFwd);
  EXPECT_EQ(L"银行", got.rsp.data[0].blockName);
  EXPECT_EQ(2, got.rsp.data[0].holderType);
}

TEST_F(HoldersWebTest, AJointOperationHasStocksOnlyFromAStockArray) {
  // The three holders differ only in how they bring their stocks: an array, nothing at all, and a
  // single object instead of an array.
  const auto got = Exchange<GetCirHolderJointOperationListRsp>(
      "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST",
      R"({"status":1,"data":[
          {"jointHolderName":"甲","commonStockNum":2,"operateStockList":[
            {"stockCode":"600519","stockName":"贵州茅台","declareDate":"2026-10-30"},
            {"stockCode":"000001","stockName":null}]},
          {"jointHolderName":"乙"},
          {"jointHolderName":"丙","operateStockList":{"stockCode":"600000"}}]})",
      [](DataWeb* w) { return w->GetCirHolderJointOperationList(7); },
      &Hub::m_sigGetCirHolderJointOperationList);
  EXPECT_EQ(1, got.flag);
  ASSERT_EQ(3u, got.rsp.data.size());
  const auto& first = got.rsp.data[0];
  EXPECT_EQ(L"甲", first.jointHolderName);
  EXPECT_EQ(2, first.commonStockNum);
  ASSERT_EQ(2u, first.operateStockList.size());
  EXPECT_EQ(L"600519", first.operateStockList[0].stockCode);
  EXPECT_EQ(L"贵州茅台", first.operateStockList[0].stockName);
  EXPECT_EQ(L"2026-10-30", first.operateStockList[0].declareDate);
  // A null name inside the nested list reads as empty text, just as it does in the outer entries.
  EXPECT_EQ(L"", first.operateStockList[1].stockName);
  EXPECT_TRUE(got.rsp.data[1].operateStockList.empty());
  // The object holds a proper stockCode, but since it is not an array it is passed over without
  // failing the step.
  EXPECT_TRUE(got.rsp.data[2].operateStockList.empty());

  // A stock of the wrong kind inside the list cuts the list there, and the step fails.
  const auto cut = Exchange<GetCirHolderJointOperationListRsp>(
      "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST",
      R"({"status":1,"data":[{"jointHolderName":"甲"},
          {"jointHolderName":"乙","operateStockList":[{"stockCode":600519}]}]})",
      [](DataWeb* w) { return w->GetCirHolderJointOperationList(7); },
      &Hub::m_sigGetCirHolderJointOperationList);
  EXPECT_EQ(0, cut.flag);
  // The second holder is left out altogether, not delivered with a shortened stock list: an entry
  // joins the result only once all of it has been read.
  ASSERT_EQ(1u, cut.rsp.data.size());
  EXPECT_EQ(L"甲", cut.rsp.data[0].jointHolderName);
}

TEST_F(HoldersWebTest, AHoldRecordReadsNullsAsItsDefaults) {
  // Mixes nulls with real values in a single record, so a null that disturbed the members after it
  // would be noticed.
  const auto got = Exchange<GetCirHolderHoldRecordListRsp>(
      "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD",
      R"({"status":1,"data":{"records":[{"stockId":100600519,"maxHoldingCost":null,
          "holdingStatus":2,"holdingQuantity":150000,"holdingPeriod":3,"changeVolume":-5000,
          "floatingProfitLoss":0.125,"endDateInt":20260930,"attentionId":null,
          "productsName":"己","holderId":7,"currentValue":null,"holdingShareValue":2.5,
          "startEndDateInt":null}]}})",
      [](DataWeb* w) { return w->GetCirHolderHoldRecordList(7, 0, false, L"1"); },
      &Hub::m_sigGetCirHolderHoldRecordList);
  EXPECT_EQ(1, got.flag);
  ASSERT_EQ(1u, got.rsp.records.size());
  const auto& r = got.rsp.records[0];
  EXPECT_EQ(100600519, r.stockId);
  EXPECT_EQ(0.0, r.maxHoldingCost);
  EXPECT_EQ(2, r.holdingStatus);
  EXPECT_EQ(150000, r.holdingQuantity);
  EXPECT_EQ(3, r.holdingPeriod);
  // A reduction of the holding is negative and has to keep its sign.
  EXPECT_EQ(-5000, r.changeVolume);
  EXPECT_DOUBLE_EQ(0.125, r.floatingProfitLoss);
  EXPECT_EQ(20260930, r.endDateInt);
  // This null becomes -1, while the null numbers in the same record become 0.
  EXPECT_EQ(-1, r.attentionId);
  EXPECT_EQ(L"己", r.productsName);
  EXPECT_EQ(7, r.holderId);
  EXPECT_EQ(0.0, r.currentValue);
  EXPECT_DOUBLE_EQ(2.5, r.holdingShareValue);
  // A null date reads as 0, so 0 here means that the reply gave no date.
  EXPECT_EQ(0, r.startEndDateInt);
}

// --- Statistics of stocks.

TEST_F(HoldersWebTest, PeriodStatisticsReadNullNamesAndRatiosAsEmptyAndZero) {
  // One entry with a null name and a null ratio next to filled members of the same kinds, so that
  // defaults and real values are checked side by side.
  const auto got = Exchange<GetCirHolderStockPeriodStatsListRsp>(
      "IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST",
      R"({"status":1,"data":[{"stockId":100600519,"holdChangeCount":3,"maxBullHolderName":null,
          "trappedRatio":null,"trappedBullHolderName":"庚","declareDate":"2026-10-30",
          "declareDateInt":20261030,"bullHoldVolume":900,"floatProfitRatio":-0.05,
          "declareRangeProfitRatio":0.25,"blockName":"白酒"}]})",
      [](DataWeb* w) { return w->GetCirHolderStockPeriodStatsList(20260930, 1); },
      &Hub::m_sigGetCirHolderStockPeriodStatsList);
  EXPECT_EQ(1, got.flag);
  ASSERT_EQ(1u, got.rsp.data.size());
  const auto& s = got.rsp.data[0];
  EXPECT_EQ(L"", s.maxBullHolderName);
  EXPECT_EQ(0.0, s.trappedRatio);
  EXPECT_EQ(3, s.holdChangeCount);
  EXPECT_EQ(L"庚", s.trappedBullHolderName);
  // The declaration date arrives twice, as text and as a number. Each is read from its own member,
  // and neither is derived from the other.
  EXPECT_EQ(L"2026-10-30", s.declareDate);
  EXPECT_EQ(20261030, s.declareDateInt);
  EXPECT_EQ(900, s.bullHoldVolume);
  EXPECT_DOUBLE_EQ(-0.05, s.floatProfitRatio);
  EXPECT_DOUBLE_EQ(0.25, s.declareRangeProfitRatio);
  EXPECT_EQ(L"白酒", s.blockName);
  // The reply does not mention attentionId at all, which gives the same -1 as an explicit null.
  EXPECT_EQ(-1, s.attentionId);
}

TEST_F(HoldersWebTest, TheReturnDistributionKeepsItsOrder) {
  // The first entry fills all the counters; the other two send only one side, profit or loss, and
  // leave the rest out.
  const auto got = Exchange<GetCirHolderReturnInvestListRsp>(
      "IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST",
      R"({"status":1,"data":[
          {"updateTime":"2026-09-30","profit":5,"loss":2,"profit20":1,"profit50":2,
           "profitBeyond50":2,"loss20":1,"loss50":1,"lossBeyond50":0},
          {"updateTime":"2026-06-30","profit":4},
          {"updateTime":"2026-03-31","loss":6}]})",
      [](DataWeb* w) { return w->GetCirHolderReturnInvestList(7, 3, 9, 1); },
      &Hub::m_sigGetCirHolderReturnInvestList);
  EXPECT_EQ(1, got.flag);
  ASSERT_EQ(3u, got.rsp.data.size());
  // The three dates run from newest to oldest as in the reply, so sorting by date in rising order
  // would fail here.
  EXPECT_EQ(L"2026-09-30", got.rsp.data[0].updateTime);
  EXPECT_EQ(L"2026-06-30", got.rsp.data[1].updateTime);
  EXPECT_EQ(L"2026-03-31", got.rsp.data[2].updateTime);
  const auto& first = got.rsp.data[0];
  // Compares eight counters at once in the order the reply lists them. In this sample the parts
  // add up to their totals, 1+2+2 to a profit of 5 and 1+1+0 to a loss of 2.
  EXPECT_EQ((std::vector<int32_t>{5, 2, 1, 2, 2, 1, 1, 0}),
            (std::vector<int32_t>{first.profit, first.loss, first.profit20, first.profit50,
                                  first.profitBeyond50, first.loss20, first.loss50,
                                  first.lossBeyond50}));
  // An entry with only one of the two totals is still accepted, and the value it does send is
  // kept.
  EXPECT_EQ(4, got.rsp.data[1].profit);
  EXPECT_EQ(6, got.rsp.data[2].loss);
}

}  // namespace
}  // namespace qrvl_testing::web
