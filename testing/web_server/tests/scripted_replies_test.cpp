// Scripted replies reach the client's HTTP call as scripted, and every request is recorded.

#include <chrono>

#include "testing/web_server/tests/web_fixture.h"

namespace qrvl_testing::web {
namespace {

using std::chrono::milliseconds;

HttpReply Body(std::string body, int status = 200) {
  HttpReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

TEST_F(WebServiceTest, EachScriptedModeReachesTheClientAndIsRecorded) {
  const std::string json = "{\"status\":1,\"message\":\"OK\",\"data\":{\"n\":1}}";
  const std::string big(5000, 'x');
  HttpReply stalled = Body(json);
  stalled.stall = milliseconds(7000);  // past the client's 6-s limit
  HttpReply cut = Body(big);
  cut.cut_body_at = 1000;
  HttpReply chunked = Body(json);
  chunked.chunked = true;
  // The 42-byte JSON text then travels as six chunks, which the client has to join again.
  chunked.chunk_size = 7;
  HttpReply chunked_cut = Body(big);
  chunked_cut.chunked = true;
  chunked_cut.cut_body_at = 1500;
  // Only status 200 counts as success: 204 and 206 fail too but still report their status, while a
  // transfer that breaks off or times out reports 0. The text is compared only for successful
  // cases.
  struct Case {
    const char* name;
    HttpReply reply;
    bool ok;
    int status;
    std::string text;
  } cases[] = {
      {"200", Body(json), true, 200, json},
      {"204", Body("", 204), false, 204, ""},
      {"206", Body(json, 206), false, 206, ""},
      {"404", Body("gone", 404), false, 404, ""},
      {"500", Body("oops", 500), false, 500, ""},
      {"delay past the limit", stalled, false, 0, ""},
      {"close in mid-body", cut, false, 0, ""},
      {"chunked", chunked, true, 200, json},
      {"chunked, closed in a chunk", chunked_cut, false, 0, ""},
      {"not JSON", Body("<html>busy</html>"), true, 200, "<html>busy</html>"},
      {"root array", Body("[1,2]"), true, 200, "[1,2]"},
  };
  const std::string key = "IDR_URL_GET_HSGTZB";
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service lives through all the cases, so old records must go for the count of one below
    // to hold. Scripting the same key again must displace the previous case's reply.
    service_->web().ClearRequests();
    ASSERT_TRUE(service_->Script(key, c.reply));
    const Exchange e = Send(UrlOf(key, {{"STOCKCODE", "600000"}, {"DATE", "20261217"},
                                        {"LIMIT", "5"}}),
                            "q=1", true);
    EXPECT_EQ(c.ok, e.ok);
    EXPECT_EQ(c.status, e.status);
    if (c.ok) {
      EXPECT_EQ(DuiLib::Utf8ToWide(c.text), e.text);
    }
    // Holds for the failed transfers as well: the request is recorded although its reply never
    // arrived whole, and a client that retried would show up as a second record.
    const auto recorded = service_->RequestsFor(key);
    ASSERT_EQ(1u, recorded.size());
    EXPECT_EQ("POST", recorded[0].method);
    // The order is that of the bundle's template, not of the map, which would put DATE first.
    EXPECT_EQ("/api/get_hsgtzb?stockcode=600000&date=20261217&limit=5", recorded[0].target);
    EXPECT_EQ("q=1", recorded[0].body);
  }
}

TEST_F(WebServiceTest, ScriptsReplaceTheCannedReplyUntilCleared) {
  const std::string key = "IDR_URL_GET_ZXG_GROUP";
  // The status is a quoted string in this reply, unlike the bare number in the JSON above, so the
  // searches include the quotes.
  ASSERT_TRUE(service_->Script(key, WatchListStatusReply("400009")));
  EXPECT_NE(std::wstring::npos, Send(UrlOf(key)).text.find(L"\"status\":\"400009\""));
  service_->ClearScripts();
  EXPECT_NE(std::wstring::npos, Send(UrlOf(key)).text.find(L"\"status\":\"1\""));
  // Script reports false for a key it cannot attach a reply to, so a mistyped key shows up at the
  // call.
  EXPECT_FALSE(service_->Script("IDR_URL_NOT_IN_THE_BUNDLE", Body("x")));
  EXPECT_FALSE(service_->Script("IDR_URL_CDN", Body("x")));  // a file host, not a route
}

}  // namespace
}  // namespace qrvl_testing::web
