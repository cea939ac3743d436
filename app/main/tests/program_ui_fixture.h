// The whole program in one process against the local quote and web servers, as ./run's
// simulators give it: the resource pack, the endpoints, the market's data files.
#pragma once

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/global_data_mgr/global_data_mgr.h"
#include "app/main/app_impl.h"
#include "app/main/program_services.h"
#include "app/main/stop_target.h"
#include "app/main/ui_start.h"
#include "app/main/tests/user_script.h"
#include "app/main_window/main_frame.h"
#include "app/main_window/main_panel.h"
#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "charts/indicators/zb_mgr.h"
#include "platform/tray.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/http_server/http_test_server.h"
#include "testing/web_server/data_files.h"
#include "testing/web_server/global_block_files.h"
#include "ui/controls/msg_box.h"
#include "ui/controls/tag_tab_layout_ui.h"
#include "ui/controls/tray_icon.h"

namespace program_test {

class ProgramUiTest : public qrvl_testing::AppFixture {
 protected:
  // The main window's data start connects the quote service, as in the program.
  bool StartsQuoteService() const override { return false; }

  void SetUp() override {
    AppFixture::SetUp();
    ResetStopTargetForTesting();
    const std::filesystem::path home = std::filesystem::path(TempDir()) / "home";
    // What ./run's simulators give the program: the resource pack and the endpoints file.
    std::filesystem::create_symlink(std::filesystem::path(QRVL_BINARY_DIR) / "QRVLRes.pak", home / "QRVLRes.pak");
    std::ofstream(home / "config/endpoints.ini") << web_service().EndpointsIni();
    // The market's data files, which the updater lists through the quote server and fetches
    // from the file hosts: the keyboard search finds what their security file names.
    const int32_t date = quote_server().TradeDate();
    const auto files = qrvl_testing::web::MakeMarketDataFiles();
    // The block files an installation ships in the program's home folder, from which the
    // first start fills the empty cache before any download: the sector pages have their
    // blocks at once. The home folder is the one the program reads (fixed at its first use in
    // the process, so perhaps an earlier test's): the files go again at the tear-down.
    const std::filesystem::path shipped = std::filesystem::path(WideToUtf8(GetHomeDir())) / "data" / "BLOCK";
    std::filesystem::create_directories(shipped);
    for (const char* name : {"sector_SecuritySample.xml", "sector_sw_relation.xml", "HotSectorGroup.xml",
                             "sh_index_sample.xml", "sz_index_sample.xml"}) {
      std::ofstream(shipped / name, std::ios::binary)
          << qrvl_testing::GunzipForTest(files.at(std::string(name) + ".gz"));
      shipped_.push_back(shipped / name);
    }
    // And the global pages' block lists, which only an installation brings.
    for (const auto& [name, bytes] : qrvl_testing::web::GlobalBlockListFiles()) {
      std::ofstream(shipped / name, std::ios::binary) << bytes;
      shipped_.push_back(shipped / name);
    }
    for (const auto& [name, bytes] : files) web_service().files().PublishDataFile(date, name, bytes);
    quote_server().SetFile(GlobalDataMgr::kListFileName,
                           qrvl_testing::web::DataFileListXml(
                               files, web_service().files().BaseUrl(qrvl_testing::web::FileHost::kSource)));
    // The user ticked "do not remind" in the boss key's box on an earlier day.
    SetNoRemindBossKey(true);
  }
  void TearDown() override {
    for (const std::filesystem::path& file : shipped_) {
      std::error_code ec;
      std::filesystem::remove(file, ec);
    }
    ResetStopTargetForTesting();
    ZBMgr::GetInstance().ResetForTesting();
    AppFixture::TearDown();
  }

  // Runs the program with |services| from its login to its shut-down; |script| starts once the
  // main window exists, and |onUiLoop| runs first on the program's UI loop.
  void RunProgram(AppServices services, UserScript& script, std::function<void()> onUiLoop = nullptr) {
    services.run_ui = ScriptedUi(script, std::move(onUiLoop));
    // Of the start steps the fixture has not taken already (the network framework, the web
    // client's user) the session needs the hot keys and the formula folder beside the program,
    // without which no chart shows an indicator.
    services.load_shortcut();
    EXPECT_TRUE(services.zbmgr_init());
    StallWatch watch(script);
    AppImpl app(nullptr, services);
    app.Run();
  }

  // The program's UI start, with |script| started once the main window exists and |onUiLoop|
  // run first on the program's UI loop.
  std::function<void(IMainWndDestroyHandler*)> ScriptedUi(UserScript& script,
                                                          std::function<void()> onUiLoop = nullptr) {
    return [this, &script, onUiLoop](IMainWndDestroyHandler* handler) {
      HandUiLoopToProgram();
      if (onUiLoop) onUiLoop();
      UiStartOptions ui = MakeProgramUiOptions();
      const auto create = ui.create_main_frame;
      ui.create_main_frame = [&script, create](IMainWndDestroyHandler* destroy) {
        const bool created = create(destroy);
        if (created) script.Start();
        return created;
      };
      EXPECT_TRUE(RunApplicationUi(handler, ui)) << "the login did not go through";
    };
  }

  static HWND MainWindow() { return MainFrame::MainWindow(); }
  // The script's last two steps: the tray menu opens and its exit ends the program, as a user
  // leaves it.
  static void AddTrayExit(UserScript& script) {
    script.Add("the tray menu's exit", [] { platform::tray::ClickTray(MainWindow(), CTrayIconEx::kIconId, WM_RBUTTONUP); },
               [] { return FindWindowW(L"TrayIconMenuWnd", nullptr) != nullptr; });
    script.Add("ends the program", [] { QueueClick(FindWindowW(L"TrayIconMenuWnd", nullptr), L"menu_exit"); },
               [] { return true; });
  }
  static MainPanel* Panel() { return MainFrame::Instance() ? MainFrame::Instance()->panel() : nullptr; }
  static CTagTabLayoutUI* TagBar() {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(MainWindow());
    return pm ? static_cast<CTagTabLayoutUI*>(pm->FindControl(L"global_page_tag")) : nullptr;
  }
  static DuiLib::CControlUI* Shown(const wchar_t* name) {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(MainWindow());
    return pm ? ShownControl(pm->GetRoot(), name) : nullptr;
  }

 private:
  std::vector<std::filesystem::path> shipped_;
};

}  // namespace program_test
