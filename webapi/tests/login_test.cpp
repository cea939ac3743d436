// The login phase's web APIs against the local web service, as the login window drives them.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "src/netfw/http/curl_global.h"
#include "webapi/request_signing.h"
#include "webapi/tests/login_fixture.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;
using namespace data_web_signal;

// Adds nothing to the fixture it derives from; it gives these tests a suite name of their own.
class LoginTest : public LoginFixture {};

// The four steps form a chain in which each takes something from the reply before it: the server's
// time signs the QR request, the returned auth token is exchanged for a central token, and that
// one fetches the user. Calls return an identifier at once and the result comes later through a
// hub signal, so the receivers are connected before the first call and each wait names the
// identifier it wants. ASSERT guards each result, as the next step reads from it.
TEST_F(LoginTest, QrCodeLoginFlowAsTheWindowDrivesIt) {
  LoginSignalHub* hub = GetLoginSignalHub();
  auto times = Catch<GetNowTimeFromServerRsp, const GetNowTimeFromServerRsp&>(hub->m_sigGetNowTimeFromServer);
  auto qrcodes = Catch<GetAuthTokenAndXcxQrcodeRsp, const GetAuthTokenAndXcxQrcodeRsp&>(
      hub->m_sigGetAuthTokenAndXcxQrcode);
  auto exchanges = Catch<GetAuthTokenExchangeTokenRsp, const GetAuthTokenExchangeTokenRsp&>(
      hub->m_sigGetAuthTokenExchangeToken);
  auto users = Catch<GetUserInfoRsp, const GetUserInfoRsp&>(hub->m_sigGetUserInfo);

  const int64_t time_id = web()->GetNowTimeFromServer();
  auto time = times->WaitFor(time_id);
  ASSERT_TRUE(time);
  EXPECT_EQ(1, time->ok);
  // The loop noted on arrival has to be the logic loop, so a change that raised the signal from
  // another loop would fail here.
  EXPECT_EQ(logic_loop(), time->loop);
  EXPECT_EQ(L"2026-12-17 09:30:00", time->rsp.timeStr);
  // A present-day time in milliseconds since the epoch has 13 digits, such as 1765934400123; a
  // value in seconds would have 10.
  ASSERT_EQ(13u, time->rsp.time.size());

  // One call covers two requests, first for the auth token and then for the image, and reports
  // them together under one identifier.
  const int64_t qr_id = web()->GetAuthTokenAndXcxQrcode(time->rsp.time);
  auto qr = qrcodes->WaitFor(qr_id);
  ASSERT_TRUE(qr);
  EXPECT_EQ(1, qr->ok);
  EXPECT_EQ(logic_loop(), qr->loop);
  EXPECT_EQ(1, qr->rsp.status);
  // The expected token contains the device identifier, so a match depends on that identifier
  // having travelled with the request.
  EXPECT_EQ(L"auth-" + Utf8ToWide(DeviceIdentifier()), qr->rsp.authToken);
  EXPECT_EQ(WorkDir() + L"qrCode.jpg", qr->rsp.qrcodeFile);
  // The record carries only the path of the image, so the file is read back and compared byte for
  // byte with what the service sent.
  EXPECT_EQ(FakeImageBytes(), ReadAll(qr->rsp.qrcodeFile));
  // Both requests were signed (the service refuses others) with the server's time stamp.
  const auto token_requests = service_->RequestsFor("IDR_URL_GET_AUTH_TOKEN");
  const auto image_requests = service_->RequestsFor("IDR_URL_GET_XCX_QRCODE");
  // The counts are asserted before element 0 is read, and they also show that neither request was
  // sent twice.
  ASSERT_EQ(1u, token_requests.size());
  ASSERT_EQ(1u, image_requests.size());
  EXPECT_EQ(time->rsp.time, FormValue(token_requests[0].body, "timestamp"));
  EXPECT_EQ(time->rsp.time, FormValue(image_requests[0].body, "timestamp"));
  EXPECT_TRUE(CheckSignedBody(image_requests[0].body, service_->secrets().sign_word, nullptr));
  // The record's head is the image request under the operation's identifier.
  EXPECT_EQ(UrlOf("IDR_URL_GET_XCX_QRCODE"), qr->rsp.url);
  EXPECT_EQ(Utf8ToWide(image_requests[0].body), qr->rsp.body);
  EXPECT_EQ(qr_id, qr->rsp.id);

  // The record holds the auth token as wide text while this call takes narrow text, hence the
  // conversion. The time stamp is the one fetched in the first step.
  const int64_t exchange_id =
      web()->GetAuthTokenExchangeToken(WideToAnsi(qr->rsp.authToken), time->rsp.time);
  auto exchange = exchanges->WaitFor(exchange_id);
  ASSERT_TRUE(exchange);
  EXPECT_EQ(1, exchange->ok);
  EXPECT_EQ(logic_loop(), exchange->loop);
  EXPECT_EQ(L"central-token-10001", exchange->rsp.data);

  const int64_t user_id = web()->GetUserInfo(exchange->rsp.data);
  auto user = users->WaitFor(user_id);
  ASSERT_TRUE(user);
  EXPECT_EQ(1, user->ok);
  EXPECT_EQ(logic_loop(), user->loop);
  EXPECT_EQ(10001, user->rsp.userId);
  EXPECT_EQ(L"QV10001", user->rsp.ovNo);
  EXPECT_EQ(Utf8ToWide("\xE6\xA8\xA1\xE6\x8B\x9F\xE7\x94\xA8\xE6\x88\xB7"), user->rsp.nickName);
}

// The caller ciphers account and password before the call, so the test takes the form fields from
// the recorded request, deciphers them with the service's key and compares them with the typed
// text.
TEST_F(LoginTest, AccountLoginCarriesTheCipheredFieldsTheServiceDecrypts) {
  auto logins = Catch<AccountPwdLoginRsp, const AccountPwdLoginRsp&>(
      GetLoginSignalHub()->m_sigAccountPwdLogin);
  // These two characters take six bytes in UTF-8 but four in GBK, so the comparison below would
  // notice if the text were converted to UTF-8 on its way into the cipher.
  const std::string chinese = WideToAnsi(Utf8ToWide("\xE6\xA8\xA1\xE6\x8B\x9F"));  // typed as GBK
  struct Case {
    std::string account, password;
  } cases[] = {{"simuser", "simpass"}, {chinese, chinese + "pw"}};
  for (const Case& c : cases) {
    // Without this the second round would find two recorded requests and fail the count of one.
    service_->web().ClearRequests();
    const int64_t id = web()->AccountPwdLogin(EncryptLoginTextDefaultKey(c.account),
                                              EncryptLoginTextDefaultKey(c.password), "");
    // Only the arrival of a result matters in this loop, not its flag, because the request is what
    // gets examined. The outcome of a login is checked after the loop.
    ASSERT_TRUE(logins->WaitFor(id));
    const auto requests = service_->RequestsFor("IDR_URL_GET_ACCOUNT_PWD_LOGIN");
    ASSERT_EQ(1u, requests.size());
    const std::string key = service_->secrets().login_key_base64;
    std::string account, password;
    ASSERT_TRUE(DecryptLoginField(FormValue(requests[0].body, "accountName"), key, &account));
    ASSERT_TRUE(DecryptLoginField(FormValue(requests[0].body, "pwd"), key, &password));
    EXPECT_EQ(c.account, account);
    EXPECT_EQ(c.password, password);
    EXPECT_EQ("application/x-www-form-urlencoded", requests[0].Header("Content-Type"));
  }
  // The known account is sent once more for its reply, which has to give the same central token
  // that the QR code flow ends with.
  const int64_t ok_id = web()->AccountPwdLogin(EncryptLoginTextDefaultKey("simuser"),
                                               EncryptLoginTextDefaultKey("simpass"), "");
  auto ok = logins->WaitFor(ok_id);
  ASSERT_TRUE(ok);
  EXPECT_EQ(1, ok->ok);
  EXPECT_EQ(L"central-token-10001", ok->rsp.data);
}

// Scripted replies replace the service's own, one step at a time, to pin down what each decoder
// accepts and what it still fills in when it reports failure.
TEST_F(LoginTest, RepliesDecodeAsTheWindowNeedsThem) {
  LoginSignalHub* hub = GetLoginSignalHub();
  auto times = Catch<GetNowTimeFromServerRsp, const GetNowTimeFromServerRsp&>(hub->m_sigGetNowTimeFromServer);
  auto exchanges = Catch<GetAuthTokenExchangeTokenRsp, const GetAuthTokenExchangeTokenRsp&>(
      hub->m_sigGetAuthTokenExchangeToken);
  auto logins = Catch<AccountPwdLoginRsp, const AccountPwdLoginRsp&>(hub->m_sigAccountPwdLogin);
  auto users = Catch<GetUserInfoRsp, const GetUserInfoRsp&>(hub->m_sigGetUserInfo);
  auto qrcodes = Catch<GetAuthTokenAndXcxQrcodeRsp, const GetAuthTokenAndXcxQrcodeRsp&>(
      hub->m_sigGetAuthTokenAndXcxQrcode);

  // This reply has no message key, and the record's message has to come out empty.
  ASSERT_TRUE(service_->Script("IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", Body("{\"status\":1,\"data\":\"T\"}")));
  auto exchange = exchanges->WaitFor(web()->GetAuthTokenExchangeToken("a", ""));
  ASSERT_TRUE(exchange);
  EXPECT_EQ(1, exchange->ok);
  EXPECT_EQ(L"T", exchange->rsp.data);
  EXPECT_EQ(1, exchange->rsp.status);
  EXPECT_EQ(L"", exchange->rsp.message);

  // Flag 0 does not mean an empty record: the service's status and message are still passed on, so
  // the caller can tell why the login was refused.
  ASSERT_TRUE(service_->Script("IDR_URL_GET_ACCOUNT_PWD_LOGIN", Body("{\"status\":1003,\"message\":\"M\"}")));
  auto login = logins->WaitFor(web()->AccountPwdLogin("a", "b", ""));
  ASSERT_TRUE(login);
  EXPECT_EQ(0, login->ok);
  EXPECT_EQ(1003, login->rsp.status);
  EXPECT_EQ(L"M", login->rsp.message);

  // Status 1 alone is not enough for this step: user data that holds just userId and nickName
  // gives flag 0.
  ASSERT_TRUE(service_->Script("IDR_URL_GET_USER_INFO",
                               Body("{\"status\":1,\"data\":{\"userId\":5,\"nickName\":\"n\"}}")));
  auto user = users->WaitFor(web()->GetUserInfo(L"tok"));
  ASSERT_TRUE(user);
  EXPECT_EQ(0, user->ok);

  // The JSON number becomes text with all its digits and its sign. Both values lie far outside the
  // 32-bit range, which ends at 2147483647, so a narrower conversion on the way would change them.
  for (const char* time : {"1765934400123", "-1765934400123"}) {
    ASSERT_TRUE(service_->Script("IDR_URL_GET_NOW_TIME_FROM_SERVER",
                                 Body(std::string("{\"status\":1,\"data\":{\"timeStr\":\"t\",\"time\":") + time + "}}")));
    auto got = times->WaitFor(web()->GetNowTimeFromServer());
    ASSERT_TRUE(got);
    EXPECT_EQ(1, got->ok);
    EXPECT_EQ(time, got->rsp.time);
  }

  // An empty time stamp signs with the local clock in milliseconds.
  service_->web().ClearRequests();
  // The local clock is read before and after the call, and the stamp in the request must lie
  // between the two. A stamp in seconds would be about a thousand times too small and fail the
  // lower bound.
  const int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
  ASSERT_TRUE(qrcodes->WaitFor(web()->GetAuthTokenAndXcxQrcode("")));
  const int64_t after = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  const auto token_requests = service_->RequestsFor("IDR_URL_GET_AUTH_TOKEN");
  ASSERT_EQ(1u, token_requests.size());
  const int64_t stamp = std::stoll(FormValue(token_requests[0].body, "timestamp"));
  EXPECT_LE(before, stamp);
  EXPECT_GE(after, stamp);

  // An empty image is refused and the last one stays.
  const std::wstring image = WorkDir() + L"qrCode.jpg";
  {
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before the next request can touch it.
    std::ofstream(WideToUtf8(image), std::ios::binary) << "previous";
  }
  ASSERT_TRUE(service_->Script("IDR_URL_GET_XCX_QRCODE", Body("")));
  // On refusal the record's path is empty, so the caller cannot take the file that still lies
  // there for a new code.
  auto empty = qrcodes->WaitFor(web()->GetAuthTokenAndXcxQrcode(""));
  ASSERT_TRUE(empty);
  EXPECT_EQ(0, empty->ok);
  EXPECT_EQ(L"", empty->rsp.qrcodeFile);
  EXPECT_EQ("previous", ReadAll(image));
}

// Runs each of the five steps against each of the four bad replies, twenty rounds in all. A round
// expects flag 0 and then checks the log text that it added.
TEST_F(LoginTest, FailuresGiveFlagZeroAndLinesWithoutBodyOrToken) {
  LoginSignalHub* hub = GetLoginSignalHub();
  auto times = Catch<GetNowTimeFromServerRsp, const GetNowTimeFromServerRsp&>(hub->m_sigGetNowTimeFromServer);
  auto qrcodes = Catch<GetAuthTokenAndXcxQrcodeRsp, const GetAuthTokenAndXcxQrcodeRsp&>(
      hub->m_sigGetAuthTokenAndXcxQrcode);
  auto exchanges = Catch<GetAuthTokenExchangeTokenRsp, const GetAuthTokenExchangeTokenRsp&>(
      hub->m_sigGetAuthTokenExchangeToken);
  auto users = Catch<GetUserInfoRsp, const GetUserInfoRsp&>(hub->m_sigGetUserInfo);
  auto logins = Catch<AccountPwdLoginRsp, const AccountPwdLoginRsp&>(hub->m_sigAccountPwdLogin);
  const std::string token = webapi_testing::kToken;
  // The body would be acceptable, so only the seven-second delay can make the call fail. The
  // expected log line shows 0 where an HTTP status would stand, since no reply came in time.
  HttpReply stalled = Body("{\"status\":1,\"data\":\"" + token + "\"}");
  stalled.stall = 7000ms;
  struct Reply {
    const char* name;
    HttpReply reply;
    const char* line;  // what the step's line holds after its name; empty: no line
  } replies[] = {
      {"ServerError", Body("{\"status\":1,\"data\":\"" + token + "\"}", 500), " | 数据获取失败，500, "},
      {"Stalled", stalled, " | 数据获取失败，0, "},
      {"NotJson", Body("<html>" + token + "</html>"), " | response error,reason:"},
      {"RootArray", Body("[{\"status\":1,\"data\":\"" + token + "\"}]"), ""},
  };
  // Ties the resource key to be scripted to the name the log line begins with and to the call that
  // triggers the step. The calls use the receivers above by reference, so the table must not
  // outlive them.
  struct Step {
    const char* key;
    const char* name;
    std::function<int()> run;  // the flag of one call
  } steps[] = {
      {"IDR_URL_GET_NOW_TIME_FROM_SERVER", "DataWeb::DoGetNowTimeFromServer",
       [&] { return times->WaitFor(web()->GetNowTimeFromServer())->ok; }},
      {"IDR_URL_GET_AUTH_TOKEN", "DataWeb::DoGetAuthTokenAndXcxQrcode",
       [&] { return qrcodes->WaitFor(web()->GetAuthTokenAndXcxQrcode(""))->ok; }},
      {"IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", "DataWeb::DoGetAuthTokenExchangeToken",
       [&] { return exchanges->WaitFor(web()->GetAuthTokenExchangeToken(token, ""))->ok; }},
      {"IDR_URL_GET_USER_INFO", "DataWeb::DoGetUserInfo",
       [&] { return users->WaitFor(web()->GetUserInfo(Utf8ToWide(token)))->ok; }},
      {"IDR_URL_GET_ACCOUNT_PWD_LOGIN", "DataWeb::DoAccountPwdLogin",
       [&] { return logins->WaitFor(web()->AccountPwdLogin(token, webapi_testing::kPassword, ""))->ok; }},
  };
  for (const Step& step : steps) {
    for (const Reply& r : replies) {
      SCOPED_TRACE(std::string(step.name) + " " + r.name);
      // Drops what the round before scripted, so that each round meets only its own reply.
      service_->ClearScripts();
      const bool time_step = std::string(step.name) == "DataWeb::DoGetNowTimeFromServer";
      // The time step shows a reply that does not parse; the real one never holds a token.
      HttpReply reply = r.reply;
      if (time_step && std::string(r.name) == "NotJson") reply.body = "<html>busy</html>";
      ASSERT_TRUE(service_->Script(step.key, reply));
      // The log keeps growing over the whole run, so its length is noted here and only the text
      // after that point is searched. Otherwise a line from an earlier round could satisfy the
      // check.
      const size_t log_before = webapi_testing::LogText().size();
      EXPECT_EQ(0, step.run());
      const std::string lines = webapi_testing::LogText().substr(log_before);
      if (*r.line) {
        EXPECT_NE(std::string::npos, lines.find(std::string(step.name) + r.line)) << lines;
      } else {
        // An array at the root is valid JSON and arrives with a good status, so neither the
        // transfer line nor the parse line may appear for it.
        EXPECT_EQ(std::string::npos, lines.find(std::string(step.name) + " | 数据获取失败")) << lines;
        EXPECT_EQ(std::string::npos, lines.find(std::string(step.name) + " | response error")) << lines;
      }
      // The time step's parse line shows its reply; the secret steps show its length.
      if (std::string(r.name) == "NotJson" && !time_step) {
        // The number after "reason:" is the length of the body, which here is 13 characters for
        // the two tags plus the length of the token.
        EXPECT_NE(std::string::npos,
                  lines.find(std::string(step.name) + " | response error,reason:" +
                             std::to_string(r.reply.body.size())))
            << lines;
      }
    }
  }
  service_->ClearScripts();
}

// The same call is made twice against the HTTPS listener, first without and then with the test's
// certificate authority, so that only the trust setting differs between the refusal and the
// success.
TEST_F(LoginTest, TheFlowWorksOverHttpsOnlyWithTheTestCa) {
  auto times = Catch<GetNowTimeFromServerRsp, const GetNowTimeFromServerRsp&>(
      GetLoginSignalHub()->m_sigGetNowTimeFromServer);
  // Point the web host at the HTTPS listener.
  std::map<std::string, std::string> endpoints = service_->Endpoints();
  const std::string ini = (dir_ / "secure.ini").string();
  {
    std::ofstream out(ini);
    out << "[endpoints]\n";
    for (const auto& [name, value] : endpoints) {
      // A copy is edited because the map is still being walked. One trailing slash is cut, so
      // addresses with and without it end up written alike.
      std::string v = value;
      if (name == "web") v = service_->secure().Url("");
      if (!v.empty() && v.back() == '/') v.pop_back();
      out << name << "=" << v << "\n";
    }
  }
  std::map<std::wstring, std::wstring> vars;
  ASSERT_TRUE(platform::respack::LoadEndpoints(ini, &vars));
  auto& rm = DuiLib::CResourceManager::GetInstance();
  rm.Reset();
  // The new variables are set before the bundle is loaded again. The assertion that follows
  // confirms that the URL now begins with https, without which the rest would prove nothing.
  rm.SetTextVariables(vars);
  std::ifstream in(ShippedBundlePath(QRVL_SOURCE_DIR), std::ios::binary);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(rm.LoadText(DuiLib::Utf8ToWide(xml).c_str()));
  ASSERT_EQ(0u, UrlOf("IDR_URL_GET_NOW_TIME_FROM_SERVER").find(L"https://"));

  auto refused = times->WaitFor(web()->GetNowTimeFromServer());
  ASSERT_TRUE(refused);
  EXPECT_EQ(0, refused->ok);
  netfw::http::CurlGlobal::SetCaBundlePathForTesting(service_->secure().CaFile());
  auto accepted = times->WaitFor(web()->GetNowTimeFromServer());
  // The setting is static and would outlast this test. It is put back before the assertions
  // because a failing ASSERT leaves the function at once.
  netfw::http::CurlGlobal::SetCaBundlePathForTesting("");
  ASSERT_TRUE(accepted);
  EXPECT_EQ(1, accepted->ok);
  // Two calls were made but one request is counted: the refused one ended before any HTTP request
  // reached the service.
  EXPECT_EQ(1u, service_->RequestsFor("IDR_URL_GET_NOW_TIME_FROM_SERVER", true).size());
}

}  // namespace
}  // namespace qrvl_testing::web
