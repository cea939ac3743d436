// The status bar of the real main window against the local quote server: the link's state, the
// simulator's index quotes, and the feeds released and taken again as the window is minimised
// and restored, balanced at the server.
#include <gtest/gtest.h>

#include <string>

#include "app/main_window/main_panel_status_controller.h"
#include "app/main_window/tests/main_window_fixture.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/another_window.h"

namespace main_window_test {
namespace {

class StatusFeedTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallFakes();
    // The online report and the version check stay in the test: a real request still on the
    // process-wide web client's pool when the fixture stops the network framework is not what
    // these tests are about.
    services().panel.buriedPoint = [](const std::wstring&) {};
    services().getClientVersion = [](const HttpRequestInfo&) {};
  }
  // Whether the main window's connection holds a subscription of |security|.
  bool Subscribed(int32_t security) {
    for (uint64_t connection : quote_server().Connections()) {
      auto subscriptions = quote_server().Subscriptions(connection);
      auto it = subscriptions.find(security);
      if (it != subscriptions.end() && !it->second.empty()) return true;
    }
    return false;
  }
};

TEST_F(StatusFeedTest, ShowsTheLinkAndTheSimulatorsIndexesAndStaysBalancedOverMinimising) {
  ASSERT_TRUE(WaitForLinkUp());
  ASSERT_TRUE(OpenMainWindow());
  MainPanelStatusController* status = panel()->statusController();
  ASSERT_NE(nullptr, status);
  EXPECT_TRUE(status->active());
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED"),
            Find(hwnd_, L"connect_status")->GetText().str());
  const int32_t shIndex = qrvl_testing::quote::MarketBase(1) + 1;
  ASSERT_TRUE(RunUntil([&] { return Subscribed(shIndex); }));
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    // 399005 heads the second row; the simulator has every index of the first five.
    return status->index_text(0).find(L"--  --") == std::wstring::npos &&
           status->index_text(3).find(L"--  --") == std::wstring::npos;
  }));
  EXPECT_NE(std::wstring::npos, status->index_text(0).find(L"上证指数"));

  ui_controls_test::ClientLogCapture log;
  for (int cycle = 0; cycle < 10; ++cycle) {
    GetMainWndStateSignal().emit(0, hwnd_);
    EXPECT_FALSE(status->model()->pushing());
    EXPECT_FALSE(status->model()->watching());
    ASSERT_TRUE(RunUntil([&] { return !Subscribed(shIndex); })) << cycle;
    GetMainWndStateSignal().emit(1, hwnd_);
    EXPECT_TRUE(status->model()->pushing());
    ASSERT_TRUE(RunUntil([&] { return Subscribed(shIndex); })) << cycle;
  }
  // Another window's state changes nothing.
  GetMainWndStateSignal().emit(0, qrvl_testing::AnotherWindow());
  EXPECT_TRUE(status->model()->pushing());

  // A second minimise finds nothing to release and says so, once.
  GetMainWndStateSignal().emit(0, hwnd_);
  EXPECT_FALSE(log.Contains("已经没有 push 了"));
  GetMainWndStateSignal().emit(0, hwnd_);
  EXPECT_TRUE(log.Contains("已经没有 push 了"));
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(shIndex); })) << "one release undid one registration";
  GetMainWndStateSignal().emit(1, hwnd_);
  ASSERT_TRUE(RunUntil([&] { return Subscribed(shIndex); }));

  // A dropped link forgets both feeds; the next one registers each once, and a minimise then
  // releases them at the new connection.
  const int ups = link_ups();
  quote_server().InjectFault(qrvl_testing::quote::QuoteServer::Fault::kClose);
  ASSERT_TRUE(WaitForLinkUp(ups + 1));
  const int32_t events = qrvl_testing::quote::MarketSimulator::kEventSecurity;
  ASSERT_TRUE(RunUntil([&] { return status->model()->pushing() && Subscribed(shIndex) && Subscribed(events); }));
  EXPECT_TRUE(status->model()->watching());
  GetMainWndStateSignal().emit(0, hwnd_);
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(shIndex) && !Subscribed(events); }));
  EXPECT_FALSE(status->model()->watching());
}

// A minimised window is not asked for again when the link comes back behind it: the new link
// carries none of its feeds until the window is restored, which registers each once, and the
// ticker shows the simulator's indexes again.
TEST_F(StatusFeedTest, ALinkBackWhileMinimisedAsksOnlyWhenTheWindowIsRestored) {
  ASSERT_TRUE(WaitForLinkUp());
  ASSERT_TRUE(OpenMainWindow());
  MainPanelStatusController* status = panel()->statusController();
  ASSERT_NE(nullptr, status);
  const int32_t shIndex = qrvl_testing::quote::MarketBase(1) + 1;
  const int32_t events = qrvl_testing::quote::MarketSimulator::kEventSecurity;
  ASSERT_TRUE(RunUntil([&] { return Subscribed(shIndex) && Subscribed(events); }));
  GetMainWndStateSignal().emit(0, hwnd_);
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(shIndex) && !Subscribed(events); }));

  const int ups = link_ups();
  quote_server().InjectFault(qrvl_testing::quote::QuoteServer::Fault::kClose);
  ASSERT_TRUE(WaitForLinkUp(ups + 1));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED"),
            Find(hwnd_, L"connect_status")->GetText().str());
  EXPECT_FALSE(Subscribed(shIndex)) << "asked again while minimised";
  EXPECT_FALSE(Subscribed(events));
  EXPECT_FALSE(status->model()->pushing());

  GetMainWndStateSignal().emit(1, hwnd_);
  ASSERT_TRUE(RunUntil([&] { return Subscribed(shIndex) && Subscribed(events); }));
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return status->index_text(0).find(L"--  --") == std::wstring::npos;
  }));
  EXPECT_NE(std::wstring::npos, status->index_text(0).find(L"上证指数"));
  // One registration each: a minimise releases both at the server.
  GetMainWndStateSignal().emit(0, hwnd_);
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(shIndex) && !Subscribed(events); }));
}

TEST_F(StatusFeedTest, TheLastWatchedButtonOpensMarketAndCodeAndNothingForACodeAlone) {
  ASSERT_TRUE(OpenMainWindow());
  DuiLib::CControlUI* button = Find(hwnd_, L"last_stock_watching_btn");
  ASSERT_NE(nullptr, button);
  auto* tab = Find<DuiLib::CTabLayoutUI>(hwnd_, L"stock_watching_tab");
  ASSERT_TRUE(Click(hwnd_, L"stock_watching_on_btn"));
  PumpUntilIdle();
  EXPECT_EQ(1, tab->GetCurSel());
  for (const wchar_t* data : {L"600000", L"", L"1,600000,x", L"a,600000"}) {
    button->SetUserData(data);
    ASSERT_TRUE(Click(hwnd_, L"last_stock_watching_btn"));
    RunUntil([] { return false; }, 50);
    EXPECT_FALSE(panel()->controller()->GetPageTabMgr().IsCurrentTagDetail()) << WideToUtf8(data);
  }
  button->SetUserData(L"1,600000");
  ASSERT_TRUE(Click(hwnd_, L"last_stock_watching_btn"));
  EXPECT_TRUE(RunUntil([&] { return panel()->controller()->GetPageTabMgr().IsCurrentTagDetail(); }));
  ASSERT_TRUE(Click(hwnd_, L"stock_watching_off_btn"));
  PumpUntilIdle();
  EXPECT_EQ(0, tab->GetCurSel());
}

}  // namespace
}  // namespace main_window_test
