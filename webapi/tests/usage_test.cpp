// The usage reports against the local web service: the event record's text and escaping, the
// duration record's exact bytes and the id its reply hands back, the analysis reply's log lines,
// and failure lines that never show a body.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/sys/system_identity.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/request_signing.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/usage_report_bodies.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;

const std::string kToken = webapi_testing::kToken;

HttpReply Reply(const std::string& body, int status = 200) {
  HttpReply reply;
  reply.status = status;
  reply.body = body;
  return reply;
}

// RapidJSON keeps members in the order it parsed them, so comparing this list with a vector checks
// the order as well as the names.
std::vector<std::string> MemberNames(const rapidjson::Value& object) {
  std::vector<std::string> names;
  for (const auto& m : object.GetObject()) names.push_back(m.name.GetString());
  return names;
}

// Formats in the machine's own time zone, so the expected text holds wherever the test runs.
std::string Local(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::ostringstream out;
  out << std::put_time(std::localtime(&t), "%Y-%m-%d %H:%M:%S");
  return out.str();
}

// Steps called directly, such as DoBuriedPoint and DurationStatistic, have finished their exchange
// when they return, so a test can read the recorded requests at once. Events queued through
// BuriedPoint are sent later and need AwaitRequests.
class UsageTest : public WebServiceTest {
 protected:
  // A queued step may still be inside its exchange when the test has seen what it waited for:
  // let it end before the network framework goes down.
  void TearDown() override {
    web_.Stop();
    WebServiceTest::TearDown();
  }
  // Lets a test hand a step a body of its own choosing. The content type is set to JSON here, and
  // a test for another kind of body has to remove it.
  HttpRequestInfo Request(const wchar_t* key, const std::wstring& body) {
    CParamTemplate params;
    HttpRequestInfo request = web_.NewRequest(key, params);
    request.headers["Content-Type"] = "application/json";
    request.body = body;
    return request;
  }
  // The requests that reached |key|, once there are |count| of them (bounded wait).
  std::vector<RecordedRequest> AwaitRequests(const std::string& key, size_t count) {
    // On timeout the requests seen so far are returned, possibly fewer than asked for, so the
    // caller must assert the size before indexing.
    const auto until = std::chrono::steady_clock::now() + 20s;
    std::vector<RecordedRequest> seen = service_->RequestsFor(key);
    while (seen.size() < count && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(5ms);
      seen = service_->RequestsFor(key);
    }
    return seen;
  }
  // The log lines written while |action| ran.
  template <class Action>
  std::string LoggedBy(Action&& action) {
    // The log text is cut at its earlier length, which works as long as the log only grows. Lines
    // that other threads write in the meantime are included too.
    const size_t before = webapi_testing::LogText().size();
    action();
    return webapi_testing::LogText().substr(before);
  }

  // The holder must stay declared before web_: members are initialized in declaration order, and
  // web_ refers to the object the holder gives out.
  DataWebHolder holder_;
  DataWeb& web_ = *holder_.get();
};

TEST_F(UsageTest, EventRecordIsValidJsonInMemberOrderAndEscapesItsOwnValues) {
  usage::ReportSender sender;
  // The token, device id and system name hold quotes, backslashes and a line feed, so the body
  // parses only if each of them is escaped.
  sender.token = L"t\"o\\k";
  sender.user_id = 77;
  sender.device_id = "dev\"1\\";
  sender.os_name = "Linux \"x\\64\"\n";
  // The caller's part is ready-made JSON members without outer braces. It goes into the record as
  // it stands, after the sender's members, so its own quotes must not be escaped again.
  const std::wstring caller =
      LR"("eventInfo":{"eventId":"e1","eventType":"click"},)"
      LR"("eventExtra":{"stockCode":"600000"})";
  const HttpRequestInfo request =
      Request(L"IDR_URL_BURIED_POINT", usage::BuriedPointBody(sender, caller));
  const std::string log = LoggedBy([&] { web_.DoBuriedPoint(request); });
  EXPECT_EQ(std::string::npos, log.find("DoBuriedPoint")) << log;  // the service accepted it

  const auto requests = service_->RequestsFor("IDR_URL_BURIED_POINT");
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("POST", requests[0].method);
  EXPECT_EQ("application/json", requests[0].Header("Content-Type"));
  rapidjson::Document root;
  ASSERT_FALSE(root.Parse(requests[0].body.c_str()).HasParseError()) << requests[0].body;
  EXPECT_EQ((std::vector<std::string>{"centralToken", "userId", "deviceId", "deviceInfo",
                                      "networkInfo", "appInfo", "eventInfo", "eventExtra"}),
            MemberNames(root));
  EXPECT_STREQ("t\"o\\k", root["centralToken"].GetString());
  EXPECT_EQ(77, root["userId"].GetInt());
  EXPECT_STREQ("dev\"1\\", root["deviceId"].GetString());
  EXPECT_STREQ("pc", root["deviceInfo"]["deviceType"].GetString());
  EXPECT_STREQ("Linux \"x\\64\"\n", root["deviceInfo"]["os"].GetString());
  EXPECT_STREQ("", root["networkInfo"]["clientIp"].GetString());
  EXPECT_STREQ("qrvl_pc", root["appInfo"]["productType"].GetString());
  // The product id is the string "3" here, while the duration record sends it as the number 3.
  ASSERT_TRUE(root["appInfo"]["productId"].IsString());
  EXPECT_STREQ("3", root["appInfo"]["productId"].GetString());
  EXPECT_EQ(WideToUtf8(L"OrvaneQuorvelSendrik\u7248"),
            std::string(root["appInfo"]["productVersion"].GetString()));
  EXPECT_STREQ("click", root["eventInfo"]["eventType"].GetString());
}

TEST_F(UsageTest, QueuedEventCarriesTheLoggedInUser) {
  web_.BuriedPoint(LR"("eventInfo":{"eventId":"open"})");
  const auto requests = AwaitRequests("IDR_URL_BURIED_POINT", 1);
  ASSERT_EQ(1u, requests.size());
  // The token travels twice, in the request header and in the body, and both must be that of the
  // logged-in user.
  EXPECT_EQ(kToken, requests[0].Header("centralToken"));
  rapidjson::Document root;
  ASSERT_FALSE(root.Parse(requests[0].body.c_str()).HasParseError()) << requests[0].body;
  EXPECT_EQ(kToken, root["centralToken"].GetString());
  EXPECT_EQ(4321, root["userId"].GetInt());
  EXPECT_EQ(DeviceIdentifier(), root["deviceId"].GetString());
  EXPECT_STREQ("open", root["eventInfo"]["eventId"].GetString());
}

TEST_F(UsageTest, DurationBodyIsCompactSortedAndEndsInALineFeed) {
  // The two times are 615 seconds apart, which matches the 615000 milliseconds passed as the time
  // cost below.
  const int64_t start = 1765950000, end = 1765950615;
  std::string id = "old-7";
  web_.DurationStatistic(start, end, id, "M01", "kline", 615000, "ev9");
  const auto requests = service_->RequestsFor("IDR_URL_PAGE_DURATION_STATISTIC");
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("application/json", requests[0].Header("Content-Type"));
  const std::string mask = WideToUtf8(UserDataMgr::GetInstance().GetPhoneMask());
  // The whole body is compared as text, so a change in key order, spacing or number type fails the
  // test. Keys are sorted at every level, unused fields are sent as empty strings rather than left
  // out, and upTime repeats the end time. The id in the body is the one passed in, old-7, before
  // the reply replaces it.
  const std::string golden =
      R"({"android_id":"","appInfo":{"channel":"","checkCode":"","productId":3,"productType":"qrvl_pc",)"
      R"("productVersion":")" + WideToUtf8(L"OrvaneQuorvelSendrik\u7248") + R"("},)"
      R"("centralToken":")" + kToken + R"(","deviceId":")" + DeviceIdentifier() + R"(",)"
      R"("deviceInfo":{"brand":"","browser":"","browserVersion":"","deviceType":"pc","model":"",)"
      R"("os":")" + GetOsVersionName() + R"(","osVersion":""},"errorExtra":"","eventExtra":"",)"
      R"("eventInfo":{"endTime":")" + Local(end) + R"(","eventCode":"view","eventError":"",)"
      R"("eventId":"ev9","eventKeyId":"","eventPage":"kline","eventType":"view","moduleCode":"M01",)"
      R"("pageElement":"","pageName":"","pageUrl":"","place":"","referPage":"","startTime":")" +
      Local(start) + R"(","stockId":"","teacherId":"","timeCost":615000,"upTime":")" + Local(end) +
      R"("},"id":"old-7","idfa":"","networkInfo":{"area":"","city":"","clientIp":"","netType":"",)"
      R"("operator":""},"oid":"","stockList":"","userExtra":{"phoneMask":")" + mask +
      R"("},"userId":4321})" + "\n";
  EXPECT_EQ(golden, requests[0].body);
  EXPECT_EQ("42", id);  // the service's canned reply accepts the record as 42
}

TEST_F(UsageTest, DurationReplyHandsBackTheIdOnlyWhenAccepted) {
  struct Case {
    std::string reply;
    int status;
    std::string id;
  } cases[] = {
      {R"({"status":1,"data":"42","message":"OK"})", 200, "42"},
      {R"({"status":1,"data":42,"message":"OK"})", 200, "42"},
      {R"({"status":1,"data":"42","message":"ok"})", 200, "kept"},
      {R"({"status":"1","data":"42","message":"OK"})", 200, "kept"},
      {R"({"status":0,"data":"42","message":"OK"})", 200, "kept"},
      {R"({"status":1,"message":"OK"})", 200, "kept"},
      {R"(["status",1])", 200, "kept"},
      {"not json", 200, "kept"},
      {R"({"status":1,"data":"42","message":"OK"})", 500, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply + " " + std::to_string(c.status));
    ASSERT_TRUE(service_->Script("IDR_URL_PAGE_DURATION_STATISTIC", Reply(c.reply, c.status)));
    // The id is set afresh for each row, so "kept" afterwards proves that this reply did not touch
    // it.
    std::string id = "kept";
    web_.DurationStatistic(1765950000, 1765950015, id, "M", "p", 15000, "e");
    EXPECT_EQ(c.id, id);
  }
}

TEST_F(UsageTest, AnalysisReplyStatusTextDecidesTheLine) {
  HttpRequestInfo request = Request(L"IDR_URL_USER_BEINFO", L"data={\"event\":\"start\"}");
  // This body is a data= field rather than plain JSON, so the content type set by the helper is
  // taken off.
  request.headers.erase("Content-Type");
  struct Case {
    const char* reply;
    // Success needs the string "1". The number 1, which the duration reply requires, is an error
    // here. For the third row only the start of the line is checked, so the text after "reason:"
    // is left open.
    const char* line;
  } cases[] = {
      {R"({"status":"1"})", "DataWeb::DoPostAnalysisData | send analysis data success"},
      {R"({"status":1})", "DataWeb::DoPostAnalysisData | response error,reason:{\"status\":1}"},
      {R"({"message":"OK"})", "DataWeb::DoPostAnalysisData | response error,reason:"},
      {"oops", "DataWeb::DoPostAnalysisData | response error,reason:oops"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ASSERT_TRUE(service_->Script("IDR_URL_USER_BEINFO", Reply(c.reply)));
    const std::string log = LoggedBy([&] { web_.DoPostAnalysisData(request); });
    EXPECT_NE(std::string::npos, log.find(c.line)) << log;
    // Exactly one line: success and error never both.
    EXPECT_EQ(log.find("DataWeb::DoPostAnalysisData"), log.rfind("DataWeb::DoPostAnalysisData"));
  }
  const auto requests = service_->RequestsFor("IDR_URL_USER_BEINFO");
  // One request per row: an error reply does not lead to a second attempt.
  ASSERT_EQ(4u, requests.size());
  EXPECT_EQ("POST", requests[0].method);
  EXPECT_EQ("data={\"event\":\"start\"}", requests[0].body);
}

TEST_F(UsageTest, FailedTransfersLogTheirLineWithoutTheBody) {
  // All three services are set to answer 502 before any step runs, so a single stretch of log
  // holds the three failure lines.
  for (const char* key : {"IDR_URL_BURIED_POINT", "IDR_URL_PAGE_DURATION_STATISTIC",
                          "IDR_URL_USER_BEINFO"}) {
    ASSERT_TRUE(service_->Script(key, Reply("{}", 502)));
  }
  // The event and analysis bodies carry the word "marker", and the duration record carries the
  // token. If any of the three bodies reached the log, one of the last two checks would find it.
  const HttpRequestInfo event =
      Request(L"IDR_URL_BURIED_POINT",
              usage::BuriedPointBody(usage::CurrentSender(), L"\"marker\":1"));
  const HttpRequestInfo analysis =
      Request(L"IDR_URL_USER_BEINFO",
              L"data={\"token\":\"" + Utf8ToWide(kToken) + L"\",\"marker\":1}");
  std::string id = "kept";
  const std::string log = LoggedBy([&] {
    web_.DoBuriedPoint(event);
    web_.DurationStatistic(1765950000, 1765950015, id, "M", "p", 15000, "e");
    web_.DoPostAnalysisData(analysis);
  });
  // A failed transfer leaves the id as it was, so the caller can still use it.
  EXPECT_EQ("kept", id);
  for (const char* line : {"DataWeb::DoBuriedPoint | 数据获取失败，502, ",
                           "DataWeb::DurationStatistic | 数据获取失败，502, ",
                           "DataWeb::DoPostAnalysisData | 数据发送失败，502, "}) {
    const size_t at = log.find(line);
    ASSERT_NE(std::string::npos, at) << line << "\n" << log;
    // Cuts out the single log line. If it is the last one and has no line feed, the cut runs to
    // the end of the log.
    const std::string whole = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(std::string::npos, whole.find("/api/")) << whole;
    // The line names the request path and then ends right after its last separator, so nothing
    // from the request or reply follows it.
    EXPECT_EQ(", ", whole.substr(whole.size() - 2)) << whole;
  }
  EXPECT_EQ(std::string::npos, log.find(kToken));
  EXPECT_EQ(std::string::npos, log.find("marker"));
}

}  // namespace
}  // namespace qrvl_testing::web
