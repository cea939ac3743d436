// The main panel: navigation buttons and menu items to pages and categories, the permission-
// dependent buttons and menus, tag activation, the shortcut table, the user area and the
// entry points other subsystems call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/main_window/tests/main_window_fixture.h"
#include "app/shell/pagetag/tests/tab_texts.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "platform/testing/modal_action.h"
#include "shell/command_permissions.h"
#include "app/windows/mini/mini_wnd_frame.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "base/clipboard/clipboard_text.h"
#include "panels/market/custom_menu_wnd.h"
#include "platform/sigslot/sigslot.h"
#include <windows.h>
#include "ui/controls/tag_tab_layout_ui.h"
#include "base/util/param_template.h"
#include "browser/cef_web_browser.h"
#include "browser/engine_fetch.h"
#include "data_center/datacenter_manager.h"
#include "platform/cef/engine_control.h"
#include "web/common_pop_web_frm.h"
#include "web/web_layout_panel.h"
#include "win32/command_line.h"
#include "panels/stock/level2/super_handicap_stock_frame.h"
#include "web/market_trend_pop_web_frame.h"
#include "web/pop_web_frame.h"

namespace main_window_test {
namespace {

class MainPanelTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallFakes();
  }
  void Open() {
    ASSERT_TRUE(OpenMainWindow());
    PumpUntilIdle();
  }
};

TEST_F(MainPanelTest, BarButtonsAndMenuItemsOpenTheirPages) {
  Open();
  struct Case {
    const wchar_t* control;  // a bar button, or a menu item when |menu| is set
    bool menu;
    uint16_t page;
    int32_t agrd;   // -1: not checked
    int32_t block;  // -1: not checked
  };
  const Case cases[] = {
      {L"main_mine", false, 2, -1, -1},          {L"zhzs_btn", false, 10, -1, -1},
      {L"quanjing_btn", false, 42, -1, -1},      {L"main_global", false, 14, -1, -1},
      {L"zixun_btn", false, 41, -1, -1},         {L"home_btn", false, 1, -1, -1},
      {L"menu_dpyt_bkrl", true, 54, -1, -1},     {L"menu_sjjk_hsgt", true, 47, -1, -1},
      {L"menu_aizx_gscl", true, 59, -1, -1},     {L"menu_cpjc_jrfk", true, 17, -1, -1},
      {L"menu_zzgj_zbxg", true, 72, -1, -1},     {L"menu_gspt_zjlx", true, 57, -1, -1},
      {L"menu_qvjf_jzbt", true, 32, -1, -1},     {L"menu_zzzx_bdyx", true, 37, -1, -1},
      {L"menu_home_ed6", true, 90, -1, -1},      {L"menu_rmjc_jcfj", true, 25, -1, -1},
      {L"menu_rmjc_test", true, 67, -1, -1},     {L"menu_dp_zs", true, 10, -1, -1},
      {L"MENU_HSPH_SCJK", true, 45, -1, -1},     {L"menu_hsph_haph", true, 3, 1, -1},
      {L"menu_hsph_cyb", true, 3, 1, -1},        {L"menu_bkph_gnbk", true, 40, -1, 2},
      {L"menu_aizx_stvn", true, 40, -1, 4},      {L"menu_cpjc_zstg", true, 44, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.control));
    if (c.menu) {
      panel()->OnMenuItem(c.control, L"");
    } else {
      ASSERT_TRUE(Click(hwnd_, c.control));
    }
    Settle();
    EXPECT_EQ(c.page, CurrentPage());
    if (c.agrd >= 0) {
      EXPECT_EQ(c.agrd, panel()->agrdCategory()) << "cyb shows category 5 without storing it";
    }
    if (c.block >= 0) {
      EXPECT_EQ(c.block, panel()->blockCategory());
    }
  }
  // An item no dispatcher knows opens nothing.
  panel()->OnMenuItem(L"menu_gsgc_zjxg", L"");
  Settle();
  EXPECT_EQ(44, CurrentPage());
  // Two choices queued before either is handled each open their own page, in order, and the
  // panel keeps its name.
  const std::wstring name = panel()->GetName().str();
  panel()->OnMenuItem(L"menu_dpyt_dslp", L"");
  panel()->OnMenuItem(L"menu_sjjk_rzrq", L"");
  Settle();
  EXPECT_TRUE(panel()->controller()->HasPage(53));
  EXPECT_EQ(48, CurrentPage());
  EXPECT_EQ(name, panel()->GetName().str());
}

// Pages asked of the window's handler through one request open in front under their own tags;
// a bare page type brings its tag to the front.
TEST_F(MainPanelTest, PageRequestsOpenTheirPagesUnderTheirTags) {
  Open();
  global::IPageTagHandler* handler = FindPageTagHandler(hwnd_);
  ASSERT_NE(nullptr, handler);
  auto* strip = Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag");
  ASSERT_NE(nullptr, strip);
  struct Case {
    global::PageRequest request;
    uint16_t page;
    const wchar_t* tag;
  };
  const Case cases[] = {
      {global::PageRequest::Of(global::PageKind::kGlobalFund, 2), 14, L"全球"},
      {global::PageRequest::Of(global::PageKind::kZixuan), 2, L"自选"},
      {global::PageRequest::Of(global::PageKind::kGlobalFund, 3), 14, L"全球"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    handler->Open(c.request);
    Settle();
    EXPECT_EQ(c.page, CurrentPage());
    EXPECT_EQ(c.tag, pagetag_test::FrontTagText(strip));
  }
  handler->ShowPageTypeTag(10);
  Settle();
  EXPECT_EQ(L"指数", pagetag_test::FrontTagText(strip));
}

TEST_F(MainPanelTest, CommandPermissionsShapeTheButtonsAndTheirMenus) {
  for (bool granted : {true, false}) {
    SCOPED_TRACE(granted);
    ClearCommandPermissions();
    if (granted) SetCommandPermissions({{1, L"ZJLX", L"资金流向"}});
    Open();
    EXPECT_EQ(granted, Find(hwnd_, L"gspt_btn")->IsVisible());
    EXPECT_FALSE(Find(hwnd_, L"zzzx_btn")->IsVisible());
    EXPECT_FALSE(Find(hwnd_, L"qvjf_btn")->IsVisible());
    CCustomMenuWnd* gspt = panel()->ShowDropDownMenu(10, Find(hwnd_, L"home_btn")->GetPos());
    ASSERT_NE(nullptr, gspt);
    std::vector<std::wstring> items;
    DuiLib::CMenuUI* root = gspt->GetMenuUI();
    for (int i = 0; i < root->GetCount(); ++i) items.push_back(root->GetItemAt(i)->GetName().str());
    if (granted) {
      EXPECT_EQ(std::vector<std::wstring>{L"menu_gspt_zjlx"}, items);
    } else {
      EXPECT_EQ(8u, items.size());
    }
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    DestroyWindow(hwnd_);
    DropQuit();
    hwnd_ = nullptr;
  }
  ClearCommandPermissions();
}

TEST_F(MainPanelTest, DropDownMenusHideTheirListedItemsAndSitUnderTheButtonCentre) {
  Open();
  DuiLib::CControlUI* button = Find(hwnd_, L"cpjc_btn");
  ASSERT_NE(nullptr, button);
  ASSERT_TRUE(Click(hwnd_, L"cpjc_btn"));
  HWND menuWnd = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menuWnd);
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menuWnd);
  ASSERT_NE(nullptr, pm);
  for (const wchar_t* hidden :
       {L"menu_cpjc_gsxt", L"menu_cpjc_sdcl", L"menu_cpjc_jzcl", L"menu_cpjc_rmzx", L"menu_cpjc_zstg"}) {
    EXPECT_EQ(nullptr, pm->FindControl(hidden)) << WideToUtf8(hidden);
  }
  ASSERT_NE(nullptr, pm->FindControl(L"menu_cpjc_cbjj"));
  RECT menu{};
  GetWindowRect(menuWnd, &menu);
  const RECT b = button->GetPos();
  POINT bottomCentre{(b.left + b.right) / 2, b.bottom};
  ClientToScreen(hwnd_, &bottomCentre);
  EXPECT_NEAR(bottomCentre.x, (menu.left + menu.right) / 2, 1);
  EXPECT_EQ(bottomCentre.y, menu.top);
  SavePng(menuWnd, "nav_menu_cpjc");
  // A click on an item travels back to the panel and opens its page.
  ASSERT_TRUE(Click(menuWnd, L"menu_cpjc_cbjj"));
  Settle();
  EXPECT_EQ(52, CurrentPage());
}

TEST_F(MainPanelTest, TagActivationAndClosingFollowThePageTypes) {
  Open();
  for (uint16_t type = 0; type <= 91; ++type) {
    SCOPED_TRACE(type);
    panel()->NavigateTo(1);
    Settle();
    panel()->OnTagActive(0, type);
    Settle();
    uint16_t expected = 1;
    const bool navigates = type == 10 || type == 12 || type == 13 || type == 39 || (type >= 15 && type <= 37) ||
                           (type >= 45 && type <= 62) || (type >= 64 && type <= 77) || type >= 79;
    if (navigates) expected = type;
    if (type == 2 || type == 14 || type == 41 || type == 42) expected = type;  // their bar button's click
    if (type == 44) expected = 44;                                             // the message button's click
    if (type == 3) expected = 3;
    if (type == 40) expected = 40;
    EXPECT_EQ(expected, CurrentPage());
  }
  // Closing a market tag drops its page, except the message centre's.
  panel()->NavigateTo(44);
  panel()->NavigateTo(2);
  Settle();
  panel()->OnTagNavigateClose(0, 2);
  EXPECT_FALSE(panel()->controller()->HasPage(2));
  panel()->OnTagNavigateClose(0, 44);
  EXPECT_TRUE(panel()->controller()->HasPage(44));
}

TEST_F(MainPanelTest, ShortcutsActOnlyWithTheirFlag) {
  Open();
  struct Case {
    uint16_t id;
    bool released;
    uint16_t page;  // 0: the page stays
  };
  const Case cases[] = {
      {8, false, 0}, {8, true, 2}, {30, false, 67}, {30, true, 67}, {19, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + (c.released ? " released" : " pressed"));
    panel()->NavigateTo(1);
    Settle();
    panel()->OnShortCut(c.id, c.released, {});
    Settle();
    EXPECT_EQ(c.page ? c.page : 1, CurrentPage());
  }
  // Go back acts on the press only: from the watch-list back to the page before.
  panel()->NavigateTo(10);
  panel()->NavigateTo(2);
  Settle();
  const size_t tags = Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag")->GetCount();
  panel()->OnShortCut(19, false, {});
  Settle();
  EXPECT_LT(Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag")->GetCount(), static_cast<int>(tags));
}

TEST_F(MainPanelTest, UserAreaFollowsLoginAndItsButtons) {
  Open();
  EXPECT_TRUE(Find(hwnd_, L"login_user_Opt")->IsVisible()) << "the data start's login state is 5";
  heard_.calls.clear();
  GetUserLoginSignal().emit(2);
  EXPECT_EQ(1, heard_.count("cookies")) << "every login state clears the cookies";
  // Guest prompt: cancelled keeps running, confirmed relaunches.
  Find(hwnd_, L"login_guest_Opt")->SetVisible(true);
  Find(hwnd_, L"register_guest_Opt")->SetVisible(true);
  PumpUntilIdle();
  boxAnswer_ = 1;
  ASSERT_TRUE(Click(hwnd_, L"login_guest_Opt"));
  EXPECT_EQ(0, heard_.count("relaunch 00"));
  boxAnswer_ = 0;
  ASSERT_TRUE(Click(hwnd_, L"login_guest_Opt"));
  EXPECT_EQ(1, heard_.count("relaunch 00"));
  ASSERT_TRUE(Click(hwnd_, L"register_guest_Opt"));
  EXPECT_EQ(2, heard_.count("relaunch 00"));
  // Copy puts the shown name on the clipboard in the ANSI code page.
  Find(hwnd_, L"login_guest_Opt")->SetVisible(false);
  Find(hwnd_, L"register_guest_Opt")->SetVisible(false);
  PumpUntilIdle();
  Find(hwnd_, L"login_user_Opt")->SetText(L"股民");
  ASSERT_TRUE(Click(hwnd_, L"copy_btn"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE block = GetClipboardData(CF_TEXT);
  const std::string copied = block ? static_cast<const char*>(GlobalLock(block)) : "";
  if (block) GlobalUnlock(block);
  CloseClipboard();
  EXPECT_EQ(WideToAnsi(L"股民"), copied);
  // The level-2 tip shows at each state 4, never at state 2.
  heard_.calls.clear();
  GetLevel2LoginSignal().emit(2, L"");
  GetLevel2LoginSignal().emit(4, L"");
  GetLevel2LoginSignal().emit(4, L"");
  EXPECT_EQ(2, static_cast<int>(heard_.calls.size()));
}

TEST_F(MainPanelTest, OwnNotificationsActOnlyForTheirSenders) {
  Open();
  auto notify = [&](DuiLib::CControlUI* sender, const wchar_t* type) {
    DuiLib::TNotifyUI msg;
    msg.pSender = sender;
    msg.sType = type;
    return panel()->OnOwnNotify(&msg);
  };
  DuiLib::CControlUI* other = Find(hwnd_, L"home_btn");
  heard_.calls.clear();
  EXPECT_FALSE(panel()->OnOwnNotify(nullptr));
  EXPECT_TRUE(notify(other, L"showAbout"));
  EXPECT_EQ(0, heard_.count("frame showAbout")) << "another sender's showAbout does nothing";
  // The panel's own notification travels through the paint manager's queue.
  DuiLib::CPaintManagerUI::FromWindow(hwnd_)->SendNotify(panel(), L"showAbout", 0, 0, true);
  PumpUntilIdle();
  EXPECT_EQ(1, heard_.count("frame showAbout"));
  frameResult_ = 0;
  notify(other, L"showShiftAccountBtn");
  EXPECT_EQ(1, heard_.count("frame showShiftAccountBtn")) << "acts for any sender";
  panel()->OnMenuItem(L"updateBtn", L"");
  PumpUntilIdle();
  // The update check of the menu is not built: it says so rather than doing nothing.
  EXPECT_EQ(1, heard_.count("box " + WideToUtf8(StringBundle::GetText(L"IDR_TEXT_FEATURE_NOT_BUILT"))));
  EXPECT_FALSE(StringBundle::GetText(L"IDR_TEXT_FEATURE_NOT_BUILT").empty());
  // The risk assessment clears the message dot through the main window.
  panel()->SetMsgPoint(true);
  notify(other, L"RiskAssessmentBtn");
  PumpUntilIdle();
  EXPECT_EQ(std::wstring::npos,
            std::wstring(Find<DuiLib::CButtonUI>(hwnd_, L"xiaoxi_btn")->GetNormalImage()).find(L"point"));
  // "systemSet" confirmed relaunches with the frame's choices and exits without the question.
  frameResult_ = 1;
  panel()->OnMenuItem(L"sysSetBtn", L"");
  PumpUntilIdle();
  EXPECT_EQ(1, heard_.count("relaunch 10"));
  EXPECT_FALSE(IsWindow(hwnd_)) << "WM_CLOSE with lParam 11 ends the window";
  DropQuit();
  hwnd_ = nullptr;
}

// Another top-level window as the multi-screen manager sees it; it hears nothing it needs.
class LinkedWindow : public multi_screen::IMultiScreenWndHandler {
 public:
  LinkedWindow() : window_(CreateWindowExW(0, L"#32770", L"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
  ~LinkedWindow() override { DestroyWindow(window_); }
  void OnCommand(int32_t, const multi_screen::MultiScreenCommand*) override {}
  HWND GetWindow() const override { return window_; }
  multi_screen::StartCmd GetWndInfo() const override { return {}; }
  void SetWndInfo(const multi_screen::StartCmd&) override {}
  int32_t GetGroup() const override { return 3; }
  void SetGroupNumber(int32_t) override {}
  int32_t GetWndNo() const override { return 2; }

 private:
  HWND window_;
};

TEST_F(MainPanelTest, EntryPoints) {
  EXPECT_EQ(nullptr, MainFrame::GetMainPanelScreenHandler()) << "no main window yet";
  Open();
  EXPECT_EQ(static_cast<multi_screen::IMultiScreenWndHandler*>(panel()), MainFrame::GetMainPanelScreenHandler());
  EXPECT_EQ(nullptr, panel()->GetMineWarningFrame(true));
  EXPECT_EQ(nullptr, panel()->GetMineWarningFrame(false)) << "its window is not built: null, nothing created";
  // Two detail requests run in call order: the later one is the stock shown.
  panel()->ShowSingleStock(1, L"600000", L"", 0, 0, 18, {});
  panel()->ShowSingleStock(0, L"000001", L"", 0, 0, 18, {});
  Settle();
  SingleDetailPanelBase* detail = panel()->controller()->GetDetailPanel(1);
  ASSERT_NE(nullptr, detail);
  EXPECT_EQ(L"000001", detail->GetStockCode());
  EXPECT_EQ(0, detail->GetStockSetcode());
  // A linked stock is ignored while a market page is current, followed while a detail is.
  panel()->NavigateTo(2);
  Settle();
  panel()->ShowLinkedStock(1, L"600000");
  Settle();
  EXPECT_EQ(L"000001", detail->GetStockCode());
  panel()->ShowSingleStock(0, L"000001", L"", 0, 0, 18, {});
  Settle();
  // Picked in another window of the main window's group, through the multi-screen manager.
  LinkedWindow other;
  MultiScreenMgr* screens = MultiScreenMgr::GetInstance();
  ASSERT_TRUE(screens->SetWindowGroup(3, panel()));
  ASSERT_TRUE(screens->SetWindowGroup(3, &other));
  screens->SendGroupStock(other.GetWindow(), 1, L"600000");
  Settle();
  EXPECT_EQ(L"600000", detail->GetStockCode());
  screens->ForgetWindow(&other);
  // The index shortcuts act on the release only.
  for (const auto& [id, code] : {std::pair<uint16_t, const wchar_t*>{5, L"000001"}, {6, L"399001"}}) {
    panel()->NavigateTo(2);
    Settle();
    panel()->OnShortCut(id, false, {});
    Settle();
    EXPECT_EQ(0, Find<DuiLib::CTabLayoutUI>(hwnd_, L"global_page_tag_tablayout")->GetCurSel()) << id;
    panel()->OnShortCut(id, true, {});
    Settle();
    SingleDetailPanelBase* index = panel()->controller()->GetDetailPanel(3);
    ASSERT_NE(nullptr, index) << id;
    EXPECT_EQ(code, index->GetStockCode());
  }
  // The tag strip takes the window's width less the buttons of its row and 10; a window too
  // narrow for that leaves it.
  auto* strip = Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag");
  RECT client{};
  GetClientRect(hwnd_, &client);
  int beside = 0;
  for (const wchar_t* name : {L"nav_back_btn", L"nav_page_up_btn", L"nav_page_down_btn"})
    beside += Find(hwnd_, name)->GetFixedWidth();
  panel()->OnNoticeSizeChanged();
  EXPECT_EQ(client.right - beside - 10, strip->GetAvailableWidth());
  ::ShowWindow(hwnd_, SW_MINIMIZE);  // a minimised window has no client area
  RECT minimised{};
  GetClientRect(hwnd_, &minimised);
  ASSERT_LT(minimised.right, 11);
  panel()->OnNoticeSizeChanged();
  EXPECT_EQ(client.right - beside - 10, strip->GetAvailableWidth());
  // The message dot swaps the message button's images.
  panel()->SetMsgPoint(true);
  EXPECT_NE(std::wstring::npos,
            std::wstring(Find<DuiLib::CButtonUI>(hwnd_, L"xiaoxi_btn")->GetNormalImage()).find(L"qa_msg_point.png"));
  panel()->SetMsgPoint(false);
  EXPECT_EQ(std::wstring::npos,
            std::wstring(Find<DuiLib::CButtonUI>(hwnd_, L"xiaoxi_btn")->GetNormalImage()).find(L"point"));
  // The mini-window forms show the main window first.
  ::ShowWindow(hwnd_, SW_HIDE);
  panel()->ShowSingleStockForMiniFrame(1, L"600000", L"", 0);
  EXPECT_TRUE(IsWindowVisible(hwnd_));
}

TEST_F(MainPanelTest, WebPopupsAreMadeOnFirstUseOverTheWindowAndGoWithIt) {
  Open();
  EXPECT_EQ(nullptr, panel()->GetMarketTrendPopWebFrame(true));
  EXPECT_EQ(nullptr, panel()->GetCommonPopWebFrmMgr(true));
  PopWebFrame* pop = panel()->GetPopWebFrame();
  ASSERT_NE(nullptr, pop);
  EXPECT_EQ(pop, panel()->GetPopWebFrame());
  EXPECT_EQ(hwnd_, GetWindow(pop->GetHWND(), GW_OWNER));
  EXPECT_EQ(hwnd_, pop->owner_window()) << "its pages act in the main window";
  MarketTrendPopWebFrame* trend = panel()->GetMarketTrendPopWebFrame(false);
  ASSERT_NE(nullptr, trend);
  EXPECT_EQ(trend, panel()->GetMarketTrendPopWebFrame(true));
  EXPECT_EQ(hwnd_, GetWindow(trend->GetHWND(), GW_OWNER));
  EXPECT_EQ(nullptr, panel()->GetSuperHandicapStockFrame(true));
  SuperHandicapStockFrame* level2 = panel()->GetSuperHandicapStockFrame(false);
  ASSERT_NE(nullptr, level2);
  EXPECT_EQ(level2, panel()->GetSuperHandicapStockFrame(false));
  EXPECT_EQ(level2, panel()->GetSuperHandicapStockFrame(true));
  EXPECT_EQ(hwnd_, GetWindow(level2->GetHWND(), GW_OWNER));
  EXPECT_NE(nullptr, level2->GetPanel());
  CommonPopWebFrmMgr* manager = panel()->GetCommonPopWebFrmMgr(false);
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(manager, panel()->GetCommonPopWebFrmMgr(true));
  EXPECT_EQ(hwnd_, manager->owner());
  manager->Show(L"t", L"", 2);
  ASSERT_NE(nullptr, manager->Find(2));
  // The risk assessment shows its page in the pop-up, under its caption.
  DuiLib::TNotifyUI msg;
  msg.pSender = Find(hwnd_, L"home_btn");
  msg.sType = L"RiskAssessmentBtn";
  panel()->OnOwnNotify(&msg);
  PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(pop->GetHWND()));
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_WEB_CAPTION_RISK_ASSESSMENT"),
            std::wstring(pop->GetPaintManager().FindControl(L"title")->GetText().GetData()));
  const HWND popups[] = {pop->GetHWND(), trend->GetHWND(), manager->Find(2)->GetHWND()};
  DestroyWindow(hwnd_);
  DropQuit();
  hwnd_ = nullptr;
  for (HWND popup : popups) EXPECT_FALSE(IsWindow(popup));
}

// A web page tag over the engine stand-in and the local web server: the panel fetches its
// address with today's date (the server records the request), and a page's own title becomes
// its tag's title.
TEST_F(MainPanelTest, AWebTagLoadsItsDatedPageAndTakesItsTitle) {
  platform::process::SetCommandLineForTesting(std::wstring(L"QRVLSearch"));
  platform::process::SetConnectedStateForTesting(true);
  RegisterWebControls();
  ASSERT_TRUE(CCefWebBrower::GetInstance().InitializeCef(nullptr, false));
  InstallEngineFetchHook();
  web_service().web().Route("/pages/activity.html", qrvl_testing::HttpReply::Text("<html><body>ok</body></html>"));
  Open();
  const std::wstring probed = Utf8ToWide(web_service().web().Url("/pages/activity.html"));
  panel()->ShowWebTagPanel(0, 3, L"活动", probed);
  Settle();
  auto* page = dynamic_cast<WebLayoutPanel*>(panel()->controller()->GetWebPanel(3));
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(RunUntil([&] { return !web_service().web().RequestsTo("/pages/activity.html").empty(); }));
  const auto requests = web_service().web().RequestsTo("/pages/activity.html");
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("/pages/activity.html?date=" + WideToUtf8(AppendDateParam(L"x").substr(7)), requests[0].target);

  const std::wstring titled = L"https://pages.example/quotes";
  platform::cef::ScriptedPage scripted;
  scripted.title = L"行情中心";
  platform::cef::ScriptPage(AppendDateParam(titled), scripted);
  panel()->ShowWebTagPanel(0, 6, L"", titled);
  pagetag::tagPageTagData probe;
  probe.kind = pagetag::kTagWeb;
  probe.web.layoutId = 6;
  EXPECT_TRUE(RunUntil([&] {
    const pagetag::tagPageTagData* tag = panel()->controller()->GetPageTabMgr().FindPageTag(probe);
    return tag && tag->title == L"行情中心";
  }));
  std::wstring title;
  panel()->controller()->GetWebPanel(6)->GetTitle(title);
  EXPECT_EQ(L"行情中心", title);
  SavePng(hwnd_, "main_window_web_tag");

  // The quote server gone and another one reached: the tag's page reloads once.
  qrvl_testing::quote::QuoteServer second;
  ASSERT_TRUE(second.Start());
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      {{"127.0.0.1", second.port(), "B", 1}}, {}));
  const int ups = link_ups();
  platform::cef::ClearRecords();
  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(ups + 1));
  auto reloadsOf = [](const std::wstring& url) {
    size_t n = 0;
    for (const auto& nav : platform::cef::GetRecords().navigations) n += nav.reload && nav.url == url;
    return n;
  };
  EXPECT_TRUE(RunUntil([&] { return reloadsOf(AppendDateParam(titled)) >= 1; }));
  platform::cef::RunOnEngine([] {}, 2000);  // what the engine still has queued is recorded
  PumpUntilIdle();
  EXPECT_EQ(1u, reloadsOf(AppendDateParam(titled)));

  DestroyWindow(hwnd_);
  DropQuit();
  hwnd_ = nullptr;
  CefShutdown();
  CCefWebBrower::GetInstance().ResetForTesting();
  platform::cef::SetFetchHook(nullptr);
  platform::cef::ClearScripts();
  platform::process::SetCommandLineForTesting(std::nullopt);
  platform::process::SetConnectedStateForTesting(std::nullopt);
}

TEST_F(MainPanelTest, ASecondPanelBecomesTheDefaultHandler) {
  Open();
  MainPanel* first = panel();
  EXPECT_EQ(static_cast<global::IPageTagHandler*>(first), GetDefaultPageTagHandler());
  MainFrame* second = new MainFrame(nullptr, services_);
  HWND secondWnd = second->CreateHidden();
  ASSERT_TRUE(RunUntil([&] { return second->shown(); }));
  EXPECT_EQ(static_cast<global::IPageTagHandler*>(second->panel()), GetDefaultPageTagHandler());
  EXPECT_EQ(static_cast<global::IPageTagHandler*>(first), FindPageTagHandler(hwnd_));
  DestroyWindow(secondWnd);
  DropQuit();
}

TEST_F(MainPanelTest, TheMiniButtonOpensTheMiniWindowOnceAndThePanelTakesItAlong) {
  Open();
  ASSERT_TRUE(Click(hwnd_, L"mini_wnd_btn"));
  ASSERT_NE(MiniWndHolder::Existing(), nullptr);
  ASSERT_NE(MiniWndHolder::Existing()->frame(), nullptr);
  const HWND mini = MiniWndHolder::Existing()->frame()->GetHWND();
  EXPECT_TRUE(IsWindowVisible(mini));
  ASSERT_TRUE(Click(hwnd_, L"mini_wnd_btn"));
  EXPECT_EQ(MiniWndHolder::Existing()->frame()->GetHWND(), mini);
  DestroyWindow(hwnd_);
  PumpUntilIdle();
  EXPECT_EQ(MiniWndHolder::Existing(), nullptr);
  EXPECT_FALSE(IsWindow(mini));
  DropQuit();
}

TEST_F(MainPanelTest, OnlineReportGoesOutEveryFiveMinutesWithANewId) {
  int guid = 0;
  services_.panel.newGuid = [&guid] { return L"guid-" + std::to_wstring(++guid); };
  std::vector<std::wstring> reports;
  services_.panel.buriedPoint = [&reports](const std::wstring& text) { reports.push_back(text); };
  Open();
  ASSERT_EQ(1u, reports.size());
  EXPECT_NE(std::wstring::npos, reports[0].find(L"\"eventId\": \"guid-1\""));
  EXPECT_NE(std::wstring::npos, reports[0].find(L"\"eventCode\" : \"online\""));
  // The panel's timer fires the next report.
  DuiLib::TEventUI tick{};
  tick.Type = DuiLib::UIEVENT_TIMER;
  tick.wParam = kOnlineReportTimer;
  tick.pSender = panel();
  panel()->DoEvent(tick);
  ASSERT_EQ(2u, reports.size());
  EXPECT_NE(std::wstring::npos, reports[1].find(L"guid-2"));
}

}  // namespace
}  // namespace main_window_test

namespace main_window_test {
namespace {

// The legal pages open in the system browser only for web links: a recording xdg-open on the
// PATH hears the https page and never the file one.
TEST_F(MainPanelTest, LegalPagesOpenOnlyWebLinksInTheBrowser) {
  Open();
  const std::string bin = TempDir() + "/bin";
  const std::string record = TempDir() + "/opened.txt";
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin + "/xdg-open");
    script << "#!/bin/sh\necho \"$1\" >> '" << record << "'\n";
  }
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  auto& texts = DuiLib::CResourceManager::GetInstance();
  texts.SetText(L"IDR_URL_PRIVACY_POLICY", L"file:///etc/passwd");
  texts.SetText(L"IDR_URL_USER_AGREEMENT", L"https://127.0.0.1/agreement");
  DuiLib::TNotifyUI msg;
  msg.pSender = panel();
  msg.sType = L"PrivacyPolicyBtn";
  panel()->OnOwnNotify(&msg);
  msg.sType = L"UserAgreementBtn";
  panel()->OnOwnNotify(&msg);
  auto opened = [&] {
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const bool heard = RunUntil([&] { return opened().find("agreement") != std::string::npos; }, 10000);
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(heard);
  EXPECT_EQ("https://127.0.0.1/agreement\n", opened());
}

}  // namespace
}  // namespace main_window_test

namespace main_window_test {
namespace {

// Tabs that do not fit are listed by the strip's show button; choosing one brings it back.
TEST_F(MainPanelTest, HiddenTabsMenuBringsAHiddenTabBack) {
  Open();
  auto* strip = Find<CTagTabLayoutUI>(hwnd_, L"global_page_tag");
  ASSERT_NE(nullptr, strip);
  for (uint16_t type : {2, 10, 41, 42, 14, 45, 47, 48, 49, 50}) panel()->NavigateTo(type);
  strip->SetAvailableWidth(300);
  PumpUntilIdle();
  Repaint(hwnd_);  // the strip lays out its tabs when it paints
  const std::vector<DuiLib::CControlUI*> hidden = strip->GetHiddenItems();
  ASSERT_FALSE(hidden.empty());
  const RECT button = strip->GetShowBtnRect();
  ASSERT_TRUE(ClickAt(hwnd_, POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
  HWND menuWnd = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menuWnd);
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menuWnd);
  auto* list = static_cast<DuiLib::CContainerUI*>(pm->GetRoot()->GetInterface(L"Menu"));
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(static_cast<int>(hidden.size()), list->GetCount());
  EXPECT_EQ(hidden.back()->GetText().str(), list->GetItemAt(list->GetCount() - 1)->GetText().str());
  const RECT item = list->GetItemAt(list->GetCount() - 1)->GetPos();
  ASSERT_TRUE(ClickAt(menuWnd, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2}));
  PumpUntilIdle();
  Repaint(hwnd_);
  const std::vector<DuiLib::CControlUI*> after = strip->GetHiddenItems();
  EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), hidden.back())) << "the chosen tab is shown";
}

}  // namespace
}  // namespace main_window_test

namespace main_window_test {
namespace {

// A window whose class is not built opens a placeholder naming it, over the main window.
TEST_F(MainPanelTest, AnAbsentWindowOpensAPlaceholderNamingIt) {
  services_.panel.runFrame = nullptr;
  Open();
  std::wstring shown;
  platform::testing::ModalAction action;
  action.Post([&] {
    HWND placeholder = GetForegroundWindow();
    if (DuiLib::CControlUI* label = Find(placeholder, L"placeholder")) shown = label->GetText().str();
    PostMessageW(placeholder, WM_CLOSE, 0, 0);
  });
  DuiLib::CControlUI* button = Find(hwnd_, L"customer_service_btn");
  ASSERT_NE(nullptr, button);
  // The click's notification runs the modal window; the action closes it from inside.
  DuiLib::CPaintManagerUI::FromWindow(hwnd_)->SendNotify(button, L"click", 0, 0, false);
  EXPECT_EQ(L"CustomerServiceFrame is not built", shown);
  EXPECT_TRUE(IsWindowEnabled(hwnd_)) << "the modal run ended";
}

}  // namespace
}  // namespace main_window_test
