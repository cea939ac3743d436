// Every entry point of the main window, walked as a user would on an X display of the test's
// own (Xvfb), in one process against the local quote and web servers: the top bar's buttons and
// every item of their menus, the user menu, the right-side and status-bar buttons, the boss
// key, the close question and a resize to 1024x768 and back. After each step the program is
// alive, what opened has the title it should, and no ERROR line was logged. Skipped, saying so,
// where Xvfb is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/main/app_impl.h"
#include "app/main/program_services.h"
#include "app/main/tests/program_ui_fixture.h"
#include "app/main/tests/user_script.h"
#include "app/main_window/main_panel.h"
#include "app/shell/page_controller/main_panel_controller.h"
#include "app/shell/page_controller/page_type_table.h"
#include "app/shell/pagetag/page_tag.h"
#include "charts/kline/tests/kline_chart_peer.h"
#include "ui/search_windows/keyboard_search_frame.h"
#include "app/windows/mini/mini_wnd_frame.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/tests/fs_line_chart_peer.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/drawing/draw_tool_bar.h"
#include "panels/stock/single/single_stock_panel.h"
#include "platform/respack/string_bundle.h"
#include "platform/tray.h"
#include "src/logmgr/log4cplus_narrow.h"
#include "ui/controls/tray_icon.h"

// Last: Xlib's macros would rename the program's own names.
#include "platform/testing/x11_test_support.h"

// For the whole program of tests: the walk shows the windows on a real X server through the
// presenter, which draws through cairo's xlib backend; cairo keeps data for the display's
// shared-memory uploads that it does not free when the display closes, and fontconfig keeps its
// font caches for the life of the process. LeakSanitizer would report both at exit with nothing
// but their own frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcairo.so\nleak:libfontconfig.so\n"; }

namespace {

using program_test::ProgramUiTest;
using program_test::QueueClick;
using program_test::UserScript;

// The ERROR lines of the program's log, as they come.
class ErrorTap : public log4cplus::Appender {
 public:
  ~ErrorTap() override { destructorImpl(); }
  void close() override {}
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    if (event.getLogLevel() < log4cplus::ERROR_LOG_LEVEL) return;
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(event.getMessage());
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// ERROR lines that the walk's windows do not cause: each entry says why the simulators leave
// the client's request unanswered.
bool KnownElsewhere(const std::string& line) {
  static const char* const kKnown[] = {
      // The CDN leaves the source-only folders out on purpose: these misses test the client's
      // fall-back to the source host, which serves them.
      "[DownloadFile] error status code 404, url:http://127.0.0.1:%/hero/",
      "[DownloadFile] error status code 404, url:http://127.0.0.1:%/manage/",
      "[DownloadFile] error status code 404, url:http://127.0.0.1:%/simu/",
  };
  // A '%' stands for the port number.
  const std::regex port("127\\.0\\.0\\.1:[0-9]+/");
  const std::string portless = std::regex_replace(line, port, "127.0.0.1:%/");
  for (const char* known : kKnown) {
    if (portless.find(known) != std::string::npos) return true;
  }
  return false;
}

constexpr UINT_PTR kModalProbeTimer = 0x7A11;

// The control a click at the centre of |control| of |hwnd| reaches, as laid out now.
DuiLib::CControlUI* HitAtCentre(HWND hwnd, DuiLib::CControlUI* control) {
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd);
  if (!pm || !control) return nullptr;
  const RECT& rc = control->GetPos();
  return pm->FindControl(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

// Queues a click at the centre of |control| of |hwnd|, as the display delivers one: for names
// that several pages' panels share, the one shown.
void QueueClickOn(HWND hwnd, DuiLib::CControlUI* control, bool right = false) {
  if (!control) return;
  const RECT& rc = control->GetPos();
  POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(hwnd, &pt);
  platform::input::Move(pt.x, pt.y);
  if (right) platform::input::Click(pt.x, pt.y, platform::input::Button::kRight);
  else platform::input::Click(pt.x, pt.y);
}

// The items of a menu layout as the resource files write them.
std::vector<std::wstring> MenuItems(const std::string& file) {
  std::ifstream in(std::string(QRVL_SOURCE_DIR) + "/res/skin/menu_layout/" + file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::wstring> items;
  const std::regex item("<MenuElement name=\"([^\"]+)\"");
  for (std::sregex_iterator it(text.begin(), text.end(), item), end; it != end; ++it)
    items.push_back(Utf8ToWide((*it)[1]));
  return items;
}

class EntryPointWalkTest : public ProgramUiTest {
 protected:
  void SetUp() override {
    if (!xvfb_.Start("1920x1080x24")) GTEST_SKIP() << "Xvfb is not installed: the entry-point walk needs a display";
    setenv("DISPLAY", xvfb_.display().c_str(), 1);
    ProgramUiTest::SetUp();
    // The browser the legal pages open in: a script that notes the address.
    const std::string bin = TempDir() + "/bin";
    opened_ = TempDir() + "/opened.txt";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened_ << "'\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + old_path_).c_str(), 1);
    tap_ = log4cplus::SharedAppenderPtr(new ErrorTap());
    log4cplus::Logger::getInstance("client").addAppender(tap_);
  }
  void TearDown() override {
    if (tap_) log4cplus::Logger::getInstance("client").removeAppender(tap_);
    if (!old_path_.empty()) setenv("PATH", old_path_.c_str(), 1);
    if (presenter_) presenter_->Stop();
    presenter_.reset();
    ProgramUiTest::TearDown();
    unsetenv("DISPLAY");
  }
  std::vector<std::string> Errors() const { return static_cast<ErrorTap*>(tap_.get())->Lines(); }
  std::string Opened() const {
    std::ifstream in(opened_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::wstring CurrentTagTitle() {
    CTagTabLayoutUI* bar = TagBar();
    const int current = bar ? pagetag::PageItemBase::CurrentIndex(bar) : -1;
    return current < 0 ? L"" : bar->GetItemAt(current)->GetText().str();
  }
  static std::wstring PageTitle(uint16_t type) {
    std::wstring title;
    GetPageTitle(type, title);
    return title;
  }

  qrvl_test::Xvfb xvfb_;
  std::unique_ptr<platform::x11::Presenter> presenter_;
  log4cplus::SharedAppenderPtr tap_;
  std::string opened_;
  std::string old_path_;
};

TEST_F(EntryPointWalkTest, EveryEntryPointOpensWhatItNamesAndLogsNoError) {
  // What each entry opened, for the report; the steps whose done check logged an ERROR.
  std::vector<std::string> walked;
  std::vector<std::string> erred;
  size_t errorsSeen = 0;
  UserScript script;
  script.OnStepDone([&](const std::string& step) {
    const auto errors = Errors();
    for (size_t i = errorsSeen; i < errors.size(); ++i) {
      if (!KnownElsewhere(errors[i])) erred.push_back(step + ": " + errors[i]);
    }
    errorsSeen = errors.size();
    walked.push_back(step);
  });
  script.Add("the main window is up, linked and has the market's names", nullptr, [&] {
    if (!Panel() || !MainFrame::Instance()->shown()) return false;
    quote_server().Tick();
    return data_center::CPTDBEngine::GetInstance()->IsKeySearchStock(1, "600000");
  });

  // The top bar's page buttons: each opens its page in a tag titled by the page.
  const std::vector<std::pair<const wchar_t*, uint16_t>> pageButtons = {
      {L"home_btn", 1}, {L"main_mine", 2}, {L"zhzs_btn", 10}, {L"zixun_btn", 41}, {L"quanjing_btn", 42},
      {L"main_global", 14},
  };
  for (const auto& [button, type] : pageButtons) {
    const uint16_t page = type;
    script.Add("bar " + WideToUtf8(button) + " -> page " + std::to_string(page),
               [button = std::wstring(button)] { QueueClick(MainWindow(), button.c_str()); },
               [page] { return Panel()->controller()->CurrentPageType() == page && CurrentTagTitle() == PageTitle(page); });
  }

  // Every item of every drop-down menu: the button drops its menu, the item opens a tag with
  // the item's own name (the indicator items put their indicator on the stock detail, the
  // advisers' items open the message centre).
  const std::vector<std::pair<const wchar_t*, const char*>> menus = {
      {L"sbgs_btn", "menu_nav_zb_sbgs.xml"}, {L"hsph_btn", "menu_nav2_hsph.xml"}, {L"bkph_btn", "menu_nav2_bkph.xml"},
      {L"dpyt_btn", "menu_nav_dpyt.xml"},    {L"sjjk_btn", "menu_nav_sjjk.xml"},  {L"AIzx_btn", "menu_nav_aizx.xml"},
      {L"cpjc_btn", "menu_nav_cpjc.xml"},    {L"zzgj_btn", "menu_nav_zzgj.xml"},  {L"gspt_btn", "menu_nav_gspt.xml"},
      {L"qvjf_btn", "menu_nav_qvjf.xml"},
  };
  auto menuWindow = [] { return FindWindowW(L"QrvlMenuWnd", nullptr); };
  auto shownIn = [](HWND wnd, const std::wstring& name) -> DuiLib::CControlUI* {
    DuiLib::CPaintManagerUI* pm = wnd ? DuiLib::CPaintManagerUI::FromWindow(wnd) : nullptr;
    return pm ? pm->FindControl(name.c_str()) : nullptr;
  };
  auto expected = std::make_shared<std::wstring>();
  for (const auto& [button, file] : menus) {
    const std::wstring b = button;
    for (const std::wstring& item : MenuItems(file)) {
      script.Add("menu " + WideToUtf8(b) + " opens",
                 [b] { if (Shown(b.c_str())) QueueClick(MainWindow(), b.c_str()); },
                 [b, menuWindow] { return !Shown(b.c_str()) || menuWindow() != nullptr; });
      script.Add("item " + WideToUtf8(item), [=] {
        expected->clear();
        DuiLib::CControlUI* control = shownIn(menuWindow(), item);
        if (!control) return;  // hidden by its menu, or its button by the user's permissions
        *expected = control->GetText().str();
        if (item.rfind(L"menu_zb_", 0) == 0) *expected = L"平安银行";
        if (item.find(L"_zstg") != std::wstring::npos) *expected = PageTitle(44);
        QueueClick(menuWindow(), item.c_str());
      }, [=] {
        if (expected->empty()) {
          if (HWND open = menuWindow()) PostMessageW(open, WM_CLOSE, 0, 0);
          return menuWindow() == nullptr;
        }
        return menuWindow() == nullptr && CurrentTagTitle().find(*expected) != std::wstring::npos;
      });
    }
  }

  // The right-side buttons.
  script.Add("right xiaoxi_btn -> message centre", [] { QueueClick(MainWindow(), L"xiaoxi_btn"); },
             [] { return CurrentTagTitle() == PageTitle(44); });
  script.Add("right mini_wnd_btn -> mini window", [] { QueueClick(MainWindow(), L"mini_wnd_btn"); }, [] {
    MiniWndHolder* mini = MiniWndHolder::Existing();
    return mini && mini->frame() && IsWindowVisible(mini->frame()->GetHWND());
  });
  script.Add("status jpjl_entry -> keyboard search", [] { QueueClick(MainWindow(), L"jpjl_entry"); }, [] {
    KeyboardSearchFrame* search = MainFrame::Instance()->keyboardSearch();
    return search && IsWindowVisible(search->GetHWND());
  });
  script.Add("Alt+Z hides the window and the mini window", [] { platform::input::HotKey(MOD_ALT, 'Z'); }, [] {
    MiniWndHolder* mini = MiniWndHolder::Existing();
    return !IsWindowVisible(MainWindow()) && !IsWindowVisible(mini->frame()->GetHWND());
  });
  script.Add("Alt+Z shows them again", [] { platform::input::HotKey(MOD_ALT, 'Z'); },
             [] { return IsWindowVisible(MainWindow()) != FALSE; });
  script.Add("right minbtn -> minimised", [] { QueueClick(MainWindow(), L"minbtn"); },
             [] { return IsIconic(MainWindow()) != FALSE; });
  script.Add("Alt+Z brings the minimised window back", [] { platform::input::HotKey(MOD_ALT, 'Z'); },
             [] { return !IsIconic(MainWindow()) && IsWindowVisible(MainWindow()); });

  // The user menu: modal windows titled by their item, the pages in the browser, the update
  // item's box; each closed again.
  auto userItem = [&](const std::wstring& item, std::function<bool()> opened, std::function<void()> close) {
    script.Add("user menu opens", [] { QueueClick(MainWindow(), L"user_menu_btn"); },
               [menuWindow] { return menuWindow() != nullptr; });
    script.Add("user " + WideToUtf8(item), [=] { QueueClick(menuWindow(), item.c_str()); }, opened);
    if (close) script.Add("user " + WideToUtf8(item) + " closes", close, [] { return IsWindowEnabled(MainWindow()) != FALSE; });
  };
  auto titled = [](const wchar_t* key) {
    return [key] { return FindWindowW(nullptr, StringBundle::GetText(key).c_str()) != nullptr; };
  };
  auto closeTitled = [](const wchar_t* key) {
    return [key] { PostMessageW(FindWindowW(nullptr, StringBundle::GetText(key).c_str()), WM_CLOSE, 0, 0); };
  };
  userItem(L"aboutBtn", titled(L"IDR_TEXT_TITLE_SETTING_ABOUT"), closeTitled(L"IDR_TEXT_TITLE_SETTING_ABOUT"));
  userItem(L"disclaimerBtn", titled(L"IDR_TEXT_TITLE_SETTING_DISCALIMER"), closeTitled(L"IDR_TEXT_TITLE_SETTING_DISCALIMER"));
  userItem(L"sysSetBtn", titled(L"IDR_TEXT_TITLE_SETTING_SYSTEMSET"), closeTitled(L"IDR_TEXT_TITLE_SETTING_SYSTEMSET"));
  // The update item's box and the close question run modal loops of their own, which run no
  // task of this script: what to do in them is posted to the loop that runs them.
  // Runs |act| on the window titled |title| from inside the loop that shows it, through a timer
  // of the main window, which every loop dispatches: checked every 20 ms until it is there.
  static std::function<bool()> probe;
  auto onceShown = [](std::wstring cls, std::wstring title, std::function<void(HWND)> act) {
    probe = [cls, title, act] {
      HWND wnd = FindWindowW(cls.empty() ? nullptr : cls.c_str(), title.empty() ? nullptr : title.c_str());
      if (wnd) act(wnd);
      return wnd != nullptr;
    };
    SetTimer(MainWindow(), kModalProbeTimer, 20, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
      if (probe && probe()) KillTimer(hwnd, id);
    });
  };
  bool updateBoxSeen = false;
  script.Add("user menu opens", [] { QueueClick(MainWindow(), L"user_menu_btn"); },
             [menuWindow] { return menuWindow() != nullptr; });
  script.Add("user updateBtn -> the not-built box", [&] {
    onceShown(L"MsgBoxWndClass", L"", [&](HWND box) {
      updateBoxSeen = true;
      PostMessageW(box, WM_CLOSE, 0, 0);
    });
    QueueClick(menuWindow(), L"updateBtn");
  }, [&] { return updateBoxSeen && IsWindowEnabled(MainWindow()); });
  for (const auto& [item, path] : std::vector<std::pair<std::wstring, std::string>>{
           {L"PrivacyPolicyBtn", "/legal/privacy_policy"},
           {L"UserAgreementBtn", "/legal/user_agreement"},
           {L"RiskDisCloseStatementBtn", "/legal/risk_disclosure_statement"}}) {
    const std::string want = path;
    userItem(item, [this, want] { return Opened().find(want) != std::string::npos; }, nullptr);
  }
  // Switch user, then log in: the window closes after the login and the program lives on.
  userItem(L"switchUserBtn", titled(L"IDR_TEXT_TITLE_LOGIN"), nullptr);
  script.Add("the login window logs in and closes", [&] {
    HWND login = FindWindowW(nullptr, StringBundle::GetText(L"IDR_TEXT_TITLE_LOGIN").c_str());
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(login);
    if (!pm) return;
    pm->FindControl(L"pwd_phone")->SetText(L"13800000000");
    pm->FindControl(L"pwd_password")->SetText(L"pw-Secret-71");
    QueueClick(login, L"pwd_login");
  }, [] {
    return FindWindowW(nullptr, StringBundle::GetText(L"IDR_TEXT_TITLE_LOGIN").c_str()) == nullptr &&
           IsWindowEnabled(MainWindow()) && UserDataMgr::GetInstance().login_kind == 5;
  });

  // The close question asks, and its cancel keeps the program.
  bool closeQuestionSeen = false;
  script.Add("close question asks and its cancel keeps the program", [&] {
    UserDataMgr::GetInstance().SetCloseAppType(1);
    UserDataMgr::GetInstance().SetCloseTypeNoTip(1);
    onceShown(L"", L"closeApptip", [&](HWND tip) {
      closeQuestionSeen = true;
      QueueClick(tip, L"cancelbtn");
    });
    PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
  }, [&] {
    return closeQuestionSeen && FindWindowW(nullptr, L"closeApptip") == nullptr && IsWindowVisible(MainWindow()) &&
           IsWindowEnabled(MainWindow());
  });

  // 1024 x 768 and back: the window buttons stay inside the window.
  auto resizedTo = [](int width, int height) {
    return [width, height] {
      RECT client{};
      GetClientRect(MainWindow(), &client);
      DuiLib::CControlUI* close = Shown(L"closebtn");
      return client.right == width && close && close->GetPos().right <= width && client.bottom == height;
    };
  };
  script.Add("resize to 1024x768", [] {
    ShowWindow(MainWindow(), SW_RESTORE);
    SetWindowPos(MainWindow(), nullptr, 0, 0, 1024, 768, SWP_NOZORDER);
  }, resizedTo(1024, 768));
  script.Add("the stock page at 1024x768", [] { platform::input::Type(L"600000"); }, [] {
    KeyboardSearchFrame* search = MainFrame::Instance()->keyboardSearch();
    return search && IsWindowVisible(search->GetHWND());
  });
  script.Add("its detail opens", [] { platform::input::Key(VK_RETURN); },
             [] { return CurrentTagTitle().find(L"浦发银行") != std::wstring::npos; });
  script.Add("a look at it", nullptr, [this] {
    SavePng(MainWindow(), "entry_walk_stock_1024");
    return true;
  });
  script.Add("resize back to 1920x1080", [] { SetWindowPos(MainWindow(), nullptr, 0, 0, 1920, 1080, SWP_NOZORDER); },
             resizedTo(1920, 1080));
  // The stock page's own controls, at full size: a period tab, the intraday indicator tabs, the
  // side tabs, the analysis tabs and the drawing toolbar of the day chart.
  auto stock = [] {
    return Panel() ? dynamic_cast<SingleStockPanel*>(Panel()->controller()->GetDetailPanel(1)) : nullptr;
  };
  auto intraday = [stock]() -> CFSLineChartPanelUI* {
    SingleStockPanel* panel = stock();
    return panel && panel->GetChart() ? Peer(panel->GetChart()).m_pFSLineChart.get() : nullptr;
  };
  // The home page's advert, up since the window came, sits over the page's middle as it does
  // over the main window for a user, who closes it.
  auto advert = [] {
    duilib_base::FrameBase* frame = MainFrame::Instance() ? MainFrame::Instance()->homeAdvert() : nullptr;
    HWND hwnd = frame ? frame->GetHWND() : nullptr;
    return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd) ? hwnd : nullptr;
  };
  script.Add("the home advert closes", [advert] { if (HWND shown = advert()) QueueClick(shown, L"closebtn"); },
             [advert] { return advert() == nullptr; });
  // The mini window, still up from its button, sits over the page's right-hand side.
  script.Add("the mini window closes", [] {
    MiniWndHolder* mini = MiniWndHolder::Existing();
    if (mini && mini->frame()) QueueClick(mini->frame()->GetHWND(), L"closebtn");
  }, [] {
    MiniWndHolder* mini = MiniWndHolder::Existing();
    return !mini || !mini->frame() || !IsWindowVisible(mini->frame()->GetHWND());
  });
  script.Add(
      "stock moretimeline -> five days", [] { QueueClickOn(MainWindow(), Shown(L"moretimeline")); },
      [intraday] { return intraday() && intraday()->DayNum() == 5 && Peer(intraday()).m_mapDayMin.size() == 5; });
  script.Add(
      "stock timeline -> one day", [] { QueueClickOn(MainWindow(), Shown(L"timeline")); },
      [intraday] { return intraday() && intraday()->DayNum() == 1 && Shown(L"zbtab_tline"); });
  // Each indicator option of the compact intraday chart's tab bar puts its indicator in a region.
  for (const char* zb : {"MACD", "KDJ", "RSI", "WR", "DMI"}) {
    const std::string name = zb;
    script.Add(
        "intraday tab " + name + " -> its region",
        [name] {
          DuiLib::CControlUI* bar = Shown(L"zbtab_tline");
          QueueClickOn(MainWindow(),
                       bar ? bar->GetManager()->FindSubControlByName(bar, Utf8ToWide(name).c_str()) : nullptr);
        },
        [intraday, name] {
          return intraday() && Peer(intraday()).m_pZBRegionList &&
                 Peer(intraday()).m_pZBRegionList->FindRegionOfZB(name) > 0;
        });
  }
  script.Add("stock klineday -> the side tabs", [] { QueueClickOn(MainWindow(), Shown(L"klineday")); },
             [] {
               // Drawn there too. The switch shows the tab bar and leaves the layout to the next
               // frame; till then the tab keeps the place of an earlier layout, where the handicap
               // still is, and a click queued meanwhile (input goes before that frame) lands on
               // the handicap. A slow build polls this before that frame.
               DuiLib::CControlUI* tab = Shown(L"details_tab_chip");
               return tab && HitAtCentre(MainWindow(), tab) == tab;
             });
  script.Add("side details_tab_chip -> chips", [] { QueueClickOn(MainWindow(), Shown(L"details_tab_chip")); },
             [] { return Shown(L"ss_details_chip_layout") != nullptr; });
  script.Add("side details_tab_holder -> holders", [] { QueueClickOn(MainWindow(), Shown(L"details_tab_holder")); }, [] {
    auto* holders = dynamic_cast<DuiLib::CListUI*>(Shown(L"list_holder"));
    return holders && holders->GetCount() > 0;
  });
  script.Add("side details_tab_info -> handicap", [] { QueueClickOn(MainWindow(), Shown(L"details_tab_info")); },
             [] { return Shown(L"ss_details_info_layout") != nullptr; });
  // The block trades' tab shows only once the holder tab opens it.
  const wchar_t* const analysisTabs[] = {L"simple_analysis_tab_cost_fund", L"simple_analysis_tab_news",
                                         L"simple_analysis_tab_notice", L"simple_analysis_tab_research_report",
                                         L"simple_analysis_tab_owner_block"};
  for (const wchar_t* tab : analysisTabs) {
    const std::wstring name = tab;
    script.Add("analysis " + WideToUtf8(name), [name] { QueueClickOn(MainWindow(), Shown(name.c_str())); }, [name] {
      auto* option = dynamic_cast<DuiLib::COptionUI*>(Shown(name.c_str()));
      return option && option->IsSelected();
    });
  }
  script.Add("day chart's right menu opens", [stock] {
    SingleStockPanel* panel = stock();
    QueueClickOn(MainWindow(), panel ? panel->GetChart() : nullptr, true);
  }, [menuWindow] { return menuWindow() != nullptr; });
  script.Add("menu_tools -> the drawing toolbar", [menuWindow] { QueueClick(menuWindow(), L"menu_tools"); }, [] {
    HWND bar = FindWindowW(L"DrawToolBar", nullptr);
    return bar && IsWindowVisible(bar);
  });
  // Chosen on the toolbar, over the main window that owns it, a horizontal line is placed by one
  // click on the chart.
  script.Add("toolbar tb1_spx -> the horizontal line", [] { QueueClick(FindWindowW(L"DrawToolBar", nullptr), L"tb1_spx"); },
             [stock] {
               SingleStockPanel* panel = stock();
               CDrawObjMgr* store = MainDrawToolBar() ? MainDrawToolBar()->store() : nullptr;
               return panel && store == &panel->GetChart()->DrawStore() && store->mode() == CDrawObjMgr::kModeDrawing;
             });
  script.Add("a click on the day chart draws it", [stock] {
    SingleStockPanel* panel = stock();
    QueueClickOn(MainWindow(), panel ? panel->GetChart() : nullptr);
  }, [this, stock] {
    SingleStockPanel* panel = stock();
    if (!panel || panel->GetChart()->DrawStore().objects().size() != 1) return false;
    SavePng(MainWindow(), "entry_walk_horizontal_line");
    return true;
  });
  script.Add("the drawing toolbar closes", [] {
    HWND bar = FindWindowW(L"DrawToolBar", nullptr);
    QueueClick(bar, L"close_btn");
  }, [] { return !IsWindowVisible(FindWindowW(L"DrawToolBar", nullptr)); });
  AddTrayExit(script);

  RunProgram(MakeProgramServices(), script, [this] {
    presenter_ = std::make_unique<platform::x11::Presenter>();
    if (presenter_->Start(xvfb_.display())) presenter_->PumpFromMessageLoop();
  });

  std::string walk;
  for (const std::string& step : walked) walk += step + "\n";
  EXPECT_EQ(script.failed(), "") << "walked:\n" << walk;
  EXPECT_EQ(MainWindow(), nullptr) << "the program did not end";
  std::string errors;
  for (const std::string& line : erred) errors += line + "\n";
  EXPECT_EQ(errors, "");
  if (const char* dir = getenv("QRVL_TEST_PNG_DIR")) std::ofstream(std::string(dir) + "/entry_walk.txt") << walk;
}

}  // namespace
