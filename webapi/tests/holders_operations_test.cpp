// The twenty holder operations against the local web service: the request each one sends, the
// identifier it returns, and its record arriving under that identifier on its data-hub signal.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "webapi/data_web.h"
#include "webapi/tests/holders_test_support.h"

namespace qrvl_testing::web {
namespace {

using namespace data_web_signal;
using Hub = DataSignalHub;

// Runs a row against the service: (flag, the identifier the record arrived under).
using Runner = std::function<std::pair<int, int64_t>(
    HoldersWebTest&, const std::string& key, const std::string& body,
    const std::function<int64_t(DataWeb*)>& call)>;

// Every operation has its own reply type, but the table needs a single one. The returned Runner
// hides Rsp and keeps only the flag and the identifier, so each Rsp must have an |id| member.
template <class Rsp>
Runner Via(HubSignal<Rsp> signal) {
  // The signal is captured by value because the Runner outlives this call. The fixture comes in as
  // an argument, so Rows() can build the table without one.
  return [signal](HoldersWebTest& test, const std::string& key, const std::string& body,
                  const std::function<int64_t(DataWeb*)>& call) {
    // Ties the three parts together: the scripted reply for |key|, the call that sends the request
    // and the signal the record is expected on.
    const Arrival<Rsp> got = test.Exchange<Rsp>(key, body, call, signal);
    return std::make_pair(got.flag, got.rsp.id);
  };
}

// A page's own request: the placeholders it sets, handed to a pass-through operation.
std::function<int64_t(DataWeb*)> PassThrough(
    const wchar_t* key, std::map<std::wstring, std::wstring> params,
    void (DataWeb::*operation)(const HttpRequestInfo&)) {
  // Everything is captured by copy, since the function is called long after |params| has gone out
  // of scope. Only the pointer of |key| is copied, so the caller must pass text that lives on,
  // such as a literal.
  return [=](DataWeb* web) {
    CParamTemplate t;
    // The map hands out names in sorted order, DATE before STOCKID, while the expected target has
    // stockid first. The order in the target therefore does not depend on the order of these
    // calls.
    for (const auto& [name, value] : params) t.SetParam(name.c_str(), value.c_str());
    // The operation returns nothing, so the identifier has to be read from the request made here;
    // the other rows get it from the operation's return value.
    const HttpRequestInfo request = web->NewRequest(key, t);
    (web->*operation)(request);
    return request.id;
  };
}

// One request with its expected target and reply. |call| sends it and |run| receives its record,
// so a new case needs only a new row.
struct OperationRow {
  const char* label;
  // Selects the scripted reply and later the recorded requests. A pass-through row repeats it as
  // wide text inside |call|, and the two must be the same.
  std::string key;
  std::function<int64_t(DataWeb*)> call;
  // Compared as a whole, so parameter order, empty parameters and percent-encoding all count.
  std::string target;  // as the service recorded it
  std::string body;    // an accepted reply
  // Holds the reply type and signal that belong to |call|; a row that pairs the wrong ones would
  // wait for the record in the wrong place.
  Runner run;
};

// |type_set| drives two settings at once, so two rows cover both values of each. False expects
// holderlinkstype=1, an empty holdertype and sortdirection=true; true expects an empty
// holderlinkstype, holdertype=3 and sortdirection=false.
CirHolderDataPageQuery PageQuery(bool type_set) {
  CirHolderDataPageQuery q;
  q.limitStart = 40;
  q.limitEnd = 59;
  q.sortDirection = !type_set;
  q.holderTypeSet = type_set;
  // Set even when |holderTypeSet| is false: the row for that case expects an empty holdertype,
  // which shows that the flag decides and not the value.
  q.holderType = 3;
  q.sortField = L"returnAvg";
  // Holds an ampersand, an equals sign and non-ASCII text on purpose. The target must carry %26
  // for the ampersand, %3D for the equals sign and three UTF-8 bytes for each Chinese character; a
  // raw ampersand would begin a separate type parameter.
  q.filterStr = L"name=华夏&type=1";
  return q;
}

// Operations whose request depends on an argument have a row per case. The bull list sends
// holdertype 1 for true and 2 for false. Hold records send productsid=9 for true and leave it
// empty for false. Adding attention sends stock and holder for type 1, the holder alone for type 2
// and neither for type 3. A parameter without a value stays in the target as an empty one.
std::vector<OperationRow> Rows() {
  // Has no data member, so the rows that use it also show that a bare status of 1 is accepted with
  // flag 1.
  const std::string ok = R"({"status":1})";
  // The pass-through rows answer with the status as text, "1", while the other rows use the number
  // 1, so both spellings are covered.
  const std::string text_ok_list = R"({"status":"1","data":[]})";
  // Arguments within a call mostly differ in value, so a swap shows in the target. For example,
  // the return distribution passes 7, 3, 9, 1 and expects them as holderid, companyid, productsid
  // and holderlinkstype.
  return {
      {"top-10 holders", "IDR_URL_GET_SM_STOCK_TOP10_HOLDERS",
       PassThrough(L"IDR_URL_GET_SM_STOCK_TOP10_HOLDERS",
                   {{L"STOCKID", L"100600519"}, {L"DATE", L"20260930"}},
                   &DataWeb::GetLastSeasonTop10Holders),
       "/api/get_sm_stock_top10_holders?stockid=100600519&date=20260930", text_ok_list,
       Via<GetStockTop10HoldersRsp>(&Hub::m_sigGetLastSeasonTop10Holders)},
      {"base information", "IDR_URL_GET_CIRHOLDER_BASE_INFO",
       PassThrough(L"IDR_URL_GET_CIRHOLDER_BASE_INFO", {{L"CODE", L"80012345"}},
                   &DataWeb::GetCirHolderBaseInfo),
       "/api/get_cirholder_base_info?code=80012345",
       R"({"status":"1","data":{"holder":{},"stat":{}}})",
       Via<GetCirHolderBaseInfoRsp>(&Hub::m_sigGetCirHolderBaseInfo)},
      {"last position", "IDR_URL_GET_CIRHOLDER_LAST_POSITION",
       PassThrough(L"IDR_URL_GET_CIRHOLDER_LAST_POSITION",
                   {{L"CODE", L"80012345"},
                    {L"HOLDERDIRECTIONSTR", L"0,1,2,3,4"},
                    {L"PAGENO", L"2"},
                    {L"PAGESIZE", L"20"}},
                   &DataWeb::GetCirHolderLastPosition),
       "/api/get_cirholder_last_position?code=80012345&holderdirectionstr=0,1,2,3,4&pageno=2&"
       "pagesize=20",
       R"({"status":"1","data":{}})",
       Via<GetCirHolderLastPositionRsp>(&Hub::m_sigGetCirHolderLastPosition)},
      {"trade record", "IDR_URL_GET_CIRHOLDER_TRADE_RECORD",
       PassThrough(L"IDR_URL_GET_CIRHOLDER_TRADE_RECORD",
                   {{L"CODE", L"80012345"}, {L"PAGENO", L"1"}, {L"PAGESIZE", L"50"}},
                   &DataWeb::GetCirHolderTradeRecord),
       "/api/get_cirholder_trade_record?code=80012345&pageno=1&pagesize=50",
       R"({"status":"1","data":{}})",
       Via<GetCirHolderTradeRecordRsp>(&Hub::m_sigGetCirHolderTradeRecord)},
      {"seasons", "IDR_URL_GET_CIRHOLDER_QUARTER",
       PassThrough(L"IDR_URL_GET_CIRHOLDER_QUARTER", {{L"LIMIT", L"8"}},
                   &DataWeb::GetCirHolderSeasons),
       "/api/get_cirholder_quarter?limit=8", text_ok_list,
       Via<GetCirHolderSeasonsRsp>(&Hub::m_sigGetCirHolderSeasons)},
      {"bull list, sunshine", "IDR_URL_GET_CIR_HOLDER_BULL_LIST",
       [](DataWeb* w) { return w->GetCirHolderBullList(true); },
       "/api/get_cir_holder_bull_list?holdertype=1", ok,
       Via<GetCirHolderBullListRsp>(&Hub::m_sigGetCirHolderBullList)},
      {"bull list, personal", "IDR_URL_GET_CIR_HOLDER_BULL_LIST",
       [](DataWeb* w) { return w->GetCirHolderBullList(false); },
       "/api/get_cir_holder_bull_list?holdertype=2", ok,
       Via<GetCirHolderBullListRsp>(&Hub::m_sigGetCirHolderBullList)},
      {"hold records by product", "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD",
       [](DataWeb* w) { return w->GetCirHolderHoldRecordList(7, 9, true, L"1,2"); },
       "/api/get_cir_holder_hold_record?productsid=9&holderid=7&holderdirections=1,2", ok,
       Via<GetCirHolderHoldRecordListRsp>(&Hub::m_sigGetCirHolderHoldRecordList)},
      {"hold records by holder", "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD",
       [](DataWeb* w) { return w->GetCirHolderHoldRecordList(7, 9, false, L"3"); },
       "/api/get_cir_holder_hold_record?productsid=&holderid=7&holderdirections=3", ok,
       Via<GetCirHolderHoldRecordListRsp>(&Hub::m_sigGetCirHolderHoldRecordList)},
      {"joint operations", "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST",
       [](DataWeb* w) { return w->GetCirHolderJointOperationList(7); },
       "/api/get_cir_holder_joint_operation_list?holderid=7", ok,
       Via<GetCirHolderJointOperationListRsp>(&Hub::m_sigGetCirHolderJointOperationList)},
      {"report dates", "IDR_URL_GET_CIR_HOLDER_END_DATE",
       [](DataWeb* w) { return w->GetCirHolderEndDateIntList(); },
       "/api/get_cir_holder_end_date", ok,
       Via<GetCirHolderEndDateIntListRsp>(&Hub::m_sigGetCirHolderEndDateIntList)},
      {"period statistics", "IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST",
       [](DataWeb* w) { return w->GetCirHolderStockPeriodStatsList(20260930, 2); },
       "/api/get_cir_holder_stock_period_stats_list?enddate=20260930&servicetype=2", ok,
       Via<GetCirHolderStockPeriodStatsListRsp>(&Hub::m_sigGetCirHolderStockPeriodStatsList)},
      {"robbery", "IDR_URL_GET_CIR_HOLDER_ROBBERY",
       [](DataWeb* w) { return w->GetCirHolderRobbery(20260630); },
       "/api/get_cir_holder_robbery?enddate=20260630", ok,
       Via<GetCirHolderRobberyRsp>(&Hub::m_sigGetCirHolderRobbery)},
      {"hold statistics", "IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST",
       [](DataWeb* w) { return w->GetCirHolderStockHoldStatsLatList(100600519, 20260930); },
       "/api/get_cir_holder_stock_hold_stats_list?stockid=100600519&enddate=20260930", ok,
       Via<GetCirHolderStockHoldStatsLatListRsp>(&Hub::m_sigGetCirHolderStockHoldStatsLatList)},
      {"change series", "IDR_URL_GET_CIR_CHANGE_ZB_DATA",
       [](DataWeb* w) { return w->GetCirHolderChangeZbData(100600519, 7); },
       "/api/get_cir_change_zb_data?stockid=100600519&holderid=7",
       R"({"status":1,"data":""})",
       Via<GetCirHolderChangeZbDataRsp>(&Hub::m_sigGetCirHolderChangeZbData)},
      {"return distribution", "IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST",
       [](DataWeb* w) { return w->GetCirHolderReturnInvestList(7, 3, 9, 1); },
       "/api/get_cir_holder_return_invest_list?holderid=7&companyid=3&productsid=9&"
       "holderlinkstype=1",
       ok, Via<GetCirHolderReturnInvestListRsp>(&Hub::m_sigGetCirHolderReturnInvestList)},
      {"add attention to a holder's stock", "IDR_UR_CIR_HOLDER_ADD_ATTENTION",
       [](DataWeb* w) { return w->CirHolderAddAttention(1, 7, 100600519); },
       "/api/cir_holder_add_attention?attentiontype=1&stockid=100600519&holderid=7", ok,
       Via<CirHolderAddAttentionRsp>(&Hub::m_sigCirHolderAddAttention)},
      {"add attention to a holder", "IDR_UR_CIR_HOLDER_ADD_ATTENTION",
       [](DataWeb* w) { return w->CirHolderAddAttention(2, 7, 100600519); },
       "/api/cir_holder_add_attention?attentiontype=2&stockid=&holderid=7", ok,
       Via<CirHolderAddAttentionRsp>(&Hub::m_sigCirHolderAddAttention)},
      {"add attention of another type", "IDR_UR_CIR_HOLDER_ADD_ATTENTION",
       [](DataWeb* w) { return w->CirHolderAddAttention(3, 7, 100600519); },
       "/api/cir_holder_add_attention?attentiontype=3&stockid=&holderid=", ok,
       Via<CirHolderAddAttentionRsp>(&Hub::m_sigCirHolderAddAttention)},
      {"delete attention", "IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION",
       [](DataWeb* w) { return w->CirHolderDelAttention(17); },
       "/api/get_cir_holder_del_attention?attentionid=17", ok,
       Via<CirHolderDelAttentionRsp>(&Hub::m_sigCirHolderDelAttention)},
      {"attention stocks", "IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST",
       [](DataWeb* w) { return w->GetCirHolderAttentionStockStatsList(); },
       "/api/get_cir_holder_attention_stock_list", ok,
       Via<GetCirHolderAttentionStockStatsListRsp>(
           &Hub::m_sigGetCirHolderAttentionStockStatsList)},
      {"attention organisations", "IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_LIST",
       [](DataWeb* w) { return w->GetCirHolderAttentionOrgStatsList(); },
       "/api/get_cir_holder_attention_org_list", ok,
       Via<GetCirHolderAttentionOrgStatsListRsp>(&Hub::m_sigGetCirHolderAttentionOrgStatsList)},
      {"page list of linked holders", "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST",
       [](DataWeb* w) { return w->GetCirHolderDataPageList(PageQuery(false)); },
       "/api/get_cir_holder_data_page_list?holderlinkstype=1&holdertype=&limitstart=40&"
       "limitend=59&sortfiled=returnAvg&sortdirection=true&"
       "filterstr=name%3D%E5%8D%8E%E5%A4%8F%26type%3D1",
       ok, Via<GetCirHolderDataPageListRsp>(&Hub::m_sigGetCirHolderDataPageList)},
      {"page list of one holder type", "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST",
       [](DataWeb* w) { return w->GetCirHolderDataPageList(PageQuery(true)); },
       "/api/get_cir_holder_data_page_list?holderlinkstype=&holdertype=3&limitstart=40&"
       "limitend=59&sortfiled=returnAvg&sortdirection=false&"
       "filterstr=name%3D%E5%8D%8E%E5%A4%8F%26type%3D1",
       ok, Via<GetCirHolderDataPageListRsp>(&Hub::m_sigGetCirHolderDataPageList)},
      {"series organisations", "IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST",
       [](DataWeb* w) { return w->GetCirHolderSeriesRelaPageList(4); },
       "/api/get_cir_holder_series_rela_page_list?seriesid=4", ok,
       Via<GetCirHolderSeriesRelaPageListRsp>(&Hub::m_sigGetCirHolderSeriesRelaPageList)},
  };
}

// All rows run in one test on one fixture, so the identifiers are compared across different
// operations and not just within one.
TEST_F(HoldersWebTest, EveryOperationSendsItsRequestAndItsRecordArrivesUnderItsIdentifier) {
  // Starting at zero also requires the first identifier to be positive.
  int64_t last_id = 0;
  for (const OperationRow& row : Rows()) {
    // The checks below are the same lines for every row, so the label is what tells which
    // operation failed.
    SCOPED_TRACE(row.label);
    int64_t returned = 0;
    // The runner reports only the identifier that arrived, so the wrapper stores the returned one
    // on its way through. The capture by reference relies on the call being made before |run|
    // returns.
    const auto [flag, arrived] =
        row.run(*this, row.key, row.body, [&](DataWeb* web) { return returned = row.call(web); });
    // Strictly greater rules out repeats over the whole run. It also fails if the call was never
    // made, because |returned| is then still 0.
    EXPECT_GT(returned, last_id) << "a new identifier for every request";
    last_id = returned;
    EXPECT_EQ(returned, arrived);
    EXPECT_EQ(1, flag);
    EXPECT_EQ(row.target, LastTarget(row.key));
    // Several rows share a key, as the three for adding attention do, so the list may hold
    // requests of earlier rows; the last one belongs to this row.
    const auto requests = service_->RequestsFor(row.key);
    // An assertion and not an expectation, because back() on an empty list is undefined. A failure
    // here ends the test and leaves the remaining rows unrun.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("GET", requests.back().method);
    // Only the presence of a value is checked, so the test does not depend on which token the
    // fixture uses.
    EXPECT_FALSE(requests.back().Header("token").empty()) << "the user's common parameters";
  }
}

}  // namespace
}  // namespace qrvl_testing::web
