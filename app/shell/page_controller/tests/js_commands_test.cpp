// The pages' JavaScript commands: "open.web" in its three forms, "db.operation" with its answer
// and the fences around it, "open.loginframe" opening one login window, "click.id", and what is
// ignored or dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/shell/page_controller/page_js_commands.h"
#include "app/shell/page_controller/main_panel_handle.h"
#include "app/shell/page_controller/tests/controller_harness.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "platform/formulacore/sqlite3/sqlite3_db.h"
#include "ui/controls/tests/log_capture.h"
#include "web/own_web_hosts.h"
#include "web/pop_web_frame.h"

namespace pagectl_test {
namespace {

using Strings = std::vector<std::string>;

// This host and port are the single entry SetUp passes to SetOwnWebHostsForTesting and the single
// allowed host in OpenUserInfoOperator's settings, so a call from this page passes both checks.
// The three places must keep the same port, or the calls meant to succeed would be refused.
constexpr const char* kOwnPage = "http://127.0.0.1:18080/app/";

// Keeps each script instead of running it, so a test can compare a page's answers as exact text
// and in order of arrival. An empty list means the page was told nothing.
class RecordingWebControl : public CCefWebUI {
 public:
  explicit RecordingWebControl(std::string url) : url_(std::move(url)) {}
  void ExecuteJavaScript(const std::string& script) override { scripts.push_back(script); }
  std::string GetPageUrl() const override { return url_; }
  Strings scripts;

 private:
  std::string url_;
};

using page_area_fakes::ClosingLoginFrame;
using page_area_fakes::RecordingPopup;

// Stands for the main window's page-tag handler. Tests create it on their stack and register it
// for hwnd_, and the popup it returns lists what it was asked to show.
class PopupWindow : public shell_test::NullPageTagHandler {
 public:
  PopWebFrame* GetPopWebFrame() override { return &popup; }
  RecordingPopup popup;
};

// The main panel's handle for "click.id".
class HandleRecorder : public FakeMainPanel, public IMainPanelHandle {
 public:
  // The cast matters because the class has two bases and LPVOID drops the type: the caller
  // converts back to IMainPanelHandle, so the address must be that of this base. A null or other
  // name goes on to FakeMainPanel.
  LPVOID GetInterface(const wchar_t* name) override {
    if (name && wcscmp(name, kMainPanelHandleInterface) == 0) return static_cast<IMainPanelHandle*>(this);
    return FakeMainPanel::GetInterface(name);
  }
  void ShowOnlineServiceWnd() override { ++onlineService; }
  void OnNoticeSizeChanged() override {}
  void OnTagDrag(int, int) override {}
  void SetMsgPoint(bool) override {}
  void ShowMessageCentre() override {}
  void OnCaptionMenu(POINT) override {}
  bool IsWndKind(int32_t) const override { return false; }
  bool IsOnlineServiceForeground() const override { return false; }
  int onlineService = 0;
};

class JsCommandTest : public ControllerTest {
 protected:
  // Each test starts with one row in notes, so a count of 1 later means that nothing was written
  // or deleted.
  void SetUp() override {
    ControllerTest::SetUp();
    dir_ = TempDir() + "/work";
    // The helper's own ASSERTs return only from the helper, so this wrapper is what stops SetUp
    // when the database cannot be opened. The doubled quote stores 它's, whose quote later tests
    // the escaping of answers.
    ASSERT_NO_FATAL_FAILURE(page_area_fakes::OpenUserInfoOperator(dir_, "create table notes(a text unique); insert into notes values('它''s');", &sql_));
    SetOwnWebHostsForTesting({"127.0.0.1:18080"});
  }
  void TearDown() override {
    // The host list is set through a free function and would outlast the fixture, so it is emptied
    // here for the tests that follow.
    SetOwnWebHostsForTesting({});
    // The registered handler was a local of the test body and is gone by now, so its registration
    // is removed before the base class's teardown runs.
    UnRegisterPageTagHandler(hwnd_);
    ControllerTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // The controller gets a plain pointer to the operator, while the fixture keeps ownership. Tests
  // call this themselves, so they can put their own panel in place first.
  void MakeCommandController() {
    MainPanelController::Services s;
    s.pageTypes = RecordingTable();
    s.sqlOperator = sql_.get();
    // onLoginOpen is read each time a window is made, so a test may set it after the controller
    // exists. The frame takes a copy, and clearing the member later does not change a window
    // already made.
    s.makeLoginFrame = [this]() -> std::unique_ptr<duilib_base::FrameBase> {
      ++loginFrames;
      return std::make_unique<ClosingLoginFrame>(onLoginOpen);
    };
    MakeController(std::move(s));
  }
  // The call comes from the control's main frame (without a control, an own page) unless
  // `origin` names another frame.
  void Call(const std::string& cmd, const std::string& json, CCefWebUI* control = nullptr,
            const char* origin = nullptr) {
    // Only a null origin falls back to the control's URL, or to kOwnPage without a control. An
    // empty string is a real value here and is sent as an empty origin, which the refusal test
    // relies on.
    const std::string from = origin ? origin : control ? control->GetPageUrl() : std::string(kOwnPage);
    controller_->OnjsCallback(cefrel::JsonInfo{cmd, "cb7", json, from}, control);
    // A statement runs on a worker; its answer comes on a timer of the (manual) clock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Both steps in the loop are needed: the sleep gives the worker real time, and Advance moves
    // the manual clock on which the answer arrives. A command that starts no statement leaves the
    // count at 0 and skips the loop; a stuck one ends it after 20 seconds.
    while (PageJsCommands::RunningDbOperations() > 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Advance(20);
    }
    // A failed ASSERT leaves only Call, not the test that called it. The failure is recorded, but
    // the test's following lines still run.
    ASSERT_EQ(0u, PageJsCommands::RunningDbOperations());
  }
  // Looks a web tag up by its layout id alone: the promotion form's tag is found under 0 and the
  // titled form's under 8. The result is null when there is no such tag.
  const pagetag::tagPageTagData* WebTag(int16_t type) {
    pagetag::tagPageTagData probe;
    probe.kind = pagetag::kTagWeb;
    probe.web.layoutId = type;
    return controller_->GetPageTabMgr().FindPageTag(probe);
  }
  // Reads the file over a connection of its own, so the count shows what reached the database
  // whatever the operator answered.
  int64_t Notes() {
    fc::SQLite3DB db;
    db.open(dir_ + "/userinfo/u.dat");
    return db.execScalar("select count(*) from notes;", -1);
  }

  std::string dir_;
  std::unique_ptr<SqliteOperator> sql_;
  // Counts windows made, not requests received, and runs on through a test.
  int loginFrames = 0;
  // Runs inside the login frame's InitWindow, before the frame posts its own WM_CLOSE, so whatever
  // it does happens while the window is up. An empty function is skipped.
  std::function<void()> onLoginOpen;
};

// The promotion message carries no title, so its tag gets the fixed 活动, while the second form
// brings its own. The popup form goes to the registered handler and adds no tag, hence two tags
// after three calls.
TEST_F(JsCommandTest, OpenWebOpensATagOrThePopupWindow) {
  MakeCommandController();
  PopupWindow window;
  RegisterPageTagHandler(hwnd_, &window);
  Call("open.web", R"js({"type":"promotion","data":{"url":"https://a.example/p"}})js");
  ASSERT_NE(nullptr, WebTag(0));
  EXPECT_EQ(L"活动", WebTag(0)->title);
  EXPECT_EQ(L"https://a.example/p", WebTag(0)->web.url);

  Call("open.web", R"js({"url":"https://b.example/","title":"研报"})js");
  ASSERT_NE(nullptr, WebTag(8));
  EXPECT_EQ(L"研报", WebTag(8)->title);

  MSG msg;
  // Empties the queue of this message first, so the one found after the popup call can only have
  // been posted by that call.
  while (PeekMessageW(&msg, hwnd_, 1130, 1130, PM_REMOVE)) {
  }
  Call("open.web", R"js({"url":"https://c.example/","title":"弹窗","popuptype":1})js");
  EXPECT_EQ((Strings{"弹窗 https://c.example/"}), window.popup.shown);
  EXPECT_TRUE(PeekMessageW(&msg, hwnd_, 1130, 1130, PM_REMOVE));
  EXPECT_EQ(2u, controller_->GetPageTabMgr().TagCount());

  // Neither another popup type nor a malformed form opens anything; nesting past the reader's
  // limit, which makes it throw, neither.
  const std::string too_deep = std::string(5000, '[') + std::string(5000, ']');
  // Each entry departs from a valid form in one way: a popuptype other than 1, the right value as
  // a string, no title, an array in place of an object, and 5000 nested brackets.
  for (const std::string& json : {std::string(R"js({"url":"https://d.example/","title":"x","popuptype":2})js"),
                                  std::string(R"js({"url":"https://d.example/","title":"x","popuptype":"1"})js"),
                                  std::string(R"js({"url":"https://d.example/"})js"),
                                  std::string(R"js(["url","title"])js"), too_deep}) {
    Call("open.web", json);
  }
  EXPECT_EQ(2u, controller_->GetPageTabMgr().TagCount());
  EXPECT_EQ(1u, window.popup.shown.size());
}

// The first insert succeeds, the second breaks the unique column, and the select reads back the
// setup row. The table therefore ends with two rows: the setup row and one x.
TEST_F(JsCommandTest, DbOperationAnswersThePageInItsOwnControl) {
  MakeCommandController();
  RecordingWebControl page("http://127.0.0.1:18080/app/notes.html");
  // Call waits for each answer before it returns, so the three statements never overlap and
  // scripts[0] to scripts[2] match them in order. Overlapping ones would be told that another
  // statement is running.
  Call("db.operation", R"js({"dbname":"userinfo","dboperation":"insert into notes values('x')"})js", &page);
  Call("db.operation", R"js({"dbname":"userinfo","dboperation":"insert into notes values('x')"})js", &page);
  Call("db.operation", R"js({"dbname":"userinfo","dboperation":"select a from notes where a like '它%'"})js", &page);
  ASSERT_EQ(3u, page.scripts.size());
  // The whole text is compared, so this pins the callback id, the order of the fields and the JSON
  // passed as one single-quoted string. A statement without a result still sends an empty rows
  // array.
  EXPECT_EQ(R"js(nativeCallback('cb7', 0, '{"errcode":0,"errmsg":"","ret":0,"rows":[]}');)js", page.scripts[0]);
  // Only parts are compared here, because the message text comes from SQLite, which names the
  // UNIQUE constraint that failed.
  EXPECT_NE(std::string::npos, page.scripts[1].find(R"js("ret":-1)js"));
  EXPECT_NE(std::string::npos, page.scripts[1].find("UNIQUE"));
  // The quote inside the answer reaches the page's string escaped, so the string stays whole.
  EXPECT_NE(std::string::npos, page.scripts[2].find(R"js("rows":[["它\'s"]])js")) << page.scripts[2];
  EXPECT_EQ(2, Notes());

  // Empty names or statements, and text that is not JSON, get no answer.
  ui_controls_test::ClientLogCapture log;
  Call("db.operation", R"js({"dbname":"","dboperation":"select 1"})js", &page);
  Call("db.operation", R"js({"dbname":"userinfo"})js", &page);
  Call("db.operation", "{dbname:", &page);
  Call("db.operation", std::string(5000, '[') + std::string(5000, ']'), &page);
  EXPECT_EQ(3u, page.scripts.size());
  // The two kinds of bad text take different paths: nesting past the limit makes the reader throw
  // and logs a crashed parse, while the cut-off object merely fails to parse and logs its own
  // line.
  EXPECT_TRUE(log.Contains("[MainPanelController][OnjsCallback]parse json crashed! [[[")) << log.Joined();
  EXPECT_TRUE(log.Contains("[WebLayoutPanel][OnjsCallback]unparsable json! {dbname:")) << log.Joined();
}

TEST_F(JsCommandTest, DbOperationOutsideItsFencesAnswersFailureAndWritesNothing) {
  MakeCommandController();
  RecordingWebControl own("http://127.0.0.1:18080/app/");
  RecordingWebControl foreign("https://ads.example.net/");
  struct Case {
    const char* what;
    RecordingWebControl* page;
    const char* json;
    // Null lets Call send the page's own URL. The sub-frame case sets it, because there the
    // control shows an allowed page while the calling frame is foreign.
    const char* origin = nullptr;
  };
  // Most of these statements would change the single row if they ran. For the pair, a count of 2
  // would mean that only the insert ran and 0 that both did, so 1 shows the text was refused as a
  // whole.
  const std::vector<Case> cases = {
      {"a page outside the allow-list", &foreign, R"js({"dbname":"userinfo","dboperation":"delete from notes"})js"},
      {"a foreign sub-frame of an allowed page", &own,
       R"js({"dbname":"userinfo","dboperation":"delete from notes"})js", "https://ads.example.net"},
      {"a path as the name", &own,
       R"js({"dbname":"userinfo/u.dat","dboperation":"delete from notes"})js"},
      {"two statements", &own,
       R"js({"dbname":"userinfo","dboperation":"insert into notes values('p'); delete from notes;"})js"},
      {"attach", &own, R"js({"dbname":"userinfo","dboperation":"attach database 'x.db' as x"})js"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases share one control, so earlier answers are cleared to let the check for exactly
    // one answer count this case's alone.
    c.page->scripts.clear();
    Call("db.operation", c.json, c.page, c.origin);
    ASSERT_EQ(1u, c.page->scripts.size());
    EXPECT_NE(std::string::npos, c.page->scripts[0].find(R"js("ret":-1)js"));
    EXPECT_EQ(1, Notes());
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/userinfo/x.db"));
}

// Every command checks the frame that called, and "open.web" (tag, pop-up and promotion) the
// address: a foreign frame, a local file's or a data frame's origin, and file:, javascript: and
// data: addresses open nothing and leave a line; "db.operation" from a foreign frame gets its
// failure answer and writes nothing.
TEST_F(JsCommandTest, ForeignFramesAndNonWebAddressesAreRefusedAndLogged) {
  MakeCommandController();
  PopupWindow window;
  RegisterPageTagHandler(hwnd_, &window);
  RecordingWebControl own(kOwnPage);
  struct Case {
    std::string command;
    std::string json;
    std::string origin;
    // Text the log must contain, which tells a refusal for the calling frame from one for the
    // address.
    const char* line;
  };
  const std::string tag = R"js({"url":"https://b.example/","title":"t"})js";
  const std::string popup = R"js({"url":"https://c.example/","title":"t","popuptype":1})js";
  const std::string promotion = R"js({"type":"promotion","data":{"url":"https://a.example/p"}})js";
  std::vector<Case> cases;
  for (const char* origin : {"https://foreign.example", "http://127.0.0.1:18081", "http://127.0.0.1:18080.evil.net",
                             "http://x@foreign.example", "null", "file:///home/u/page.html", "data:text/html,x", ""}) {
    for (const std::string& json : {tag, popup, promotion}) cases.push_back({"open.web", json, origin, "refused for frame"});
    cases.push_back({"open.loginframe", "{}", origin, "refused for frame"});
    cases.push_back({"click.id", R"js({"type":"onlineservice"})js", origin, "refused for frame"});
  }
  // These come from the own page, so the frame check passes and only the address check can refuse
  // them.
  for (const std::string url : {"file:///etc/passwd", "javascript:alert(document.cookie)",
                                "data:text/html,<script>x</script>", "about:blank"}) {
    // The address is put into the JSON unescaped. That works because none of them holds a double
    // quote or backslash; one that did would break the JSON, and the case would no longer reach
    // the address check.
    cases.push_back({"open.web", R"js({"url":")js" + url + R"js(","title":"t"})js", kOwnPage, "refused a non-web address"});
    cases.push_back({"open.web", R"js({"url":")js" + url + R"js(","title":"t","popuptype":1})js", kOwnPage,
                     "refused a non-web address"});
    cases.push_back({"open.web", R"js({"type":"promotion","data":{"url":")js" + url + R"js("}})js", kOwnPage,
                     "refused a non-web address"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " from \"" + c.origin + "\": " + c.json);
    // A new capture for each case keeps a line logged by an earlier one from satisfying the check.
    ui_controls_test::ClientLogCapture log;
    // The control is the own page in every case and only the origin varies, so a refusal shows
    // that the calling frame is checked, not just the page in the control.
    Call(c.command, c.json, &own, c.origin.c_str());
    EXPECT_EQ(0u, controller_->GetPageTabMgr().TagCount());
    EXPECT_TRUE(window.popup.shown.empty());
    EXPECT_EQ(0, loginFrames);
    EXPECT_TRUE(own.scripts.empty());
    EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
  }
  ui_controls_test::ClientLogCapture log;
  // Kept out of the table because this command, unlike the others, answers its refusal, while the
  // table's cases expect no script at all.
  Call("db.operation", R"js({"dbname":"userinfo","dboperation":"delete from notes"})js", &own, "https://foreign.example");
  ASSERT_EQ(1u, own.scripts.size());
  EXPECT_NE(std::string::npos, own.scripts[0].find(R"js("ret":-1)js"));
  EXPECT_EQ(1, Notes());
  EXPECT_TRUE(log.Contains("db.operation refused for frame https://foreign.example")) << log.Joined();
  // From the own page the same commands act.
  Call("open.web", tag, &own);
  EXPECT_EQ(1u, controller_->GetPageTabMgr().TagCount());
}

// A statement that would run without end, or ask for more than the answer may carry, runs off
// the UI thread and ends in an error answer at its limit: the call returns at once, the window
// repaints while it runs, a second statement meanwhile is told to wait, and a page that is gone
// by the end gets nothing.
TEST_F(JsCommandTest, AStatementPastALimitEndsInAnErrorAnswerWhileTheWindowStaysLive) {
  MakeCommandController();
  struct Case {
    const char* what;
    const char* statement;
    const char* errmsg;
  };
  // Each case meets a different limit. The endless count never yields a row, so only time can stop
  // it; the blob is too large as a single value; and 9000 rows of 1000 characters make about 9
  // million characters, each row small but the sum too large.
  const Case cases[] = {
      {"a recursive query without end",
       "with recursive c(x) as (select 1 union all select x+1 from c) select count(*) from c", "time limit"},
      {"a blob of 500 MB", "select randomblob(500000000)", "string or blob too big"},
      {"rows past the answer's size",
       "with recursive c(x) as (select 1 union all select x+1 from c limit 9000) select printf('%.1000c', 'x') from c",
       "result too large"},
  };
  // The statement is inserted unescaped, so it must hold no double quotes or backslashes. The ones
  // used here keep to single quotes.
  auto json = [](const char* statement) {
    return std::string(R"js({"dbname":"userinfo","dboperation":")js") + statement + "\"}";
  };
  // The same wait as in Call, but it returns its result, so that ASSERT_TRUE at the place of use
  // ends the test itself.
  auto wait_idle = [this] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (PageJsCommands::RunningDbOperations() > 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Advance(20);
    }
    return PageJsCommands::RunningDbOperations() == 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWebControl page(kOwnPage);
    // Sent directly, since Call would wait for the end and leave no moment to look at the window
    // while the statement runs.
    controller_->OnjsCallback(cefrel::JsonInfo{"db.operation", "cb7", json(c.statement), kOwnPage}, &page);
    EXPECT_TRUE(page.scripts.empty());  // the call has returned; the answer comes later
    // This holds even for a statement that fails at once: its answer waits for a timer of the
    // manual clock, which has not been advanced yet.
    EXPECT_EQ(1u, PageJsCommands::RunningDbOperations());
    EXPECT_FALSE(Repaint(hwnd_).empty());
    controller_->OnjsCallback(cefrel::JsonInfo{"db.operation", "cb8", json("select 1"), kOwnPage}, &page);
    // The refusal comes within the call, before the clock moves. So cb8 is answered first and cb7
    // second, although cb7 was sent first.
    ASSERT_EQ(1u, page.scripts.size());
    EXPECT_NE(std::string::npos, page.scripts[0].find("nativeCallback('cb8'")) << page.scripts[0];
    EXPECT_NE(std::string::npos, page.scripts[0].find("another statement is running")) << page.scripts[0];
    ASSERT_TRUE(wait_idle());
    ASSERT_EQ(2u, page.scripts.size());
    EXPECT_NE(std::string::npos, page.scripts[1].find("nativeCallback('cb7'")) << page.scripts[1];
    EXPECT_NE(std::string::npos, page.scripts[1].find(R"js("ret":-1)js")) << page.scripts[1];
    EXPECT_NE(std::string::npos, page.scripts[1].find(c.errmsg)) << page.scripts[1];
    // An error answer must stay short: rows gathered before the limit was reached may not be sent
    // along.
    EXPECT_LT(page.scripts[1].size(), size_t{4096});
  }
  // The page closes while its statement runs: no answer reaches it.
  auto* closing = new RecordingWebControl(kOwnPage);
  // The query without end is used because it is sure to be running still when the control is
  // deleted. Waiting until idle then carries the test past the moment its answer falls due.
  controller_->OnjsCallback(cefrel::JsonInfo{"db.operation", "cb9", json(cases[0].statement), kOwnPage}, closing);
  delete closing;
  ASSERT_TRUE(wait_idle());
  // And a sound statement still runs and answers.
  RecordingWebControl page(kOwnPage);
  // The stopped statements must leave the operator usable. The count comes back as the text "1",
  // since the answer carries its values as strings.
  Call("db.operation", json("select count(*) from notes"), &page);
  ASSERT_EQ(1u, page.scripts.size());
  EXPECT_NE(std::string::npos, page.scripts[0].find(R"js("rows":[["1"]])js")) << page.scripts[0];
}

TEST_F(JsCommandTest, TwoLoginRequestsOpenOneLoginWindow) {
  MakeCommandController();
  onLoginOpen = [this] { Call("open.loginframe", "{}"); };  // a second request while it is up
  Call("open.loginframe", "{}");
  // The frame closes through a message posted to itself, so the queue has to be pumped before a
  // later request can find it closed.
  PumpUntilIdle();
  EXPECT_EQ(1, loginFrames);
  // Keeps the second window from sending a request of its own, so the second count comes from the
  // one call below.
  onLoginOpen = nullptr;
  Call("open.loginframe", "{}");  // closed: the next request opens it again
  PumpUntilIdle();
  EXPECT_EQ(2, loginFrames);
}

TEST_F(JsCommandTest, ClickIdOpensTheOnlineServiceAndUnknownCommandsAreIgnored) {
  auto* panel = new HandleRecorder();
  panel->SetVisible(false);
  Find<DuiLib::CVerticalLayoutUI>(hwnd_, L"main_panel")->Add(panel);
  // The recorder takes the place of the harness's panel before the controller is made, so click.id
  // reaches its counter.
  mainPanel_ = panel;
  MakeCommandController();
  RecordingWebControl page("http://127.0.0.1:18080/");
  // Only the first call counts. Another value, a number instead of a string and text that is not
  // JSON leave the counter at 1.
  Call("click.id", R"js({"type":"onlineservice"})js", &page);
  Call("click.id", R"js({"type":"other"})js", &page);
  Call("click.id", R"js({"type":7})js", &page);
  Call("click.id", "not json", &page);
  EXPECT_EQ(1, panel->onlineService);
  // The JSON holds the fields of both open.web and db.operation, so a name matched by mistake
  // would add a tag or delete the row. OPEN.WEB shows that upper and lower case are told apart.
  for (const char* cmd : {"user.info", "open.stock", "OPEN.WEB", "popup.webwnd"})
    Call(cmd, R"js({"url":"https://e.example/","title":"t","dbname":"userinfo","dboperation":"delete from notes"})js",
         &page);
  EXPECT_TRUE(page.scripts.empty());
  EXPECT_EQ(0u, controller_->GetPageTabMgr().TagCount());
  EXPECT_EQ(1, Notes());
}

// A secondary window's controller as the commands see it.
class SecondaryHost : public IPageCommandHost {
 public:
  explicit SecondaryHost(DuiLib::CControlUI* root) : root_(root) {}
  // Records the call and reports success without making a panel, so the order of the host's calls
  // can be compared as text.
  bool ShowWebTagPanel(uint16_t, int16_t type, const std::wstring& title, const std::wstring& url,
                       DuiLib::CNotifyPump*, bool) override {
    calls.push_back("web " + std::to_string(type) + " " + Narrow(title) + " " + Narrow(url));
    return true;
  }
  DuiLib::CControlUI* RootPanel() const override { return root_; }
  void PostShowLoginFrame(const cefrel::JsonInfo&) override { calls.push_back("login"); }
  Strings calls;

 private:
  DuiLib::CControlUI* root_;
};

// The commands run here over a bare host, without a MainPanelController. The promotion form and
// click.id do nothing in this setup, while the titled form, the popup and the login request still
// act.
TEST_F(JsCommandTest, TheSecondaryWindowsFormAnswersOpenWebFirstAndKnowsFewerCommands) {
  auto* panel = new HandleRecorder();
  panel->SetVisible(false);
  Find<DuiLib::CVerticalLayoutUI>(hwnd_, L"main_panel")->Add(panel);
  PopupWindow window;
  RegisterPageTagHandler(hwnd_, &window);
  SecondaryHost host(panel);
  // The host's root is a HandleRecorder, so a click.id that was handled would have a counter to
  // raise; the zero checked below therefore means that the command was ignored.
  PageJsCommands commands(&host, PageJsCommands::Options{L"SubMainPanelController", false, true}, sql_.get());
  RecordingWebControl page("http://127.0.0.1:18080/");
  auto call = [&](const std::string& cmd, const std::string& json, const std::string& id = "cb7") {
    commands.OnjsCallback(cefrel::JsonInfo{cmd, id, json, page.GetPageUrl()}, &page);
  };
  call("open.web", R"js({"type":"promotion","data":{"url":"https://a.example/p"}})js");
  // The id holds a line break and a quote, either of which would break the single-quoted string of
  // the answer if sent as it is.
  call("open.web", R"js({"url":"https://b.example/","title":"研报"})js", "cb\n'1");
  MSG msg;
  while (PeekMessageW(&msg, hwnd_, 1130, 1130, PM_REMOVE)) {
  }
  call("open.web", R"js({"url":"https://c.example/","title":"弹窗","popuptype":1})js");
  call("click.id", R"js({"type":"onlineservice"})js");
  call("open.loginframe", "{}");
  // The popup is missing from this list because it goes to the window's registered handler, not
  // through the host.
  EXPECT_EQ((Strings{"web 8 研报 https://b.example/", "login"}), host.calls);
  EXPECT_EQ((Strings{"弹窗 https://c.example/"}), window.popup.shown);
  EXPECT_FALSE(PeekMessageW(&msg, hwnd_, 1130, 1130, PM_REMOVE));  // no message dot to clear
  EXPECT_EQ(0, panel->onlineService);
  // Each open.web with an address is answered before it acts; the id's line break and quote are
  // escaped.
  EXPECT_EQ((Strings{R"js(nativeCallback('cb\n\'1', 0, '');)js", "nativeCallback('cb7', 0, '');"}), page.scripts);
}

}  // namespace
}  // namespace pagectl_test
