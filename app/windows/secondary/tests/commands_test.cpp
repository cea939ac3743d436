// The commands a secondary window's web pages send its controller, and the work its root panel
// posts: "open.web" answered before it acts, "db.operation" with its answer and the allow-list,
// "open.loginframe" opening one login window, the commands it ignores, and posted calls that
// run after their caller or, once the controller is detached, never.
#include <gtest/gtest.h>

#include <json/json.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/shell/page_controller/page_js_commands.h"
#include "shell/frame_base.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "app/windows/secondary/tests/sub_controller_harness.h"
#include "platform/formulacore/sqlite3/sqlite3_db.h"
#include "ui/controls/tests/log_capture.h"
#include "web/pop_web_frame.h"

namespace subwnd_test {
namespace {

// The calling page's control: each script it runs, with the number of tags open at that time.
class RecordingWebControl : public CCefWebUI {
 public:
  RecordingWebControl(std::string url, CTagTabLayoutUI* bar) : url_(std::move(url)), bar_(bar) {}
  // The two vectors grow together, so tagsAtScript[i] belongs to scripts[i]. That lets a test tell
  // an answer sent before a tag opened from one sent after it.
  void ExecuteJavaScript(const std::string& script) override {
    scripts.push_back(script);
    tagsAtScript.push_back(bar_->GetCount());
  }
  std::string GetPageUrl() const override { return url_; }
  Strings scripts;
  std::vector<int> tagsAtScript;

 private:
  std::string url_;
  CTagTabLayoutUI* bar_;
};

using page_area_fakes::ClosingLoginFrame;
using page_area_fakes::RecordingPopup;

// The window's page-tag handler: its popup, and the stocks it is asked to open.
class WindowHandler : public shell_test::NullPageTagHandler {
 public:
  PopWebFrame* GetPopWebFrame() override { return &popup; }
  // Records set code, code, entry id and option, as in "single 1 600000 3 18"; the name is
  // dropped. The index variant below leaves out the option.
  void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring&, int32_t enter, int,
                       uint16_t option, global::ZBConfigs) override {
    opened.push_back("single " + std::to_string(setcode) + " " + Narrow(code) + " " + std::to_string(enter) + " " +
                     std::to_string(option));
  }
  void ShowIndexStock(int16_t setcode, const std::wstring& code, const std::wstring&, int32_t enter, int, int,
                      global::ZBConfigs) override {
    opened.push_back("index " + std::to_string(setcode) + " " + Narrow(code) + " " + std::to_string(enter));
  }
  RecordingPopup popup;
  Strings opened;
};

// The text a page's nativeCallback receives as its third argument, unescaped as the page's
// script engine reads the single-quoted literal.
std::string AnswerText(const std::string& script) {
  // In nativeCallback('cb7', 0, 'text'); this matches from the quote that closes the id up to the
  // quote that opens the text. The end is searched from the back, so an unescaped quote inside the
  // text is met by the loop and reported instead of quietly cutting the answer short.
  const std::string head = "', 0, '";
  const size_t start = script.find(head);
  const size_t end = script.rfind("');");
  if (start == std::string::npos || end == std::string::npos) return "<no answer>";
  std::string out;
  for (size_t i = start + head.size(); i < end; ++i) {
    if (script[i] != '\\') {
      if (script[i] == '\'') return "<literal ends early>";
      out += script[i];
      continue;
    }
    // Steps over the backslash: n and r become line feed and carriage return, and another escaped
    // character stands for itself, so \' gives a plain quote.
    const char next = script[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

class SubCommandTest : public SubControllerTest {
 protected:
  void SetUp() override {
    SubControllerTest::SetUp();
    dir_ = TempDir() + "/work";
    // A fatal failure inside the helper only returns from the helper; the wrapper also stops
    // SetUp, before the operator is used.
    ASSERT_NO_FATAL_FAILURE(page_area_fakes::OpenUserInfoOperator(dir_, "create table notes(a text); insert into notes values('x');", &sql_));
    RegisterPageTagHandler(hwnd_, &window_);
    SubMainPanelController::Services s = RecordingServices();
    // The controller gets a bare pointer; the fixture keeps ownership, so sql_ has to stay alive
    // as long as the controller may use it.
    s.sqlOperator = sql_.get();
    // onLoginOpen_ is read when a login window is made, not when the controller is, so a test can
    // set or clear it between requests.
    s.makeLoginFrame = [this]() -> std::unique_ptr<duilib_base::FrameBase> {
      ++loginFrames_;
      return std::make_unique<ClosingLoginFrame>(onLoginOpen_);
    };
    MakeController(std::move(s));
  }
  void TearDown() override {
    // window_ is a member of this fixture, so its registration must not outlast the test.
    UnRegisterPageTagHandler(hwnd_);
    SubControllerTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // Sends one command under the callback id "cb7" and returns once no database statement is
  // running, so the caller can check the results straight away. The origin is |origin| if given,
  // else the control's own address, else the local one.
  void Call(const std::string& cmd, const std::string& json, CCefWebUI* control, const char* origin = nullptr) {
    // Without a control the call comes from an own page.
    const std::string from = origin ? origin : control ? control->GetPageUrl() : std::string("http://127.0.0.1:18080/");
    controller_->OnjsCallback(cefrel::JsonInfo{cmd, "cb7", json, from}, control);
    // A statement runs on a worker; its answer comes on a timer of the (manual) clock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The limit runs on the real clock, so a stuck worker ends in the failed check below and not
    // in a hang. Each pass gives the worker a millisecond of real time and moves the manual clock
    // by 20 to let the answer's timer fire.
    while (PageJsCommands::RunningDbOperations() > 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Advance(20);
    }
    ASSERT_EQ(0u, PageJsCommands::RunningDbOperations());
  }
  // Opens its own connection for each count, so it reads what is in the file and does not rely on
  // sql_.
  int64_t Notes() {
    fc::SQLite3DB db;
    db.open(dir_ + "/userinfo/u.dat");
    return db.execScalar("select count(*) from notes;", -1);
  }

  std::string dir_;
  std::unique_ptr<SqliteOperator> sql_;
  WindowHandler window_;
  int loginFrames_ = 0;
  std::function<void()> onLoginOpen_;
};

TEST_F(SubCommandTest, OpenWebAnswersFirstThenOpensTheTagOrTheWindowsPopup) {
  RecordingWebControl page("http://127.0.0.1:18080/", bar_);
  Call("open.web", R"js({"url":"https://b.example/","title":"研报"})js", &page);
  EXPECT_EQ((Strings{"nativeCallback('cb7', 0, '');"}), page.scripts);
  EXPECT_EQ((std::vector<int>{0}), page.tagsAtScript);  // answered before the tag opened
  ASSERT_NE(nullptr, WebPanel(8));
  EXPECT_EQ(L"https://b.example/", WebPanel(8)->GetCurrentUrl());
  EXPECT_EQ((Strings{"[研报]"}), Tabs());

  // With popuptype 1 the page goes to the popup of the window's handler: the call is answered too,
  // making two scripts, while the bar keeps its single tag.
  Call("open.web", R"js({"url":"https://c.example/","title":"弹窗","popuptype":1})js", &page);
  EXPECT_EQ((Strings{"弹窗 https://c.example/"}), window_.popup.shown);
  EXPECT_EQ(2u, page.scripts.size());
  EXPECT_EQ(1, bar_->GetCount());
}

TEST_F(SubCommandTest, MalformedCallsGetNoAnswerAndOpenNothing) {
  RecordingWebControl page("http://127.0.0.1:18080/", bar_);
  ui_controls_test::ClientLogCapture log;
  struct Case {
    const char* cmd;
    const char* json;
  };
  // The last case carries arguments that would suit open.web, so it is the command name alone that
  // keeps it from opening a page.
  const std::vector<Case> cases = {
      {"open.web", R"js({"url":7,"title":"t"})js"},
      {"open.web", R"js({"title":"t"})js"},
      {"open.web", "{url:"},
      {"db.operation", R"js({"dbname":"userinfo"})js"},
      {"db.operation", R"js({"dbname":"","dboperation":"delete from notes"})js"},
      // The main window's commands, and others, are not this window's.
      {"click.id", R"js({"type":"onlineservice"})js"},
      {"user.info", R"js({"url":"https://e.example/","title":"t"})js"},
  };
  for (const Case& c : cases) Call(c.cmd, c.json, &page);
  EXPECT_TRUE(page.scripts.empty());
  EXPECT_EQ(0, bar_->GetCount());
  EXPECT_TRUE(window_.popup.shown.empty());
  // The row is still there, so the delete with an empty database name did not run.
  EXPECT_EQ(1, Notes());
  EXPECT_TRUE(log.Contains("[WebLayoutPanel][OnjsCallback]unparsable json! {url:")) << log.Joined();
}

TEST_F(SubCommandTest, DbOperationAnswersWithTheResultAndRefusesFramesOutsideTheAllowList) {
  RecordingWebControl own("http://127.0.0.1:18080/app/", bar_);
  // The stray 'y' is a syntax error, and the message quotes it as "'y'". Both kinds of quote must
  // then survive JSON inside a single-quoted script literal, which tests the escaping of the
  // answer.
  Call("db.operation", R"js({"dbname":"userinfo","dboperation":"select a from notes where a = 'x' 'y'"})js", &own);
  ASSERT_EQ(1u, own.scripts.size());
  Json::Value answer;
  Json::Reader reader;
  ASSERT_TRUE(reader.parse(AnswerText(own.scripts[0]), answer)) << own.scripts[0];
  EXPECT_EQ(-1, answer["ret"].asInt());
  EXPECT_NE(0, answer["errcode"].asInt());
  EXPECT_NE(std::string::npos, answer["errmsg"].asString().find("\"'y'\"")) << answer["errmsg"].asString();

  Call("db.operation", R"js({"dbname":"userinfo","dboperation":"insert into notes values('z')"})js", &own);
  ASSERT_TRUE(reader.parse(AnswerText(own.scripts[1]), answer));
  EXPECT_EQ(0, answer["ret"].asInt());
  // The starting row plus the one just inserted.
  EXPECT_EQ(2, Notes());

  RecordingWebControl foreign("https://ads.example.net/", bar_);
  // The first pass calls from a foreign page, the second from a foreign origin inside an own page.
  // Both are refused, so an own page address is not enough. The cast gives the list one element
  // type, which nullptr beside a string literal would not have.
  for (const char* origin : {static_cast<const char*>(nullptr), "https://ads.example.net"}) {
    RecordingWebControl* page = origin ? &own : &foreign;
    page->scripts.clear();
    Call("db.operation", R"js({"dbname":"userinfo","dboperation":"delete from notes"})js", page, origin);
    // A refusal is still answered, with ret -1, and the two rows stay.
    ASSERT_EQ(1u, page->scripts.size());
    ASSERT_TRUE(reader.parse(AnswerText(page->scripts[0]), answer));
    EXPECT_EQ(-1, answer["ret"].asInt());
    EXPECT_EQ(2, Notes());
  }
}

TEST_F(SubCommandTest, TwoLoginRequestsOpenOneLoginWindowAndTheFlagClearsWhenItCloses) {
  RecordingWebControl page("http://127.0.0.1:18080/", bar_);
  bool busyWhileOpen = false;
  // Runs while the first login window is up, so the nested request arrives when the controller is
  // busy and must not make a second window.
  onLoginOpen_ = [&] {
    busyWhileOpen = controller_->IsLoginBusy();
    Call("open.loginframe", "{}", &page);  // a second request while it is up
  };
  Call("open.loginframe", "{}", &page);
  PumpUntilIdle();
  EXPECT_EQ(1, loginFrames_);
  EXPECT_TRUE(busyWhileOpen);
  EXPECT_FALSE(controller_->IsLoginBusy());
  EXPECT_TRUE(page.scripts.empty());
  // Cleared so that the next window opens without sending a further request; it also drops the
  // references to this test's locals.
  onLoginOpen_ = nullptr;
  Call("open.loginframe", "{}", &page);
  PumpUntilIdle();
  // A second window can be made only because the busy flag was cleared when the first one closed.
  EXPECT_EQ(2, loginFrames_);
}

// With the UI loop published, as in the running program.
class SubPostingTest : public SubLoopsTest {
 protected:
  void SetUp() override {
    SubLoopsTest::SetUp();
    RegisterPageTagHandler(hwnd_, &window_);
  }
  void TearDown() override {
    UnRegisterPageTagHandler(hwnd_);
    SubLoopsTest::TearDown();
  }

  WindowHandler window_;
};

TEST_F(SubPostingTest, PostedWorkRunsAfterTheCallerReturnedInCallOrder) {
  MakeRecordingController();
  {
    // Changed after the calls and gone before the queue runs. The panel must still show 600000,
    // which holds only if the posted calls carry copies.
    std::wstring code = L"600000";
    controller_->AsyncShowZixuanPanel(nullptr);
    controller_->AsyncShowHushenBaojia(5, nullptr);
    controller_->AsyncShowSingleStock(1, code, L"", 0, false, 0, nullptr);
    controller_->AsyncShowWebTagPanel(0, 9, L"研报", L"https://a.example/", nullptr, true);
    controller_->AsyncShowStockOnly(1, code, L"浦发银行", 3);
    controller_->AsyncShowStockOrIndex(0, L"399001", L"深证成指", 4);
    controller_->AsyncShowStockOnly(0, L"399001", L"深证成指", 5);  // an index: nothing
    controller_->AsyncShowStockOrIndex(8, L"880001", L"银行", 6);   // a block: nothing
    code = L"changed";
  }
  // Nothing may have happened yet: the calls are queued until RunPosted.
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(0, bar_->GetCount());
  RunPosted();
  // The page, detail and web calls appear in posting order. The stock-only and stock-or-index
  // calls go through the window's page-tag handler and are checked in window_.opened instead.
  EXPECT_EQ((Strings{"2 created", "3 created", "3 category 5", "1 created", "web created", "load https://a.example/ 9",
                     "reload"}),
            log_);
  EXPECT_EQ(L"600000", panels_[kDetailSingleStock]->GetStockCode());
  EXPECT_EQ((Strings{"single 1 600000 3 18", "index 0 399001 4"}), window_.opened);
}

TEST_F(SubPostingTest, WorkStillQueuedWhenTheControllerGoesNeverRuns) {
  MakeRecordingController();
  controller_->AsyncSwitchToPage(4, nullptr);
  controller_->AsyncShowIndexStock(0, L"399001", L"", 0, false, 0, nullptr);
  controller_->AsyncShowWebTagPanel(0, 9, L"研报", L"https://a.example/", nullptr, true);
  controller_->AsyncShowGlobalJijin(static_cast<global::GlobalJijinType>(2), nullptr);
  // Detach comes before the reference is dropped, the order the root panel keeps too. RunPosted
  // then has to get through the queue without touching a page, a tag or a panel.
  controller_->Detach();
  controller_ = nullptr;  // the queued calls hold the last references
  RunPosted();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(0, bar_->GetCount());
  EXPECT_EQ(0, market_->GetCount());
}

}  // namespace
}  // namespace subwnd_test
