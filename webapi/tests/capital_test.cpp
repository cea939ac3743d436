// The capital, seat and capital-stock lists and the follow switches against the local web
// service: the requests as they arrive, the records on their data-hub signals, and the replies
// that must fail.

#include <functional>
#include <string>
#include <vector>

#include "src/netfw/http_sync_helpers.h"
#include "webapi/tests/capital_threestar_fixture.h"
#include "webapi/web_records.h"

namespace qrvl_testing::web {
namespace {

using namespace data_web_signal;
using namespace std::chrono_literals;

// The wide form, for the parameters and bodies that the tests build; the recorded requests are
// compared with the narrow original.
const std::wstring kToken = Utf8ToWide(webapi_testing::kToken);

// Adds the capital steps' helpers to the common fixture. Run takes a step, the signal it reports
// on and a request, and gives back the flag and the record that arrived. The helpers are public
// because the lambdas of the malformed-reply test reach them through a CapitalStepTest pointer,
// which protected access would not allow.
class CapitalStepTest : public WebStepTest {
 public:
  DataSignalHub* hub() { return GetDataSignalHub(); }
  std::pair<int, GetCapInfoListRsp> Caps(const std::string& reply) {
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so can't
    // stand in a function that returns one.
    EXPECT_TRUE(service_->Script("IDR_URL_CAP_INFO_LIST", Reply(reply)));
    return Run(&DataWeb::DoGetCapInfoList, hub()->m_sigGetCapInfoList,
               Request(L"IDR_URL_CAP_INFO_LIST"));
  }
  std::pair<int, GetCapSeatListRsp> Seats(const std::string& reply) {
    EXPECT_TRUE(service_->Script("IDR_URL_CAP_SEAT_LIST", Reply(reply)));
    return Run(&DataWeb::DoGetCapSeatList, hub()->m_sigGetCapSeatList,
               Request(L"IDR_URL_CAP_SEAT_LIST"));
  }
  // The form body of following a seat, built as the capital page builds it.
  static std::wstring AddSeatBody(int32_t code, const std::wstring& name) {
    // The name goes through the ANSI code page before it becomes UTF-8 and is percent-encoded, so
    // a character that the code page lacks would be lost before encoding. "dr=0" marks a follow;
    // the cancelling body further down sends "dr=1" with the follow's identifier.
    return L"branchCode=" + std::to_wstring(code) + L"&branchName=" +
           AnsiToWide(AUtil::Net::UrlEncode(AnsiToUtf8(WideToAnsi(name)))) +
           L"&dr=0&centralToken=" + kToken;
  }
  // The latest request for the key. Following and cancelling a seat share one key, so an earlier
  // request may be recorded under it as well. With none recorded, the check fails and an empty
  // record keeps the caller from reading past the end.
  RecordedRequest Last(const char* key) {
    const auto all = service_->RequestsFor(key);
    EXPECT_FALSE(all.empty()) << key;
    return all.empty() ? RecordedRequest() : all.back();
  }
};

// Takes the seven steps in turn, each in its own block so that the names ok and rsp can be used
// again.
TEST_F(CapitalStepTest, EachStepSendsItsRequestAndDeliversOnItsSignal) {
  {
    CParamTemplate p;
    p.SetParam(L"FOLLOWFLAG", L"true");
    p.SetParam(L"TOKEN", kToken.c_str());
    ASSERT_TRUE(service_->Script(
        "IDR_URL_CAP_INFO_LIST",
        Reply(R"({"status":1,"data":[{"refCapId":12,"refCapName":"\u6e38\u8d44A","updateTime":"2026-12-16","followFlag":true}]})")));
    auto [ok, rsp] = Run(&DataWeb::DoGetCapInfoList, hub()->m_sigGetCapInfoList,
                         Request(L"IDR_URL_CAP_INFO_LIST", p));
    const RecordedRequest sent = Last("IDR_URL_CAP_INFO_LIST");
    EXPECT_EQ("GET", sent.method);
    // Both placeholders must arrive filled, the flag before the token.
    EXPECT_EQ("/api/cap_info_list?followflag=true&token=" + std::string(webapi_testing::kToken),
              sent.target);
    EXPECT_EQ(1, ok);
    ASSERT_EQ(1u, rsp.data.size());
    EXPECT_EQ(12, rsp.data[0].refCapId);
    EXPECT_EQ(L"游资A", rsp.data[0].refCapName);
    EXPECT_EQ(L"2026-12-16", rsp.data[0].updateTime);
    EXPECT_TRUE(rsp.data[0].followFlag);
  }
  {
    CParamTemplate p;
    // A negative identifier must keep its sign on the way into the URL.
    p.SetParam(L"REFCAPINFOID", L"-7");
    p.SetParam(L"DAYTYPE", L"3");
    // The null "priceChg" and the empty second element test missing figures: neither may fail the
    // reply or drop a record.
    ASSERT_TRUE(service_->Script(
        "IDR_URL_CAP_STOCK_LIST",
        Reply(R"({"status":1,"data":[{"stockName":"A","stockCode":"600000","stockId":100600000,"tradeDate":20261216,"priceChg":null,"buyAllMoney":1.5e7,"waveName":"w","blockName":"b"},{}]})")));
    auto [ok, rsp] = Run(&DataWeb::DoGetCapStockList, hub()->m_sigGetCapStockList,
                         Request(L"IDR_URL_CAP_STOCK_LIST", p));
    EXPECT_EQ("/api/cap_stock_list?refcapinfoid=-7&daytype=3", Last("IDR_URL_CAP_STOCK_LIST").target);
    EXPECT_EQ(1, ok);
    ASSERT_EQ(2u, rsp.data.size());
    EXPECT_EQ(L"600000", rsp.data[0].stockCode);
    EXPECT_EQ(100600000, rsp.data[0].stockId);
    EXPECT_EQ(20261216, rsp.data[0].tradeDate);
    // A null figure reads as 0, like an absent one.
    EXPECT_EQ(0.0, rsp.data[0].priceChg);
    EXPECT_EQ(1.5e7, rsp.data[0].buyAllMoney);
    EXPECT_EQ(L"b", rsp.data[0].blockName);
    EXPECT_EQ(L"", rsp.data[1].stockName);
    EXPECT_EQ(0, rsp.data[1].stockId);
  }
  {
    // The name holds an "&" and a space on purpose. Unencoded, the "&" would end the branchName
    // field early; encoded, it arrives as %26 and the space as "+".
    const std::wstring body = AddSeatBody(80012, L"中信&证券 上海");
    ASSERT_TRUE(service_->Script("IDR_URL_UPDATE_FOLLOW_CAP_SEAT", Reply(R"({"status":1,"data":41})")));
    auto [ok, rsp] = Run(&DataWeb::DoAddFollowCapSeat, hub()->m_sigAddFollowCapSeat,
                         PostRequest(L"IDR_URL_UPDATE_FOLLOW_CAP_SEAT", body));
    const RecordedRequest sent = Last("IDR_URL_UPDATE_FOLLOW_CAP_SEAT");
    EXPECT_EQ("POST", sent.method);
    EXPECT_EQ("branchCode=80012&branchName=%E4%B8%AD%E4%BF%A1%26%E8%AF%81%E5%88%B8+%E4%B8%8A%E6%B5%B7"
              "&dr=0&centralToken=" + std::string(webapi_testing::kToken),
              sent.body);
    EXPECT_EQ(1, ok);
    // The reply's bare number is the identifier of the new follow, the value that the cancelling
    // body below sends as "id=41".
    EXPECT_EQ(41, rsp.data);
  }
  {
    // This step and the two after it script no reply of their own, so their flag 1 rests on what
    // the service answers for the key without a new script.
    auto [ok, rsp] = Run(&DataWeb::DoCancelFollowCapSeat, hub()->m_sigCancelFollowCapSeat,
                         PostRequest(L"IDR_URL_UPDATE_FOLLOW_CAP_SEAT",
                                     L"id=41&dr=1&centralToken=" + kToken));
    EXPECT_EQ("id=41&dr=1&centralToken=" + std::string(webapi_testing::kToken),
              Last("IDR_URL_UPDATE_FOLLOW_CAP_SEAT").body);
    EXPECT_EQ(1, ok);
  }
  // Following and un-following a capital send this same body and differ only in the URL key,
  // whereas the seats use one key and tell the two apart by "dr".
  const std::wstring cap_body = L"content=-12&moduleCode=400&centralToken=" + kToken;
  {
    auto [ok, rsp] = Run(&DataWeb::DoAddFollowCap, hub()->m_sigAddFollowCap,
                         PostRequest(L"IDR_URL_ADD_FOLLOW_CAP", cap_body));
    EXPECT_EQ("content=-12&moduleCode=400&centralToken=" + std::string(webapi_testing::kToken),
              Last("IDR_URL_ADD_FOLLOW_CAP").body);
    EXPECT_EQ(1, ok);
  }
  {
    auto [ok, rsp] = Run(&DataWeb::DoCancelFollowCap, hub()->m_sigCancelFollowCap,
                         PostRequest(L"IDR_URL_CANCEL_FOLLOW_CAP", cap_body));
    EXPECT_EQ("POST", Last("IDR_URL_CANCEL_FOLLOW_CAP").method);
    EXPECT_EQ(WideToUtf8(cap_body), Last("IDR_URL_CANCEL_FOLLOW_CAP").body);
    EXPECT_EQ(1, ok);
  }
}

// Of the five "followFlag" forms only the literal true counts; the number 1, the text "true",
// false and an absent member all give false without failing the reply. An object or nothing in
// "data", or a "status" sent as text, gives flag 0 and no records.
TEST_F(CapitalStepTest, CapitalFollowFlagIsTrueOnlyForTheLiteralAndTheListMustBeAnArray) {
  struct Case {
    const char* reply;
    int flag;
    // One expected value per delivered record, so its length also checks the number of records.
    std::vector<bool> follow;
  } cases[] = {
      {R"({"status":1,"data":[{"followFlag":true},{"followFlag":1},{"followFlag":"true"},{"followFlag":false},{}]})",
       1, {true, false, false, false, false}},
      {R"({"status":1,"data":[]})", 1, {}},
      {R"({"status":1,"data":{"list":[{"followFlag":true}]}})", 0, {}},
      {R"({"status":1})", 0, {}},
      {R"({"status":"1","data":[{"followFlag":true}]})", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    auto [ok, rsp] = Caps(c.reply);
    EXPECT_EQ(c.flag, ok);
    std::vector<bool> follow;
    for (const Cap& cap : rsp.data) follow.push_back(cap.followFlag);
    EXPECT_EQ(c.follow, follow);
  }
}

// A seat lacking "branchCode" (S5) or with a null "strengthType" (S2) keeps only its name: code
// and count become -1, type and strength "-1", and its follow data is ignored, even S2's true flag
// and identifier 34. A complete seat keeps its figures, and only its follow data falls back.
TEST_F(CapitalStepTest, SeatsWithIncompleteFiguresGetPlaceholders) {
  struct Seat {
    std::wstring name;
    int32_t code;
    std::wstring type;
    int32_t count;
    std::wstring strength;
    bool follow;
    // Two fallbacks are told apart: 0 for an incomplete seat, as in S2 and S5, and -1 for a
    // complete seat whose "followId" is null or absent, as in S3 and S4.
    int32_t follow_id;
  };
  // Adjacent raw strings join into a single JSON text, one seat to a line.
  auto [ok, rsp] = Seats(
      R"({"status":1,"data":{"refCapDec":"desc","list":[)"
      R"({"branchName":"S1","branchCode":80012,"seatType":"2","onlistCount":9,"strengthType":"A","followFlag":true,"followId":33},)"
      R"({"branchName":"S2","branchCode":80013,"seatType":"1","onlistCount":4,"strengthType":null,"followFlag":true,"followId":34},)"
      R"({"branchName":"S3","branchCode":80014,"seatType":"1","onlistCount":4,"strengthType":"B","followFlag":1,"followId":null},)"
      R"({"branchName":"S4","branchCode":80015,"seatType":"1","onlistCount":4,"strengthType":"C"},)"
      R"({"branchName":"S5","seatType":"1","onlistCount":4,"strengthType":"C","followId":8}]}})");
  EXPECT_EQ(1, ok);
  EXPECT_EQ(L"desc", rsp.refCapDec);
  const std::vector<Seat> want = {
      {L"S1", 80012, L"2", 9, L"A", true, 33},   {L"S2", -1, L"-1", -1, L"-1", false, 0},
      {L"S3", 80014, L"1", 4, L"B", false, -1},  {L"S4", 80015, L"1", 4, L"C", false, -1},
      {L"S5", -1, L"-1", -1, L"-1", false, 0},
  };
  // ASSERT stops the test on a wrong count, since the loop below indexes both lists by the same i.
  ASSERT_EQ(want.size(), rsp.list.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const CapSeatItem& got = rsp.list[i];
    EXPECT_EQ(want[i].name, got.branchName);
    EXPECT_EQ(want[i].code, got.branchCode);
    EXPECT_EQ(want[i].type, got.seatType);
    EXPECT_EQ(want[i].count, got.onlistCount);
    EXPECT_EQ(want[i].strength, got.strengthType);
    EXPECT_EQ(want[i].follow, got.followFlag);
    EXPECT_EQ(want[i].follow_id, got.followId);
  }
}

// A missing "list", or one that is an object, still succeeds with the description and no seats,
// and so does an empty array as "data". Only a null or absent "data" fails the step.
TEST_F(CapitalStepTest, SeatListNeedsDataButNotItsList) {
  struct Case {
    const char* reply;
    int flag;
    const wchar_t* description;
  } cases[] = {
      {R"({"status":1,"data":{"refCapDec":"only a description"}})", 1, L"only a description"},
      {R"({"status":1,"data":{"list":{"branchName":"x"},"refCapDec":"d"}})", 1, L"d"},
      {R"({"status":1,"data":[]})", 1, L""},
      {R"({"status":1,"data":null})", 0, L""},
      {R"({"status":1})", 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    auto [ok, rsp] = Seats(c.reply);
    EXPECT_EQ(c.flag, ok);
    EXPECT_EQ(c.description, rsp.refCapDec);
    EXPECT_TRUE(rsp.list.empty());
  }
}

// The two capital switches accept only the text "1" and the two seat switches only the number 1.
// Following a seat needs a number in "data" besides, because that is the identifier it delivers;
// null, an object or no member gives flag 0.
TEST_F(CapitalStepTest, SwitchesAcceptOnlyTheirStatusForm) {
  struct Case {
    // The four switches share this signature, so one table can hold them; their signals still
    // differ, which is why the loop below branches.
    void (DataWeb::*step)(const HttpRequestInfo&);
    const char* key;
    const char* reply;
    int flag;
    int32_t data;  // the seat follow's identifier
  } cases[] = {
      {&DataWeb::DoAddFollowCap, "IDR_URL_ADD_FOLLOW_CAP", R"({"status":1})", 0, 0},
      {&DataWeb::DoAddFollowCap, "IDR_URL_ADD_FOLLOW_CAP", R"({"status":"1"})", 1, 0},
      {&DataWeb::DoCancelFollowCap, "IDR_URL_CANCEL_FOLLOW_CAP", R"({"status":1})", 0, 0},
      {&DataWeb::DoCancelFollowCap, "IDR_URL_CANCEL_FOLLOW_CAP", R"({"status":"1"})", 1, 0},
      {&DataWeb::DoCancelFollowCapSeat, "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", R"({"status":"1"})", 0, 0},
      {&DataWeb::DoCancelFollowCapSeat, "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", R"({"status":1})", 1, 0},
      {&DataWeb::DoAddFollowCapSeat, "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", R"({"status":1,"data":7})", 1, 7},
      {&DataWeb::DoAddFollowCapSeat, "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", R"({"status":1})", 0, 0},
      {&DataWeb::DoAddFollowCapSeat, "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", R"({"status":1,"data":null})", 0, 0},
      {&DataWeb::DoAddFollowCapSeat, "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", R"({"status":1,"data":{"id":7}})", 0, 0},
      {&DataWeb::DoAddFollowCapSeat, "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", R"({"status":"1","data":7})", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.reply);
    ASSERT_TRUE(service_->Script(c.key, Reply(c.reply)));
    // One body serves all cases, since the outcome under test depends on the reply alone.
    const HttpRequestInfo request =
        PostRequest(Utf8ToWide(c.key).c_str(), L"content=1&moduleCode=400&centralToken=" + kToken);
    // No case expects -1, so a branch that failed to set the flag would show up as a mismatch.
    int ok = -1;
    // Comparing the member pointers picks the signal that belongs to the step. The last branch
    // stands for DoCancelFollowCap, so a further step in the table needs a branch of its own.
    if (c.step == &DataWeb::DoAddFollowCapSeat) {
      auto got = Run(c.step, hub()->m_sigAddFollowCapSeat, request);
      ok = got.first;
      // Checked on failure too: a refused reply must leave the identifier at 0.
      EXPECT_EQ(c.data, got.second.data);
    } else if (c.step == &DataWeb::DoCancelFollowCapSeat) {
      ok = Run(c.step, hub()->m_sigCancelFollowCapSeat, request).first;
    } else if (c.step == &DataWeb::DoAddFollowCap) {
      ok = Run(c.step, hub()->m_sigAddFollowCap, request).first;
    } else {
      ok = Run(c.step, hub()->m_sigCancelFollowCap, request).first;
    }
    EXPECT_EQ(c.flag, ok);
  }
}

// Runs seven steps against four bad replies, 28 exchanges in all, then one exchange that times
// out. Each must still deliver on its signal, with flag 0.
TEST_F(CapitalStepTest, MalformedRepliesDeliverFlagZeroWithTheStepsLine) {
  // Each step with a request whose failure line must show its body masked.
  struct StepCase {
    // The step's name as HasFailureLine and HasParseLine look for it in the log.
    const char* name;
    const char* key;
    bool post;
    // Hides the record type, which differs from step to step, and passes on only the flag, so one
    // list can hold all the steps.
    std::function<int(CapitalStepTest*, const HttpRequestInfo&)> run;
  };
  // The order matters: the stalled exchange at the end picks DoAddFollowCap as steps[5].
  const std::vector<StepCase> steps = {
      {"DataWeb::DoGetCapInfoList", "IDR_URL_CAP_INFO_LIST", false,
       [](CapitalStepTest* t, const HttpRequestInfo& r) {
         return t->Run(&DataWeb::DoGetCapInfoList, t->hub()->m_sigGetCapInfoList, r).first; }},
      {"DataWeb::DoGetCapSeatList", "IDR_URL_CAP_SEAT_LIST", false,
       [](CapitalStepTest* t, const HttpRequestInfo& r) {
         return t->Run(&DataWeb::DoGetCapSeatList, t->hub()->m_sigGetCapSeatList, r).first; }},
      {"DataWeb::DoGetCapStockList", "IDR_URL_CAP_STOCK_LIST", false,
       [](CapitalStepTest* t, const HttpRequestInfo& r) {
         return t->Run(&DataWeb::DoGetCapStockList, t->hub()->m_sigGetCapStockList, r).first; }},
      {"DataWeb::DoAddFollowCapSeat", "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", true,
       [](CapitalStepTest* t, const HttpRequestInfo& r) {
         return t->Run(&DataWeb::DoAddFollowCapSeat, t->hub()->m_sigAddFollowCapSeat, r).first; }},
      {"DataWeb::DoCancelFollowCapSeat", "IDR_URL_UPDATE_FOLLOW_CAP_SEAT", true,
       [](CapitalStepTest* t, const HttpRequestInfo& r) {
         return t->Run(&DataWeb::DoCancelFollowCapSeat, t->hub()->m_sigCancelFollowCapSeat, r).first; }},
      {"DataWeb::DoAddFollowCap", "IDR_URL_ADD_FOLLOW_CAP", true,
       [](CapitalStepTest* t, const HttpRequestInfo& r) {
         return t->Run(&DataWeb::DoAddFollowCap, t->hub()->m_sigAddFollowCap, r).first; }},
      {"DataWeb::DoCancelFollowCap", "IDR_URL_CANCEL_FOLLOW_CAP", true,
       [](CapitalStepTest* t, const HttpRequestInfo& r) {
         return t->Run(&DataWeb::DoCancelFollowCap, t->hub()->m_sigCancelFollowCap, r).first; }},
  };
  // In turn: no JSON at all, an array where the root object belongs, an object as "status", and a
  // well-formed body under HTTP 500. The list steps would accept that last body under 200, so for
  // them the HTTP code alone must cause the failure.
  const std::vector<std::pair<std::string, int>> replies = {
      {"<html>busy</html>", 200},
      {R"([{"status":1,"data":[]}])", 200},
      {R"({"status":{"x":1},"data":[{"refCapId":"12"}]})", 200},
      {R"({"status":1,"data":[]})", 500},
  };
  for (const StepCase& s : steps) {
    for (const auto& [body, http] : replies) {
      SCOPED_TRACE(std::string(s.name) + " " + body + " " + std::to_string(http));
      ASSERT_TRUE(service_->Script(s.key, Reply(body, http)));
      HttpRequestInfo request = Request(Utf8ToWide(s.key).c_str());
      // Gives the posting steps a token in the body, so that the failure line has something to
      // mask.
      if (s.post) request.body = L"id=5&dr=1&centralToken=" + kToken;
      EXPECT_EQ(0, s.run(this, request));
      // The failure line is expected for an HTTP error; the replies under 200 fail later, while
      // their content is read.
      if (http != 200) {
        EXPECT_TRUE(HasFailureLine(s.name, http, request));
      }
      // The leading "<" singles out the one reply that is no JSON, for which a parse line must be
      // logged.
      if (body[0] == '<') {
        EXPECT_TRUE(HasParseLine(s.name, body));
      }
    }
  }
  // A reply that stalls past the exchange's limit fails like no answer at all.
  HttpReply stalled = Reply(R"({"status":"1"})");
  // The body would be accepted by this step if it came in time, so flag 0 can come only from the
  // delay.
  stalled.stall = 7000ms;
  ASSERT_TRUE(service_->Script("IDR_URL_ADD_FOLLOW_CAP", stalled));
  const HttpRequestInfo request =
      PostRequest(L"IDR_URL_ADD_FOLLOW_CAP", L"content=3&moduleCode=400&centralToken=" + kToken);
  EXPECT_EQ(0, steps[5].run(this, request));
  // With no answer received, the line carries 0 in place of an HTTP code.
  EXPECT_TRUE(HasFailureLine("DataWeb::DoAddFollowCap", 0, request));
  // The field's name must stay readable in the log while asterisks replace its value.
  EXPECT_NE(std::string::npos, webapi_testing::LogText().find("centralToken=***"));
}

}  // namespace
}  // namespace qrvl_testing::web
