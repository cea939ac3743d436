// MainPanel: the root panel of the main window, built from "panel_layout/main_panel.xml". It
// holds the navigation bar and its drop-down menus, the tag strip, the page area, the user area
// and the small tool buttons; it owns the page controller and is the object through which the
// rest of the program opens pages, stock details and popups of the main window
// (global::IPageTagHandler, registered under the host window and made the default handler).
//
// Created by MainFrame once its window exists; a secondary window has its own twin panel.
// Windows and services of later subsystems (online service, message centre popups, the
// multi-screen manager) come through Services; an absent one makes its entry do nothing.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/main_window/sim_trade_launcher.h"
#include "app/shell/page_controller/main_panel_controller.h"
#include "app/shell/page_controller/main_panel_handle.h"
#include "app/shell/page_controller/main_panel_user_icon_handler.h"
#include "shell/frame_base.h"
#include "shell/page_tag_handler.h"
#include "app/shell/pagetag/page_tag.h"
#include "shell/shortcut_handler.h"
#include "app/windows/multi_screen/multi_screen_wnd_handler.h"
#include "charts/indicators/zb_explain_mgr.h"
#include "base/task/ref_counted.h"
#include "platform/sigslot/sigslot.h"
#include "ui/controls/panel_base.h"

class CTagTabLayoutUI;
class CCustomMenuWnd;
class MainPanelStatusController;
class MainPanelLayoutMenu;

class MainPanel : public duilib_base::PanelBase<DuiLib::CContainerUI>,
                  public pagetag::INavigateTabActiveHandler,
                  public IMainPanelHandle,
                  public global::IPageTagHandler,
                  public mainpaneluserIcon::IMainPanelUserIconHandler,
                  public sigslot::has_slots<>,
                  public shortcut_rel::IShortCutHandler,
                  public multi_screen::IMultiScreenWndHandler {
 public:
  // What the panel uses of the rest of the program; each empty member does nothing (or takes
  // the program's own where a default is named). Tests put recording fakes here.
  struct Services {
    MainPanelController::Services controller;
    // RelaunchSelf (clear browser cache, clear data cache).
    std::function<bool(bool, bool)> relaunch;
    // Deletes every cookie of the embedded browser.
    std::function<void()> deleteCookies;
    // DataWeb::BuriedPoint; default: the web client's.
    std::function<void(const std::wstring&)> buriedPoint;
    // ShowMsgBox (owner, title, subtitle, body, show cancel, icon); default: the real box.
    std::function<int(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int, int)> msgBox;
    // The online customer-service window, and whether it is the foreground window now.
    std::function<void()> showOnlineService;
    std::function<bool()> isOnlineServiceForeground;
    // Modal frames of the user menu by action ("showAbout", "systemSet", ...): the result of
    // the modal run, with the system-setting frame's two cache choices for "systemSet".
    // Default: RunMenuFrame with |makeFrame|.
    std::function<int(const std::wstring& action, HWND owner, bool* clearBrowser, bool* clearData)> runFrame;
    // The start-up's frame creators by class name ("LoginFrame", "LogOutFrame", ...), for the
    // windows of other subsystems; null for a class not built.
    std::function<std::unique_ptr<duilib_base::FrameBase>(const std::wstring& className)> makeFrame;
    // The application record's auto-start switch, for the system settings.
    std::function<bool()> getAutoStart;
    std::function<void(bool)> setAutoStart;
    // The GUID of an online report; default: CreateGuidString.
    std::function<std::wstring()> newGuid;
    // The panel's layout; empty: kMainPanelLayout.
    std::wstring layout;
    // The simulated-trading button's services.
    SimTradeLauncher::Services simTrade;
    // The save-layout prompt: ShowSaveLayoutMsgBox (owner, out name); default: the real one.
    std::function<int(HWND, std::wstring*)> saveLayoutPrompt;
    // Whether the current account is the guest; default: the user store's current account.
    std::function<bool()> isGuest;
    // The explanation record of an indicator name; default: ZBExplainMgr's.
    std::function<ZBExplainInfo(const std::wstring& name)> explainInfo;
  };

  explicit MainPanel(DuiLib::CPaintManagerUI* hostManager);
  MainPanel(DuiLib::CPaintManagerUI* hostManager, Services services);
  ~MainPanel() override;

  // Builds the layout into |parent| and wires the panel. False (with its line) when the layout
  // cannot be built.
  using duilib_base::PanelBase<DuiLib::CContainerUI>::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* ownerPump);

  LPVOID GetInterface(const wchar_t* name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // --- Navigation.
  void NavigateTo(uint16_t type);
  void ShowAgrdCategory(int32_t category, bool store);
  void ShowBlockCategory(int32_t kind);
  // The drop-down menu of |kind| (0-12) under a button rectangle in client coordinates; null
  // for a kind above 12.
  CCustomMenuWnd* ShowDropDownMenu(int kind, const RECT& button);
  // Turns a clicked menu item into a page, a category or an own notification.
  void OnMenuItem(const std::wstring& item, const std::wstring& itemText);
  // Shows as many navigation buttons as fit in a caption |width| pixels wide; the rest, from
  // the right end, are offered by "更多", which shows only while it has something to offer.
  void FitCaption(int width);
  // The buttons "更多" offers now, left to right.
  const std::vector<std::wstring>& captionOverflow() const { return m_captionOverflow; }
  // The menu of "更多" under its button (client coordinates); null when nothing overflows.
  CCustomMenuWnd* ShowMoreMenu(const RECT& button);

  // pagetag::INavigateTabActiveHandler.
  void OnTagActive(int16_t index, uint16_t pageType) override;
  void OnTagNavigateClose(int16_t index, uint16_t pageType) override;

  // IMainPanelHandle.
  void OnNoticeSizeChanged() override;
  void OnTagDrag(int x, int y) override;
  void SetMsgPoint(bool pending) override;
  void ShowMessageCentre() override;
  // The caption's menu at the screen point (main_panel_caption_menu.cpp).
  void OnCaptionMenu(POINT screenPoint) override { ShowCaptionMenu(screenPoint); }

  // mainpaneluserIcon::IMainPanelUserIconHandler: the avatar "head_Icon"; nothing without it.
  void SetUserIcon(const std::wstring& path, bool allowDefault, bool useDefault) override;
  bool IsWndKind(int32_t kind) const override { return kind == m_wndKind; }
  bool IsOnlineServiceForeground() const override {
    return m_services.isOnlineServiceForeground && m_services.isOnlineServiceForeground();
  }
  void ShowOnlineServiceWnd() override;

  // global::IPageTagHandler: every opening, forwarded to the page controller (nothing before it
  // exists).
  void Open(const global::PageRequest& request) override;
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override;
  void CloseAllPageTags() override;
  // The web pop-ups are made on first use over the host window and live as long as the panel;
  // the other popups belong to later subsystems and are null until they are built.
  PopWebFrame* GetPopWebFrame() override;
  MarketMineWarningFrame* GetMineWarningFrame(bool) override { return nullptr; }
  MarketTrendPopWebFrame* GetMarketTrendPopWebFrame(bool peek) override;
  CommonPopWebFrmMgr* GetCommonPopWebFrmMgr(bool peek) override;
  SuperHandicapStockFrame* GetSuperHandicapStockFrame(bool peek) override;
  void HideStockWatching() override;
  void SaveDetailIndicatorLists() override;
  void SaveSingleStockIndicatorList() override;

  // multi_screen::IMultiScreenWndHandler: kind 0 takes the start command and shows the layout
  // and group buttons (hidden until then); kind 1 follows a stock linked from another window.
  void OnCommand(int32_t target, const multi_screen::MultiScreenCommand* command) override;
  HWND GetWindow() const override { return HostWindow(); }
  multi_screen::StartCmd GetWndInfo() const override { return m_wndInfo; }
  void SetWndInfo(const multi_screen::StartCmd& start) override { m_wndInfo = start; }
  int32_t GetGroup() const override;
  void SetGroupNumber(int32_t group) override;
  int32_t GetWndNo() const override { return m_wndKind; }

  // shortcut_rel::IShortCutHandler.
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

  // Restore or maximise (whichever the window is not), minimise and close, with its corner at
  // the screen point; null before the panel is in a window.
  CCustomMenuWnd* ShowCaptionMenu(POINT screenPoint);

  // The user menu under its button (client rectangle); null when its layout has no menu.
  CCustomMenuWnd* ShowUserMenu(const RECT& button);

  // The panel's own notifications (user menu and navigation categories), attached to the
  // panel's notify event; some act only when the panel itself sent them. False for null.
  bool OnOwnNotify(DuiLib::TNotifyUI* msg);

  // A stock linked from another window: followed only while a stock detail is current.
  void ShowLinkedStock(int16_t setcode, const std::wstring& code);

  MainPanelController* controller() const { return m_controller.get(); }
  HWND HostWindow() const;
  int32_t agrdCategory() const { return m_agrdCategory; }
  int32_t blockCategory() const { return m_blockCategory; }

  // The message-map handlers.
  void OnClickFallback(DuiLib::TNotifyUI& msg);
  void OnNavigateButton(DuiLib::TNotifyUI& msg);
  void OnDropDownButton(DuiLib::TNotifyUI& msg);
  void OnTagShowItem(DuiLib::TNotifyUI& msg);
  void OnItemClick(DuiLib::TNotifyUI& msg);
  void OnUserArea(DuiLib::TNotifyUI& msg);
  void OnToolButton(DuiLib::TNotifyUI& msg);
  // The status bar's buttons (main_panel_shell_buttons.cpp).
  void OnShellButton(DuiLib::TNotifyUI& msg);
  void OnRollTextSwitch(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 public:
  MainPanelStatusController* statusController() const { return m_statusController.get(); }
  SimTradeLauncher* simTrade() const { return m_simTrade.get(); }
  MainPanelLayoutMenu* layoutMenu() const { return m_layoutMenu.get(); }


 private:
  void OnUserLogin(int state);
  void OnLevel2Login(int32_t state, const std::wstring& text);
  void SendOwnNotify(const std::wstring& type);
  void DispatchCategory(const std::wstring& category, const std::wstring& item);
  void SendOnlineReport();
  void ApplyCommandPermissions();
  // Notes which movable bar buttons the user's permissions show (main_panel_caption_fit.cpp).
  void RememberBarButtons();
  // An item of the caption's menu: the window's system command; false for any other item.
  bool OnCaptionMenuItem(const std::wstring& item);
  // An item of the "更多" menu: acts as its button; false for any other item.
  bool OnMoreMenuItem(const std::wstring& item);
  // Whether |name| drops a menu down, and of which kind.
  static bool DropDownButtonKind(const std::wstring& name, int* kind);
  void ShowIndexDetail(int16_t setcode, const wchar_t* code, const std::wstring& name);
  void GuestLoginPrompt();
  void OpenInBrowser(const std::wstring& url);
  int MsgBox(const wchar_t* body, int showCancel);
  // Runs the modal frame of a user-menu action over the host window; 0 when it has no window.
  // |accountsChanged|: whether the account window removed an account (false for a frame that
  // does not tell, and through the runFrame seam).
  int RunMenuFrame(const std::wstring& action, bool* clearBrowser, bool* clearData, bool* accountsChanged);
  int RunFrame(const std::wstring& action, bool* clearBrowser = nullptr, bool* clearData = nullptr,
               bool* accountsChanged = nullptr);
  std::wstring NewGuid() const;

  DuiLib::CPaintManagerUI* m_hostManager;
  DuiLib::CNotifyPump* m_ownerPump = nullptr;
  Services m_services;
  async_task::scoped_refptr<MainPanelController> m_controller;
  CTagTabLayoutUI* m_pageTagBar = nullptr;
  DuiLib::CControlUI* m_loginGuestOpt = nullptr;
  DuiLib::CControlUI* m_registerGuestOpt = nullptr;
  DuiLib::CControlUI* m_loginUserOpt = nullptr;
  DuiLib::CControlUI* m_copyBtn = nullptr;
  DuiLib::CTabLayoutUI* m_stockWatchingTab = nullptr;
  int32_t m_wndKind = 1;
  multi_screen::StartCmd m_wndInfo;
  int32_t m_agrdCategory = 0;
  int32_t m_blockCategory = 0;
  int32_t m_detailKind = 1;
  // The clicked items of navigation notifications still queued, in sending order.
  std::deque<std::wstring> m_itemCarrier;
  bool m_shortcutsRegistered = false;
  std::vector<std::wstring> m_barButtonsAllowed;
  std::vector<std::wstring> m_captionOverflow;
  HWND m_registeredWindow = nullptr;
  std::unique_ptr<PopWebFrame> m_popWebFrame;
  std::unique_ptr<MarketTrendPopWebFrame> m_marketTrendPopWebFrame;
  std::unique_ptr<CommonPopWebFrmMgr> m_commonPopWebFrmMgr;
  std::unique_ptr<SuperHandicapStockFrame> m_superHandicapStockFrame;
  // The status bar and its tool buttons (main_panel_shell_buttons.cpp).
  void CreateShellParts();
  void OpenLastWatchedStock(const std::wstring& userData);
  // An indicator item of the navigation (main_panel_indicator_items.cpp), by its text.
  void OnIndicatorItem(const std::wstring& itemText);
  std::unique_ptr<MainPanelStatusController> m_statusController;
  std::unique_ptr<SimTradeLauncher> m_simTrade;
  std::unique_ptr<MainPanelLayoutMenu> m_layoutMenu;
};

inline constexpr const wchar_t* kMainPanelLayout = L"panel_layout/main_panel.xml";
inline constexpr const wchar_t* kUserMenuLayout = L"menu_layout/menu_user.xml";
inline constexpr UINT_PTR kOnlineReportTimer = 78219;
inline constexpr UINT kOnlineReportPeriodMs = 300000;
