// The sign check and the login-field cipher, alone and through the login routes.

#include "testing/web_server/request_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/crypto/base64.h"
#include "base/crypto/des_ecb.h"
#include "base/util/md5.h"
#include "testing/web_server/tests/web_fixture.h"

namespace qrvl_testing::web {
namespace {

// What the client sends: the pairs joined in name order, then "&sign=" and the upper-case MD5
// of the joined text followed by "&key=<word>".
std::string Signed(const std::string& joined, const std::string& word) {
  // The word goes into the digest but not into the returned body. Md5Hex gives lower-case digits,
  // so they are raised before being attached.
  std::string sign = Md5Hex(joined + "&key=" + word);
  std::transform(sign.begin(), sign.end(), sign.begin(), ::toupper);
  return joined + "&sign=" + sign;
}

// The login-field form of |text|: DES-ECB, Base64, then "+=/" as "._,".
std::string LoginField(const std::string& text, const std::string& key8) {
  std::string out;
  // EXPECT rather than ASSERT, because the ASSERT macros need a function that returns void. The
  // key goes in as a bare pointer, so key8 must hold at least eight bytes.
  EXPECT_TRUE(DesEcbEncryptBase64(reinterpret_cast<const uint8_t*>(key8.data()), text.c_str(), &out));
  for (char& c : out) c = c == '+' ? '.' : c == '=' ? '_' : c == '/' ? ',' : c;
  return out;
}

TEST(RequestChecksTest, SignCheckCatchesEveryChangeToTheSignedText) {
  const std::string word = WebSecrets().sign_word;
  const std::string good = Signed("accountName=A&loginSource=3&loginVersion=3&pwd=P&timestamp=1", word);
  std::string why;
  EXPECT_TRUE(CheckSignedBody(good, word, &why)) << why;
  EXPECT_TRUE(CheckSignedBody(Signed("timestamp=1", word), word, &why)) << why;
  // Each entry breaks one rule. substr(13) drops "accountName=A", 13 characters, so the old sign
  // stays behind a changed value; the out-of-order entry has a sign that is right for its own
  // text.
  struct Case {
    const char* name;
    std::string body;
  } bad[] = {
      {"a signed value changed", "accountName=B" + good.substr(13)},
      {"another word", Signed("deviceId=d&timestamp=1", "otherword11")},
      {"fields out of order", Signed("timestamp=1&deviceId=d", word)},
      {"no sign", "deviceId=d&timestamp=1"},
      {"lower-case sign", "timestamp=1&sign=" + Md5Hex("timestamp=1&key=" + word)},
  };
  for (const Case& c : bad) EXPECT_FALSE(CheckSignedBody(c.body, word, nullptr)) << c.name;
}

TEST(RequestChecksTest, DecryptionUndoesTheClientCipherAndMatchesOpenssl) {
  const WebSecrets secrets;
  std::string key;
  ASSERT_TRUE(Base64Decode(secrets.login_key_base64.data(), secrets.login_key_base64.size(), &key));
  // A DES key is eight bytes, so only that much of the decoded secret is used.
  key.resize(8);
  // Eight bytes give a whole block of padding: 16 cipher bytes, 24 characters ending "_".
  for (const std::string plain : {"12345678", "simpass", "\xE4\xB8\xAD" "abc", "a"}) {
    // Texts of 8, 7, 6 and 1 bytes need 8, 1, 2 and 7 bytes of padding. The UTF-8 literal is split
    // because the \xAD escape would otherwise swallow the hex letters of "abc".
    const std::string field = LoginField(plain, key);
    std::string back;
    ASSERT_TRUE(DecryptLoginField(field, secrets.login_key_base64, &back)) << field;
    EXPECT_EQ(plain, back);
  }
  EXPECT_EQ(24u, LoginField("12345678", key).size());
  std::string out;
  EXPECT_FALSE(DecryptLoginField("not.base64!", secrets.login_key_base64, &out));
  // A wrong key can by chance leave bytes that look like valid padding, so success alone is
  // tolerated; success that also yields the original text is not.
  EXPECT_FALSE(DecryptLoginField(LoginField("x", "otherkey"), secrets.login_key_base64, &out) &&
               out == "x");

  // The same cipher text through the OpenSSL tool with the legacy provider.
  const std::string plain = "account-0042";
  std::string standard = LoginField(plain, key);
  for (char& c : standard) c = c == '.' ? '+' : c == '_' ? '=' : c == ',' ? '/' : c;
  const auto dir = std::filesystem::temp_directory_path();
  const std::string in = (dir / ("qrvl_des_" + std::to_string(::getpid()) + ".b64")).string();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // tool opens it. Without -A, openssl reads Base64 as lines, hence the newline.
  std::ofstream(in) << standard << "\n";
  char hex[17];
  // Each call writes two digits and a NUL that the next call overwrites, filling 17 bytes in all.
  // Without the cast a negative char such as 0x9c would widen to ffffff9c and be cut to "ff".
  for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02x", static_cast<uint8_t>(key[i]));
  const std::string command = "openssl enc -d -des-ecb -provider legacy -provider default -a -K " +
                              std::string(hex) + " -in " + in + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string tool;
  char buf[256];
  for (size_t n; (n = std::fread(buf, 1, sizeof(buf), pipe)) > 0;) tool.append(buf, n);
  // Waits for the tool to end, so the input can then be removed. EXPECT lets the removal run even
  // when the tool fails.
  EXPECT_EQ(0, ::pclose(pipe));
  std::filesystem::remove(in);
  std::string mine;
  ASSERT_TRUE(DecryptLoginField(LoginField(plain, key), secrets.login_key_base64, &mine));
  EXPECT_EQ(tool, mine);
  EXPECT_EQ(plain, tool);
}

TEST_F(WebServiceTest, LoginRoutesCheckTheSignAndTheCipheredFields) {
  const WebSecrets& s = service_->secrets();
  std::string key;
  ASSERT_TRUE(Base64Decode(s.login_key_base64.data(), s.login_key_base64.size(), &key));
  key.resize(8);
  auto login = [&](const std::string& account, const std::string& password) {
    const std::string joined = "accountName=" + LoginField(account, key) +
                               "&loginSource=3&loginVersion=3&pwd=" + LoginField(password, key) +
                               "&timestamp=1765963800000";
    return Send(UrlOf("IDR_URL_GET_ACCOUNT_PWD_LOGIN"), Signed(joined, s.sign_word), true);
  };
  // The comma matters: without it the search would also match a status such as 1003.
  EXPECT_NE(std::wstring::npos, login("simuser", "simpass").text.find(L"\"status\":1,"));
  EXPECT_NE(std::wstring::npos, login("simuser", "wrong").text.find(L"\"status\":1003"));

  const std::string token_body = Signed("deviceId=0a1b2c3d4e5f&timestamp=1765963800000", s.sign_word);
  EXPECT_NE(std::wstring::npos,
            Send(UrlOf("IDR_URL_GET_AUTH_TOKEN"), token_body, true).text.find(L"auth-0a1b2c3d4e5f"));
  std::string tampered = token_body;
  // Same length, old sign: only the digest can reveal the change.
  tampered.replace(tampered.find("0a1b"), 4, "ffff");
  EXPECT_NE(std::wstring::npos,
            Send(UrlOf("IDR_URL_GET_AUTH_TOKEN"), tampered, true).text.find(L"\"status\":1001"));
  const auto recorded = service_->RequestsFor("IDR_URL_GET_AUTH_TOKEN");
  // A refused request is recorded too, in order of arrival, so the tampered one is at index 1.
  ASSERT_EQ(2u, recorded.size());
  EXPECT_EQ(tampered, recorded[1].body);
}

}  // namespace
}  // namespace qrvl_testing::web
