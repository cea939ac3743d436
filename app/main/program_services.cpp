#include "app/main/program_services.h"

#include <map>
#include <memory>
#include <string>

#include "UIlib.h"
#include "app/global/config_manager.h"
#include "app/global_data_mgr/global_data_mgr.h"
#include "app/login/login_frames.h"
#include "app/login/modal_run.h"
#include "app/main/app_impl.h"
#include "app/main/duilib_resource_init.h"
#include "app/main/stop_target.h"
#include "app/main_window/main_frame.h"
#include "app/shell/frames/block_category_menu_frame.h"
#include "app/trade_dates/trade_date_sources.h"
#include "shell/netfw_adapter/netfw_adapter.h"
#include "shell/netfw_adapter/netfw_adapter_hooks.h"
#include "shell/behavior_telemetry.h"
#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "app/windows/layout_manage/layout_manage_frame.h"
#include "app/windows/mini/panel/mini_wnd_panel.h"
#include "app/windows/mini/watch/mini_mine_zx_panel.h"
#include "app/windows/multi_screen/multi_screen_group_link.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "app/windows/secondary/sub_main_frame.h"
#include "base/files/app_paths.h"
#include "base/sys/process_control.h"
#include "base/userdata/user_data_mgr.h"
#include "browser/cef_web_browser.h"
#include "browser/engine_fetch.h"
#include "charts/indicators/zb_mgr.h"
#include "data_center/datacenter_manager.h"
#include "data_center/hq_settings.h"
#include "data_center/proxy_and_server_manager.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/picking/starchart/market_thmr_sstc_frame.h"
#include "panels/market/common/stock_themes.h"
#include "panels/market/picking/seasonal/season_block_menu.h"
#include "panels/market/picking/seasonal/seasonal_floating_frame.h"
#include "platform/respack/endpoints.h"
#include "platform/respack/string_bundle.h"
#include "push/notices/notice_frames_register.h"
#include "push/push_service.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/zxg_mgr_center.h"
#include "webapi/data_web.h"
#include "web/service/online_service_frame.h"
#include "web/service/service_frames_register.h"

namespace {

// Holds one slot of the user-login signal for the network adapter.
class ProgramLoginSlot : public sigslot::has_slots<> {
 public:
  explicit ProgramLoginSlot(std::function<void(int&)> slot) : slot_(std::move(slot)) {}
  ~ProgramLoginSlot() override { disconnect_all(); }
  void OnLogin(int state) { slot_(state); }

 private:
  std::function<void(int&)> slot_;
};

void InstallProgramNetfwHooks() {
  // The login library installs its own hook (the velk id); keep it.
  netfw::NetfwAdapterHooks hooks = netfw::GetNetfwAdapterHooks();
  hooks.connect_login_signal = [](std::function<void(int&)> slot) -> std::function<void()> {
    auto holder = std::make_shared<ProgramLoginSlot>(std::move(slot));
    GetUserLoginSignal().connect(holder.get(), &ProgramLoginSlot::OnLogin);
    return [holder] { holder->disconnect_all(); };
  };
  netfw::SetNetfwAdapterHooks(std::move(hooks));
}

}  // namespace

// The main window with its services, created hidden (it shows itself after its data start);
// false when its native window cannot be made.
bool CreateMainFrame(IMainWndDestroyHandler* destroy, const std::map<std::wstring, FrameCreator>& frames) {
  MainFrame::Services services;
  auto make = [frames](const std::wstring& name) -> std::unique_ptr<duilib_base::FrameBase> {
    auto it = frames.find(name);
    return it != frames.end() && it->second ? it->second() : nullptr;
  };
  services.panel.makeFrame = make;
  services.closeSecondaryWindows = [] { MultiScreenMgr::GetInstance()->CloseSubWindows(); };
  // One chat window for the life of the main panel, made on first use and owned by the
  // panel's services.
  auto chat = std::make_shared<std::unique_ptr<OnlineServiceFrame>>();
  services.panel.showOnlineService = [chat] {
    if (!*chat) *chat = std::make_unique<OnlineServiceFrame>(MainFrame::MainWindow());
    (*chat)->ShowOnlineService();
  };
  services.panel.isOnlineServiceForeground = [chat] { return *chat && (*chat)->IsForeground(); };
  services.panel.controller.makeLoginFrame = [make] { return make(L"LoginFrame"); };
  services.panel.getAutoStart = [] { return GetOrCreateAppData()->auto_start; };
  services.panel.setAutoStart = [](bool on) {
    GetOrCreateAppData()->auto_start = on;
    GetOrCreateAppData()->WriteAutoStartValue();
  };
  services.relogin = [make](HWND owner) {
    std::unique_ptr<duilib_base::FrameBase> login = make(L"LoginFrame");
    if (!login) return;
    const std::wstring title = StringBundle::GetText(L"IDR_TEXT_LOGIN_FRAME_NAME");
    if (!login->Create(owner, title.c_str(),
                       WS_POPUPWINDOW | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                       800, 572)) {
      return;
    }
    login->CenterWindow();
    RunModalInLoop(*login);
  };
  // The frame deletes itself after its last message.
  auto* frame = new MainFrame(destroy, std::move(services));
  if (HWND hwnd = frame->CreateHidden()) {
    SetStopTargetWindow(hwnd, kCloseWithoutQuestion);
    return true;
  }
  delete frame;
  return false;
}

namespace {

// The login-time trade-date request of the current run, asked once after each login.
std::unique_ptr<trade_dates::LoginTradeDates>& LoginDates() {
  static std::unique_ptr<trade_dates::LoginTradeDates> dates;
  return dates;
}

}  // namespace

void AskTradeDatesAfterLogin() {
  LoginDates() = std::make_unique<trade_dates::LoginTradeDates>();
  LoginDates()->Ask(DataWeb::GetInstance());
}

UiStartOptions MakeProgramUiOptions() {
  UiStartOptions ui;
  // The date pickers of every window read the exchange's trading days from the calendar.
  trade_dates::InstallTradeDaysProvider();
  ui.load_resources = [] {
    // The URL bundle's %{name} tokens take the endpoints before the bundles load.
    std::map<std::wstring, std::wstring> endpoints;
    platform::respack::LoadEndpoints(platform::respack::EndpointsPath(), &endpoints);
    DuiLib::CResourceManager::GetInstance().SetTextVariables(endpoints);
    DuilibResourceInit(data_center::InstallRoot());
  };
  ui.release_resources = [] {
    LoginDates().reset();
    ReleaseDuilibResources();
  };
  ui.before_login = [](HWND) { UserDataMgr::GetInstance().SetForgetPwdPanel(0); };
  RegisterLoginFrames(ui.frames);
  ui.frames[L"LayoutManageFrame"] = [] { return std::make_unique<LayoutManageFrame>(); };
  RegisterNoticeFrames(ui.frames);
  RegisterServiceFrames(ui.frames);
  mini_wnd::InstallMiniWndPanel();
  mini_wnd::InstallMiniWatchPage();
  // The seasonality page's day chart opens its month-curve frame through this hook.
  CLineChartExUI::SetFloatingWindowCreator(MakeSeasonalFloatingWindow);
  // Its industry button opens the block menu through this one.
  seasonal::SetSeasonBlockMenuCreator(seasonal::BlockMenuCreatorOf<BlockCategoryMenuFrame>());
  ui.after_login = [] {
    // The store feeds the keyboard search's index whenever its code tables load or change;
    // without the hooks a typed code finds nothing.
    InstallKeyboardSearchHooks(*data_center::CPTDBEngine::GetInstance());
    CheckFirstRunMarker(GetAppDataDir());
    ReportStartupEvent(false);
    // The grids' watch-list keys and menu act on the user's list once it is known.
    SetGridWatchList(ZxgMgrCenter::GetInstance());
    // Opening a row's security hands the grid's rows to the detail area for paging.
    static DetailPaging paging;
    SetGridDetailPaging(&paging);
    ZxgMgrCenter::GetInstance()->Load();
    AskTradeDatesAfterLogin();
  };
  ui.shortcut_handler = [](const MSG& msg) { ShortcutMgr::GetInstance()->HandleKeyMessage(msg); };
  ui.on_loops_ready = [] { process_control::StartActivationReceiver(); };
  ui.on_login_cancelled = [] {
    if (DataWeb* web = DataWeb::GetInstance()) web->Stop();
  };
  ui.frames[market_common::kThemesFrameClass] = picking_starchart::MakeThemesFrame;
  // The themes window of the top-trader and stock-picking pages, once its class is in the table.
  if (auto it = ui.frames.find(market_common::kThemesFrameClass); it != ui.frames.end())
    market_common::SetThemesFrameCreator(it->second);
  ui.create_main_frame = [frames = ui.frames](IMainWndDestroyHandler* destroy) { return CreateMainFrame(destroy, frames); };
  return ui;
}

AppServices MakeProgramServices() {
  AppServices s;
  s.app_data_dir = GetAppDataDir();
  s.disk_free = [](const std::wstring& path, uint64_t* free_bytes) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return false;
    *free_bytes = available.QuadPart;
    return true;
  };
  s.show_warning = [](const std::wstring& text, const std::wstring& caption) {
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
  };
  s.initialize_cef = [](bool clear_cache) {
    // The engine's default page driver fetches through the program's HTTP client.
    InstallEngineFetchHook();
    return CCefWebBrower::GetInstance().InitializeCef(nullptr, clear_cache);
  };
  s.close_cef_window = [] { CCefWebBrower::GetInstance().CloseHiddenWindow(); };
  s.cef_shutdown = [] { CefShutdown(); };
  s.netfw_init = [] {
    InstallProgramNetfwHooks();
    netfw::NetfwAdapter::SetInstance(new netfw::NetfwAdapter());
    return netfw::NetfwAdapter::GetInstance()->Init();
  };
  s.netfw_uninit = [] {
    if (netfw::NetfwAdapter* adapter = netfw::NetfwAdapter::GetInstance()) adapter->UnInit();
  };
  s.push_init = [] { return velk_push::PushService::GetInstance()->Init(); };
  s.push_disconnect_login = [] { velk_push::PushService::GetInstance()->DisconnectLoginSignal(); };
  s.zbmgr_init = [] { return ZBMgr::GetInstance().Init(); };
  s.multiscreen_init = [] {
    // The built-in layouts ship beside the program's other settings.
    MultiScreenMgr::Options options;
    options.system_folder = data_center::InstallRoot() + L"config/systemlayout/";
    MultiScreenMgr* screens = MultiScreenMgr::CreateInstance(std::move(options));
    screens->SetSubWindowCreator(SubMainWindowCreator());
    // The pages send their linked selections through it.
    global::SetGroupStockLink(MultiScreenGroupLink());
    return screens->Init();
  };
  s.drop_multiscreen = [] {
    global::SetGroupStockLink(nullptr);
    MultiScreenMgr::DeleteInstance();
  };
  s.config_manager_init = [] { return gconfig::ConfigManager::GetInstance()->Init(); };
  s.load_shortcut = [] { ShortcutMgr::GetInstance()->LoadShortcut(ShortcutMgr::MakeShortcutIdList()); };
  s.stop_web_client = [] {
    if (DataWeb* web = DataWeb::GetInstance()) web->Stop();
  };
  // The quote link closes while the UI loop still turns, in the shut-down order, not only when
  // the network framework goes in Uninit.
  s.stop_watchlist = [] { ZxgMgrCenter::GetInstance()->Stop(); };
  s.drop_global_data_mgr = [] {
    GlobalDataMgr::GetInstance()->Stop();
    GlobalDataMgr::SetInstance(nullptr);
  };
  s.data_center_uninit = [] { data_center::Uninit(); };
  // The user's server choice survives the exit only through this step.
  s.drop_server_manager = [] { data_center::ProxyAndServerManager::SaveAndDestroyInstance(); };
  s.drop_shortcut_mgr = [] { ShortcutMgr::GetInstance()->UnRegisterShortcut(); };
  s.run_ui = [](IMainWndDestroyHandler* handler) { RunApplicationUi(handler, MakeProgramUiOptions()); };
  return s;
}

