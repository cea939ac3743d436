/*
 * Checks the error code messages and the reading of string members from JSON values.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "base/util/json_string.h"
#include "base/util/server_error_text.h"

namespace {

// 100003 has no entry, and codes with a blank before or after it are not trimmed, so they fall
// back to the generic text with the blank kept. The bytes B4 ED are one GBK character and must
// appear decoded.
TEST(ServerErrorTextTest, KnownAndUnknownCodes) {
  struct Case {
    std::string code;
    std::wstring text;
  } cases[] = {
      {"-1", L"失败"},
      {"100001", L"输入不能为空"},
      {"300002", L"手机号存在"},
      {"100009", L"rpc根据systemUserId获取centraltoken为空"},
      {"100003", L"请求失败，错误码:100003"},
      {" 100001", L"请求失败，错误码: 100001"},
      {"100001 ", L"请求失败，错误码:100001 "},
      {"", L"请求失败，错误码:"},
      {"\xB4\xED", L"请求失败，错误码:错"},  // GBK in the code
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, GetServerErrorText(c.code)) << c.code;
}

// A number, a null and an absent key all count as failures, and "keep" shows that the output was
// not touched.
TEST(JsonStringTest, OnlyStringMembersCount) {
  Json::Value v;
  v["s"] = "text";
  v["n"] = 5;
  v["z"] = Json::Value::null;
  struct Case {
    std::string key;
    bool ok;
    std::string out;
  } cases[] = {{"s", true, "text"}, {"n", false, "keep"}, {"z", false, "keep"}, {"missing", false, "keep"}};
  for (const Case& c : cases) {
    std::string out = "keep";
    EXPECT_EQ(c.ok, GetJsonString(v, c.key, out)) << c.key;
    EXPECT_EQ(c.out, out);
  }
  std::string out = "keep";
  // Values that are not objects must give false rather than fail inside the JSON library.
  EXPECT_FALSE(GetJsonString(Json::Value("scalar"), "s", out));
  EXPECT_FALSE(GetJsonString(Json::Value(Json::arrayValue), "s", out));
}

}  // namespace
