// From the local push server to the screen: an unread customer-service message pushed for the
// logged-in user ends as the bottom-right notice on the main window's monitor, and the user
// looking at a flashed chat hides it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window/tests/main_window_fixture.h"
#include "base/crypto/base64.h"
#include "base/sys/system_identity.h"
#include "push/msg_center.h"
#include "push/notices/bottom_right_frame.h"
#include "push/notices/home_advert_frame.h"
#include "push/notices/notice_frames_register.h"
#include "push/push_service.h"
#include "testing/push_server/push_server.h"
#include "testing/web_server/canned_replies.h"
#include "web/cef_web_ui.h"
#include "web/service/online_service_frame.h"

namespace notice_end_to_end {
namespace {

constexpr const char* kPushNamespace = "/client";

class NoticeEndToEndTest : public main_window_test::MainWindowTest {
 protected:
  void SetUp() override {
    sys_identity::SetMacSourceForTesting(
        [] { return std::vector<std::string>{std::string("\x00\x1A\x2B\x3C\x4D\x5E", 6)}; });
    sys_identity::ResetCachesForTesting();
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    InstallFakes();
    RegisterWebControls();
    platform::user::SetMonitors(platform::user::ParseScreens("1920x1080;1600x900@1920,0"));
    NoticeFrameCreators creators;
    RegisterNoticeFrames(creators);
    services_.panel.makeFrame = [creators](const std::wstring& name) -> std::unique_ptr<duilib_base::FrameBase> {
      auto it = creators.find(name);
      return it == creators.end() ? nullptr : it->second();
    };
    services_.panel.showOnlineService = [this] {
      if (!chat_) chat_ = std::make_unique<OnlineServiceFrame>(hwnd_);
      chat_->ShowOnlineService();
    };
    services_.panel.isOnlineServiceForeground = [this] { return chat_ && chat_->IsForeground(); };

    push_ = std::make_unique<qrvl_testing::PushServer>();
    ASSERT_TRUE(push_->Start());
    const std::filesystem::path config = std::filesystem::path(TempDir()) / "home" / "config";
    std::filesystem::create_directories(config);
    std::ofstream(config / "push.ini") << "[push]\npush_url=" << push_->BaseUrl() << "\n";
    LoginUserRecord user;
    user.userId = 42;
    user.centralToken = L"tok42";
    UserDataMgr::GetInstance().SetLoginUser(user, 1, true, L"", L"", false);
    service_ = velk_push::PushService::GetInstance();
    ASSERT_TRUE(service_->Init());
  }
  void TearDown() override {
    chat_.reset();
    service_ = nullptr;
    velk_push::PushService::ReleaseInstance();
    if (push_) push_->Stop();
    MainWindowTest::TearDown();
    platform::user::SetMonitors(platform::user::ParseScreens(""));
    sys_identity::SetMacSourceForTesting(nullptr);
    sys_identity::ResetCachesForTesting();
  }
  int Push(const std::string& json) {
    std::string encoded;
    Base64Encode(reinterpret_cast<const uint8_t*>(json.data()), json.size(), &encoded);
    return push_->Push(kPushNamespace, "push_event", encoded);
  }

  std::unique_ptr<qrvl_testing::PushServer> push_;
  async_task::scoped_refptr<velk_push::PushService> service_;
  std::unique_ptr<OnlineServiceFrame> chat_;
};

TEST_F(NoticeEndToEndTest, APushedUnreadMessageShowsOnTheMainWindowsMonitorUntilTheChatIsRead) {
  ASSERT_TRUE(OpenMainWindow());
  // The main window lives on the second monitor.
  ShowWindow(hwnd_, SW_RESTORE);
  SetWindowPos(hwnd_, nullptr, 2000, 50, 1200, 800, SWP_NOZORDER);
  ASSERT_TRUE(push_->WaitForClients(1));
  ASSERT_TRUE(push_->WaitForNamespace(push_->Clients()[0].id, kPushNamespace));
  auto* notice = dynamic_cast<BottomRightFrame*>(frame_->bottomRightNotice());
  ASSERT_NE(nullptr, notice);

  ASSERT_GE(Push(R"({"messageId":"u1","sendType":1,"body":{"msgType":"2","userId":42,"msgTitle":"kefu"}})"), 1);
  ASSERT_TRUE(RunUntil([&] { return IsWindowVisible(notice->GetHWND()) != FALSE; }));
  EXPECT_EQ(kBottomRightUnreadPage, notice->CurrentPageIndex());
  RECT at{};
  GetWindowRect(notice->GetHWND(), &at);
  EXPECT_EQ(1920 + 1600, at.right);
  EXPECT_EQ(900 - BottomRightFrame::kAboveWorkBottom, at.bottom);

  // The chat opens from the notice; an agent writes while it is in the background; once the
  // user is in the chat, the notice goes.
  ASSERT_TRUE(Click(notice->GetHWND(), L"unread_message_monitor_more_btn"));
  ASSERT_TRUE(RunUntil([&] { return chat_ && chat_->IsForeground(); }));
  EXPECT_FALSE(IsWindowVisible(notice->GetHWND()));
  ASSERT_NE(nullptr, chat_->web());
  ShowWindow(notice->GetHWND(), SW_SHOWNOACTIVATE);  // shown again by a later message
  SetForegroundWindow(hwnd_);
  chat_->web()->DispatchJsCall({"user.info", "1", R"({"type":"kefu","msg":"kefuMsg"})", ""});
  // The application clock runs in real time here: wait for the second flash.
  ASSERT_TRUE(RunUntil([&] { return platform::user::FlashState(chat_->GetHWND()).requests >= 2; }));
  EXPECT_TRUE(IsWindowVisible(notice->GetHWND())) << "the user has not looked yet";
  SetForegroundWindow(chat_->GetHWND());
  EXPECT_TRUE(RunUntil([&] { return !IsWindowVisible(notice->GetHWND()); }));

  // While the user is in the chat, its unread messages raise no notice; once they left, they do.
  const std::string unread = R"({"messageId":"u2","sendType":1,"body":{"msgType":"2","userId":42}})";
  ASSERT_TRUE(chat_->IsForeground());
  MsgCenter::GetInstance()->OnUnReadMsgUpdated(1, unread);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(notice->GetHWND()));
  SetForegroundWindow(hwnd_);
  MsgCenter::GetInstance()->OnUnReadMsgUpdated(1, unread);
  PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(notice->GetHWND()));
}

// After its data start the main window asks the web service for its home adverts; the
// simulator's banner (two pictures it serves) shows in the advert window over the main window, a
// picture the service does not serve is left out, and a banner not meant for the start leaves the
// window hidden.
TEST_F(NoticeEndToEndTest, TheMainWindowShowsTheHomeAdvertsOfTheWebServicesBanner) {
  auto item = [this](const char* path, int skip) {
    return std::string(R"({"isStart":1,"isSkip":)") + std::to_string(skip) + R"(,"link":"/promo","imgUrlClient":")" +
           web_service().web().Url(path) + "\"}";
  };
  struct Case {
    const char* what;
    std::string scripted;  // empty: the simulator's own banner
    bool shown;
    std::vector<std::string> links;  // one per picture shown; isSkip 0 has none to open
  };
  const Case cases[] = {
      {"the simulator's banner", "", true, {"", web_service().web().Url("/promo")}},
      {"a picture the service does not serve",
       R"({"status":"1","data":[)" + item(qrvl_testing::web::kExitBannerImagePath, 0) + "," +
           item(qrvl_testing::web::kMissingBannerImagePath, 1) + "]}",
       true, {""}},
      {"adverts not for the start", R"({"status":"1","data":[{"isStart":0,"isSkip":0,"link":"","imgUrlClient":""}]})",
       false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.scripted.empty()) {
      qrvl_testing::HttpReply reply;
      reply.headers = {{"Content-Type", "application/json"}};
      reply.body = c.scripted;
      ASSERT_TRUE(web_service().Script("IDR_URL_GET_HOME_BANNER", reply));
    }
    const size_t asked = web_service().RequestsFor("IDR_URL_GET_HOME_BANNER").size();
    ASSERT_TRUE(OpenMainWindow());
    auto* advert = dynamic_cast<HomeAdvertFrame*>(frame_->homeAdvert());
    ASSERT_NE(nullptr, advert);
    // The reply has come when the window stops listening.
    ASSERT_TRUE(RunUntil([&] { return !advert->listening(); }));
    EXPECT_EQ(asked + 1, web_service().RequestsFor("IDR_URL_GET_HOME_BANNER").size());
    if (c.shown) {
      ASSERT_TRUE(RunUntil([&] { return IsWindowVisible(advert->GetHWND()) != FALSE; }));
    }
    PumpUntilIdle();
    EXPECT_EQ(c.shown, IsWindowVisible(advert->GetHWND()) != FALSE);
    EXPECT_EQ(c.links.size(), advert->images().size());
    EXPECT_EQ(hwnd_, GetWindow(advert->GetHWND(), GW_OWNER));
    EXPECT_EQ(c.links, advert->links());
    if (c.scripted.empty()) SavePng(advert->GetHWND(), "home_advert_shown");
    DestroyWindow(hwnd_);
    DropQuit();
    hwnd_ = nullptr;
    UserDataMgr::GetInstance().home_banner.reset();
  }
}

}  // namespace
}  // namespace notice_end_to_end
