// The command-permission and function-explanation steps against the local web service: what
// each reply decodes to, which replies fail, and failure lines that never show the token.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "platform/sigslot/sigslot.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;
using namespace data_web_signal;

// The flag starts at -1, which neither success (1) nor failure (0) uses, so a result that never
// arrived cannot pass for either.
template <class Record>
struct Arrived {
  int flag = -1;
  Record rsp;
};

// Collects the results of both signals by request identifier. The slots store them under the
// mutex, and the test's thread blocks in List or Link until the identifier it asks for turns up.
class PermissionReceiver : public sigslot::has_slots<> {
 public:
  PermissionReceiver() {
    GetDataSignalHub()->m_sigGetUserCommandPermission.connect(this, &PermissionReceiver::OnList);
    GetDataSignalHub()->m_sigGetFunctionExplainInfo.connect(this, &PermissionReceiver::OnLink);
  }
  void OnList(int ok, const UserCommandPermissionRsp& r) { Add(lists_, ok, r); }
  void OnLink(int ok, const GetFunctionExplainInfoRsp& r) { Add(links_, ok, r); }

  std::optional<Arrived<UserCommandPermissionRsp>> List(int64_t id) { return Wait(lists_, id); }
  std::optional<Arrived<GetFunctionExplainInfoRsp>> Link(int64_t id) { return Wait(links_, id); }

 private:
  // A second result with the same identifier would replace the first. All waiters are woken, since
  // each may be waiting for a different identifier and checks for itself.
  template <class Record>
  void Add(std::map<int64_t, Arrived<Record>>& into, int ok, const Record& r) {
    std::lock_guard<std::mutex> lock(m_);
    into[r.id] = Arrived<Record>{ok, r};
    cv_.notify_all();
  }
  // The condition is tested under the lock before any sleeping, so a result that came in before
  // the call is found at once. After 20 seconds without one the answer is nullopt. The entry is
  // copied and stays in the map, so asking again gives the same result.
  template <class Record>
  std::optional<Arrived<Record>> Wait(std::map<int64_t, Arrived<Record>>& from, int64_t id) {
    std::unique_lock<std::mutex> lock(m_);
    if (!cv_.wait_for(lock, 20s, [&] { return from.count(id) != 0; })) return std::nullopt;
    return from[id];
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::map<int64_t, Arrived<UserCommandPermissionRsp>> lists_;
  std::map<int64_t, Arrived<GetFunctionExplainInfoRsp>> links_;
};

HttpReply Reply(const std::string& body, int status = 200) {
  HttpReply reply;
  reply.status = status;
  reply.body = body;
  return reply;
}

class PermissionsTest : public WebServiceTest {
 protected:
  // A queued step may still be inside its exchange when the test has seen what it waited for:
  // let it end before the network framework goes down.
  void TearDown() override {
    web_.Stop();
    WebServiceTest::TearDown();
  }
  // Sets the same two parameters whichever key is asked for. The request that comes back already
  // has its URL and the identifier by which its result is later awaited.
  HttpRequestInfo Request(const wchar_t* key) {
    CParamTemplate params;
    params.SetParam(L"TOKEN", DuiLib::Utf8ToWide(webapi_testing::kToken).c_str());
    params.SetParam(L"PLACE", L"zjlx");
    return web_.NewRequest(key, params);
  }
  // Scripts the reply, queues the step and waits for the result of that one request. The lambda
  // holds its own copy of the request, because the step may run after this function has moved on.
  // If nothing arrives, the test is marked as failed and the returned flag is -1.
  Arrived<UserCommandPermissionRsp> Permissions(const HttpReply& reply,
                                                const std::wstring& body = L"") {
    EXPECT_TRUE(service_->Script("IDR_URL_COMMAND_PERMISSION", reply));
    HttpRequestInfo request = Request(L"IDR_URL_COMMAND_PERMISSION");
    request.body = body;
    web_.Schedule([this, request] { web_.DoGetUserCommandPermission(request); });
    auto arrived = receiver_.List(request.id);
    EXPECT_TRUE(arrived.has_value());
    if (arrived) {
      EXPECT_EQ(request.url, arrived->rsp.url);
    }
    return arrived.value_or(Arrived<UserCommandPermissionRsp>());
  }
  // Works like Permissions, but for the explanation step and its signal.
  Arrived<GetFunctionExplainInfoRsp> Explain(const HttpReply& reply,
                                             const std::wstring& body = L"") {
    EXPECT_TRUE(service_->Script("IDR_URL_FUNCTION_EXPLAIN", reply));
    HttpRequestInfo request = Request(L"IDR_URL_FUNCTION_EXPLAIN");
    request.body = body;
    web_.Schedule([this, request] { web_.DoGetFunctionExplainInfo(request); });
    auto arrived = receiver_.Link(request.id);
    EXPECT_TRUE(arrived.has_value());
    return arrived.value_or(Arrived<GetFunctionExplainInfoRsp>());
  }

  // The order of these members matters: web_ is bound to the object inside holder_, so holder_ has
  // to be declared first. The receiver comes last and is therefore destroyed first.
  DataWebHolder holder_;
  DataWeb& web_ = *holder_.get();
  PermissionReceiver receiver_;
};

// The status must be the text "1" and "data" must be present, or the flag is 0. Data that is an
// object instead of an array still succeeds, with no items. Within the array nothing is dropped: a
// missing or null functionId becomes 0 and a missing name becomes empty, so three elements give
// three items in their order.
TEST_F(PermissionsTest, PermissionRepliesDecodeInOrderOrFail) {
  struct Item {
    int32_t id;
    std::wstring keyword;
    std::wstring name;
  };
  struct Case {
    const char* body;
    int flag;
    std::vector<Item> items;
  } cases[] = {
      {R"({"status":"1","data":[]})", 1, {}},
      {R"({"status":"1","data":[{"functionId":12,"keyword":"ZJLX","name":"\u8d44\u91d1"},)"
       R"({"keyword":"TLJF","name":"B"},{"functionId":null,"keyword":"zjlx"}]})",
       1,
       {{12, L"ZJLX", L"\u8D44\u91D1"}, {0, L"TLJF", L"B"}, {0, L"zjlx", L""}}},
      {R"({"status":"1","data":{"functionId":3}})", 1, {}},
      {R"({"status":1,"data":[{"functionId":12,"keyword":"ZJLX"}]})", 0, {}},
      {R"({"status":"2","data":[{"functionId":12}]})", 0, {}},
      {R"({"status":"1"})", 0, {}},
      {R"({"status":null,"data":[]})", 0, {}},
      {R"([{"status":"1"}])", 0, {}},
      {"status=1", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto arrived = Permissions(Reply(c.body));
    EXPECT_EQ(c.flag, arrived.flag);
    // Stops this test if the counts differ, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(c.items.size(), arrived.rsp.data.size());
    for (size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(c.items[i].id, arrived.rsp.data[i].functionId);
      EXPECT_EQ(c.items[i].keyword, arrived.rsp.data[i].keyword);
      EXPECT_EQ(c.items[i].name, arrived.rsp.data[i].name);
    }
  }
}

// With the scripts cleared, the replies come from the simulator itself. The keywords are compared
// as a whole list, so a change in their order fails as well as a missing one.
TEST_F(PermissionsTest, SimulatorRepliesGrantTheEntryButtonsAndALink) {
  service_->ClearScripts();
  const HttpRequestInfo list_request = Request(L"IDR_URL_COMMAND_PERMISSION");
  web_.Schedule([this, list_request] { web_.DoGetUserCommandPermission(list_request); });
  const auto list = receiver_.List(list_request.id);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(1, list->flag);
  std::vector<std::wstring> keywords;
  for (const CommandPermissionItem& item : list->rsp.data) keywords.push_back(item.keyword);
  EXPECT_EQ((std::vector<std::wstring>{L"ZJLX", L"TLJF"}), keywords);

  const HttpRequestInfo link_request = Request(L"IDR_URL_FUNCTION_EXPLAIN");
  web_.Schedule([this, link_request] { web_.DoGetFunctionExplainInfo(link_request); });
  const auto link = receiver_.Link(link_request.id);
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(1, link->flag);
  EXPECT_FALSE(link->rsp.link.empty());
}

// Only the first element is looked at: when it is null the link stays empty although the second
// has one, and the flag is still 1. An empty array is a success without a link too, so callers
// have to check the text as well as the flag. The link is narrow text in the ANSI code page.
TEST_F(PermissionsTest, ExplanationTakesTheFirstLinkOrFails) {
  struct Case {
    const char* body;
    int flag;
    std::string link;
  } cases[] = {
      {R"({"status":"1","data":[]})", 1, ""},
      {R"({"status":"1","data":[{"link":"http://h/a?x=1"},{"link":"http://h/b"}]})", 1,
       "http://h/a?x=1"},
      {R"({"status":"1","data":[null,{"link":"http://h/b"}]})", 1, ""},
      {R"({"status":"1","data":[{"link":"http://h/\u8bf4\u660e"}]})", 1,
       WideToAnsi(L"http://h/\u8BF4\u660E")},
      {R"({"status":1,"data":[{"link":"http://h/a"}]})", 0, ""},
      {R"({"status":"1"})", 0, ""},
      {"<html>", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto arrived = Explain(Reply(c.body));
    EXPECT_EQ(c.flag, arrived.flag);
    EXPECT_EQ(c.link, arrived.rsp.link);
  }
}

TEST_F(PermissionsTest, FailedTransfersLogTheirLineWithoutTokenOrBody) {
  // A caller that left a body in its request: it is neither sent nor written.
  const std::wstring body = L"{\"centralToken\":\"" + Utf8ToWide(webapi_testing::kToken) +
                            L"\",\"marker\":\"body-marker\"}";
  const auto list = Permissions(Reply("{}", 500), body);
  EXPECT_EQ(0, list.flag);
  EXPECT_EQ(body, list.rsp.body);  // the record's head is the request as the caller built it
  EXPECT_EQ(0, Explain(Reply("{}", 503), body).flag);
  EXPECT_EQ(std::string::npos, webapi_testing::LogText().find("body-marker"));
  const std::string log = webapi_testing::LogText();
  for (const char* line : {"DataWeb::DoGetUserCommandPermission | 数据获取失败，500, ",
                           "DataWeb::DoGetFunctionExplainInfo | 数据获取失败，503, "}) {
    // The log also holds lines from earlier steps, so the search runs from the end to find the
    // latest match.
    const size_t at = log.rfind(line);
    ASSERT_NE(std::string::npos, at) << line;
    // Cuts the text down to this one line. Were there no newline after it, the length would be
    // larger than what is left, and substr would simply take the rest.
    const std::string rest = log.substr(at, log.find('\n', at) - at);
    EXPECT_EQ(std::string::npos, rest.find(webapi_testing::kToken)) << rest;
    // Status, the URL without its query, and an empty place where a body would stand.
    EXPECT_NE(std::string::npos, rest.find("/api/")) << rest;
    EXPECT_EQ(", ", rest.substr(rest.size() - 2)) << rest;
  }
}

}  // namespace
}  // namespace qrvl_testing::web
