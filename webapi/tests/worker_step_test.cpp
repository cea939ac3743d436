// The worker-step frame and request building against the local web service.

#include "webapi/worker_step.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/text/encoding.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/common_params.h"
#include "webapi/data_web.h"
#include "webapi/json_reader.h"
#include "webapi/request_building.h"
#include "webapi/request_signing.h"
#include "webapi/tests/web_step_support.h"
#include "webapi/tests/web_test_env.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;
using webstep::DataRule;
using webstep::FailureLine;
using webstep::StatusRule;
using webstep::StepRule;

using webapi_testing::Body;

// A loopback port on which nothing listens.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, which makes bind pick a free one; getsockname then reads it back. Once
  // the socket is closed, a connection to that port is refused.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Runs the frame without the typed delivery layer: the tests see the flag that RunWorkerStep
// returns and pass their own decoder.
class WorkerStepTest : public WebServiceTest {
 protected:
  // Runs |rule| for |request| as a worker step on |web_|'s pool and waits for its flag.
  int RunOnPool(const StepRule& rule, const HttpRequestInfo& request,
                const webstep::Decoder& decode = nullptr) {
    std::promise<int> flag;
    web_->Schedule([&] { flag.set_value(webstep::RunWorkerStep(rule, request, decode)); });
    auto result = flag.get_future();
    EXPECT_EQ(std::future_status::ready, result.wait_for(20s));
    // get() blocks until the step has set its flag, even after the wait above timed out, so the
    // arguments captured by reference stay alive for as long as the worker uses them.
    return result.get();
  }
  HttpRequestInfo Request(const wchar_t* key, CParamTemplate params = CParamTemplate()) {
    return web_->NewRequest(key, params);
  }

  DataWebHolder web_;
};

TEST_F(WorkerStepTest, StatusTableOfTheFrame) {
  HttpReply stalled = Body("{\"status\":1,\"data\":{}}");
  stalled.stall = 7000ms;  // past the 6-s limit of one exchange
  // A status of 0 in the failure line means that no HTTP status arrived, as with a refused
  // connection or a stalled reply. Replies with status 200 get -1 even when they are refused,
  // because the exchange itself succeeded.
  struct Case {
    const char* name;
    HttpReply reply;
    bool closed_port;
    int flag;
    int status_in_line;  // -1: no failure line
  } cases[] = {
      {"Accepted", Body("{\"status\":1,\"data\":{\"n\":7}}"), false, 1, -1},
      {"NoContent", Body("", 204), false, 0, 204},
      {"Partial", Body("{\"status\":1,\"data\":{}}", 206), false, 0, 206},
      {"NotFound", Body("gone", 404), false, 0, 404},
      {"ServerError", Body("oops", 500), false, 0, 500},
      {"Refused", Body(""), true, 0, 0},
      {"Stalled", stalled, false, 0, 0},
      {"NotJson", Body("<html>busy</html>"), false, 0, -1},
      {"RootArray", Body("[{\"status\":1}]"), false, 0, -1},
      {"NullStatus", Body("{\"status\":null,\"data\":{}}"), false, 0, -1},
      {"TextStatusUnderTheNumberRule", Body("{\"status\":\"1\",\"data\":{}}"), false, 0, -1},
  };
  const wchar_t* key = L"IDR_URL_GET_HSGTZB";
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(service_->Script("IDR_URL_GET_HSGTZB", c.reply));
    CParamTemplate params;
    params.SetParam(L"STOCKCODE", L"600000");
    HttpRequestInfo request = Request(key, params);
    // The query gives the logged URL something to hide: if it reached the log, the scan at the end
    // of the test run would fail.
    if (c.closed_port) request.url = L"http://127.0.0.1:" + std::to_wstring(ClosedPort()) + L"/api/x?token=1";
    // The failure line has to show this body with its names kept and its values masked, as
    // "pwd=***&code=***".
    request.body = L"pwd=" + Utf8ToWide(webapi_testing::kPassword) + L"&code=600000";
    StepRule rule;
    // One step name per case keeps the log searches below from matching a line that another case
    // wrote.
    const std::string name = std::string("DataWeb::DoCase") + c.name;
    rule.name = name.c_str();
    rule.post = true;
    rule.failure_line = FailureLine::kStatusUrlAndBody;
    rule.data = DataRule::kObject;
    int decoded = 0;
    EXPECT_EQ(c.flag, RunOnPool(rule, request, [&](const rapidjson::Value& root) {
                decoded = webjson::GetInt(root["data"], "n");
              }));
    // The decoder sets 7 only when the reply is accepted; in the other cases it must not run, and
    // the value stays 0.
    EXPECT_EQ(c.flag ? 7 : 0, decoded);
    const std::string log = webapi_testing::LogText();
    if (c.status_in_line >= 0) {
      const std::string line = name + " | 数据获取失败，" + std::to_string(c.status_in_line) + ", " +
                               WideToUtf8(webstep::LoggedUrl(request.url)) + ", pwd=***&code=***";
      EXPECT_NE(std::string::npos, log.find(line)) << line;
    } else {
      EXPECT_EQ(std::string::npos, log.find(name + " | 数据获取失败"));
    }
    // Only the HTML reply fails to parse. The array root, the null status and the text status are
    // valid JSON that the rule turns down, and they leave no parse line.
    const bool parse_line = std::string(c.name) == "NotJson";
    EXPECT_EQ(parse_line, log.find(name + " | response error,reason:<html>busy</html>") !=
                              std::string::npos);
  }
}

TEST_F(WorkerStepTest, AcceptanceRules) {
  // Even kAny needs a status that is present and not null: 0 passes, while null or a missing one
  // gives flag 0. A lenient rule turns the refused status 2 into flag 1, but it does not rescue a
  // null status. An empty array passes kArray and fails kNonEmptyArray, and a null "data" does not
  // count as present.
  struct Case {
    const char* reply;
    StatusRule status;
    DataRule data;
    bool lenient;
    int flag;
  } cases[] = {
      {"{\"status\":\"1\",\"data\":[1]}", StatusRule::kTextOne, DataRule::kNonEmptyArray, false, 1},
      {"{\"status\":1,\"data\":[1]}", StatusRule::kTextOne, DataRule::kArray, false, 0},
      {"{\"status\":1,\"data\":[]}", StatusRule::kTextOrNumberOne, DataRule::kNonEmptyArray, false, 0},
      {"{\"status\":\"1\",\"data\":[]}", StatusRule::kTextOrNumberOne, DataRule::kArray, false, 1},
      {"{\"status\":0}", StatusRule::kAny, DataRule::kNone, false, 1},
      {"{\"status\":null}", StatusRule::kAny, DataRule::kNone, false, 0},
      {"{\"data\":{}}", StatusRule::kAny, DataRule::kNone, false, 0},
      {"{\"status\":2,\"data\":{}}", StatusRule::kNumberOne, DataRule::kObject, true, 1},
      {"{\"status\":null}", StatusRule::kNumberOne, DataRule::kNone, true, 0},
      {"{\"status\":1,\"data\":null}", StatusRule::kNumberOne, DataRule::kPresent, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ASSERT_TRUE(service_->Script("IDR_URL_GET_HSGTZB", Body(c.reply)));
    StepRule rule;
    rule.name = "DataWeb::DoRuleCase";
    rule.status = c.status;
    rule.data = c.data;
    rule.unaccepted_is_empty_success = c.lenient;
    bool decoded = false;
    const int flag = RunOnPool(rule, Request(L"IDR_URL_GET_HSGTZB"),
                               [&](const rapidjson::Value&) { decoded = true; });
    EXPECT_EQ(c.flag, flag);
    // The lenient success comes from a reply that was not accepted, so it returns flag 1 without
    // calling the decoder; the caller gets an empty record.
    EXPECT_EQ(c.flag == 1 && !c.lenient, decoded);
  }
}

TEST_F(WorkerStepTest, WrongTypesReadAsDefaultsAndADecoderExceptionIsFlagZero) {
  ASSERT_TRUE(service_->Script(
      "IDR_URL_GET_HSGTZB",
      Body("{\"status\":1,\"data\":{\"i\":\"12\",\"s\":5,\"b\":1,\"d\":\"x\",\"big\":1e300,"
           "\"name\":\"\xE4\xB8\xAD\",\"n\":null}}")));
  // Readers do not convert between JSON types: the text "12" is not read as 12, nor the number 1
  // as true. A wrong type, a null or an absent member gives the default, and so does 1e300, which
  // does not fit into 64 bits.
  StepRule rule;
  rule.name = "DataWeb::DoTypes";
  int flag = RunOnPool(rule, Request(L"IDR_URL_GET_HSGTZB"), [](const rapidjson::Value& root) {
    const rapidjson::Value& data = root["data"];
    EXPECT_EQ(0, webjson::GetInt(data, "i"));
    EXPECT_EQ(L"", webjson::GetWString(data, "s"));
    EXPECT_FALSE(webjson::GetBool(data, "b"));
    EXPECT_EQ(-1.0, webjson::GetDouble(data, "d", -1.0));
    EXPECT_EQ(0, webjson::GetInt64(data, "big"));
    EXPECT_EQ(L"中", webjson::GetWString(data, "name"));
    EXPECT_EQ(9, webjson::GetInt(data, "n", 9));
    EXPECT_EQ(0, webjson::GetInt(data, "absent"));
    EXPECT_EQ(0, webjson::GetInt(data["name"], "x"));  // not an object
  });
  EXPECT_EQ(1, flag);
  // An exception from the decoder must end inside the frame as flag 0 and not escape into the
  // pool's worker.
  flag = RunOnPool(rule, Request(L"IDR_URL_GET_HSGTZB"),
                   [](const rapidjson::Value&) { throw std::runtime_error("bad record"); });
  EXPECT_EQ(0, flag);
}

TEST_F(WorkerStepTest, TheServiceAcceptsASignedRequestAndRejectsAChangedParameter) {
  StepRule rule;
  rule.name = "DataWeb::DoSignedCase";
  rule.post = true;
  rule.secret_exchange = true;
  rule.data = DataRule::kPresent;
  const std::string device = DeviceIdentifier();
  SignParams params;
  // The map's value holds the whole "name=value" pair, not just the value.
  params["deviceId"] = "deviceId=" + device;
  params["timestamp"] = "timestamp=" + SigningTimeStamp("");
  HttpRequestInfo request = Request(L"IDR_URL_GET_AUTH_TOKEN");
  request.body = SignedBody(params);
  std::wstring token;
  EXPECT_EQ(1, RunOnPool(rule, request, [&](const rapidjson::Value& root) {
              token = webjson::GetWString(root, "data");
            }));
  // The token contains the device identifier that was sent, which shows that the service read it
  // from the signed body.
  EXPECT_EQ(Utf8ToWide("auth-" + device), token);

  std::wstring changed = request.body;
  // "timestamp=" has 10 characters, so this overwrites the first character of its value. The rest
  // of the body, with the signature made for the old value, stays as it was.
  changed.replace(changed.find(L"timestamp=") + 10, 1, L"9");
  request.body = changed;
  int status = 0;
  EXPECT_EQ(0, RunOnPool(rule, request, [&](const rapidjson::Value&) {}));
  // The step above refused the reply before decoding. Accepting whatever status comes, with no
  // demand on "data", lets the decoder read the status the service gave.
  rule.status = StatusRule::kAny;
  rule.data = DataRule::kNone;
  EXPECT_EQ(1, RunOnPool(rule, request, [&](const rapidjson::Value& root) {
              status = webjson::GetInt(root, "status");
            }));
  EXPECT_EQ(1001, status);
}

TEST_F(WorkerStepTest, TheRequestCarriesTheUsersCommonParametersAndAnAsciiUrl) {
  CParamTemplate params;
  // The text is encoded before it enters the template. A raw "&x=1" would otherwise start a
  // parameter of its own in the URL; encoded, it stays part of the stock code as %26x%3D1.
  params.SetParam(L"STOCKCODE", UrlEncodeTypedText(L"平安 银行&x=1").c_str());
  const HttpRequestInfo request = Request(L"IDR_URL_GET_HSGTZB", params);
  EXPECT_GT(request.id, 0);
  EXPECT_EQ(GetCommonParams(), request.headers);
  EXPECT_EQ(webapi_testing::kToken, request.headers.at("token"));
  EXPECT_EQ(webapi_testing::kToken, request.headers.at("centralToken"));
  EXPECT_EQ("4321", request.headers.at("userId"));
  EXPECT_EQ("7", request.headers.at("productId"));
  for (const char* fixed : {"productCode", "loginVersion", "loginSource", "accessSource"})
    EXPECT_EQ("3", request.headers.at(fixed)) << fixed;
  EXPECT_FALSE(request.headers.at("osType").empty());
  EXPECT_EQ(request.headers.at("osType"), request.headers.at("osVersion"));
  // Placeholders left unset (DATE, LIMIT) expand to nothing.
  EXPECT_NE(std::wstring::npos,
            request.url.find(L"stockcode=%E5%B9%B3%E5%AE%89%20%E9%93%B6%E8%A1%8C%26x%3D1&date=&limit="))
      << request.url;
  // Encoding has to leave plain ASCII, because the Chinese characters may appear in the URL only
  // as percent escapes.
  for (wchar_t ch : request.url) EXPECT_LT(ch, 0x80);

  ASSERT_TRUE(service_->Script("IDR_URL_GET_HSGTZB", Body("{\"status\":1}")));
  StepRule rule;
  rule.name = "DataWeb::DoHeaderCase";
  EXPECT_EQ(1, RunOnPool(rule, request));
  const auto recorded = service_->RequestsFor("IDR_URL_GET_HSGTZB");
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ("GET", recorded.back().method);
  // The target recorded by the service equals the built one, so sending neither decodes the
  // escapes nor encodes them a second time.
  EXPECT_EQ("/api/get_hsgtzb?stockcode=%E5%B9%B3%E5%AE%89%20%E9%93%B6%E8%A1%8C%26x%3D1&date=&limit=",
            recorded.back().target);
}

TEST_F(WorkerStepTest, StopWaitsForAStepBlockedOnADelayedReplyAndLaterStepsStillRun) {
  HttpReply delayed = Body("{\"status\":1}");
  delayed.stall = 1000ms;
  ASSERT_TRUE(service_->Script("IDR_URL_GET_HSGTZB", delayed));
  StepRule rule;
  rule.name = "DataWeb::DoDelayedCase";
  const HttpRequestInfo request = Request(L"IDR_URL_GET_HSGTZB");
  std::promise<void> sending, other_busy;
  std::atomic<int> flag{-1}, queued_ran{0};
  std::atomic<bool> all_queued{false};
  // Each queued step holds a copy of this pointer. The count falls back to 1 once all those copies
  // are destroyed, which shows that the steps were dropped and not just left waiting.
  auto witness = std::make_shared<int>(0);
  web_->Schedule([&] {
    sending.set_value();
    flag = webstep::RunWorkerStep(rule, request, nullptr);
  });
  // Keeps the other worker busy until the queued steps are gone, so that none can start.
  web_->Schedule([&] {
    other_busy.set_value();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The flag is needed because the count is also 1 before anything has been queued. The deadline
    // lets the test fail instead of hanging if Stop does not drop the steps.
    while ((!all_queued || witness.use_count() > 1) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
  });
  // Both workers must be occupied before more steps are queued; otherwise a free one could run a
  // queued step before Stop.
  sending.get_future().wait();
  other_busy.get_future().wait();
  for (int i = 0; i < 4; ++i) web_->Schedule([&queued_ran, witness] { ++queued_ran; });
  all_queued = true;
  // Stop has to drop the four queued steps, which releases the second worker, and then wait for
  // the first one, whose reply takes a second.
  web_->Stop();
  EXPECT_EQ(1, flag) << "Stop returned before the running step had its reply";
  EXPECT_EQ(0, queued_ran);
  EXPECT_EQ(1, witness.use_count());
  EXPECT_TRUE(web_->stopped());
  EXPECT_EQ(1, RunOnPool(rule, request)) << "a step after Stop did not run";
}

}  // namespace
}  // namespace qrvl_testing::web
