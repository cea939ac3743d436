// The service windows against the local web service, the engine fetching each page through the
// program's HTTP client: which address reaches the server, how the modal ones end, and how the
// chat shows, flashes, hides and clears the unread state.
#include <gtest/gtest.h>

#include <functional>

#include "base/sys/exe_version.h"
#include "base/text/encoding.h"
#include "base/userdata/login_user_record.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "browser/engine_fetch.h"
#include "platform/input.h"
#include "push/msg_center.h"
#include "push/tests/unread_recorder.h"
#include "testing/web_server/aim_bundle.h"
#include "ui/controls/tests/log_capture.h"
#include "web/service/customer_service_frame.h"
#include "web/service/feedback_frame.h"
#include "web/service/online_service_frame.h"
#include "web/service/open_account_frame.h"
#include "web/service/service_urls.h"
#include "web/tests/web_test_support.h"
#include "win32/clock.h"

namespace web_service_test {
namespace {

// Distinctive enough that finding it in a captured log line means the address was logged whole.
constexpr char kToken[] = "tok-secret-81";
// Taken from the WM_APP range, which Windows leaves to applications.
constexpr UINT kRunStep = WM_APP + 71;

// Runs a step posted to it: the way a test acts while a modal loop runs.
class StepWindow : public duitest::MarkupWindow {
 public:
  StepWindow() : duitest::MarkupWindow(duitest::InWindow(L"<VerticalLayout/>")) {}
  // Holds one pending step; setting another before the message arrives replaces it.
  std::function<void()> step;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == kRunStep && step) {
      // Moved out and cleared before it runs, so the step can queue a successor and a nested
      // message loop cannot run it twice.
      auto run = std::move(step);
      step = nullptr;
      run();
      return 0;
    }
    return duitest::MarkupWindow::HandleMessage(msg, wp, lp);
  }
};

// The owner: records the chat's message and the lines of the log.
class OwnerWindow : public web_test::HostWindow {
 public:
  using web_test::HostWindow::HostWindow;
  int seen_1555 = 0;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // Counted and then passed on, so the host window behaves as usual.
    if (msg == OnlineServiceFrame::kMsgChatSeen) ++seen_1555;
    return web_test::HostWindow::HandleMessage(msg, wp, lp);
  }
};

// Gives each test a running local service, a string bundle pointing at it, a logged-in user, an
// owner window and the engine. The frames build their addresses while their windows are created,
// so all of this has to stand before a test makes one.
class ServiceFramesTest : public web_test::WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    qrvl_testing::web::FakeWebServiceOptions options;
    options.bundle_path = qrvl_testing::web::ShippedBundlePath(SourceDir());
    options.https = false;
    service_ = std::make_unique<qrvl_testing::web::FakeWebService>(options);
    std::string error;
    ASSERT_TRUE(service_->Start(&error)) << error;
    // Needs the started service, since the bundle's addresses are turned towards it.
    ASSERT_TRUE(qrvl_testing::web::AimBundleAt(*service_, SourceDir(), TempDir()));
    LoginUserRecord user;
    user.centralToken = Utf8ToWide(kToken);
    user.productId = 42;
    UserDataMgr::GetInstance().SetLoginUser(user, 0, false, L"", L"", false);
    MsgCenter::ResetForTesting();
    owner_ = std::make_unique<OwnerWindow>(duitest::InWindow(L"<VerticalLayout/>", 800, 600));
    owner_hwnd_ = owner_->Open(100, 100, 800, 600);
    steps_.Open(0, 0, 10, 10);
    StartEngine();
    InstallEngineFetchHook();
  }
  void TearDown() override {
    // Windows go before the engine and the service they use. The monitors, the user and the
    // message centre are shared by the whole process, so they are reset for the next test.
    steps_.Destroy();
    owner_.reset();
    platform::user::SetMonitors(platform::user::ParseScreens(""));
    UserDataMgr::GetInstance().SetLoginUser(LoginUserRecord(), 0, false, L"", L"", false);
    MsgCenter::ResetForTesting();
    WebFixture::TearDown();
    service_->Stop();
  }
  // Requests that reached the key's path.
  std::vector<qrvl_testing::RecordedRequest> Requests(const char* key) const { return service_->RequestsFor(key); }
  // The query of `key`'s first request, once it reached the server.
  std::string QueryOf(const char* key) {
    if (!WaitUntil([&] { return !Requests(key).empty(); })) return "";
    const std::string target = Requests(key)[0].target;
    // "/a?x=1" gives "x=1". Without a question mark, npos + 1 wraps to 0 and the whole target
    // comes back, which makes a failed comparison readable.
    return target.substr(target.find('?') + 1);
  }
  // Queues a click on a control for the next message loop (pumping here would take a modal
  // window's close away from its loop).
  bool QueueClick(HWND window, const wchar_t* name) {
    DuiLib::CControlUI* control = Find(window, name);
    if (!control) return false;
    // The position is in client coordinates: the middle of the control is taken and converted,
    // because the simulated mouse works on the screen.
    const RECT r = control->GetPos();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    platform::input::Click(p.x, p.y);
    return true;
  }
  // Runs `step` from inside the next message loop (a modal one included).
  void DuringNextLoop(std::function<void()> step) {
    steps_.step = std::move(step);
    // Posted, so it waits for a loop to fetch it. The modal calls block, hence a step is queued
    // before them and runs from inside their loop.
    PostMessageW(steps_.GetHWND(), kRunStep, 0, 0);
  }
  std::string Date() const {
    const std::wstring dated = AppendDateParam(L"x?");
    // The dummy address is cut off again, leaving what AppendDateParam itself adds, so no date is
    // fixed in the tests.
    return WideToUtf8(dated.substr(dated.find(L"date=")));
  }

  std::unique_ptr<qrvl_testing::web::FakeWebService> service_;
  std::unique_ptr<OwnerWindow> owner_;
  HWND owner_hwnd_ = nullptr;
  StepWindow steps_;
};

TEST_F(ServiceFramesTest, FeedbackCarriesTheUserAndClosesOnThePagesClick) {
  ui_controls_test::ClientLogCapture log;
  // The constructor already creates the window and starts the load; ShowFeedback only adds the
  // modal run.
  FeedbackFrame frame(owner_hwnd_);
  ASSERT_NE(nullptr, frame.web());
  std::string query;
  DuringNextLoop([&] {
    query = QueryOf("IDR_URL_FEEDBACK");
    SavePng(frame.GetHWND(), "feedback_window");
    // Plays the page's own command, which posts WM_CLOSE and so ends the modal run with 0, unlike
    // the close button.
    frame.web()->DispatchJsCall({"click.id", "1", "{}", ""});
  });
  EXPECT_EQ(0u, frame.ShowFeedback());
  // The date comes last because it is appended at the load, after the placeholders are filled.
  EXPECT_EQ("token=" + std::string(kToken) + "&productid=42&clientversion=" + WideToUtf8(GetExeVersionShort()) +
                "&" + Date(),
            query);
  EXPECT_EQ(0u, log.Holding(kToken)) << "the token never reaches the log";
}

TEST_F(ServiceFramesTest, FeedbacksCloseButtonEndsWithTwo) {
  FeedbackFrame frame(owner_hwnd_);
  bool clicked = false;
  // The result is kept so that a missing button is told apart from a wrong close code.
  DuringNextLoop([&] { clicked = QueueClick(frame.GetHWND(), L"close_btn"); });
  EXPECT_EQ(2u, frame.ShowFeedback());
  EXPECT_TRUE(clicked);
}

TEST_F(ServiceFramesTest, CustomerServiceAddsTheSecondsThenTheDate) {
  // Readings before and after the run bracket the value in the address, so the test needs no fixed
  // clock.
  const int64_t before = web_service::WallSeconds();
  CustomerServiceFrame frame;
  std::string query;
  // Queued before the window exists: the handle is read only when the step runs, inside the modal
  // loop of CreateAndLoad.
  DuringNextLoop([&] {
    query = QueryOf("IDR_URL_CUSTOMER_SERVICE");
    SavePng(frame.GetHWND(), "customer_service_window");
    EXPECT_TRUE(QueueClick(frame.GetHWND(), L"closebtn"));
  });
  EXPECT_EQ(0u, frame.CreateAndLoad(owner_hwnd_));
  const int64_t after = web_service::WallSeconds();
  const std::string prefix = "versioncode=3&";
  ASSERT_EQ(0u, query.find(prefix)) << query;
  // In "versioncode=3&1700000000&date=..." the prefix is 14 long and this finds the ampersand at
  // 24, so the ten characters between are the seconds.
  const size_t amp = query.find('&', prefix.size());
  ASSERT_NE(std::string::npos, amp) << query;
  const int64_t seconds = std::stoll(query.substr(prefix.size(), amp - prefix.size()));
  EXPECT_LE(before, seconds);
  EXPECT_GE(after, seconds);
  EXPECT_EQ(Date(), query.substr(amp + 1));
}

TEST_F(ServiceFramesTest, OpenAccountLoadsItsKeysPage) {
  OpenAccountFrame frame;
  std::string query;
  DuringNextLoop([&] {
    query = QueryOf("IDR_URL_OPEN_ACCOUNT");
    EXPECT_TRUE(QueueClick(frame.GetHWND(), L"closebtn"));
  });
  EXPECT_EQ(0u, frame.CreateAndLoad(owner_hwnd_));
  // The key's text is used as it is, so the date is the whole query.
  EXPECT_EQ(Date(), query);
}

TEST_F(ServiceFramesTest, TheChatCentresFromTheBackgroundAndStaysPutInTheForeground) {
  // A second monitor, 1600 by 900, starts where the first ends, at x 1920.
  platform::user::SetMonitors(platform::user::ParseScreens("1920x1080;1600x900@1920,0"));
  // At x 2000 the owner lies wholly on the second monitor, so centring on the first would be
  // noticed.
  SetWindowPos(owner_hwnd_, nullptr, 2000, 100, 1200, 700, SWP_NOZORDER);
  // With the owner in front, the first show takes the background path, which moves and raises the
  // chat.
  SetForegroundWindow(owner_hwnd_);
  ui_controls_test::ClientLogCapture log;
  OnlineServiceFrame chat(owner_hwnd_);
  const HWND window = chat.GetHWND();
  ASSERT_NE(nullptr, window);
  EXPECT_FALSE(IsWindowVisible(window));
  // Checks the style after creation, when the layout has had its chance to widen it.
  EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX));

  chat.ShowOnlineService();
  PumpUntilIdle();
  RECT at{};
  GetWindowRect(window, &at);
  // Centred on the second monitor's work area with the layout's 800 x 600.
  EXPECT_EQ(1920 + (1600 - 800) / 2, at.left);
  EXPECT_EQ((900 - 600) / 2, at.top);
  EXPECT_EQ(window, GetForegroundWindow());
  EXPECT_TRUE(chat.IsForeground());
  ASSERT_TRUE(WaitUntil([&] { return Requests("IDR_URL_ONLINE_SERVICE").size() == 1; }));
  EXPECT_EQ("/service/online?token=" + std::string(kToken) + "&" + Date(), Requests("IDR_URL_ONLINE_SERVICE")[0].target);

  // In the foreground: where the user put it, loaded afresh.
  SetWindowPos(window, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  platform::cef::ClearRecords();
  chat.ShowOnlineService();
  PumpUntilIdle();
  GetWindowRect(window, &at);
  EXPECT_EQ(30, at.left);
  EXPECT_EQ(40, at.top);
  EXPECT_TRUE(IsWindowVisible(window));
  // A second request at the server shows that the page was really fetched again and not merely
  // kept.
  ASSERT_TRUE(WaitUntil([&] { return Requests("IDR_URL_ONLINE_SERVICE").size() == 2; }));
  SavePng(window, "online_service_window");
  EXPECT_EQ(0u, log.Holding(kToken)) << "the token never reaches the log";
}

TEST_F(ServiceFramesTest, AnAgentsMessageFlashesUntilTheChatIsActivated) {
  OnlineServiceFrame chat(owner_hwnd_);
  const HWND window = chat.GetHWND();
  push_test::UnreadRecorder unread;
  MsgCenter::GetInstance()->AddPushMsgUI(&unread);
  struct Case {
    const char* what;
    const char* arguments;
  };
  // Each entry stops at a different check of the argument: the type's value, a missing member, a
  // null member, the parsing and the object test.
  const Case quiet[] = {
      {"another type", R"({"type":"user","msg":"kefuMsg"})"},
      {"no msg", R"({"type":"kefu"})"},
      {"msg null", R"({"type":"kefu","msg":null})"},
      {"not JSON", R"({"type":)"},
      {"not an object", R"(["kefu","kefuMsg"])"},
  };
  for (const Case& c : quiet) {
    SCOPED_TRACE(c.what);
    chat.web()->DispatchJsCall({"user.info", "1", c.arguments, ""});
    // Three timer steps, long enough for a timer started by mistake to flash the window.
    Advance(3000);
    EXPECT_EQ(0, platform::user::FlashState(window).requests);
  }

  // Visible but not active: the chat is shown without activation and the owner stays in front, so
  // the ticks go on flashing.
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetForegroundWindow(owner_hwnd_);
  chat.web()->DispatchJsCall({"user.info", "2", R"({"type":"kefu","msg":"kefuMsg"})", ""});
  // The first request is made in the callback itself; the next two come from ticks one second
  // apart.
  EXPECT_EQ(1, platform::user::FlashState(window).requests);
  Advance(1000);
  EXPECT_EQ(2, platform::user::FlashState(window).requests);
  Advance(1000);
  EXPECT_EQ(3, platform::user::FlashState(window).requests);
  EXPECT_EQ(0, owner_->seen_1555);
  EXPECT_TRUE(unread.heard.empty());

  SetForegroundWindow(window);
  PumpUntilIdle();
  // The unread state clears on activation, before any tick.
  EXPECT_EQ(std::vector<std::string>{"0:"}, unread.heard);
  // The owner's message needs one more tick, which finds the chat active and stops the timer.
  Advance(1000);
  EXPECT_EQ(1, owner_->seen_1555);
  Advance(3000);
  // Still one immediate flash plus two ticks, although three more seconds have passed.
  EXPECT_EQ(3, platform::user::FlashState(window).requests) << "the flashing stopped";
  EXPECT_EQ(1, owner_->seen_1555);
  // The recorder lives on this stack frame while the message centre outlasts it, so it must be
  // removed before the test returns.
  MsgCenter::GetInstance()->RemovePushMsgUI(&unread);
}

TEST_F(ServiceFramesTest, ClosingHidesTheChatWhichOpensNoPopups) {
  OnlineServiceFrame chat(owner_hwnd_);
  const HWND window = chat.GetHWND();
  chat.ShowOnlineService();
  PumpUntilIdle();
  ASSERT_TRUE(IsWindowVisible(window));
  SendMessageW(window, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  chat.ShowOnlineService();
  // The same handle means the window was only hidden, not made again.
  EXPECT_EQ(window, chat.GetHWND());
  EXPECT_TRUE(IsWindowVisible(window));
  // The frame has several bases, so the cast picks the address of the part that the control
  // stores.
  EXPECT_EQ(static_cast<cefrel::IOnBeforePopup*>(&chat), chat.web()->popup_handler);
  EXPECT_FALSE(chat.OnBeforePopup(L"https://elsewhere.example/", chat.web()));

  // A destroyed window is made again, with its page commands.
  DestroyWindow(window);
  PumpUntilIdle();
  chat.ShowOnlineService();
  ASSERT_NE(nullptr, chat.GetHWND());
  EXPECT_TRUE(IsWindowVisible(chat.GetHWND()));
  EXPECT_TRUE(chat.registered());
}

}  // namespace
}  // namespace web_service_test
