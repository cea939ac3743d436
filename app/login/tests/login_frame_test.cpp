/*
 * Drives the login window against the fixture's web service and checks the status text, the
 * buttons, the modal result, the stored user and the posted body. Answers are emitted by the
 * signal hub off the UI thread and reach the window through the UI loop, so the tests wait with
 * RunUntil and then drain the loop before they check that nothing changed. A tap on the hub tells
 * when a late record or a time-out has been emitted, which the window itself must not show. One
 * table runs the same scenarios for the password page and the SMS page.
 */
#include "app/login/login_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/global_data_mgr/global_data_mgr.h"
#include "app/login/login_frames.h"
#include "app/login/modal_run.h"
#include "app/login/tests/login_test_util.h"
#include "shell/command_permissions.h"
#include "shell/ui_signals.h"
#include "base/sys/exe_version.h"
#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/log4cplus_narrow.h"
#include "testing/app_fixture/app_fixture.h"
#include "webapi/request_signing.h"
#include "webapi/web_signal_hubs.h"

namespace {

using data_web_signal::PhoneAuthCodeLoginRsp;
using data_web_signal::PwdLoginRsp;
using data_web_signal::SendPhoneAuthCodeRsp;
using qrvl_testing::HttpReply;

constexpr DWORD kLoginFrameStyle = WS_POPUPWINDOW | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Identifies the timer that ends a run which does not end by itself.
constexpr UINT_PTR kLoginGiveUpTimer = 78;
constexpr char kPhone[] = "13800000000";
// Distinctive enough that finding it in the log means that the password itself was written there.
constexpr char kPassword[] = "pw-Secret-71";
constexpr char kSmsCode[] = "604217";
constexpr char kToken[] = "central-token-10001";

// Every line the program logs while it lives (the "client" logger).
class ClientLogTap : public log4cplus::Appender {
 public:
  // log4cplus asks this of each appender class: destructorImpl calls close(), which must happen
  // while the derived part still exists.
  ~ClientLogTap() override { destructorImpl(); }
  void close() override {}
  std::string Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    // Text() reads from the test's thread while other threads may be logging, and it does not pass
    // through the appender's own locking, so both sides take this mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += event.getMessage();
    text_ += '\n';
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// The login records as the hub emits them: identifier, time-out flag, and whether they came on
// the UI thread (they must not).
class LoginRecordTap : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Connects to all three login signals, so one tap serves both pages and the SMS send.
  explicit LoginRecordTap(std::thread::id ui) : ui_(ui) {
    auto* hub = data_web_signal::GetLoginSignalHub();
    hub->m_sigPwdLogin.connect(this, &LoginRecordTap::Pwd);
    hub->m_sigPhoneAuthCodeLogin.connect(this, &LoginRecordTap::Sms);
    hub->m_sigSendPhoneAuthCode.connect(this, &LoginRecordTap::Code);
  }
  // Disconnects before the members are destroyed. Left to the base class, this would happen after
  // mutex_ and records_ were gone, while another thread could still emit into them.
  ~LoginRecordTap() override { disconnect_all(); }
  void Pwd(int, PwdLoginRsp& r) { Add(r.id, r.timeout); }
  void Sms(int, PhoneAuthCodeLoginRsp& r) { Add(r.id, r.timeout); }
  void Code(int, SendPhoneAuthCodeRsp& r) { Add(r.id, r.timeout); }
  // How many records of |id| with that time-out flag were emitted.
  int Seen(int64_t id, bool timeout) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    // Each comparison adds 0 or 1, so a record emitted twice gives 2 and fails a wait for exactly
    // 1.
    for (const auto& r : records_) n += r.first == id && r.second == timeout;
    return n;
  }
  bool any_on_ui() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return on_ui_;
  }

 private:
  void Add(int64_t id, bool timeout) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.emplace_back(id, timeout);
    // Once set it stays set: a single record on the UI thread is enough to fail the test.
    on_ui_ = on_ui_ || std::this_thread::get_id() == ui_;
  }
  std::thread::id ui_;
  mutable std::mutex mutex_;
  std::vector<std::pair<int64_t, bool>> records_;
  bool on_ui_ = false;
};

// Collects the login signal's states in order, so comparing with {5} checks both that it fired
// once and what it carried.
class LoginSignalCount : public sigslot::has_slots<> {
 public:
  LoginSignalCount() { GetUserLoginSignal().connect(this, &LoginSignalCount::On); }
  ~LoginSignalCount() override { disconnect_all(); }
  void On(int state) { states.push_back(state); }
  std::vector<int> states;
};

// One page of the window: where its fields are and what its request looks like.
struct LoginPage {
  const char* label;
  int page;
  const wchar_t* tab;
  const wchar_t* phone_edit;
  const wchar_t* secret_edit;
  const wchar_t* button;
  const char* url_key;
  const char* secret_field;
  const char* secret;
  bool remember;
  bool auto_login;
  int saved_auto_login;  // automatic login needs a saved password
};

// Found by GoogleTest through the argument's namespace; a failure then names the page by its label
// and does not dump the struct's bytes.
void PrintTo(const LoginPage& page, std::ostream* os) { *os << page.label; }

// The password row ticks both boxes and expects automatic login to be saved (1). The SMS row ticks
// automatic login without remember and expects it not to be (0).
const LoginPage kPages[] = {
    {"password", LoginFrame::kPasswordPage, L"tab_pwd", L"pwd_phone", L"pwd_password", L"pwd_login",
     "IDR_URL_PWD_LOGIN", "password", kPassword, true, true, 1},
    {"sms", LoginFrame::kSmsPage, L"tab_sms", L"sms_phone", L"sms_code", L"sms_login", "IDR_URL_AUTH_LOGIN",
     "phoneAuthCode", kSmsCode, false, true, 0},
};

class LoginFrameTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ClearCommandPermissions();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    // The settings belong to the process and some tests shorten the time-out, so the value is kept
    // here and put back in TearDown.
    saved_timeout_ = GlobalDataMgr::Settings().login_timeout_ms;
    log_tap_ = log4cplus::SharedAppenderPtr(new ClientLogTap());
    log4cplus::Logger::getInstance("client").addAppender(log_tap_);
  }
  void TearDown() override {
    // The logger outlives the test; a tap left on it would go on collecting the lines of later
    // tests.
    log4cplus::Logger::getInstance("client").removeAppender(log_tap_);
    GlobalDataMgr::Settings().login_timeout_ms = saved_timeout_;
    ClearCommandPermissions();
    AppFixture::TearDown();
  }

  HWND Open(LoginFrame& frame) {
    HWND hwnd = frame.Create(nullptr, L"login", kLoginFrameStyle, 0, 0, 0, 800, 572);
    // Closes the window with the code 99 after 20 seconds. The tests expect 0 or 1, so a run that
    // hangs ends as a failure and does not block the whole suite.
    SetTimer(hwnd, kLoginGiveUpTimer, 20000, [](HWND w, UINT, UINT_PTR, DWORD) { PostMessageW(w, WM_CLOSE, 99, 0); });
    frame.CenterWindow();
    PumpUntilIdle();
    return hwnd;
  }
  void Fill(HWND hwnd, const wchar_t* name, const std::string& text) {
    auto* edit = Find<DuiLib::CEditUI>(hwnd, name);
    ASSERT_NE(edit, nullptr) << WideToUtf8(name);
    // Sets the text directly, without keystrokes, so the focus and the caret play no part.
    edit->SetText(Utf8ToWide(text).c_str());
  }
  void Tick(HWND hwnd, const wchar_t* name, bool on) {
    auto* box = Find<DuiLib::CCheckBoxUI>(hwnd, name);
    ASSERT_NE(box, nullptr) << WideToUtf8(name);
    box->SetCheck(on);
  }
  // A click that the modal run's loop will deliver (Click would pump it at once).
  void ClickInRun(HWND hwnd, const wchar_t* name) {
    PumpUntilIdle();
    DuiLib::CControlUI* c = Find(hwnd, name);
    ASSERT_NE(c, nullptr);
    login_testing::QueueClickOn(hwnd, *c);
  }
  void CloseAndRun(HWND hwnd, LoginFrame& frame) {
    // The close is posted before the run starts, because the run does not return until the window
    // is gone. Its wParam 0 is the result expected next.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunModalInLoop(frame), 0u);
  }
  // The cast holds because SetUp puts nothing but a ClientLogTap into log_tap_.
  std::string LogText() const { return static_cast<ClientLogTap*>(log_tap_.get())->Text(); }
  static std::wstring Text(const wchar_t* key) { return StringBundle::GetText(key); }

  int64_t saved_timeout_ = 0;
  log4cplus::SharedAppenderPtr log_tap_;
};

class LoginPageTest : public LoginFrameTest, public ::testing::WithParamInterface<LoginPage> {
 protected:
  // The page's login answered with success for another user (20002), after |stall_ms|.
  void ScriptSlowSuccess(int stall_ms) {
    HttpReply slow;
    slow.body = "{\"status\":\"1\",\"message\":\"OK\",\"data\":{\"userId\":20002,\"centralToken\":\"late-token\"}}";
    slow.headers.emplace_back("Content-Type", "application/json");
    // The service holds the reply back this long; a test picks it longer or shorter than the login
    // time-out to set which comes first.
    slow.stall = std::chrono::milliseconds(stall_ms);
    ASSERT_TRUE(web_service().Script(GetParam().url_key, slow));
  }
  // Opens the page with phone and secret filled and clicks its button; the request's id.
  int64_t StartLogin(async_task::scoped_refptr<LoginFrame>& frame, HWND* hwnd) {
    const LoginPage& p = GetParam();
    frame = new LoginFrame(p.page);
    *hwnd = Open(*frame);
    Fill(*hwnd, p.phone_edit, kPhone);
    Fill(*hwnd, p.secret_edit, p.secret);
    EXPECT_TRUE(Click(*hwnd, p.button));
    // Read while the reply is still held back. The id is what the tap's records are matched with,
    // and 0 would mean that no login is under way.
    return frame->pending_login();
  }
};

TEST_P(LoginPageTest, ALoginMakesTheUserCurrentSavesTheItemAndEndsWithOne) {
  const LoginPage& p = GetParam();
  // Both listeners are connected before the window exists, so no record or signal can be missed.
  LoginRecordTap records(ui_thread());
  LoginSignalCount logins;
  // The window is reference counted and the tasks that carry answers hold references too, so the
  // test holds it by a reference and not as a local object.
  async_task::scoped_refptr<LoginFrame> frame(new LoginFrame(p.page));
  HWND hwnd = Open(*frame);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(frame->CurrentPage(), p.page);
  Fill(hwnd, p.phone_edit, kPhone);
  Fill(hwnd, p.secret_edit, p.secret);
  // Both boxes are set explicitly, whatever state the window opened with.
  Tick(hwnd, L"remember", p.remember);
  Tick(hwnd, L"autologin", p.auto_login);
  SavePng(hwnd, std::string("login_frame_") + p.label);
  ClickInRun(hwnd, p.button);
  EXPECT_EQ(RunModalInLoop(*frame), 1u);

  UserDataMgr& users = UserDataMgr::GetInstance();
  EXPECT_EQ(users.GetToken(), Utf8ToWide(kToken));
  EXPECT_EQ(users.GetPhoneMask(), L"138****0000");
  EXPECT_EQ(WideToUtf8(users.GetDisplayName()), "\xE6\xA8\xA1\xE6\x8B\x9F\xE7\x94\xA8\xE6\x88\xB7");
  EXPECT_EQ(users.user_id, 10001);
  EXPECT_EQ(users.login_kind, 5);
  const UserItem* item = users.FindUserItemById(L"10001");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->remember, p.remember);
  EXPECT_EQ(item->auto_login ? 1 : 0, p.saved_auto_login);
  EXPECT_TRUE(HasCommandPermission(L"ZJLX"));
  // Exactly one: the permissions are asked for once the user is current, and not a second time.
  EXPECT_EQ(web_service().RequestsFor("IDR_URL_COMMAND_PERMISSION").size(), 1u);
  EXPECT_EQ(logins.states, std::vector<int>{5});

  const auto sent = web_service().RequestsFor(p.url_key);
  ASSERT_EQ(sent.size(), 1u);
  // The body is compared whole, so the fields' order counts as well. For the password page it
  // starts with phoneNumber=13800000000&password=pw-Secret-71&loginVersion=3.
  EXPECT_EQ(sent[0].body, std::string("phoneNumber=") + kPhone + "&" + p.secret_field + "=" + p.secret +
                              "&loginVersion=3&clientVersion=" + WideToUtf8(GetExeFileVersion()) +
                              "&clientDeviceId=" + DeviceIdentifier() + "&specialVersion=0");
  EXPECT_EQ(sent[0].Header("loginVersion"), "3");
  EXPECT_FALSE(records.any_on_ui());
  const std::string log = LogText();
  // This check gives the next two their meaning: with an empty log the password and the token
  // would be absent too.
  EXPECT_NE(log.find("[LoginFrame]"), std::string::npos) << "the tap sees the program's log";
  EXPECT_EQ(log.find(kPassword), std::string::npos);
  EXPECT_EQ(log.find(kToken), std::string::npos);
}

TEST_P(LoginPageTest, AnEmptySecretShowsTheServiceMessageAndTheWindowStaysOpen) {
  const LoginPage& p = GetParam();
  async_task::scoped_refptr<LoginFrame> frame(new LoginFrame(p.page));
  HWND hwnd = Open(*frame);
  Fill(hwnd, p.phone_edit, kPhone);
  ASSERT_TRUE(Click(hwnd, p.button));
  // The service names the missing field, so the password page expects "password missing" and the
  // SMS page "phoneAuthCode missing".
  const std::wstring expected = Utf8ToWide(std::string(p.secret_field) + " missing");
  ASSERT_TRUE(RunUntil([&] { return frame->StatusText() == expected; })) << WideToUtf8(frame->StatusText());
  // A close that the answer might have queued would be carried out here, before the window is
  // checked to be still open.
  PumpUntilIdle();
  EXPECT_TRUE(IsWindow(hwnd));
  // The button is usable again, so the user can correct the input and retry.
  EXPECT_TRUE(Find(hwnd, p.button)->IsEnabled());
  EXPECT_EQ(UserDataMgr::GetInstance().login_kind, 1);  // the fixture's user is still current
  SavePng(hwnd, std::string("login_frame_refused_") + p.label);
  CloseAndRun(hwnd, *frame);
}

TEST_P(LoginPageTest, ATimeOutShowsItsTextAndTheLateReplyIsIgnored) {
  const LoginPage& p = GetParam();
  // The time-out falls at 150 ms and the reply at about 1200 ms, which leaves about a second in
  // which only the time-out has been seen.
  GlobalDataMgr::Settings().login_timeout_ms = 150;
  ScriptSlowSuccess(1200);
  LoginRecordTap records(ui_thread());
  async_task::scoped_refptr<LoginFrame> frame;
  HWND hwnd = nullptr;
  const int64_t id = StartLogin(frame, &hwnd);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(RunUntil([&] { return frame->StatusText() == Text(L"IDR_TEXT_LOGIN_TIMEOUT"); }))
      << WideToUtf8(frame->StatusText());
  EXPECT_TRUE(Find(hwnd, p.button)->IsEnabled());
  // The real reply follows; it must not log the user in behind the time-out's back.
  ASSERT_TRUE(RunUntil([&] { return records.Seen(id, false) == 1; }));
  // The tap sees the record off the UI thread, while the window handles it in a task of the UI
  // loop. Without this pump the checks below could pass before that task had run.
  PumpUntilIdle();
  EXPECT_NE(UserDataMgr::GetInstance().user_id, 20002);
  EXPECT_NE(UserDataMgr::GetInstance().GetToken(), L"late-token");
  EXPECT_EQ(frame->StatusText(), Text(L"IDR_TEXT_LOGIN_TIMEOUT"));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(records.any_on_ui());
  CloseAndRun(hwnd, *frame);
}

TEST_P(LoginPageTest, ATimeOutAfterTheReplyAndARecordOfAnotherRequestChangeNothing) {
  const LoginPage& p = GetParam();
  // Here the order is reversed: the refusal must arrive within 400 ms, and the time-out record
  // follows it.
  GlobalDataMgr::Settings().login_timeout_ms = 400;
  LoginRecordTap records(ui_thread());
  async_task::scoped_refptr<LoginFrame> frame(new LoginFrame(p.page));
  HWND hwnd = Open(*frame);
  Fill(hwnd, p.phone_edit, kPhone);  // no secret: the service refuses
  ASSERT_TRUE(Click(hwnd, p.button));
  const int64_t id = frame->pending_login();
  const std::wstring refused = Utf8ToWide(std::string(p.secret_field) + " missing");
  ASSERT_TRUE(RunUntil([&] { return frame->StatusText() == refused; }));
  ASSERT_EQ(records.Seen(id, true), 0) << "the reply came after the time-out; lengthen it";
  // The time-out record is emitted even though the reply came first, so it is the window that has
  // to ignore it.
  ASSERT_TRUE(RunUntil([&] { return records.Seen(id, true) == 1; }));
  // A successful record of a request the window did not send, on the logic thread.
  PwdLoginRsp pwd;
  // The window sent a single login, so any other number belongs to a foreign request.
  pwd.id = id + 1000;
  pwd.success = true;
  pwd.userInfo.userId = 30003;
  pwd.userInfo.centralToken = L"foreign-token";
  PhoneAuthCodeLoginRsp sms;
  // Copies just the request part that both records share, the id included; the success flag and
  // the user are set separately below.
  static_cast<HttpRequestInfo&>(sms) = pwd;
  sms.success = true;
  sms.userInfo = pwd.userInfo;
  std::atomic<bool> emitted{false};
  // The task refers to this function's locals, so the test must not go on before emitted is set.
  // The signals call their slots directly, so by then every slot has returned for both records.
  async_task::AppLoops::logic_proxy()->PostTask(std::make_unique<async_task::FunctionTask>([&] {
    data_web_signal::GetLoginSignalHub()->m_sigPwdLogin(1, pwd);
    data_web_signal::GetLoginSignalHub()->m_sigPhoneAuthCodeLogin(1, sms);
    emitted = true;
  }));
  ASSERT_TRUE(RunUntil([&] { return emitted.load(); }));
  PumpUntilIdle();
  // Still the refusal: neither the time-out's text nor a trace of the foreign success has replaced
  // it.
  EXPECT_EQ(frame->StatusText(), refused);
  EXPECT_NE(UserDataMgr::GetInstance().user_id, 30003);
  EXPECT_EQ(UserDataMgr::GetInstance().login_kind, 1);
  EXPECT_TRUE(IsWindow(hwnd));
  CloseAndRun(hwnd, *frame);
}

TEST_P(LoginPageTest, AReplyAfterTheWindowClosedLogsNobodyIn) {
  ScriptSlowSuccess(500);
  LoginRecordTap records(ui_thread());
  async_task::scoped_refptr<LoginFrame> frame;
  HWND hwnd = nullptr;
  const int64_t id = StartLogin(frame, &hwnd);
  ASSERT_NE(id, 0);
  // Closes the window while the reply is still held back. The reference in frame keeps the object
  // alive, so the late record meets an object whose window is gone.
  CloseAndRun(hwnd, *frame);
  ASSERT_TRUE(RunUntil([&] { return records.Seen(id, false) == 1; }));
  PumpUntilIdle();
  EXPECT_NE(UserDataMgr::GetInstance().user_id, 20002);
  EXPECT_EQ(UserDataMgr::GetInstance().login_kind, 1);
  // The permission request follows a login, so none may have been sent.
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_COMMAND_PERMISSION").empty());
}

// The label becomes the end of the test's name, as in .../password, so labels must be unique and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, LoginPageTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<LoginPage>& info) { return std::string(info.param.label); });

struct CodeCase {
  const char* label;
  const char* scripted_status;  // null: the service's own answer
  const wchar_t* text_key;
  const wchar_t* suffix;
};

TEST_F(LoginFrameTest, TheSmsSendPostsPhoneAndPictureCodeAndShowsTheAnswer) {
  const CodeCase cases[] = {
      {"sent", nullptr, L"IDR_TEXT_LOGIN_SMS_SENT", L""},
      {"refused", "400005", L"IDR_TEXT_LOGIN_SMS_FAILED", L" (400005)"},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Drops the refusal scripted by an earlier case, so that a case without a status gets the
    // service's own answer.
    web_service().ClearScripts();
    if (c.scripted_status) {
      HttpReply refusal;
      refusal.body = std::string("{\"status\":\"") + c.scripted_status + "\",\"message\":\"too often\"}";
      refusal.headers.emplace_back("Content-Type", "application/json");
      ASSERT_TRUE(web_service().Script("IDR_URL_SEND_AUTH_CODE", refusal));
    }
    // Requests of earlier cases may still be counted, so each case checks that exactly one was
    // added and looks at the last.
    const size_t before = web_service().RequestsFor("IDR_URL_SEND_AUTH_CODE").size();
    async_task::scoped_refptr<LoginFrame> frame(new LoginFrame(LoginFrame::kSmsPage));
    HWND hwnd = Open(*frame);
    Fill(hwnd, L"sms_phone", kPhone);
    Fill(hwnd, L"sms_piccode", "x7K9");
    ASSERT_TRUE(Click(hwnd, L"sms_send"));
    // A refusal shows its status code after the text, as " (400005)". The comparison is exact, so
    // the service's own message "too often" must not appear.
    const std::wstring expected = Text(c.text_key) + c.suffix;
    ASSERT_TRUE(RunUntil([&] { return frame->StatusText() == expected; })) << WideToUtf8(frame->StatusText());
    PumpUntilIdle();
    EXPECT_TRUE(Find(hwnd, L"sms_send")->IsEnabled());
    const auto sent = web_service().RequestsFor("IDR_URL_SEND_AUTH_CODE");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().body, std::string("phoneNumber=") + kPhone + "&imageAuthcode=x7K9");
    SavePng(hwnd, std::string("login_frame_sms_") + c.label);
    CloseAndRun(hwnd, *frame);
  }
}

TEST_F(LoginFrameTest, TheSmsSendTimeOutReEnablesTheButton) {
  // The time-out comes at 150 ms, well before the reply that is held back for 1000 ms.
  GlobalDataMgr::Settings().login_timeout_ms = 150;
  HttpReply slow;
  slow.body = "{\"status\":\"1\",\"message\":\"OK\"}";
  slow.headers.emplace_back("Content-Type", "application/json");
  slow.stall = std::chrono::milliseconds(1000);
  ASSERT_TRUE(web_service().Script("IDR_URL_SEND_AUTH_CODE", slow));
  LoginRecordTap records(ui_thread());
  async_task::scoped_refptr<LoginFrame> frame(new LoginFrame(LoginFrame::kSmsPage));
  HWND hwnd = Open(*frame);
  Fill(hwnd, L"sms_phone", kPhone);
  ASSERT_TRUE(Click(hwnd, L"sms_send"));
  const int64_t id = frame->pending_code();
  ASSERT_NE(id, 0);
  // Disabled while the send is under way, so a second click cannot ask for another code.
  EXPECT_FALSE(Find(hwnd, L"sms_send")->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return frame->StatusText() == Text(L"IDR_TEXT_LOGIN_SMS_TIMEOUT"); }));
  EXPECT_TRUE(Find(hwnd, L"sms_send")->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return records.Seen(id, false) == 1; }));
  PumpUntilIdle();
  // The late reply reports success, yet the time-out's text must stay and not turn into the text
  // for a sent code.
  EXPECT_EQ(frame->StatusText(), Text(L"IDR_TEXT_LOGIN_SMS_TIMEOUT"));
  CloseAndRun(hwnd, *frame);
}

// The switch-user and relogin windows come from the frame table, whose callers own them through
// a unique_ptr: the login's answers, each a task that held a reference to the window, must not
// delete it before its owner does (the owner deletes it after the run).
TEST_F(LoginFrameTest, AWindowFromTheFrameTableOutlivesItsAnswersUntilItsOwnerDeletesIt) {
  LoginFrameCreators frames;
  RegisterLoginFrames(frames);
  std::unique_ptr<duilib_base::FrameBase> owned = frames.at(L"LoginFrame")();
  auto* frame = dynamic_cast<LoginFrame*>(owned.get());
  ASSERT_NE(frame, nullptr);
  HWND hwnd = Open(*frame);
  Fill(hwnd, L"pwd_phone", kPhone);
  Fill(hwnd, L"pwd_password", kPassword);
  ClickInRun(hwnd, L"pwd_login");
  EXPECT_EQ(RunModalInLoop(*frame), 1u);
  // Runs the answer tasks still queued, so that they drop their references while the owner still
  // holds the window.
  PumpUntilIdle();
  // The answers have all run and let go of the window, which is still whole.
  EXPECT_EQ(frame->pending_login(), 0);
  // The window is destroyed by now; reading the text shows that the object itself is intact.
  EXPECT_EQ(frame->StatusText(), Text(L"IDR_TEXT_LOGIN_QR_DONE"));
  EXPECT_EQ(UserDataMgr::GetInstance().login_kind, 5);
  // Deleted here explicitly, after the last use of frame, which points to the same object.
  owned.reset();
}

TEST_F(LoginFrameTest, TheTabsSwitchPagesAndTheCloseBoxEndsWithZero) {
  async_task::scoped_refptr<LoginFrame> frame(new LoginFrame(LoginFrame::kPasswordPage));
  HWND hwnd = Open(*frame);
  EXPECT_EQ(frame->CurrentPage(), LoginFrame::kPasswordPage);
  EXPECT_TRUE(Find<DuiLib::CEditUI>(hwnd, L"pwd_password")->IsPasswordMode());
  ASSERT_TRUE(Click(hwnd, L"tab_sms"));
  EXPECT_EQ(frame->CurrentPage(), LoginFrame::kSmsPage);
  ASSERT_TRUE(Click(hwnd, L"tab_pwd"));
  EXPECT_EQ(frame->CurrentPage(), LoginFrame::kPasswordPage);
  // Queued like the login click, since the close box ends the run; the tab clicks above leave the
  // window open and can be pumped at once.
  ClickInRun(hwnd, L"closebtn");
  EXPECT_EQ(RunModalInLoop(*frame), 0u);
  EXPECT_EQ(UserDataMgr::GetInstance().login_kind, 1);
}

}  // namespace
