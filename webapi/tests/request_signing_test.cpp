// Signing, the login-field cipher and the two secrets, checked with the web service's own
// verifiers.

#include "webapi/request_signing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "base/text/encoding.h"
#include "base/util/md5.h"
#include "testing/web_server/request_checks.h"
#include "webapi/web_secrets.h"

namespace {

using qrvl_testing::web::CheckSignedBody;
using qrvl_testing::web::DecryptLoginField;

// Each entry holds the whole "name=value" pair under its name, not the bare value: {"deviceId",
// "a1b2"} is stored as "deviceId=a1b2" under deviceId. The signing code is handed ready-made
// pairs.
SignParams Params(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  SignParams params;
  for (const auto& [name, value] : pairs) params[name] = std::string(name) + "=" + value;
  return params;
}

TEST(SignRequestParamsTest, JoinsInByteOrderAndSignsWithTheSuffixOutsideTheQuery) {
  // The pairs are listed out of order on purpose. In byte order "Z" (0x5A) sorts before "a"
  // (0x61), which the last case pins down against a case-insensitive sort.
  struct Case {
    const char* name;
    SignParams params;
    const char* query;
  } cases[] = {
      {"one parameter", Params({{"deviceId", "a1b2"}}), "deviceId=a1b2"},
      {"login order",
       Params({{"timestamp", "T"}, {"pwd", "P"}, {"loginVersion", "3"}, {"loginSource", "3"},
               {"accountName", "A"}}),
       "accountName=A&loginSource=3&loginVersion=3&pwd=P&timestamp=T"},
      {"upper case first", Params({{"b", "2"}, {"Z", "1"}, {"a", "3"}}), "Z=1&a=3&b=2"},
  };
  const std::string word = GetWebSecrets().sign_word;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring sign, query;
    SignRequestParams(c.params, sign, query);
    EXPECT_EQ(Utf8ToWide(c.query), query);
    // The expected sign is worked out here independently: the MD5 of the query plus "&key=" and
    // the word, in upper case. For the first case the hashed text is "deviceId=a1b2&key=" followed
    // by the word.
    std::string expected = Md5Hex(std::string(c.query) + "&key=" + word);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& ch : expected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Utf8ToWide(expected), sign);
    EXPECT_TRUE(std::regex_match(WideToUtf8(sign), std::regex("[0-9A-F]{32}")));
    const std::string body = WideToUtf8(SignedBody(c.params));
    EXPECT_EQ(std::string(c.query) + "&sign=" + expected, body);
    // The word goes into the hash alone; finding "key=" in the body would mean that the secret is
    // sent over the wire.
    EXPECT_EQ(std::string::npos, body.find("key=")) << body;
    std::string why;
    EXPECT_TRUE(CheckSignedBody(body, word, &why)) << why;
  }
}

TEST(SignRequestParamsTest, AChangedParameterOrWordNoLongerVerifies) {
  const SignParams params = Params({{"authToken", "abc"}, {"timestamp", "1765970000000"}});
  const std::string body = WideToUtf8(SignedBody(params));
  std::string changed = body;
  // The replacement has the same length, so the body stays well formed and just the old sign stops
  // matching. The first "abc" is the token's, as authToken sorts first.
  changed.replace(changed.find("abc"), 3, "abd");
  EXPECT_FALSE(CheckSignedBody(changed, GetWebSecrets().sign_word, nullptr));
  EXPECT_FALSE(CheckSignedBody(body, "otherwordxy", nullptr));
}

TEST(SigningTimeStampTest, EmptyTakesTheClockAndTheSignCoversIt) {
  const std::string now = SigningTimeStamp("");
  // Thirteen digits without a leading zero is the width of the current time in milliseconds. A
  // non-empty argument comes back unchanged.
  EXPECT_TRUE(std::regex_match(now, std::regex("[1-9][0-9]{12}"))) << now;
  EXPECT_EQ("1765970000123", SigningTimeStamp("1765970000123"));
  const std::string body =
      WideToUtf8(SignedBody(Params({{"deviceId", "00aa"}, {"timestamp", now.c_str()}})));
  // timestamp sorts after deviceId, so it is the last parameter and the sign follows it directly.
  EXPECT_NE(std::string::npos, body.find("&timestamp=" + now + "&sign=")) << body;
  EXPECT_TRUE(CheckSignedBody(body, GetWebSecrets().sign_word, nullptr));
}

TEST(EncryptLoginTextTest, TheServiceDecryptsWhatTheClientEncrypts) {
  const std::string key = GetWebSecrets().login_key_base64;
  const std::string gbk_chinese = WideToAnsi(L"中文账户名");
  for (const std::string& text :
       {std::string("13800138000"), std::string("pa+ss/wo=rd"), gbk_chinese, std::string("a")}) {
    SCOPED_TRACE(text);
    const std::string field = EncryptLoginTextDefaultKey(text);
    EXPECT_EQ(field, EncryptLoginText(text, key));
    // These three base64 characters have a meaning of their own in a form body, so the field must
    // come out without them.
    EXPECT_EQ(std::string::npos, field.find_first_of("+=/")) << field;
    std::string plain;
    ASSERT_TRUE(DecryptLoginField(field, key, &plain)) << field;
    EXPECT_EQ(text, plain);
  }
}

TEST(EncryptLoginTextTest, EdgesOfTheCipher) {
  const std::string key = GetWebSecrets().login_key_base64;
  // Eight bytes of text gain eight of padding: 16 bytes make 24 base64 characters, the last two
  // being fill, which appears as "__".
  const std::string eight = EncryptLoginText("12345678", key);  // a whole block of padding
  ASSERT_EQ(24u, eight.size()) << eight;
  EXPECT_EQ("__", eight.substr(22));
  EXPECT_EQ(12u, EncryptLoginText("", key).size());  // padding alone
  EXPECT_EQ("", EncryptLoginText("text", ""));       // no key
  EXPECT_EQ("", EncryptLoginText("text", "AAA="));   // a key shorter than 8 bytes
}

TEST(WebSecretsTest, SettingsOverrideTheDefaultsKeyByKey) {
  const std::filesystem::path ini =
      std::filesystem::temp_directory_path() / ("qrvl_websecrets_" + std::to_string(::getpid()));
  const WebSecrets defaults;
  EXPECT_EQ(defaults.sign_word, LoadWebSecrets(Utf8ToWide(ini.string())).sign_word);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(ini) << "[websecrets]\nsignword=abcdefghijk\n";
  const WebSecrets loaded = LoadWebSecrets(Utf8ToWide(ini.string()));
  EXPECT_EQ("abcdefghijk", loaded.sign_word);
  EXPECT_EQ(defaults.login_key_base64, loaded.login_key_base64);
  std::filesystem::remove(ini);

  // The secrets are shared by the whole process. They are put back at the end, or later tests
  // would sign with this word.
  const WebSecrets before = GetWebSecrets();
  SetWebSecrets(loaded);
  const std::string body = WideToUtf8(SignedBody(Params({{"a", "1"}})));
  EXPECT_TRUE(CheckSignedBody(body, "abcdefghijk", nullptr));
  SetWebSecrets(before);
}

}  // namespace
