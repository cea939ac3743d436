/*
 * Drives the main window from hidden creation to self-deletion. OnCreate posts a start message,
 * and DataStart answers it by bringing up the data layer, the panel, the tray icon, the keyboard
 * search and the drawing toolbars. After that, window messages, message-centre callbacks and
 * global shortcuts all end up adjusting the same few flags: whether the window counts as
 * minimised, whether the tray icon blinks and whether the cursor hovers over it. Services holds
 * optional replacements for outside calls; an empty one means the built-in call is used or the
 * step is left out. OnClose decides between staying, hiding to the tray and exiting, and
 * OnFinalMessage deletes the frame.
 */
#include "app/main_window/main_frame.h"

#include "base/sys/exe_version.h"

#include <unistd.h>

#include <windows.h>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_init/init_data_center.h"
#include "app/trade_dates/trade_date_sources.h"
#include "app/main_window/main_wnd_destroy_handler.h"
#include "app/main_window/tray_icon_menu_wnd.h"
#include "app/shell/frames/close_tip_frame.h"
#include "ui/search_windows/keyboard_search_frame.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "shell/usage_duration_stat.h"
#include "app/windows/mini/mini_wnd_frame.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "charts/drawing/draw_classes.h"
#include "charts/drawing/draw_tool_bar.h"
#include "base/sys/exe_version.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/date_number_format.h"
#include "base/util/param_template.h"
#include "charts/kline/marks/public_offering_frame.h"
#include "data_center/proxy_and_server_manager.h"
#include "platform/respack/string_bundle.h"
#include "push/notice_frames.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "webapi/common_params.h"
#include "webapi/data_web.h"

using fw::log::LogError;
using fw::log::LogInfo;
using fw::log::LogWarning;

namespace {

// A tick toggles the icon, so a full blink takes two ticks, one second in all.
constexpr UINT_PTR kBlinkTimer = 14432;
constexpr UINT kBlinkMs = 500;
constexpr UINT_PTR kHoverTimer = 36;
constexpr UINT_PTR kLeaveTimer = 37;
constexpr UINT kHoverMs = 300;
constexpr UINT kLeaveMs = 200;
constexpr int kSearchWidth = 312;
constexpr int kSearchHeight = 315;
// Offsets from the main window's right and bottom edges. With the window's right edge at 1920 and
// its bottom at 1040, the search opens at (1549, 725): its right edge is at 1861, 59 pixels
// inside, and its bottom is level with the window's.
constexpr int kSearchLeftOfRight = 371;
constexpr int kSearchAboveBottom = 315;

// Both are set in InitWindow but cleared apart: the handle in OnFinalMessage, the frame pointer in
// the destructor. Each clearing first checks that the value still belongs to this window.
HWND g_mainWindow = nullptr;
MainFrame* g_mainFrame = nullptr;

std::wstring TrayTip() {
  wchar_t tip[128];
  swprintf(tip, 128, L"OrvaneQuorvel%ls", L"Sendrik版");
  return tip;
}

}  // namespace

MainFrame::MainFrame(IMainWndDestroyHandler* destroyHandler) : MainFrame(destroyHandler, Services()) {}

MainFrame::MainFrame(IMainWndDestroyHandler* destroyHandler, Services services)
    : m_destroyHandler(destroyHandler), m_services(std::move(services)) {
  // Built this early, so the frame factory has to be in the services passed to the constructor;
  // one supplied later would not produce this notice.
  m_homeAdvert = MakeNotice(L"HomeAdvertFrame");
}

// Runs from OnFinalMessage, when the window itself is already gone. Interface pointers are nulled
// before the frames they came from are released, and outside registries let go of this object
// before its members disappear.
MainFrame::~MainFrame() {
  if (MultiScreenMgr* screens = MultiScreenMgr::GetInstanceIfExists()) {
    if (screens->main_window() == this) screens->SetMainWindow(nullptr);
  }
  m_newMsgFace = nullptr;
  m_newMsg.reset();
  UnregisterFromMsgCenter();
  // Set only at the end of DataStart, so a start that failed earlier has no handlers to take back.
  if (m_shortcutsRegistered) {
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(1, this);
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(21, this);
  }
  disconnect_all();
  if (g_mainFrame == this) g_mainFrame = nullptr;
  m_bottomRightFace = nullptr;
  m_bottomRight.reset();
  m_homeAdvert.reset();
  m_keyboardSearch.reset();
  m_clockTradeDates.reset();
  // The shared toolbar pointers must be cleared before the bars are freed, or they would dangle.
  // They are left alone when they refer to some other frame's bars.
  if (MainDrawToolBar() == m_drawToolBar.get()) SetMainDrawToolBars(nullptr, nullptr);
  m_drawToolBar.reset();
  m_drawToolBarFS.reset();
  RemoveTrayIcon();
}

HWND MainFrame::MainWindow() { return g_mainWindow; }
MainFrame* MainFrame::Instance() { return g_mainFrame; }

// Gives null until InitWindow has run and again after the window's final message, so callers have
// to test the result.
multi_screen::IMultiScreenWndHandler* MainFrame::GetMainPanelScreenHandler() {
  return g_mainWindow && g_mainFrame ? g_mainFrame->RootHandler() : nullptr;
}

// WS_VISIBLE is left out on purpose: the window stays unseen until DataStart has built the panel
// and shows it maximised. The 1280 by 800 is the size it has before that.
HWND MainFrame::CreateHidden() {
  return Create(nullptr, L"Quorvel", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                0, 0, 0, 1280, 800);
}

// The start is posted, not called, so it runs from the message loop once creation has finished and
// not inside WM_CREATE.
LRESULT MainFrame::OnCreate(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  ::PostMessageW(m_hWnd, kMsgDataStart, 0, 0);
  return FrameBase::OnCreate(msg, wp, lp, handled);
}

void MainFrame::InitWindow() {
  if (!m_bottomRight) {
    m_bottomRight = MakeNotice(L"BottomRightFrame");
    // A frame that lacks the expected interface is dropped altogether, which lets other methods
    // test m_bottomRightFace alone.
    if (m_bottomRight)
      m_bottomRightFace = static_cast<IBottomRightNotice*>(m_bottomRight->GetInterface(kBottomRightNoticeInterface));
    if (m_bottomRightFace) m_bottomRightFace->SetOwnerWindow(m_hWnd);
    else m_bottomRight.reset();
  }
  g_mainWindow = m_hWnd;
  g_mainFrame = this;
  MultiScreenMgr::GetInstance()->SetMainWindow(this);
}

// The two buttons share one role, so exactly one of them is made visible at a time.
void MainFrame::ShowMaxButton(bool show) {
  if (DuiLib::CControlUI* button = m_PaintManager.FindControl(L"maxbtn")) button->SetVisible(show);
  if (DuiLib::CControlUI* button = m_PaintManager.FindControl(L"restorebtn")) button->SetVisible(!show);
}

// Runs in answer to kMsgDataStart. Failures of the data centre or the server settings are only
// logged and the start goes on; a failure to create the panel ends it. The panel handle comes
// before the tray, the signals and the message centre, whose callbacks make use of it.
void MainFrame::DataStart() {
  const bool adapterOk = m_services.initDataCenter ? m_services.initDataCenter() : [] {
    data_center::DataCenterAdapter::GetInstance();
    return data_center::InitDataCenter();
  }();
  if (!adapterOk) LogError(L"[App] 初始化数据适配失败！！！");
  const bool serversOk = m_services.initServerManager ? m_services.initServerManager()
                                                      : data_center::ProxyAndServerManager::GetInstance()->Init();
  if (!serversOk) LogError(L"[App] 初始化代理主站设置失败！！！");
  m_clockTradeDates = std::make_unique<trade_dates::ClockTradeDates>();

  // Before any chart loads its drawing files: an object without its class would be dropped.
  RegisterDrawObjectClasses();
  auto* root = static_cast<DuiLib::CContainerUI*>(m_PaintManager.GetRoot());
  m_panel = new MainPanel(&m_PaintManager, m_services.panel);
  if (!root || !m_panel->Create(root, this)) {
    LogError(L"[MainFrame] MainFrame::InitPanel(), failed to create mainpanel.");
    // A panel that already has a parent belongs to the control tree, which frees it; only one
    // without a parent is deleted here. With no root, Create is not even tried and the panel is
    // such an orphan.
    if (!m_panel->GetParent()) delete m_panel;
    m_panel = nullptr;
    // A replacement exitProcess may return, so m_panel is already null and the method leaves at
    // once; the kMsgDataStart case tests m_panel for the same reason. _exit ends the process
    // without running static destructors or atexit handlers.
    if (m_services.exitProcess) m_services.exitProcess(-1);
    else _exit(-1);
    return;
  }
  m_mainPanelHandle = static_cast<IMainPanelHandle*>(m_panel->GetInterface(kMainPanelHandleInterface));
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
  // Set after the ShowWindow calls, so the WM_SHOWWINDOW they send is ignored and the first
  // appearance is not taken for a restore.
  m_shown = true;
  LogInfo(L"[MainFrame] the main window is shown");
  SetPropW(m_hWnd, L"multiscrwnd", reinterpret_cast<HANDLE>(1));
  MultiScreenMgr::GetInstance()->HandMainWindowItsRecord();
  AddTrayIcon();
  CreateKeyboardSearch();
  CreateDrawToolBars();

  int state = 5;  // the store keeps no other login state: the user is logged in by now
  GetUserLoginSignal().emit(state);
  // Left until the panel handle and the tray icon exist, because an unread message touches both.
  RegisterWithMsgCenter();

  ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
  shortcuts->SetMainWnd(m_hWnd);
  shortcuts->RegisterShortcut();
  // These two ids are the ones OnShortCut acts on, and the destructor unregisters the same pair.
  shortcuts->RegisterShortcutHandler(1, this, nullptr);
  shortcuts->RegisterShortcutHandler(21, this, nullptr);
  m_shortcutsRegistered = true;
}

// Returns null both when no factory is supplied and when the factory declines the class name.
// Callers take null to mean the notice does not exist and carry on without it.
std::unique_ptr<duilib_base::FrameBase> MainFrame::MakeNotice(const wchar_t* className) {
  std::unique_ptr<duilib_base::FrameBase> frame;
  if (m_services.panel.makeFrame) frame = m_services.panel.makeFrame(className);
  if (!frame) LogInfo(L"[MainFrame] %s is not built: its notice is left out.", className);
  return frame;
}

void MainFrame::RegisterWithMsgCenter() {
  MsgCenter* centre = MsgCenter::GetInstance();
  centre->RegisterPushMsgHandler(1, this);
  centre->AddPushMsgUI(this);
  centre->AddRemoteLoginUI(this);
  m_msgCenterRegistered = true;
}

// The flag makes this harmless when registration never happened or has already been undone.
void MainFrame::UnregisterFromMsgCenter() {
  if (!m_msgCenterRegistered) return;
  MsgCenter* centre = MsgCenter::GetInstance();
  centre->UnregisterPushMsgHandler(this);
  centre->RemovePushMsgUI(this);
  centre->RemoveRemoteLoginUI(this);
  m_msgCenterRegistered = false;
}

// Keeps the tray blinking and the panel's dot in step. Both are set even when the pop-up is then
// held back for empty text or an open chat, so the message still leaves a visible trace.
void MainFrame::OnUnReadMsg(bool show, const std::string& text) {
  if (!show) {
    StopTrayBlinking();
    if (m_mainPanelHandle) m_mainPanelHandle->SetMsgPoint(false);
    return;
  }
  StartTrayBlinking();
  if (m_mainPanelHandle) m_mainPanelHandle->SetMsgPoint(true);
  if (text.empty() || !m_bottomRightFace) return;
  // A user talking to the online service is not interrupted by the notice.
  if (m_mainPanelHandle && m_mainPanelHandle->IsOnlineServiceForeground()) return;
  m_bottomRightFace->ShowNotifyWindow(text);
}

// Unlike OnUnReadMsg, this shows its text even while the online service is in the foreground, and
// it leaves the blinking and the dot alone.
void MainFrame::OnPushMsg(const CStringA& text) {
  if (m_bottomRightFace) m_bottomRightFace->ShowNotifyWindow(text.str());
}

void MainFrame::OnRemoteLogin() {
  std::unique_ptr<duilib_base::FrameBase> notice;
  if (m_services.panel.makeFrame) notice = m_services.panel.makeFrame(L"RemoteLoginFrame");
  // MakeNotice is not used here because this notice may not be left out: a placeholder frame
  // stands in when the factory gives none.
  if (!notice) notice = duilib_base::MakePlaceholderFrame(L"RemoteLoginFrame");
  if (notice->Create(m_hWnd, L"", WS_POPUPWINDOW | WS_CAPTION | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0)) {
    notice->CenterWindow();
    notice->ShowModal();
  }
  // The account is in use elsewhere: the program ends whatever the notice answered.
  ::PostMessageW(m_hWnd, WM_CLOSE, 0, kCloseWithoutQuestion);
}

// The frame is built on the first hover during blinking and kept for later ones. If it cannot be
// built or lacks its interface, nothing is kept and the next hover tries again.
void MainFrame::OnHoverStart() {
  if (!m_trayBlinking) return;
  if (!m_newMsg) {
    m_newMsg = MakeNotice(L"NewMsgFrame");
    m_newMsgFace = m_newMsg ? static_cast<INewMsgNotice*>(m_newMsg->GetInterface(kNewMsgNoticeInterface)) : nullptr;
    if (!m_newMsgFace) {
      m_newMsg.reset();
      return;
    }
    m_newMsgFace->SetOwnerWindow(m_hWnd);
  }
  m_newMsgFace->ShowAtCursor();
}

void MainFrame::OnHoverEnd() {
  // Moving from the icon into the notice also counts as leaving the icon, so the notice stays
  // while the cursor is inside it.
  if (m_newMsgFace && !m_newMsgFace->IsCursorInside()) m_newMsgFace->HideNotice();
}

void MainFrame::HideUnreadNotice() {
  // The user is reading the chat: a notice of its unread message has nothing left to say.
  if (m_bottomRightFace && m_bottomRightFace->CurrentPageIndex() == kBottomRightUnreadPage)
    m_bottomRightFace->HideNotice();
}

void MainFrame::UpgradeCheck() {
  CParamTemplate url;
  url.SetParam(L"CHECKCODE", L"3");
  HttpRequestInfo request;
  request.url = url.ExpandToStr(StringBundle::GetText(L"IDR_URL_UPGRADE").c_str());
  request.headers = GetCommonParams();
  request.headers["Content-Type"] = "application/json";
  DataWeb* web = DataWeb::GetInstance();
  // The id is assigned before the two routes split, so a replacement getClientVersion sees the
  // same numbering as the real one.
  if (web) request.id = web->NextRequestId();
  if (m_services.getClientVersion) m_services.getClientVersion(request);
  else if (web) web->GetClientVersion(request);
}

void MainFrame::RequestHomeAdverts() {
  auto* face = m_homeAdvert ? static_cast<IHomeAdvertNotice*>(m_homeAdvert->GetInterface(kHomeAdvertNoticeInterface))
                            : nullptr;
  DataWeb* web = DataWeb::GetInstance();
  if (!face || !web) return;
  CParamTemplate params;
  params.SetParam(L"VERSIONCODE", GetExeVersionShort().c_str());
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_HOME_BANNER", params);
  // The notice learns the request id before the request is sent, so it is already waiting when the
  // answer arrives. If it declines, no request goes out.
  if (!face->AwaitAdverts(m_hWnd, request.id)) return;
  if (m_services.getHomeBanner) m_services.getHomeBanner(request);
  else web->GetHomeBanner(request);
}

void MainFrame::AddTrayIcon() {
  m_trayIcon.Create(m_hWnd, TrayTip().c_str());
}

void MainFrame::RemoveTrayIcon() {
  // Called by the destructor as well as by the hide shortcut, so it may find no icon to delete.
  if (m_trayIcon.IsAdded()) Shell_NotifyIconW(NIM_DELETE, &m_trayIcon.GetNotifyData());
}

void MainFrame::CreateDrawToolBars() {
  m_drawToolBar = std::make_unique<CDrawToolBar>();
  m_drawToolBarFS = std::make_unique<CDrawToolBarFS>();
  // The cast brings both pointers to one type, which the braced list needs. A bar whose window
  // fails is logged and skipped, but both objects are still registered below.
  for (CDrawToolBar* bar : {m_drawToolBar.get(), static_cast<CDrawToolBar*>(m_drawToolBarFS.get())}) {
    if (bar->CreateToolBar(m_hWnd) == nullptr) {
      LogError(L"[MainFrame] drawing toolbar not created");
      continue;
    }
    bar->CenterWindow();
    bar->ShowWindow(false, false);
  }
  SetMainDrawToolBars(m_drawToolBar.get(), m_drawToolBarFS.get());
}

// Creates the search window without showing it; ShowKeyboardSearch does that later. A second call
// returns at once, so the click handler below is not added twice.
void MainFrame::CreateKeyboardSearch() {
  if (m_keyboardSearch) return;
  m_keyboardSearch = std::make_unique<KeyboardSearchFrame>();
  m_keyboardSearch->SetOwnerWnd(m_hWnd);
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  m_keyboardSearch->Create(m_hWnd, L"keyboard_search_frame", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           WS_EX_TOPMOST, rc.right - kSearchLeftOfRight, rc.bottom - kSearchAboveBottom,
                           kSearchWidth, kSearchHeight);
  if (DuiLib::CControlUI* entry = m_PaintManager.FindControl(L"jpjl_entry")) {
    HWND self = m_hWnd;
    // The handler captures only the window handle and posts a message, so the search opens after
    // the click notification has finished.
    entry->OnNotify.Add(this, [self](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg && msg->sType == L"click") ::PostMessageW(self, kMsgShowKeyboardSearch, 0, 0);
      return true;
    });
  }
}

bool MainFrame::KeyboardSearchVisible() const {
  return m_keyboardSearch && m_keyboardSearch->GetHWND() && IsWindowVisible(m_keyboardSearch->GetHWND());
}

void MainFrame::HideKeyboardSearch() {
  if (KeyboardSearchVisible()) ::ShowWindow(m_keyboardSearch->GetHWND(), SW_HIDE);
}

// The position is worked out again at each showing, since the main window may have moved or
// changed size since the last one.
void MainFrame::ShowKeyboardSearch() {
  if (!m_keyboardSearch || !m_keyboardSearch->GetHWND()) return;
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  SetWindowPos(m_keyboardSearch->GetHWND(), HWND_TOPMOST, rc.right - kSearchLeftOfRight, rc.bottom - kSearchAboveBottom,
               kSearchWidth, kSearchHeight, SWP_SHOWWINDOW);
  ::ShowWindow(m_keyboardSearch->GetHWND(), SW_SHOW);
  SetForegroundWindow(m_keyboardSearch->GetHWND());
}

// Codes sent by this class: 0 for a minimise command, 1 for a restore command, 2 for being shown
// again, 3 for being hidden, 4 for a move and 5 for a size change.
void MainFrame::EmitState(int state) { GetMainWndStateSignal().emit(state, m_hWnd); }

void MainFrame::ShowAndSwitch() {
  ::ShowWindow(m_hWnd, SW_SHOW);
  SwitchToThisWindow(m_hWnd, TRUE);
}

void MainFrame::StartTrayBlinking() {
  // Further unread messages must not set the timer again, as that would restart its interval and
  // delay the next toggle.
  if (m_trayBlinking || !m_hWnd) return;
  m_trayBlinking = true;
  SetTimer(m_hWnd, kBlinkTimer, kBlinkMs, nullptr);
}

void MainFrame::StopTrayBlinking() {
  if (!m_trayBlinking) return;
  m_trayBlinking = false;
  KillTimer(m_hWnd, kBlinkTimer);
  // Blinking may stop while the icon is blanked, so the state is reset and the normal icon put
  // back explicitly.
  m_trayIcon.SetBlinkState(false);
  m_trayIcon.SetIcon(CTrayIconEx::kIconId);
}

void MainFrame::OnSysCommand(WPARAM wp) {
  // Windows uses the low four bits of this value internally, so they are masked off before
  // comparing. For example, 0xF122 becomes 0xF120, which is SC_RESTORE.
  const WPARAM command = wp & 0xFFF0;
  if (command == SC_MINIMIZE) {
    LogInfo(L"[MainFrame] 主窗口最小化的信号");
    m_minimized = true;
    EmitState(0);
    UsageDurationStat::GetInstance().Stop();
  } else if (command == SC_RESTORE) {
    // SC_RESTORE also arrives when a maximised window returns to normal size. The flag keeps that
    // from being announced as a return from minimised.
    if (m_minimized) {
      m_minimized = false;
      LogInfo(L"[MainFrame] 主窗口从最小化到还原的信号");
      EmitState(1);
    }
    UsageDurationStat::GetInstance().Restart();
  }
}

// Works out hovering from tray mouse moves and two timers, as leaving the icon is found here only
// by polling the cursor. The first move posts the start; a cursor still at the recorded point 300
// ms later posts the hover. The leave timer keeps ticking every 200 ms until the cursor is
// elsewhere, then posts the end. For example, a last move at (100, 200) and a cursor at (140, 180)
// on a leave tick ends the hover.
void MainFrame::TrackHover(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kMsgTrayCallback && lp == WM_MOUSEMOVE) {
    if (!m_hovering) {
      m_hovering = true;
      ::PostMessageW(m_hWnd, kMsgTrayHoverStart, 0, 0);
    }
    POINT pt{};
    // Only a real change of position rearms the timers. Setting an existing timer id restarts it,
    // so steady movement over the icon keeps pushing both checks back.
    if (GetCursorPos(&pt) && (pt.x != m_lastCursor.x || pt.y != m_lastCursor.y)) {
      SetTimer(m_hWnd, kHoverTimer, kHoverMs, nullptr);
      SetTimer(m_hWnd, kLeaveTimer, kLeaveMs, nullptr);
      m_lastCursor = pt;
    }
  } else if (msg == WM_TIMER && wp == kHoverTimer) {
    // Windows timers repeat, so this one is stopped on its first tick to act as a single shot.
    KillTimer(m_hWnd, kHoverTimer);
    POINT pt{};
    if (GetCursorPos(&pt) && pt.x == m_lastCursor.x && pt.y == m_lastCursor.y)
      ::PostMessageW(m_hWnd, kMsgTrayHover, 0, 0);
  } else if (msg == WM_TIMER && wp == kLeaveTimer) {
    POINT pt{};
    if (GetCursorPos(&pt) && (pt.x != m_lastCursor.x || pt.y != m_lastCursor.y)) {
      m_hovering = false;
      KillTimer(m_hWnd, kHoverTimer);
      KillTimer(m_hWnd, kLeaveTimer);
      ::PostMessageW(m_hWnd, kMsgTrayHoverEnd, 0, 0);
    }
  }
}

void MainFrame::OnTrayCallback(LPARAM mouseMessage) {
  if (mouseMessage == WM_LBUTTONUP) {
    ShowAndSwitch();
    // Blinking means there is an unread message, so a left click then opens the chat as well as
    // the main window.
    if (m_trayBlinking && m_mainPanelHandle) m_mainPanelHandle->ShowOnlineServiceWnd();
  } else if (mouseMessage == WM_RBUTTONUP) {
    POINT pt{};
    GetCursorPos(&pt);
    auto* menu = new TrayIconMenuWnd(m_hWnd, pt.x, pt.y, m_trayBlinking);
    if (!menu->Create(nullptr, L"TrayIconMenu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT)) {
      // The menu is freed here only when its window could not be created.
      delete menu;
      return;
    }
    menu->PlaceAtCursor();
    ::ShowWindow(menu->GetHWND(), SW_SHOW);
    SwitchToThisWindow(menu->GetHWND(), TRUE);
  }
}

LRESULT MainFrame::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Hover tracking and system commands only observe the message; the base class still receives it
  // unchanged.
  TrackHover(msg, wp, lp);
  if (msg == WM_SYSCOMMAND) OnSysCommand(wp);
  return FrameBase::HandleMessage(msg, wp, lp);
}

LRESULT MainFrame::OnSize(UINT, WPARAM wp, LPARAM, bool& handled) {
  HideKeyboardSearch();
  // A minimised window has no useful area to lay notices out in, so the panel is not told.
  if (wp != SIZE_MINIMIZED && m_mainPanelHandle) m_mainPanelHandle->OnNoticeSizeChanged();
  handled = false;
  return 0;
}

void MainFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != L"dui_msgtype_kline_public_offering") {
    FrameBase::Notify(msg);
    return;
  }
  // The notification carries a pointer to the code text in wParam and the date as an integer in
  // lParam. A null pointer is shown as empty text.
  const auto* code = reinterpret_cast<const wchar_t*>(msg.wParam);
  PublicOfferingFrame frame(m_hWnd);
  frame.ShowPage(FormatDateInt(static_cast<int>(msg.lParam)), code ? code : L"", m_services.beforeModal);
}

LRESULT MainFrame::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  // Ordinary window messages mostly keep this value, so normal processing follows; the program's
  // own messages set it to true.
  handled = false;
  switch (msg) {
    case WM_MOVE:
      EmitState(4);
      HideKeyboardSearch();
      break;
    case WM_SIZE:
      EmitState(5);
      break;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) {
        // A selection made here again is no longer linked from another window.
        MultiScreenMgr* screens = MultiScreenMgr::GetInstanceIfExists();
        if (screens && screens->linkage_enabled()) screens->ClearLinkSource();
      }
      if (LOWORD(wp) == WA_INACTIVE) {
        LogInfo(L"MainFrame,  WA_INACTIVE.");
      } else if (LOWORD(wp) == WA_ACTIVE) {
        LogInfo(L"MainFrame,  WA_ACTIVE.");
        HideKeyboardSearch();
      } else {
        LogInfo(L"MainFrame,  WA_CLICKACTIVE.");
      }
      break;
    case WM_SHOWWINDOW:
      if (!m_shown) break;
      if (wp) {
        LogInfo(L"[MainFrame] 主窗口显示");
        // m_minimized is shared with OnSysCommand and covers hiding too. Minimising emits 0;
        // hiding after that emits nothing, because the flag is already set; showing the window
        // then emits 2 and clears it.
        if (m_minimized) {
          m_minimized = false;
          LogInfo(L"[MainFrame] 主窗口从最小化到还原的信号");
          EmitState(2);
        }
      } else {
        LogInfo(L"[MainFrame] 主窗口隐藏");
        if (!m_minimized) {
          LogInfo(L"[MainFrame] 主窗口最小化的信号");
          m_minimized = true;
          EmitState(3);
        }
      }
      break;
    case WM_ACTIVATEAPP:
      if (wp == 0) HideKeyboardSearch();
      break;
    case WM_NCRBUTTONDOWN:
      if (wp == HTCAPTION && m_mainPanelHandle)
        m_mainPanelHandle->OnCaptionMenu(POINT{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))});
      break;
    case WM_KEYDOWN:
      // 229 is VK_PROCESSKEY, the key code Windows gives when an input method has taken the key.
      // The search opens on it directly, without waiting for a letter.
      if (wp == 229 && !KeyboardSearchVisible()) ShowKeyboardSearch();
      break;
    case WM_CHAR: {
      // Only while no edit of the main window has the focus: there the character is text.
      DuiLib::CControlUI* focus = m_PaintManager.GetFocus();
      if (focus && focus->GetInterface(L"Edit")) break;
      const wchar_t ch = static_cast<wchar_t>(wp);
      // Only ASCII letters and digits open the search, but once it is visible any character is
      // passed on. A full stop does nothing while the search is hidden and is forwarded while it
      // is open.
      const bool opens = (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9');
      if (!KeyboardSearchVisible() && opens) ShowKeyboardSearch();
      // Tested again because ShowKeyboardSearch does nothing without a window. The character that
      // opened the search is forwarded too, so the first keystroke is not lost.
      if (KeyboardSearchVisible()) {
        ::PostMessageW(m_keyboardSearch->GetHWND(), WM_CHAR, wp, lp);
        handled = true;
      }
      break;
    }
    case WM_TIMER:
      if (wp == kBlinkTimer) {
        NOTIFYICONDATAW& nid = m_trayIcon.GetNotifyData();
        // A true blink state means the blank phase. From false, one tick stores true and sends a
        // null icon; the next stores false and sends the current icon back.
        const bool cleared = !m_trayIcon.GetBlinkState();
        m_trayIcon.SetBlinkState(cleared);
        // With NIF_ICON alone the shell updates just the image and leaves the tooltip as it was.
        nid.uFlags = NIF_ICON;
        nid.hIcon = cleared ? nullptr : m_trayIcon.GetCurrentIcon();
        Shell_NotifyIconW(NIM_MODIFY, &nid);
        handled = true;
      }
      break;
    case WM_LBUTTONUP:
      if (m_mainPanelHandle) m_mainPanelHandle->OnTagDrag(static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
      break;
    case kMsgDataStart:
      DataStart();
      // No panel means the start failed, so no requests are sent.
      if (m_panel) {
        UpgradeCheck();
        RequestHomeAdverts();
      }
      handled = true;
      break;
    case kMsgTrayCallback:
      OnTrayCallback(lp);
      handled = true;
      break;
    case kMsgShowKeyboardSearch:
      ShowKeyboardSearch();
      handled = true;
      break;
    case kMsgRelogin:
      if (m_services.relogin) m_services.relogin(m_hWnd);
      handled = true;
      break;
    case kMsgShowMainWnd:
      ShowAndSwitch();
      handled = true;
      break;
    case kMsgClearMessageDot:
      StopTrayBlinking();
      if (m_mainPanelHandle) m_mainPanelHandle->SetMsgPoint(false);
      handled = true;
      break;
    case kMsgOnlineService:
      StopTrayBlinking();
      if (m_mainPanelHandle) m_mainPanelHandle->ShowOnlineServiceWnd();
      handled = true;
      break;
    case kMsgTrayHoverStart:
      OnHoverStart();
      handled = true;
      break;
    case kMsgTrayHoverEnd:
      OnHoverEnd();
      handled = true;
      break;
    case kMsgBottomRightNotice:
      HideUnreadNotice();
      handled = true;
      break;
    case kMsgClickReport:
    case kMsgBrowserFocusBack:
      handled = true;
      break;
    case kMsgHttpStatusError:
      // Service pages carry the user's token in their query: only the redacted address is logged.
      LogInfo(L"http request status error! url: %s; error code:%d",
              fw::log::RedactUrl(std::wstring(wp ? reinterpret_cast<const wchar_t*>(wp) : L"")),
              static_cast<int64_t>(lp));
      handled = true;
      break;
    case kMsgWebLoadError:
      // wParam is read as a pointer to the address, with null logged as empty text. The address is
      // redacted here as well.
      LogInfo(L"web load error! url: %s; error code:%d",
              fw::log::RedactUrl(std::wstring(wp ? reinterpret_cast<const wchar_t*>(wp) : L"")),
              static_cast<int64_t>(lp));
      handled = true;
      break;
    default:
      break;
  }
  return 0;
}

// Tests run in a fixed order: a veto through the signal, then an open modal window, then the
// user's tray setting or question. Setting handled to true keeps the program running; false lets
// the close go on. kCloseWithoutQuestion skips only the last group, so a veto or a modal window
// still stops such a close.
LRESULT MainFrame::OnClose(UINT, WPARAM, LPARAM lp, bool& handled) {
  bool cancel = false;
  bool skipQuestion = false;
  GetMainWndCloseQuerySignal().emit(cancel, skipQuestion);
  if (cancel) {
    handled = true;
    LogWarning(L"[MainFrame] 退出操作被其他业务中止...");
    return 0;
  }
  // A modal window disables its owner, so a disabled main window means a dialog is still waiting
  // for an answer.
  if (!IsWindowEnabled(m_hWnd)) {
    LogWarning(L"[MainFrame] 有其它的模态窗口，不关闭主程序");
    handled = true;
    return 0;
  }
  if (!skipQuestion && lp != kCloseWithoutQuestion) {
    UserDataMgr& store = UserDataMgr::GetInstance();
    // A stored type of 0 means closing hides the window to the tray, with no question asked.
    if (store.GetCloseAppType() == 0) {
      ::ShowWindow(m_hWnd, SW_HIDE);
      handled = true;
      LogWarning(L"[MainFrame] 程序最小化到托盘...");
      return 0;
    }
    // The question is put when this value is not 0; with 0 the close goes straight on to the exit
    // steps.
    if (store.GetCloseTypeNoTip() != 0) {
      bool cancelled = false;
      if (m_services.askClose) {
        cancelled = m_services.askClose(m_hWnd);
      } else {
        PopcloseAppTipFrame tip;
        tip.Create(m_hWnd, L"closeApptip", WS_POPUPWINDOW | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                   0, 0, 0, 380, 200);
        // A minimised owner has no useful place to centre on, so the work area is used. Half of
        // the 380 by 200 dialog is taken off its middle: a 1920 by 1040 area gives (770, 420).
        if (IsIconic(m_hWnd)) {
          RECT work{};
          SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
          SetWindowPos(tip.GetHWND(), nullptr, (work.right - work.left) / 2 - 190, (work.bottom - work.top) / 2 - 100,
                       0, 0, SWP_NOSIZE | SWP_NOZORDER);
        } else {
          tip.CenterWindow();
        }
        tip.ShowModal();
        cancelled = tip.cancelled();
      }
      if (cancelled) {
        handled = true;
        LogWarning(L"[MainFrame] 退出操作在退出对话框中被中止...");
        return 0;
      }
      // The user chose the tray in the question: hide now rather than quit this once.
      if (store.GetCloseAppType() == 0) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        handled = true;
        LogWarning(L"[MainFrame] 程序最小化到托盘...");
        return 0;
      }
      UsageDurationStat::GetInstance().Stop();
    }
  }
  // Reached only when nothing above held the close back, so the steps from here on may release
  // things for good.
  if (m_services.closeSecondaryWindows) m_services.closeSecondaryWindows();
  UserDataMgr::GetInstance().ReleaseGuestLock();
  GetAppExitSignal().emit();
  LogWarning(L"[MainFrame] 执行以上信号后，程序马上退出...");
  handled = false;
  return 0;
}

LRESULT MainFrame::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  PostQuitMessage(0);
  handled = false;
  return 0;
}

// Id 1 cycles the main window: minimised is restored, visible is hidden after an optional
// question, and hidden is shown again. True is returned for any id, including ones not handled
// here.
bool MainFrame::OnShortCut(uint16_t id, bool, const shortcut_rel::KeyCombination&) {
  if (id == 1) {
    // A minimised window is brought back: hiding it would leave no way to restore it.
    if (IsWindowVisible(m_hWnd) && IsIconic(m_hWnd)) {
      ::ShowWindow(m_hWnd, SW_RESTORE);
      SwitchToThisWindow(m_hWnd, TRUE);
    } else if (IsWindowVisible(m_hWnd)) {
      bool hide = GetNoRemindBossKey();
      if (!hide) {
        const int answer = m_services.bossKeyTip
                               ? m_services.bossKeyTip(m_hWnd)
                               : ShowBossKeyMsgBox(m_hWnd, StringBundle::GetText(L"IDR_MSGBOX_CATION_STR").c_str(),
                                                   StringBundle::GetText(L"IDR_TEXT_HIDEWINDOW_TIPS").c_str());
        // An answer of 0 is the consent to hide; any other value leaves the window as it is.
        hide = answer == 0;
      }
      if (hide) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        RemoveTrayIcon();
        // The mini window would give the program away: it hides with the main window.
        m_bossKeyHidMini = false;
        if (MiniWndHolder* mini = MiniWndHolder::Existing()) {
          HWND miniWnd = mini->frame() ? mini->frame()->GetHWND() : nullptr;
          if (miniWnd && IsWindowVisible(miniWnd)) {
            ::ShowWindow(miniWnd, SW_HIDE);
            m_bossKeyHidMini = true;
          }
        }
      }
    } else {
      ::ShowWindow(m_hWnd, IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW);
      // Puts back the icon that was removed when the shortcut hid the window.
      AddTrayIcon();
      // The mini window returns only if this shortcut hid it, so one that was already hidden stays
      // hidden. It is shown without activation to leave the focus where it is.
      if (m_bossKeyHidMini) {
        m_bossKeyHidMini = false;
        MiniWndHolder* mini = MiniWndHolder::Existing();
        if (HWND miniWnd = mini && mini->frame() ? mini->frame()->GetHWND() : nullptr) ::ShowWindow(miniWnd, SW_SHOWNOACTIVATE);
      }
    }
  } else if (id == 21) {
    if (m_mainPanelHandle && m_mainPanelHandle->IsWndKind(1)) SwitchToThisWindow(m_hWnd, TRUE);
  }
  return true;
}

void MainFrame::OnFinalMessage(HWND hwnd) {
  FrameBase::OnFinalMessage(hwnd);
  UnRegisterPageTagHandler(hwnd);
  if (g_mainWindow == hwnd) g_mainWindow = nullptr;
  // The handler is copied to a local because the object is gone after delete this and its members
  // can no longer be read. The frame must therefore be allocated with new, and the handler is
  // called only once the destructor has finished.
  IMainWndDestroyHandler* handler = m_destroyHandler;
  delete this;
  if (handler) handler->OnMainWndDestroy();
}
