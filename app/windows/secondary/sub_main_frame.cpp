/*
 * Runs one secondary top-level window that owns itself: CreateSubMainWindow makes it, and
 * OnFinalMessage fires the closed event and deletes it when the window has ended. InitWindow
 * builds the panel and, if that succeeds, the icon, the search popup and the shadow, so later
 * handlers test for the panel and the popup before using them. HandleCustomMessage shows and hides
 * the popup and follows the multi-screen manager's link source to decide who may take the focus.
 * Minimising and hiding share m_hidden, which keeps one change from being signalled twice.
 */
#include "app/windows/secondary/sub_main_frame.h"

#include <windows.h>

#include <utility>

#include "ui/search_windows/keyboard_search_frame.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "src/logmgr/fw_log.h"

#ifndef ICON_SMALL
#define ICON_SMALL 0
#endif
#ifndef ICON_BIG
#define ICON_BIG 1
#endif

using fw::log::LogError;
using fw::log::LogInfo;

namespace {

constexpr int kSubSearchWidth = 250;
constexpr int kSubSearchHeight = 315;
// The popup is 250 wide and starts 325 left of the frame's right edge, which leaves 75 pixels
// between the two right edges.
constexpr int kSubSearchLeftOfRight = 325;
constexpr uint16_t kSubBossKey = 1;
constexpr uint16_t kSubFirstWindowKey = 22;  // Ctrl+2
constexpr uint16_t kSubLastWindowKey = 29;   // Ctrl+9

HICON LoadSubProgramIcon() {
  // Without the library there is no icon handle, and InitPanel then leaves the window's icon as it
  // is.
  HMODULE pack = LoadLibraryW(L"QRVLRes.dll");
  if (!pack) return nullptr;
  HICON icon = LoadIconW(pack, MAKEINTRESOURCEW(102));
  FreeLibrary(pack);  // the icon holds its own pixels
  return icon;
}

// Decides which characters open the popup, not which ones reach it: once it is visible, WM_CHAR
// passes on other characters too.
bool OpensSubSearch(wchar_t ch) {
  return (ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z');
}

}  // namespace

SubMainFrame::SubMainFrame() : SubMainFrame(Services()) {}

SubMainFrame::SubMainFrame(Services services) : m_services(std::move(services)) {}

SubMainFrame::~SubMainFrame() {
  // A frame whose Create failed may be deleted before InitWindow ran, and then has nothing to
  // unregister.
  if (m_shortcutsRegistered) {
    ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
    shortcuts->UnRegisterShortcutHandler(kSubBossKey, this);
    for (uint16_t id = kSubFirstWindowKey; id <= kSubLastWindowKey; ++id) shortcuts->UnRegisterShortcutHandler(id, this);
  }
  // Dropping the listeners first means that nothing torn down below can still call them.
  m_closedEvent = DuiLib::CEventSource();
  m_keyboardSearch.reset();
  m_shadow.reset();
  // The window goes before its icon.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (m_icon) DestroyIcon(m_icon);
}

void SubMainFrame::InitWindow() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  InitPanel();
  ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
  shortcuts->RegisterShortcutHandler(kSubBossKey, this, nullptr);
  for (uint16_t id = kSubFirstWindowKey; id <= kSubLastWindowKey; ++id) shortcuts->RegisterShortcutHandler(id, this, nullptr);
  // Reached even when InitPanel gave up, so the shortcuts can arrive at a frame without a panel;
  // OnShortCut checks for that.
  m_shortcutsRegistered = true;
}

void SubMainFrame::InitPanel() {
  auto* root = static_cast<DuiLib::CContainerUI*>(m_PaintManager.GetRoot());
  if (root && !root->GetInterface(L"Container")) root = nullptr;
  auto* panel = new SubMainPanel(&m_PaintManager, m_services.panel);
  if (!root || !panel->Create(root, this)) {
    LogError(L"[SubMainFrame] SubMainFrame::InitPanel(), failed to create mainpanel.");
    // If Create got as far as adding the panel, the root holds it and has to let go of it through
    // Remove. Deleting it directly would leave the root with a dangling pointer.
    if (root && panel->GetParent() == root) root->Remove(panel);
    else delete panel;
    return;
  }
  m_panel = panel;
  m_panelHandle = static_cast<ISubMainPanelHandle*>(panel->GetInterface(kSubMainPanelHandleInterface));
  SetPropW(m_hWnd, L"multiscrwnd", reinterpret_cast<HANDLE>(2));
  m_icon = LoadSubProgramIcon();
  if (m_icon) {
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  }
  CreateKeyboardSearchFrame();
  m_shadow = std::make_unique<DuiLib::CWndShadow>();
  if (m_shadow->Create(m_hWnd)) {
    m_shadow->SetSize(4);
    m_shadow->SetDarkness(80);
  } else {
    m_shadow.reset();
  }
}

void SubMainFrame::SetNormalStateButtons() {
  if (DuiLib::CControlUI* button = m_PaintManager.FindControl(L"maxbtn")) button->SetVisible(true);
  if (DuiLib::CControlUI* button = m_PaintManager.FindControl(L"restorebtn")) button->SetVisible(false);
}

void SubMainFrame::UpdateMaxRestoreButtons() {
  const bool maximised = m_hWnd && IsZoomed(m_hWnd);
  if (DuiLib::CControlUI* button = m_PaintManager.FindControl(L"maxbtn")) button->SetVisible(!maximised);
  if (DuiLib::CControlUI* button = m_PaintManager.FindControl(L"restorebtn")) button->SetVisible(maximised);
}

// --- Keyboard search.

void SubMainFrame::CreateKeyboardSearchFrame() {
  if (m_popupCreated) return;
  m_keyboardSearch = std::make_unique<KeyboardSearchFrame>();
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  m_keyboardSearch->Create(m_hWnd, L"keyboard_search_frame", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           WS_EX_TOPMOST, 0, 0, kSubSearchWidth, kSubSearchHeight);
  // What is picked in the popup opens in this window.
  m_keyboardSearch->SetOwnerWnd(m_hWnd);
  if (m_keyboardSearch->GetHWND()) {
    SetWindowPos(m_keyboardSearch->GetHWND(), nullptr, rc.right - kSubSearchLeftOfRight, rc.bottom - kSubSearchHeight,
                 kSubSearchWidth, kSubSearchHeight, SWP_HIDEWINDOW);
  }
  if (DuiLib::CControlUI* entry = m_PaintManager.FindControl(L"jpjl_entry")) {
    entry->SetKeyboardEnabled(false);
    const HWND self = m_hWnd;
    // Captures the window handle, not the frame, and posts the request, so the popup opens after
    // the click has been dealt with.
    entry->OnNotify.Add(this, [self](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg && msg->sType == L"click") ::PostMessageW(self, kSubMsgShowKeyboardSearch, 0, 0);
      return true;
    });
  }
  // Set even if the popup got no window, which is why the other methods test GetHWND() as well.
  m_popupCreated = true;
}

bool SubMainFrame::KeyboardSearchVisible() const {
  return m_popupCreated && m_keyboardSearch && m_keyboardSearch->GetHWND() &&
         IsWindowVisible(m_keyboardSearch->GetHWND());
}

void SubMainFrame::HideKeyboardSearch() {
  if (KeyboardSearchVisible()) ::ShowWindow(m_keyboardSearch->GetHWND(), SW_HIDE);
}

void SubMainFrame::ShowKeyboardSearch() {
  if (!m_popupCreated || !m_keyboardSearch || !m_keyboardSearch->GetHWND()) return;
  POINT at{0, 0};
  if (DuiLib::CControlUI* area = m_PaintManager.FindControl(L"jpjl_layout")) {
    const RECT rc = area->GetPos();
    // Puts the popup's bottom edge on the area's bottom edge: with rc.bottom at 700 its top is at
    // 700 - 315 = 385, in client coordinates until ClientToScreen. Without the area it appears at
    // the screen's origin.
    at = POINT{rc.left, rc.bottom - kSubSearchHeight};
    ClientToScreen(m_hWnd, &at);
  }
  const HWND popup = m_keyboardSearch->GetHWND();
  SetWindowPos(popup, HWND_TOPMOST, at.x, at.y, kSubSearchWidth, kSubSearchHeight, SWP_NOREDRAW);
  ::ShowWindow(popup, SW_SHOW);
  ::SetFocus(popup);
}

// --- Window state.

void SubMainFrame::EmitState(int state) { GetMainWndStateSignal().emit(state, m_hWnd); }

LRESULT SubMainFrame::OnSysCommand(UINT, WPARAM wp, LPARAM, bool& handled) {
  // Windows uses the low four bits of the command itself, so they are masked off before comparing.
  const WPARAM command = wp & 0xFFF0;
  if (command == SC_MINIMIZE) {
    LogInfo(L"[SubMainFrame] 副窗口最小化的信号");
    m_hidden = true;
    EmitState(0);
  } else if (command == SC_RESTORE && m_hidden) {
    m_hidden = false;
    LogInfo(L"[SubMainFrame] 副窗口从最小化到还原的信号");
    EmitState(1);
  }
  // The command is left unhandled so that the default processing really minimises or restores the
  // window.
  handled = false;
  return 0;
}

void SubMainFrame::OnShowWindow(bool shown) {
  if (shown) {
    LogInfo(L"[SubMainFrame] 副窗口显示");
    // m_hidden is shared with OnSysCommand. Minimise, hide, show sends 0, then nothing, then 2; a
    // restore command after that sends nothing, as the flag is already clear.
    if (m_hidden) {
      m_hidden = false;
      LogInfo(L"[SubMainFrame] 副窗口从最小化到还原的信号");
      EmitState(2);
    }
  } else {
    LogInfo(L"[SubMainFrame] 副窗口隐藏");
    if (!m_hidden) {
      LogInfo(L"[SubMainFrame] 副窗口最小化的信号");
      m_hidden = true;
      EmitState(3);
    }
  }
}

LRESULT SubMainFrame::OnSize(UINT, WPARAM wp, LPARAM lp, bool& handled) {
  HideKeyboardSearch();
  // The client size that comes with minimising is not passed on, so the panel keeps its last real
  // layout.
  if (wp != SIZE_MINIMIZED && m_panelHandle)
    m_panelHandle->OnSizeChanged(SIZE{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))});
  handled = false;
  return 0;
}

LRESULT SubMainFrame::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  handled = false;
  // Asks for an existing manager so that a late message cannot create a new one.
  MultiScreenMgr* screens = MultiScreenMgr::GetInstanceIfExists();
  // When |linked| is true, the manager and its link source are both non-null, and the cases below
  // use them unchecked.
  const bool linked = screens && screens->linkage_enabled() && screens->link_source();
  switch (msg) {
    case WM_MOVE:
      HideKeyboardSearch();
      break;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        LogInfo(L"SubMainFrame,  WA_INACTIVE.");
      } else if (LOWORD(wp) == WA_ACTIVE) {
        LogInfo(L"SubMainFrame,  WA_ACTIVE.");
        HideKeyboardSearch();
        if (linked) m_PaintManager.SetNoFocusOnPress(false);
      } else if (LOWORD(wp) == WA_CLICKACTIVE) {
        LogInfo(L"SubMainFrame,  WA_CLICKACTIVE.");
        if (linked) {
          // A click into this window ends the link. |linked| is out of date from here on, but
          // nothing later in this message reads it.
          screens->ClearLinkSource();
          m_PaintManager.SetNoFocusOnPress(false);
        }
      }
      break;
    case WM_KILLFOCUS:
      // The last linked selection came from another window: a press here must not steal the
      // keyboard from it.
      if (linked && screens->link_source()->GetManager() != &m_PaintManager) m_PaintManager.SetNoFocusOnPress(true);
      break;
    case WM_SHOWWINDOW:
      OnShowWindow(wp != 0);
      break;
    case WM_ACTIVATEAPP:
      if (wp == 0) HideKeyboardSearch();
      break;
    case WM_KEYDOWN:
      // VK_PROCESSKEY means that the input method has taken the key, so no plain character may
      // follow to open the popup.
      if (wp == VK_PROCESSKEY && m_popupCreated && !KeyboardSearchVisible()) ShowKeyboardSearch();
      break;
    case WM_CHAR:
      if (!m_popupCreated) break;
      if (!KeyboardSearchVisible() && OpensSubSearch(static_cast<wchar_t>(wp))) ShowKeyboardSearch();
      // Asked again because the line above may just have opened the popup. The character that
      // opened it is posted to it too, so the first key typed is not lost.
      if (KeyboardSearchVisible()) {
        ::PostMessageW(m_keyboardSearch->GetHWND(), WM_CHAR, wp, lp);
        handled = true;
      }
      break;
    case kSubMsgShowKeyboardSearch:
      ShowKeyboardSearch();
      handled = true;
      break;
    case kSubMsgShowAndActivate:
      ::ShowWindow(m_hWnd, SW_SHOW);
      SwitchToThisWindow(m_hWnd, TRUE);
      handled = true;
      break;
    case kSubMsgLinkFocusBack:
      if (linked) {
        DuiLib::CControlUI* source = screens->link_source();
        // The source may sit in another window, so the focus is set through the paint manager that
        // the source belongs to.
        if (source->GetManager()) source->GetManager()->SetFocus(source);
      }
      handled = true;
      break;
    case kSubMsgClickReport:
      handled = true;
      break;
    default:
      break;
  }
  return 0;
}

bool SubMainFrame::OnShortCut(uint16_t id, bool, const shortcut_rel::KeyCombination&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (id == kSubBossKey) {
    ::ShowWindow(m_hWnd, IsWindowVisible(m_hWnd) ? SW_HIDE : SW_SHOW);
  } else if (id >= kSubFirstWindowKey && id <= kSubLastWindowKey) {
    // The id less 20 is the window number: 22 stands for window 2 and 29 for window 9. Each frame
    // gets the shortcut, and the one with that number comes forward.
    if (m_panelHandle && m_panelHandle->IsWndNo(id - 20)) SwitchToThisWindow(m_hWnd, TRUE);
  }
  return true;
}

void SubMainFrame::OnFinalMessage(HWND hwnd) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  FrameBase::OnFinalMessage(hwnd);
  if (FindPageTagHandler(hwnd)) UnRegisterPageTagHandler(hwnd);
  multi_screen::IMultiScreenWndHandler* handler = m_panel;
  // The handler is null when InitPanel failed, so listeners have to expect that. The event comes
  // before the delete, which must stay last because no member may be used after it.
  m_closedEvent(handler);
  delete this;
}

multi_screen::ISubWindow* CreateSubMainWindow(const std::wstring& title, const SubMainFrame::Services& services) {
  auto* frame = new SubMainFrame(services);
  // The window starts visible but 0 by 0; whoever asked for it gives it its place and size.
  if (!frame->Create(nullptr, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                     WS_EX_APPWINDOW, 0, 0, 0, 0)) {
    delete frame;
    return nullptr;
  }
  return frame;
}

multi_screen::SubWindowCreator SubMainWindowCreator(SubMainFrame::Services services) {
  // The services are copied into the creator, so it does not depend on the caller's object staying
  // alive.
  return [services](const std::wstring& title) { return CreateSubMainWindow(title, services); };
}
