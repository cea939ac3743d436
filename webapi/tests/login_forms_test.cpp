// The login window's form logins, its banners, the simulated-trading account and the indicator
// list against the local web service.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/files/app_paths.h"
#include "webapi/tests/login_fixture.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;
using namespace data_web_signal;
namespace fs = std::filesystem;

// Each test connects its receiver before it sends a request, because a record emitted with no slot
// connected would be lost. Where the request is built here, the record is matched by the request's
// id, so one receiver can serve several requests in a test. The two exceptions are the simulated
// account, which takes the first record that comes, and the indicator list, which emits nothing
// and is watched through the store.
class LoginFormTest : public LoginFixture {
 protected:
  // The id set by NewRequest is what WaitFor later compares with the record's head, so a test
  // keeps the returned request until its record has arrived. The parameters go in through
  // NewRequest, while the body is set afterwards and stays empty for calls that send no form.
  HttpRequestInfo Request(const wchar_t* key, const std::wstring& body = std::wstring(),
                          CParamTemplate params = CParamTemplate()) {
    HttpRequestInfo request = web()->NewRequest(key, params);
    request.body = body;
    return request;
  }
  // The values are joined without URL escaping, so a secret containing & or = would change the
  // form's fields. An empty secret still leaves its field in place: Form("password", "") contains
  // "&password=&loginVersion=3".
  static std::wstring Form(const std::string& secret_name, const std::string& secret) {
    return Utf8ToWide("phoneNumber=" + std::string(webapi_testing::kPhone) + "&" + secret_name + "=" +
                      secret + "&loginVersion=3&clientVersion=1.0.0&clientDeviceId=a1b2c3d4e5f6" +
                      "&specialVersion=0");
  }
};

TEST_F(LoginFormTest, PasswordAndSmsLoginsFillTheUserOnTheLogicThread) {
  LoginSignalHub* hub = GetLoginSignalHub();
  auto pwd = Catch<PwdLoginRsp, PwdLoginRsp&>(hub->m_sigPwdLogin);
  auto sms = Catch<PhoneAuthCodeLoginRsp, PhoneAuthCodeLoginRsp&>(hub->m_sigPhoneAuthCodeLogin);

  // Both logins are sent before either is awaited. Each has its own signal and receiver, so the
  // order in which the answers come does not matter.
  const HttpRequestInfo pwd_request = Request(L"IDR_URL_PWD_LOGIN", Form("password", webapi_testing::kPassword));
  web()->PwdLogin(pwd_request);
  const HttpRequestInfo sms_request = Request(L"IDR_URL_AUTH_LOGIN", Form("phoneAuthCode", webapi_testing::kSmsCode));
  web()->PhoneAuthCodeLogin(sms_request);
  auto p = pwd->WaitFor(pwd_request.id);
  auto s = sms->WaitFor(sms_request.id);
  // A wait that runs out gives an empty optional, so this must stop the test before the records
  // are dereferenced below.
  ASSERT_TRUE(p && s);
  // Both kinds of login must fill the same user fields, so one set of expectations runs over the
  // two records.
  for (const auto* got : {&p->rsp.userInfo, &s->rsp.userInfo}) {
    EXPECT_EQ(L"central-token-10001", got->centralToken);
    EXPECT_EQ(L"13800000000", got->phone);
    // The mask keeps the first three and last four digits: 13800000000 becomes 138****0000.
    EXPECT_EQ(L"138****0000", got->phoneMask);
    EXPECT_EQ(10001, got->userId);
    EXPECT_EQ(Utf8ToWide("\xE6\xA8\xA1\xE6\x8B\x9F\xE7\x94\xA8\xE6\x88\xB7"), got->nickName);
    EXPECT_EQ(7, got->productId);
    EXPECT_EQ(1, got->vipFlag);
    EXPECT_EQ(0, got->level2Flag);
    EXPECT_EQ(3, got->channelId);
    EXPECT_EQ(L"2026-12-16 18:20:00", got->lastLoginTime);
  }
  EXPECT_EQ(1, p->ok);
  EXPECT_TRUE(p->rsp.success);
  EXPECT_EQ(200, p->rsp.httpStatus);
  EXPECT_EQ("OK", p->rsp.message);
  // The receiver stores the current loop inside its slot, so this compares the thread that emitted
  // the record, not the one running the test.
  EXPECT_EQ(logic_loop(), p->loop);
  EXPECT_EQ(1, s->ok);
  EXPECT_EQ(logic_loop(), s->loop);
  // The form bodies as the service received them, byte for byte.
  const auto pwd_seen = service_->RequestsFor("IDR_URL_PWD_LOGIN");
  const auto sms_seen = service_->RequestsFor("IDR_URL_AUTH_LOGIN");
  // Exactly one request per login also guards the [0] accesses that follow.
  ASSERT_EQ(1u, pwd_seen.size());
  ASSERT_EQ(1u, sms_seen.size());
  EXPECT_EQ(WideToUtf8(pwd_request.body), pwd_seen[0].body);
  EXPECT_EQ(WideToUtf8(sms_request.body), sms_seen[0].body);
  EXPECT_EQ("POST", pwd_seen[0].method);

  // A refused login keeps the service's message and the head of its request.
  const HttpRequestInfo refused = Request(L"IDR_URL_PWD_LOGIN", Form("password", ""));
  web()->PwdLogin(refused);
  // The receiver still holds the successful login's record, so only the match by id picks out the
  // refused one.
  auto r = pwd->WaitFor(refused.id);
  ASSERT_TRUE(r);
  EXPECT_EQ(0, r->ok);
  EXPECT_FALSE(r->rsp.success);
  EXPECT_EQ("password missing", r->rsp.message);
  EXPECT_EQ(refused.body, r->rsp.body);
  EXPECT_TRUE(r->rsp.userInfo.centralToken.empty());
}

TEST_F(LoginFormTest, SmsCodeRequestReportsTheServiceErrorCode) {
  auto sent = Catch<SendPhoneAuthCodeRsp, SendPhoneAuthCodeRsp&>(GetLoginSignalHub()->m_sigSendPhoneAuthCode);
  const std::wstring body = Utf8ToWide("phoneNumber=" + std::string(webapi_testing::kPhone) + "&imageAuthcode=x7k2");
  const HttpRequestInfo ok_request = Request(L"IDR_URL_SEND_AUTH_CODE", body);
  web()->SendPhoneAuthCode(ok_request);
  auto ok = sent->WaitFor(ok_request.id);
  ASSERT_TRUE(ok);
  EXPECT_EQ(1, ok->ok);
  // Success leaves the error code empty; the service's status is copied there only in the refused
  // case below.
  EXPECT_EQ("", ok->rsp.errorCode);
  EXPECT_EQ(logic_loop(), ok->loop);
  ASSERT_EQ(1u, service_->RequestsFor("IDR_URL_SEND_AUTH_CODE").size());
  EXPECT_EQ(WideToUtf8(body), service_->RequestsFor("IDR_URL_SEND_AUTH_CODE")[0].body);

  // The scripted answer is a normal HTTP 200 whose JSON status is 400009. The flag must therefore
  // come from the status in the body: the record shows flag 0 together with httpStatus 200.
  ASSERT_TRUE(service_->Script("IDR_URL_SEND_AUTH_CODE", Body("{\"status\":\"400009\",\"message\":\"busy\"}")));
  const HttpRequestInfo busy_request = Request(L"IDR_URL_SEND_AUTH_CODE", body);
  web()->SendPhoneAuthCode(busy_request);
  auto busy = sent->WaitFor(busy_request.id);
  ASSERT_TRUE(busy);
  EXPECT_EQ(0, busy->ok);
  EXPECT_EQ("400009", busy->rsp.errorCode);
  EXPECT_EQ(200, busy->rsp.httpStatus);
  service_->ClearScripts();
}

TEST_F(LoginFormTest, LoginBannerImageLandsInTheWorkFolder) {
  auto banners = Catch<GetLoginBannerRsp, GetLoginBannerRsp&>(GetBannerSignalHub()->m_sigGetLoginBanner);
  CParamTemplate params;
  params.SetParam(L"VERSIONCODE", L"3");
  const HttpRequestInfo request = Request(L"IDR_URL_GET_LOGIN_BANNER", L"", params);
  web()->GetLoginBanner(request);
  auto got = banners->WaitFor(request.id);
  ASSERT_TRUE(got);
  EXPECT_EQ(1, got->ok);
  EXPECT_EQ(logic_loop(), got->loop);
  EXPECT_TRUE(got->rsp.imageDownloaded);
  // The file name is appended without a separator, so the expected path relies on the work
  // folder's path ending in one.
  const std::wstring path = WorkDir() + L"login_bk_search.jpg";
  EXPECT_EQ(path, got->rsp.banner.localImagePath);
  EXPECT_EQ(FakeImageBytes(), ReadAll(path));
  // The record keeps the remote address beside the local path; downloading does not overwrite it.
  EXPECT_EQ(Utf8ToWide(service_->web().Url(kLoginBannerImagePath)), got->rsp.banner.imgUrlClient);
}

TEST_F(LoginFormTest, ExitBannersAreFetchedOnlyWhenShownAtStart) {
  auto banners = Catch<GetBannerRsp, GetBannerRsp&>(GetBannerSignalHub()->m_sigGetExitBanner);
  const std::string third = "/images/banner/exit_bk2.png";
  service_->web().Route(third, HttpReply::Text(FakeImageBytes()));
  // Builds one element of the answer's data array; the second argument becomes its isStart value.
  auto item = [&](const std::string& path, int start) {
    return "{\"isStart\":" + std::to_string(start) + ",\"isSkip\":0,\"link\":\"l\",\"imgUrlClient\":\"" +
           service_->web().Url(path) + "\"}";
  };
  const fs::path exit_dir = fs::path(WideToUtf8(WorkDir())) / "Exit";
  // Files left by an earlier run would defeat the check that the failed image has no file, so the
  // folder is removed first.
  fs::remove_all(exit_dir);
  CParamTemplate params;
  params.SetParam(L"VERSIONCODE", L"3");

  // All three items have isStart 1, so all are fetched, and the middle one points to an image the
  // service does not have.
  ASSERT_TRUE(service_->Script("IDR_URL_GET_EXIT_BANNER",
                               Body("{\"status\":\"1\",\"data\":[" + item(kExitBannerImagePath, 1) + "," +
                                    item(kMissingBannerImagePath, 1) + "," + item(third, 1) + "]}")));
  const HttpRequestInfo request = Request(L"IDR_URL_GET_EXIT_BANNER", L"", params);
  web()->GetExitBanner(request);
  auto got = banners->WaitFor(request.id);
  ASSERT_TRUE(got);
  // One failed image does not fail the whole record: the flag stays 1 and the failure shows only
  // in that banner's own fields.
  EXPECT_EQ(1, got->ok);
  EXPECT_EQ(logic_loop(), got->loop);
  EXPECT_TRUE(got->rsp.decoded);
  EXPECT_TRUE(got->rsp.isStart);
  ASSERT_EQ(3u, got->rsp.banners.size());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const BannerItem& banner = got->rsp.banners[i];
    // The number in the file name is the banner's position in the list. A failed download leaves a
    // gap: with index 1 missing, the third image is still exit_bk2.png.
    const fs::path file = exit_dir / ("exit_bk" + std::to_string(i) + ".png");
    if (i == 1) {  // its image answers 404
      EXPECT_FALSE(banner.downloaded);
      EXPECT_TRUE(banner.localImagePath.empty());
      EXPECT_FALSE(fs::exists(file));
    } else {
      EXPECT_TRUE(banner.downloaded);
      EXPECT_EQ(file.string(), WideToUtf8(banner.localImagePath));
      EXPECT_EQ(FakeImageBytes(), ReadAll(Utf8ToWide(file.string())));
    }
  }

  // One banner not shown at start: nothing is fetched, the record still comes.
  service_->web().ClearRequests();
  // The first image has isStart 1 and would be fetched on its own. The second item's 0 turns the
  // record's isStart false and holds back both, where 1, 1, 1 above gave true.
  ASSERT_TRUE(service_->Script("IDR_URL_GET_EXIT_BANNER",
                               Body("{\"status\":\"1\",\"data\":[" + item(kExitBannerImagePath, 1) + "," +
                                    item(third, 0) + "]}")));
  const HttpRequestInfo later = Request(L"IDR_URL_GET_EXIT_BANNER", L"", params);
  web()->GetExitBanner(later);
  auto quiet = banners->WaitFor(later.id);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(1, quiet->ok);
  EXPECT_TRUE(quiet->rsp.decoded);
  EXPECT_FALSE(quiet->rsp.isStart);
  // The request log was cleared after the first round, so an empty list here speaks for the second
  // answer alone.
  EXPECT_TRUE(service_->web().RequestsTo(kExitBannerImagePath).empty());
  EXPECT_TRUE(service_->web().RequestsTo(third).empty());

  // A failed exchange: flag 0, the HTTP status in the record.
  ASSERT_TRUE(service_->Script("IDR_URL_GET_EXIT_BANNER", Body("busy", 503)));
  const HttpRequestInfo failed = Request(L"IDR_URL_GET_EXIT_BANNER", L"", params);
  web()->GetExitBanner(failed);
  auto down = banners->WaitFor(failed.id);
  ASSERT_TRUE(down);
  EXPECT_EQ(0, down->ok);
  EXPECT_EQ(503, down->rsp.httpStatus);
  service_->ClearScripts();
}

TEST_F(LoginFormTest, SimulatedAccountIsAskedWithTheTokenAndItsSaveDecidesTheFlag) {
  // Delivered on the worker here: the UI loop of this test never runs.
  async_task::AppLoops::ResetForTesting();
  auto accounts = Catch<GetSimulatedTradeUserInfoRsp, GetSimulatedTradeUserInfoRsp&>(
      GetSimulatedTradeSignalHub()->m_sigGetSimulatedTradeUserInfo);
  // The test program's installation root has no trade folder, so the account cannot be saved.
  ASSERT_FALSE(fs::exists(fs::path(WideToUtf8(GetHomeDir())) / "trade"));
  // This call takes no request from the test, so there is no id to match and the first record is
  // awaited instead.
  web()->GetSimulatedTradeUserInfo();
  auto got = accounts->WaitForAny();
  ASSERT_TRUE(got);
  // The exchange succeeded and the account was decoded, as the next lines show, so the 0 comes
  // from the save that failed.
  EXPECT_EQ(0, got->ok);
  EXPECT_EQ(200, got->rsp.httpStatus);
  EXPECT_EQ("SIM10001", got->rsp.userAccount);
  EXPECT_EQ("simtrade10001", got->rsp.password);
  const auto seen = service_->RequestsFor("IDR_URL_GET_MONI_USER_INFO");
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ("GET", seen[0].method);
  // The token travels in the query string of the GET, and the centralToken header must be absent.
  EXPECT_NE(std::string::npos, seen[0].target.find(std::string("token=") + webapi_testing::kToken));
  EXPECT_FALSE(seen[0].HasHeader("centralToken"));
  EXPECT_NE(std::string::npos, webapi_testing::LogText().find("DataWeb::SaveAccountInfo | 模拟交易配置文件创建失败"));
  // The failed save is logged, but the password received with the account must not appear in the
  // log.
  EXPECT_EQ(std::string::npos, webapi_testing::LogText().find("simtrade10001"));
}

TEST_F(LoginFormTest, IndicatorListReplacesTheStoreListWhole) {
  UserDataMgr& store = UserDataMgr::GetInstance();
  ZbListEntry stale;
  stale.id = 99;
  // Two stale entries make the change visible: the wait below ends as soon as the size is no
  // longer 2. A merge with the old entries would also fail the later check for exactly one.
  store.SetAllZbList({stale, stale});
  // Two items are answered but only the first is kept; the second lacks product_id and stockNum.
  // Were both kept, the size would stay 2 and the wait would run to its end.
  ASSERT_TRUE(service_->Script(
      "IDR_URL_ALL_ZB_LIST",
      Body("{\"status\":\"1\",\"data\":[{\"product_id\":1,\"id\":7,\"keywords\":\"MACD\",\"targetName\":\"M\","
           "\"stockNum\":12},{\"id\":8,\"keywords\":\"K\",\"targetName\":\"K\"}]}")));
  CParamTemplate params;
  params.SetParamInt(L"PRODUCTID", 7);
  web()->GetAllZbList(Request(L"IDR_URL_ALL_ZB_LIST", L"", params));
  // Nothing is emitted: wait (bounded) for the store to change.
  std::vector<ZbListEntry> list;
  // 2000 sleeps of 10 ms bound the wait at about 20 seconds, the same limit the receivers use.
  for (int i = 0; i < 2000; ++i) {
    list = store.GetAllZbList();
    if (list.size() != 2) break;
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(7, list[0].id);
  EXPECT_EQ(12, list[0].stockNum);
  EXPECT_EQ(1, list[0].type);
  const auto seen = service_->RequestsFor("IDR_URL_ALL_ZB_LIST");
  ASSERT_EQ(1u, seen.size());
  // The parameter was set as PRODUCTID but appears in lower case in the request's target.
  EXPECT_NE(std::string::npos, seen[0].target.find("productid=7"));
  // The store is a single instance that outlives this test, so its list is emptied again.
  store.SetAllZbList({});
  service_->ClearScripts();
}

}  // namespace
}  // namespace qrvl_testing::web
