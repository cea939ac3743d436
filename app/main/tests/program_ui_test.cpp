// The program's own UI start in one process, against the local quote and web servers: the
// login, the main window with its status bar, a user's clicks, typing and hot keys going
// through the program's message loop, the exit from the tray menu and the shut-down after it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main/app_impl.h"
#include "app/main/program_services.h"
#include "app/main/stop_target.h"
#include "app/main/tests/app_main_log_lines.h"
#include "app/main/tests/program_ui_fixture.h"
#include "app/main/tests/user_script.h"
#include "app/global/config_manager.h"
#include "app/main_window/main_frame.h"
#include "app/main_window/main_panel_status_controller.h"
#include "app/shell/page_controller/main_panel_controller.h"
#include "app/shell/pagetag/page_tag.h"
#include "ui/search_windows/keyboard_search_frame.h"
#include "ui/search_windows/keybord_edit_ui.h"
#include "ui/search_windows/search_result_frame.h"
#include "base/task/app_loops.h"
#include "base/task/task.h"
#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/input.h"
#include "platform/respack/string_bundle.h"
#include "platform/tray.h"
#include "app/global_data_mgr/global_data_mgr.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/web_server/data_files.h"
#include "ui/controls/msg_box.h"
#include "ui/controls/tag_tab_layout_ui.h"
#include "ui/controls/tray_icon.h"
#include "watchlist/zxg_mgr_center.h"

namespace {

namespace fs = std::filesystem;
using program_test::ProgramUiTest;
using program_test::QueueClick;
using program_test::ShownControl;
using program_test::UserScript;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ProgramUiTest, AUserLogsInLooksAroundAndExitsFromTheTray) {
  // What the session saw, checked after the program's run.
  std::wstring connectText;
  std::wstring connectTip;
  std::wstring startSeen;
  std::wstring shIndexText;
  int tagsBefore = 0;
  int tagsAfterMenu = 0;
  int tagsAfterSearch = 0;
  int currentAfterSearch = -1;
  int currentAfterCtrlTab = -1;
  uint16_t menuPage = 0;
  std::wstring menuPlaceholder;
  std::wstring detailTag;
  bool hiddenByBossKey = false;
  size_t requestsAtShutdown = 0;
  bool shutDown = false;

  UserScript script;
  MainPanelStatusController* status = nullptr;
  script.Add("the main window shows the link and the index quotes", nullptr, [&] {
    if (!Panel() || !MainFrame::Instance()->shown()) return false;
    status = Panel()->statusController();
    quote_server().Tick();
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(MainWindow());
    DuiLib::CControlUI* label = pm->FindControl(L"connect_status");
    if (!label) return false;
    startSeen = label->GetText().str() + L" | " + status->index_text(0);
    if (label->GetText().str() != StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED")) return false;
    if (status->index_text(0).find(L"--  --") != std::wstring::npos || status->index_text(0).empty()) return false;
    connectText = label->GetText().str();
    // The link's own report, which names the server, may come after the panel showed the link.
    connectTip = pm->FindControl(L"connect_status_container")->GetToolTip().str();
    startSeen += L" | " + connectTip;
    if (connectTip.empty()) return false;
    shIndexText = status->index_text(0);
    tagsBefore = TagBar()->GetCount();
    SavePng(MainWindow(), "program_ui_start");
    return true;
  });
  script.Add("home", [&] { QueueClick(MainWindow(), L"home_btn"); },
             [&] { return Panel()->controller()->CurrentPageType() == 1; });
  script.Add("a navigation menu opens", [&] { QueueClick(MainWindow(), L"cpjc_btn"); },
             [&] { return FindWindowW(L"QrvlMenuWnd", nullptr) != nullptr; });
  script.Add("its item opens a page in a new tag",
             [&] { QueueClick(FindWindowW(L"QrvlMenuWnd", nullptr), L"menu_cpjc_cbjj"); },
             [&] {
               // The financial-report page: its article's web view beside its list tabs.
               if (!Shown(L"cbjj_web") || !Shown(L"cbjj_tab") || TagBar()->GetCount() <= tagsBefore) return false;
               menuPage = Panel()->controller()->CurrentPageType();
               menuPlaceholder = Shown(L"placeholder_title") ? L"shown" : L"";
               tagsAfterMenu = TagBar()->GetCount();
               SavePng(MainWindow(), "program_ui_menu_page");
               return true;
             });
  // A user types a code once the market's names are in; before that the search finds nothing.
  script.Add("the market's securities arrive", nullptr, [] {
    return data_center::CPTDBEngine::GetInstance()->IsKeySearchStock(1, "600000");
  });
  KeyboardSearchFrame* search = nullptr;
  script.Add("a digit opens the keyboard search", [&] { platform::input::Type(L"6"); }, [&] {
    search = MainFrame::Instance()->keyboardSearch();
    return search && IsWindowVisible(search->GetHWND());
  });
  std::wstring searchSeen;
  script.Add("the code finds the stock", [&] { platform::input::Type(L"00000"); }, [&] {
    SearchResultItem row;
    const bool picked = search->result_frame()->GetSelectResultItemData(row);
    searchSeen = search->edit()->GetText().str() + L" page " + std::to_wstring(search->result_frame()->page()) +
                 L" row " + (picked ? row.code : L"none");
    return search->edit()->GetText().str() == L"600000" &&
           search->result_frame()->page() == SearchResultFrame::kMatches && picked && row.code == L"600000";
  });
  script.Add("Enter opens its detail page in a new tag", [&] { platform::input::Key(VK_RETURN); }, [&] {
    if (TagBar()->GetCount() <= tagsAfterMenu) return false;
    tagsAfterSearch = TagBar()->GetCount();
    currentAfterSearch = pagetag::PageItemBase::CurrentIndex(TagBar());
    detailTag = TagBar()->GetItemAt(currentAfterSearch)->GetText().str();
    SavePng(MainWindow(), "program_ui_detail");
    return true;
  });
  script.Add("Ctrl+Tab moves to the next tag",
             [&] {
               // Ctrl stays down until the tab has moved: the key state is read as the Tab
               // key is handled.
               platform::input::KeyDown(VK_CONTROL);
               platform::input::Key(VK_TAB);
             },
             [&] {
               currentAfterCtrlTab = pagetag::PageItemBase::CurrentIndex(TagBar());
               return currentAfterCtrlTab != currentAfterSearch;
             });
  script.Add("Alt+Z hides the window",
             [&] {
               platform::input::KeyUp(VK_CONTROL);
               platform::input::HotKey(MOD_ALT, 'Z');
             },
             [&] {
    hiddenByBossKey = !IsWindowVisible(MainWindow());
    return hiddenByBossKey;
  });
  script.Add("Alt+Z again shows it", [&] { platform::input::HotKey(MOD_ALT, 'Z'); },
             [&] { return IsWindowVisible(MainWindow()) != FALSE; });
  script.Add("the tray icon's menu opens",
             [&] { platform::tray::ClickTray(MainWindow(), CTrayIconEx::kIconId, WM_RBUTTONUP); },
             [&] { return FindWindowW(L"TrayIconMenuWnd", nullptr) != nullptr; });
  script.Add("its exit ends the program",
             [&] { QueueClick(FindWindowW(L"TrayIconMenuWnd", nullptr), L"menu_exit"); },
             [] { return true; });

  AppServices services = MakeProgramServices();
  // The program's shut-down steps, with a note of the web server's count when they are done.
  const std::function<void()> lastStep = services.drop_shortcut_mgr;
  services.drop_shortcut_mgr = [&, lastStep] {
    if (lastStep) lastStep();
    requestsAtShutdown = web_service().web().RequestCount();
    shutDown = true;
  };
  RunProgram(std::move(services), script);

  EXPECT_EQ(script.failed(), "") << "the bar showed: " << WideToUtf8(startSeen)
                                 << "; the search saw: " << WideToUtf8(searchSeen);
  EXPECT_TRUE(shutDown);
  EXPECT_EQ(MainWindow(), nullptr);
  // The status bar as the user first saw it.
  EXPECT_EQ(connectText, L"已连接");
  EXPECT_NE(connectTip.find(L"SIM"), std::wstring::npos) << WideToUtf8(connectTip);
  EXPECT_NE(shIndexText.find(L"上证指数"), std::wstring::npos) << WideToUtf8(shIndexText);
  // The menu's page is the financial-report page, no placeholder.
  EXPECT_EQ(menuPage, 52);
  EXPECT_TRUE(menuPlaceholder.empty());
  EXPECT_EQ(tagsAfterMenu, tagsBefore + 1);
  EXPECT_NE(detailTag.find(L"浦发银行"), std::wstring::npos) << WideToUtf8(detailTag);
  EXPECT_EQ(tagsAfterSearch, tagsAfterMenu + 1);
  EXPECT_EQ(currentAfterCtrlTab, tagsAfterSearch > 0 ? (currentAfterSearch + 1) % tagsAfterSearch : -1);
  EXPECT_TRUE(hiddenByBossKey);
  // The shut-down closed the quote link, and nothing asked the web server anything after it.
  EXPECT_TRUE(quote_server().WaitForConnections(0)) << "the quote link stayed open";
  EXPECT_EQ(web_service().web().RequestCount(), requestsAtShutdown);
}

// The program's own services table, start to end in one process: Init's steps, the session,
// the shut-down after the tray's exit and Uninit, in the order their log lines show; and the
// server the run connected to is the user's saved choice afterwards.
TEST_F(ProgramUiTest, TheRealServicesStartAndStopInOrderAndTheServerChoiceIsSaved) {
  const fs::path customIni = fs::path(WideToUtf8(GetCustomIniPath()));
  fs::remove(customIni);
  app_main_test::ClientLogLines log;
  bool configReady = false;
  bool watchlistStopped = false;
  UserScript script;
  script.Add("the main window shows the link", nullptr, [&] {
    if (!Panel() || !MainFrame::Instance()->shown()) return false;
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(MainWindow());
    DuiLib::CControlUI* label = pm->FindControl(L"connect_status");
    return label && label->GetText().str() == StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED");
  });
  script.Add("the tray's exit ends the program",
             [&] {
               configReady = gconfig::ConfigManager::GetInstance()->GetConfig("OptStock") != nullptr;
               PostMessageW(MainWindow(), WM_CLOSE, 0, 11);
             },
             [] { return true; });

  AppServices services = MakeProgramServices();
  const std::function<void()> stopWatchlist = services.stop_watchlist;
  services.stop_watchlist = [&, stopWatchlist] {
    stopWatchlist();
    watchlistStopped = ZxgMgrCenter::GetInstance()->stopped();
  };
  services.run_ui = ScriptedUi(script);
  {
    program_test::StallWatch watch(script);
    AppImpl app(nullptr, services);
    ASSERT_TRUE(app.Init()) << log.Joined();
    app.Run();
    app.Uninit();
  }
  EXPECT_EQ(script.failed(), "");
  EXPECT_TRUE(configReady) << "the remote configuration was not started";
  EXPECT_TRUE(watchlistStopped);

  // Each line after the one before it: a step's own line, then what its service logs.
  const char* const order[] = {
      "AppImpl::Init | begin",
      "AppImpl::Init | InitData",
      "AppImpl::Init | InitializeCef",
      "AppImpl::Init | NetfwAdapter Init",
      "netfw::NetfwAdapter::Init|beg",
      "AppImpl::Init | PushService Init",
      "AppImpl::Init | ZBMgr Init",
      "AppImpl::Init | LoadShortcut",
      "AppImpl::Init | MultiScreenMgr",
      "AppImpl::Init | ConfigManager init",
      "AppImpl::Init | end, suc=1",
      "[MainFrame] the main window is shown",
      "AppImpl::OnMainWndDestroy | DataWeb Stop",
      "AppImpl::OnMainWndDestroy | ZxgMgrCenter Stop",
      "ZxgMgrCenter::Stop",
      "AppImpl::OnMainWndDestroy | GlobalDataMgr Release",
      "GlobalDataMgr::Stop",
      "AppImpl::OnMainWndDestroy | data_center Uninit",
      "HqProtocal::UnInit",
      "AppImpl::OnMainWndDestroy | ProxyAndServerManager Release",
      "HqProtocal::Disconnect",
      "AppImpl::OnMainWndDestroy | ShortcutMgr Release",
      "AppImpl::OnMainWndDestroy | MultiScreenMgr Release",
      "AppImpl::OnMainWndDestroy | end",
      "AppImpl::Uninit|beg, inited=1",
      "netfw::NetfwAdapter::UnInit|beg",
      "AppImpl::Uninit|end",
  };
  int at = 0;
  for (const char* line : order) {
    const int found = log.Find(line, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << line << "\n" << log.Joined();
    at = found + 1;
  }
  // Every start step has its service: none is skipped.
  for (const app_main_test::LoggedLine& line : log.Lines())
    EXPECT_FALSE(line.text.rfind("AppImpl::Init", 0) == 0 && line.text.find("not built") != std::string::npos)
        << line.text;

  // The choice of the run, written back by the shut-down.
  const std::string saved = ReadFile(customIni);
  EXPECT_NE(saved.find("address=" + QuoteAddress()), std::string::npos) << saved;
  EXPECT_NE(saved.find("servername=SIM"), std::string::npos) << saved;
  EXPECT_NE(saved.find("isAuto=1"), std::string::npos) << saved;
}

}  // namespace
