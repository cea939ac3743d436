// A secondary window's web page calling its controller through the page bridge, over the
// engine stand-in: the page's calls reach the controller from the window's own web panel, and
// the answers run in the calling page.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/windows/secondary/tests/sub_controller_harness.h"
#include "browser/cef_web_browser.h"
#include "platform/cef/engine_control.h"
#include "platform/respack/text_table.h"
#include "web/cef_web_ui.h"
#include "win32/command_line.h"

namespace subwnd_test {
namespace {

class SubBridgeTest : public SubControllerTest {
 protected:
  void SetUp() override {
    SubControllerTest::SetUp();
    platform::cef::ClearRecords();
    platform::cef::ClearScripts();
    CCefWebBrower::GetInstance().ResetForTesting();
    platform::process::SetCommandLineForTesting(std::wstring(L"QRVLSearch"));
    platform::process::SetConnectedStateForTesting(true);
    RegisterWebControls();
    ASSERT_TRUE(CCefWebBrower::GetInstance().InitializeCef(nullptr, false));
  }
  void AfterFrameClosed() override {
    CefShutdown();
    CCefWebBrower::GetInstance().ResetForTesting();
    platform::cef::ClearScripts();
    platform::process::SetCommandLineForTesting(std::nullopt);
    platform::process::SetConnectedStateForTesting(std::nullopt);
  }
  // Serves the engine thread and pumps until |done| holds, at most five seconds.
  bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      PumpUntilIdle();
      if (done()) return true;
      if (!platform::cef::RunOnEngine([] {}, 200)) PumpUntilIdle();
    }
    return done();
  }
  static Strings Scripts() {
    Strings out;
    for (const auto& s : platform::cef::GetRecords().scripts) out.push_back(WideToUtf8(s.code));
    return out;
  }
};

TEST_F(SubBridgeTest, APagesCallsReachTheControllerAndTheAnswersRunInThePage) {
  const std::string dir = TempDir() + "/bridge";
  WebDbSettings settings;
  settings.workDir = dir + "/";
  settings.databases = {{"userinfo", "userinfo/u.dat"}};
  settings.allowedHosts = {"pages.example"};
  SqliteOperator sql(settings);
  SubMainPanelController::Services s = RecordingServices();
  s.webPanelCreator = nullptr;  // the window's own web panels
  s.sqlOperator = &sql;
  MakeController(std::move(s));

  // The page's host is one of the program's web hosts; the frame's is not.
  platform::respack::TextTable::GetInstance().SetVariables({{L"web", L"https://pages.example"}});
  platform::cef::ScriptedPage page;
  page.prompts = {
      {LR"js(velk://["open.web","id1",{"url":"https://b.example/","title":"新页"}])js", L"https://pages.example", L""},
      // A foreign frame inside the page may not touch the user's databases.
      {LR"js(velk://["db.operation","id2",{"dbname":"userinfo","dboperation":"create table t(a)"}])js",
       L"https://ads.example.net", L""}};
  // An address with its date already, so the panel loads it as given.
  platform::cef::ScriptPage(L"https://pages.example/news?date=1", page);
  ASSERT_TRUE(Web(9, L"https://pages.example/news?date=1", L"资讯"));
  pagetag::tagPageTagData probe;
  probe.kind = pagetag::kTagWeb;
  probe.web.layoutId = 8;
  ASSERT_TRUE(WaitUntil(
      [&] { return controller_->GetPageTabMgr().FindPageTag(probe) != nullptr && !Scripts().empty() &&
             platform::cef::GetRecords().dialogs.size() == 2; }));
  EXPECT_EQ(L"新页", controller_->GetPageTabMgr().FindPageTag(probe)->title);
  EXPECT_EQ(L"https://b.example/", controller_->GetPageTabMgr().FindPageTag(probe)->web.url);
  const Strings scripts = Scripts();
  EXPECT_NE(scripts.end(), std::find(scripts.begin(), scripts.end(), R"(nativeCallback('"id1"', 0, '');)"));
  // The foreign frame's call is refused before any listener: it gets no answer at all.
  for (const std::string& script : scripts) EXPECT_EQ(std::string::npos, script.find("'\"id2\"'")) << script;
  EXPECT_FALSE(std::filesystem::exists(dir + "/userinfo/u.dat"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace subwnd_test
