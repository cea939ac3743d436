// The page bodies' JSON writer: golden bytes, and a GBK name as it reaches the web service.
#include <gtest/gtest.h>
#include <json/value.h>

#include <functional>
#include <optional>
#include <string>

#include "base/text/encoding.h"
#include "webapi/json_body.h"
#include "webapi/strategy_requests.h"
#include "webapi/tests/capital_threestar_fixture.h"

namespace qrvl_testing::web {
namespace {

// Compares the text that CompactJsonBody writes with exact expected strings, then follows such
// bodies into requests. Narrow strings enter the JSON value as code-page bytes, leave the writer
// as wide characters and reach the service as UTF-8. One fixture test sends a request and reads
// back the body the service received; the other inspects a built request without sending it.
// Members come out in key order and a body ends with a newline, so both are part of the
// comparisons.
TEST(CompactJsonBodyTest, WritesGoldenBytes) {
  const std::string zhong = WideToAnsi(L"中");
  struct Case {
    const char* what;
    std::function<Json::Value()> root;
    std::wstring bytes;
  } cases[] = {
      {"members in key order",
       [] {
         Json::Value v(Json::objectValue);
         v["pageSize"] = 30;
         v["b"] = "x";
         v["a"]["z"] = 1;
         v["a"]["c"] = true;
         return v;
       },
       L"{\"a\":{\"c\":true,\"z\":1},\"b\":\"x\",\"pageSize\":30}\n"},
      {"GBK text kept as its characters",
       [&] {
         Json::Value v(Json::objectValue);
         v["name"] = WideToAnsi(L"三星条件中");
         return v;
       },
       L"{\"name\":\"三星条件中\"}\n"},
      {"escapes still escaped",
       [] {
         Json::Value v(Json::objectValue);
         // The newline inside the value must come out as a backslash and an n, while the newline
         // that ends the body stays a real one.
         v["q"] = "a\"b\\c\n";
         return v;
       },
       L"{\"q\":\"a\\\"b\\\\c\\n\"}\n"},
      {"an array",
       [] {
         Json::Value v(Json::arrayValue);
         v.append(1);
         v.append("x");
         return v;
       },
       L"[1,\"x\"]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.bytes, CompactJsonBody(c.root()));
  }
  // The fault the writer exists for: jsoncpp's default reads GBK bytes as UTF-8.
  Json::Value v(Json::objectValue);
  v["name"] = zhong;
  EXPECT_EQ(std::wstring::npos, CompactJsonBody(v).find(L"\\u"));
}

class JsonBodyWireTest : public WebStepTest {};

TEST_F(JsonBodyWireTest, AGbkConditionNameArrivesAsUtf8OfTheSameCharacters) {
  ASSERT_TRUE(service_->Script("IDR_URL_SAVE_THREE_STAR_CONDITION", Reply(R"({"status":1})")));
  Json::Value root(Json::objectValue);
  root["token"] = "t";
  root["name"] = WideToAnsi(L"低估值高成长");
  const HttpRequestInfo save = PostRequest(L"IDR_URL_SAVE_THREE_STAR_CONDITION", CompactJsonBody(root));
  EXPECT_EQ(1, Run(&DataWeb::DoSaveThreeStarCondition, data_web_signal::GetDataSignalHub()->m_sigSaveThreeStarCondition, save).first);
  // The name precedes the token although the token was set first, because members are written in
  // key order. The closing newline is sent as well.
  const std::string expected = "{\"name\":\"" + WideToUtf8(L"低估值高成长") + "\",\"token\":\"t\"}\n";
  EXPECT_EQ(expected, service_->RequestsFor("IDR_URL_SAVE_THREE_STAR_CONDITION").back().body);
}

TEST_F(JsonBodyWireTest, TheRadarsSearchTextIsSentPercentEncodedInItsCompactBody) {
  strategy_requests::RadarQuery query;
  query.risk_items = {"roea"};
  query.page_size = 30;
  query.search_text = L"a b";
  const std::optional<HttpRequestInfo> request = strategy_requests::StockRadar(*web_.get(), query);
  ASSERT_TRUE(request.has_value());
  // The page number was not set in the query and goes out as 1. The space becomes %20 inside the
  // JSON string itself.
  EXPECT_EQ(L"{\"pageNum\":1,\"pageSize\":30,\"riskItem\":\"roea\",\"searchItem\":\"a%20b\"}\n", request->body);
}

}  // namespace
}  // namespace qrvl_testing::web
