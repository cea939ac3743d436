/*
 * Runs the QR code login window against the fixture's web service: the full flow to a current
 * user, a refused sign word, and records that belong to other requests. The window starts its
 * requests by itself, so the tests click nothing; they either run it modally to its end or wait
 * for a status text or a request and then post a close. The secrets, the permissions and the exit
 * banner belong to the process, so the fixture clears or restores them around each test.
 */
#include "app/login/wechat_login_frame.h"

#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/login/modal_run.h"
#include "app/login/qr_code_image_ui.h"
#include "shell/command_permissions.h"
#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "testing/app_fixture/app_fixture.h"
#include "webapi/web_secrets.h"
#include "webapi/web_signal_hubs.h"

namespace {

using data_web_signal::GetBannerRsp;
using qrvl_testing::HttpReply;

constexpr DWORD kLoginStyle = WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Ends a modal run that did not end by itself within the bound.
constexpr UINT_PTR kGiveUpTimer = 77;

// Binary mode keeps the picture's bytes as they are; a file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class WeChatLoginFrameTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ClearCommandPermissions();
    // A banner left by an earlier test would satisfy the check for one without this flow having
    // fetched it.
    UserDataMgr::GetInstance().exit_banner.reset();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    // A real picture as the QR code, so that the window shows it.
    HttpReply qr;
    qr.body = ReadBytes(SourceDir() + "/res/skin/common/button_bg.png");
    qr.headers.emplace_back("Content-Type", "image/png");
    ASSERT_TRUE(web_service().Script("IDR_URL_GET_XCX_QRCODE", qr));
  }
  void TearDown() override {
    // One test installs a wrong sign word, which would get the logins of later tests refused.
    SetWebSecrets(WebSecrets());
    ClearCommandPermissions();
    AppFixture::TearDown();
  }

  HWND Open(WeChatLoginFrame& frame) {
    HWND hwnd = frame.Create(nullptr, L"login", kLoginStyle, 0, 0, 0, 360, 534);
    // The code 99 differs from the results 0 and 1 that the tests expect, so a run ended by this
    // timer fails them.
    SetTimer(hwnd, kGiveUpTimer, 20000, [](HWND w, UINT, UINT_PTR, DWORD) { PostMessageW(w, WM_CLOSE, 99, 0); });
    return hwnd;
  }
};

TEST_F(WeChatLoginFrameTest, TheQrFlowMakesTheUserCurrentAndFetchesPermissionsAndExitBanners) {
  WeChatLoginFrame frame;
  HWND hwnd = Open(frame);
  ASSERT_NE(hwnd, nullptr);
  const UINT result = RunModalInLoop(frame);
  EXPECT_EQ(result, 1u);

  UserDataMgr& users = UserDataMgr::GetInstance();
  EXPECT_EQ(users.user_id, 10001);
  EXPECT_EQ(users.GetToken(), L"central-token-10001");
  EXPECT_EQ(users.login_kind, 5);
  EXPECT_TRUE(HasCommandPermission(L"ZJLX"));
  EXPECT_TRUE(HasCommandPermission(L"TLJF"));
  ASSERT_TRUE(users.exit_banner.has_value());
  // The pointer form gives null when the stored type is another one, where the reference form
  // would throw.
  const GetBannerRsp* banners = std::any_cast<GetBannerRsp>(&users.exit_banner);
  ASSERT_NE(banners, nullptr);
  EXPECT_FALSE(banners->banners.empty());
  // The flow's requests, each once, in order of need.
  for (const char* key : {"IDR_URL_GET_NOW_TIME_FROM_SERVER", "IDR_URL_GET_AUTH_TOKEN",
                          "IDR_URL_GET_XCX_QRCODE", "IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN",
                          "IDR_URL_GET_USER_INFO", "IDR_URL_COMMAND_PERMISSION",
                          "IDR_URL_GET_EXIT_BANNER"}) {
    EXPECT_EQ(web_service().RequestsFor(key).size(), 1u) << key;
  }
  // The exchange carried the token the service issued.
  const auto exchange = web_service().RequestsFor("IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN");
  ASSERT_EQ(exchange.size(), 1u);
  // Only the fixed start of the token is compared, as the rest is the service's choice.
  EXPECT_NE(exchange[0].body.find("authToken=auth-"), std::string::npos) << exchange[0].body;
}

TEST_F(WeChatLoginFrameTest, ASignWordTheServiceDoesNotShareGetsTheLoginRefused) {
  const std::filesystem::path ini = std::filesystem::path(TempDir()) / "home/config/server.ini";
  // Appends, so the settings already in the file stay as they were.
  std::ofstream(ini, std::ios::app) << "\n[websecrets]\nsignword=not-the-service-word\n";
  SetWebSecrets(LoadWebSecrets(Utf8ToWide(ini.string())));
  // Makes sure that the word was really read from the file; otherwise a refusal below could have
  // another cause.
  ASSERT_EQ(GetWebSecrets().sign_word, "not-the-service-word");

  WeChatLoginFrame frame;
  HWND hwnd = Open(frame);
  // A position of 0 means that the status begins with this text; whatever follows it is left open.
  ASSERT_TRUE(RunUntil([&] { return frame.StatusText().find(L"获取二维码失败") == 0; }))
      << WideToUtf8(frame.StatusText());
  // The user gives up: the window ends without a login.
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(RunModalInLoop(frame), 0u);
  EXPECT_EQ(UserDataMgr::GetInstance().login_kind, 1);  // the fixture's user is still current
  // The flow stopped before it had a QR code, so there was no token to exchange.
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN").empty());
  EXPECT_FALSE(HasCommandPermission(L"ZJLX"));
}

TEST_F(WeChatLoginFrameTest, ARecordOfAnotherRequestChangesNothing) {
  // Nobody confirms on the phone: the window keeps showing the QR code and asking again.
  HttpReply waiting;
  waiting.body = "{\"status\":0,\"message\":\"waiting\"}";
  waiting.headers.emplace_back("Content-Type", "application/json");
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", waiting));
  WeChatLoginFrame frame;
  HWND hwnd = Open(frame);
  // The first exchange request shows that the window has got past the QR code and is now waiting
  // for the phone.
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor("IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN").empty(); }))
      << WideToUtf8(frame.StatusText());
  PumpUntilIdle();
  auto* image = Find<CQrCodeImageUI>(hwnd, L"qrcode");
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->image_file().empty());
  EXPECT_EQ(frame.StatusText(), L"扫码后请在手机上确认");
  SavePng(hwnd, "wechat_login");
  const std::wstring status = frame.StatusText();
  const std::wstring shown = image->image_file();
  // Foreign records, emitted on the logic thread as the web client does.
  data_web_signal::GetAuthTokenAndXcxQrcodeRsp qr;
  // The numbers are far above those a short test gives out, so neither record can match a request
  // of the window.
  qr.id = 987654;
  qr.message = L"not ours";
  data_web_signal::GetUserInfoRsp user;
  user.id = 987655;
  user.userId = 1;
  // The task uses qr, user and this flag by reference, so the test waits for it before going on.
  std::atomic<bool> emitted{false};
  async_task::AppLoops::logic_proxy()->PostTask(std::make_unique<async_task::FunctionTask>([&] {
    data_web_signal::GetLoginSignalHub()->m_sigGetAuthTokenAndXcxQrcode(0, qr);
    data_web_signal::GetLoginSignalHub()->m_sigGetUserInfo(1, user);
    emitted = true;
  }));
  ASSERT_TRUE(RunUntil([&] { return emitted.load(); }));
  PumpUntilIdle();
  // Had the window taken the failed QR record as its own, the status or the picture would have
  // changed.
  EXPECT_EQ(frame.StatusText(), status);
  EXPECT_EQ(image->image_file(), shown);
  EXPECT_NE(UserDataMgr::GetInstance().user_id, 1);
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  // Carries out the posted close, so the window is destroyed before frame, a local object, goes
  // out of scope.
  RunModalInLoop(frame);
}

}  // namespace
