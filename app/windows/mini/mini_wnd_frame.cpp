/*
 * Runs the mini window's docking and sliding from window messages and two timers. WM_MOVING sets
 * dock_edge_ and snaps the dragged rectangle; the next hit test marks the window expanded, starts
 * the hover timer and slides it into view. The hover timer polls the pointer and starts a slide
 * away once it has left, and the slide timer moves the window about a tenth of its size per tick
 * until it meets a bound. Minimise, restore, close and slides that change whether the window is
 * away emit state numbers through EmitState.
 */
#include "app/windows/mini/mini_wnd_frame.h"

#include <windows.h>

#include <algorithm>

#include "shell/ui_signals.h"
#include "app/windows/mini/mini_wnd_panel_creator.h"
#include "src/logmgr/fw_log.h"

#ifndef ICON_SMALL
#define ICON_SMALL 0
#endif
#ifndef ICON_BIG
#define ICON_BIG 1
#endif

namespace {

constexpr int kProgramIconId = 102;

BOOL CALLBACK CollectMiniMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A monitor whose data cannot be read is left out; returning TRUE keeps the enumeration going
  // for the rest.
  if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcMonitor);
  return TRUE;
}

// The monitors' full rectangles now; the frame keeps this snapshot for its life.
std::shared_ptr<const std::vector<RECT>> TakeMiniMonitorSnapshot() {
  auto rects = std::make_shared<std::vector<RECT>>();
  EnumDisplayMonitors(nullptr, nullptr, &CollectMiniMonitor, reinterpret_cast<LPARAM>(rects.get()));
  return rects;
}

HICON LoadMiniProgramIcon() {
  HMODULE pack = LoadLibraryW(L"QRVLRes.dll");
  if (!pack) return nullptr;
  HICON icon = LoadIconW(pack, MAKEINTRESOURCEW(kProgramIconId));
  FreeLibrary(pack);  // the icon holds its own pixels
  return icon;
}

}  // namespace

MiniWndFrame::MiniWndFrame() : monitors_(TakeMiniMonitorSnapshot()) {}

MiniWndFrame::~MiniWndFrame() {
  // The window goes first: it must not be left showing icons that no longer exist.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (big_icon_) DestroyIcon(big_icon_);
  if (small_icon_ && small_icon_ != big_icon_) DestroyIcon(small_icon_);
}

// With a 1920x1080 primary screen and a 1280x1024 one to its left, the union is -1280, 0, 1920,
// 1080, so edges can be negative. An empty snapshot falls back to the primary screen's size.
RECT MiniWndFrame::DesktopBounds() const {
  if (!monitors_ || monitors_->empty()) {
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  RECT u = monitors_->front();
  for (const RECT& r : *monitors_) {
    u.left = std::min(u.left, r.left);
    u.top = std::min(u.top, r.top);
    u.right = std::max(u.right, r.right);
    u.bottom = std::max(u.bottom, r.bottom);
  }
  return u;
}

// On a primary screen 1080 high with an inset of 2, a side dock runs from -2 to 1050.
int MiniWndFrame::SideDockTop() const { return -edge_inset_; }

int MiniWndFrame::SideDockBottom() const { return GetSystemMetrics(SM_CYSCREEN) - bottom_margin_; }

void MiniWndFrame::EmitState(int state) { GetMiniWndStateSignal().emit(state); }

LRESULT MiniWndFrame::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  big_icon_ = LoadMiniProgramIcon();
  small_icon_ = big_icon_;
  if (big_icon_) {
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
  }
  edge_inset_ = GetSystemMetrics(SM_CYEDGE);
  visible_strip_ = 2;
  return FrameBase::OnCreate(uMsg, wParam, lParam, bHandled);
}

void MiniWndFrame::InitWindow() {
  DuiLib::CControlUI* root = m_PaintManager.GetRoot();
  auto* content = static_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"mini_wnd_content"));
  if (content && !content->GetInterface(L"Container")) content = nullptr;
  if (!content && root && root->GetInterface(L"Container")) content = static_cast<DuiLib::CContainerUI*>(root);
  const mini_wnd::PanelCreator& create = mini_wnd::GetPanelCreator();
  if (!content || !create || !create(&m_PaintManager, content, this)) {
    fw::log::LogError(L"[MiniWndFrame] MiniWndFrame::OnCreate(), failed to create miniwndpanel.");
  }
}

LRESULT MiniWndFrame::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  ::ShowWindow(m_hWnd, SW_HIDE);
  // Without an edge, a slide tick still to come ends in SlideStep before its SetWindowPos, whose
  // SWP_SHOWWINDOW would bring the hidden window back.
  dock_edge_ = kNone;
  EmitState(4);
  open_state_ = kClosed;
  // Marking the message handled keeps WM_CLOSE from its default action, which destroys the window.
  bHandled = true;
  return 1;
}

LRESULT MiniWndFrame::OnSysCommand(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off before
  // comparing.
  const WPARAM command = wParam & 0xFFF0;
  if (command == SC_MINIMIZE) {
    fw::log::LogInfo(L"[MiniWndFrame] 迷你窗口最小化的信号");
    EmitState(0);
    open_state_ = kMinimised;
  } else if (command == SC_RESTORE) {
    fw::log::LogInfo(L"[MiniWndFrame] 迷你窗口从最小化到还原的信号");
    EmitState(1);
    open_state_ = kShown;
  }
  // Left unhandled, so that the minimise or restore itself still takes place.
  bHandled = false;
  return 0;
}

LRESULT MiniWndFrame::OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A hit test means the pointer has reached the window. The expanded_ flag limits the start to
  // the first one; HoverCheck clears it when the pointer leaves, which arms the next slide into
  // view.
  if (dock_edge_ != kNone && !expanded_) {
    ::SetTimer(m_hWnd, kHoverTimer, kHoverPeriodMs, nullptr);
    expanded_ = true;
    StartSlide(false);
  }
  return FrameBase::OnNcHitTest(uMsg, wParam, lParam, bHandled);
}

LRESULT MiniWndFrame::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // For WM_SIZING and WM_MOVING, lParam points to the proposed rectangle, and changes written
  // there are what Windows applies. The base class still sees these messages afterwards.
  if (uMsg == WM_TIMER && (wParam == kHoverTimer || wParam == kSlideTimer)) {
    OnDockTimer(wParam);
  } else if (uMsg == WM_SIZING && lParam) {
    ApplyMinimumSize(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
  } else if (uMsg == WM_MOVING && lParam) {
    DockWhileMoving(reinterpret_cast<RECT*>(lParam));
  }
  return FrameBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

// Calling this during a slide turns it round from where the window stands: SetTimer with the same
// id replaces the running timer.
void MiniWndFrame::StartSlide(bool away) {
  slide_finished_ = false;
  slide_away_ = away;
  ::SetTimer(m_hWnd, kSlideTimer, kSlidePeriodMs, nullptr);
}

void MiniWndFrame::OnDockTimer(UINT_PTR id) {
  if (id == kHoverTimer) {
    HoverCheck();
    return;
  }
  // The step that met its bound set the flag, so the timer is stopped one tick later, unless
  // StartSlide has cleared the flag in between.
  if (slide_finished_) {
    ::KillTimer(m_hWnd, kSlideTimer);
    return;
  }
  SlideStep();
}

void MiniWndFrame::HoverCheck() {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT around{};
  ::GetWindowRect(m_hWnd, &around);
  ::InflateRect(&around, kHoverSlack, kHoverSlack);
  // Still within 10 pixels of the window: the timer keeps running and asks again in 200 ms.
  if (::PtInRect(&around, cursor)) return;
  ::KillTimer(m_hWnd, kHoverTimer);
  expanded_ = false;
  StartSlide(true);
}

void MiniWndFrame::SlideStep() {
  if (dock_edge_ == kNone) {
    slide_finished_ = true;
    return;
  }
  RECT w{};
  ::GetWindowRect(m_hWnd, &w);
  const RECT u = DesktopBounds();
  // Height and width are read from the window on each tick and kept by the move, so only the
  // position changes, except at the sides, where the height is set to the side dock's extent.
  const int h = w.bottom - w.top;
  const int width = w.right - w.left;
  bool reached = false;
  // Moves towards |bound| by |value|; a value at or past the bound becomes the bound.
  auto clampDown = [&reached](int value, int bound) {
    if (value <= bound) {
      reached = true;
      return bound;
    }
    return value;
  };
  auto clampUp = [&reached](int value, int bound) {
    if (value >= bound) {
      reached = true;
      return bound;
    }
    return value;
  };
  switch (dock_edge_) {
    case kTop:
      if (slide_away_) {
        // For a height of 651, a top of -2 and a desktop top of 0, the bottom goes from 649 down
        // by 65 a tick to 64; the tenth step would give -1 and is held at 2, the visible strip.
        w.bottom = clampDown(w.bottom - h / 10, u.top + visible_strip_);
        w.top = w.bottom - h;
      } else {
        w.top = clampUp(w.top + h / 10, u.top - edge_inset_);
        w.bottom = w.top + h;
      }
      break;
    case kBottom:
      if (slide_away_) {
        w.top = clampUp(w.top + h / 10, u.bottom - visible_strip_);
      } else {
        // Into view it ends flush with the desktop's bottom, not above the kept margin.
        w.top = clampDown(w.top - h / 10, u.bottom - h);
      }
      w.bottom = w.top + h;
      break;
    case kLeft:
      if (slide_away_) {
        // A width of 276 gives steps of 27, the division dropping the remainder: from a right edge
        // at 276, the eleventh step meets the strip at 2.
        w.right = clampDown(w.right - width / 10, u.left + visible_strip_);
      } else {
        w.right = clampUp(w.right + width / 10, u.left + width);
      }
      w.left = w.right - width;
      w.top = SideDockTop();
      w.bottom = SideDockBottom();
      break;
    case kRight:
      if (slide_away_) {
        w.left = clampUp(w.left + width / 10, u.right - visible_strip_);
      } else {
        w.left = clampDown(w.left - width / 10, u.right - width);
      }
      w.right = w.left + width;
      w.top = SideDockTop();
      w.bottom = SideDockBottom();
      break;
    default: break;
  }
  if (reached) slide_finished_ = true;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, w.left, w.top, w.right - w.left, w.bottom - w.top, SWP_SHOWWINDOW);
  if (!reached) return;
  // Compared with slid_away_, so a state goes out just when the window has really changed places.
  // A slide away that is reversed before it reaches the strip emits neither 3 nor 2.
  if (slide_away_ && !slid_away_) {
    slid_away_ = true;
    EmitState(3);
  } else if (!slide_away_ && slid_away_) {
    slid_away_ = false;
    EmitState(2);
  }
}

// The side being dragged is moved back and the opposite one stays put. Dragging the top left
// corner to left 500 with right at 700 gives a width of 200, so left becomes 424.
void MiniWndFrame::ApplyMinimumSize(int edge, RECT* r) const {
  const bool narrow = r->right - r->left < kMinWidth;
  const bool low = r->bottom - r->top < kMinHeight;
  if (!narrow && !low) return;
  switch (edge) {
    // A single edge resets its own dimension whenever either one is under its minimum.
    case WMSZ_LEFT: r->left = r->right - kMinWidth; break;
    case WMSZ_RIGHT: r->right = r->left + kMinWidth; break;
    case WMSZ_TOP: r->top = r->bottom - kMinHeight; break;
    case WMSZ_BOTTOM: r->bottom = r->top + kMinHeight; break;
    case WMSZ_TOPLEFT:
      if (narrow) r->left = r->right - kMinWidth;
      if (low) r->top = r->bottom - kMinHeight;
      break;
    case WMSZ_TOPRIGHT:
      if (narrow) r->right = r->left + kMinWidth;
      if (low) r->top = r->bottom - kMinHeight;
      break;
    case WMSZ_BOTTOMLEFT:
      if (narrow) r->left = r->right - kMinWidth;
      if (low) r->bottom = r->top + kMinHeight;
      break;
    case WMSZ_BOTTOMRIGHT:
      if (narrow) r->right = r->left + kMinWidth;
      if (low) r->bottom = r->top + kMinHeight;
      break;
    default: break;
  }
}

void MiniWndFrame::DockWhileMoving(RECT* r) {
  POINT p{};
  ::GetCursorPos(&p);
  const RECT u = DesktopBounds();
  const int w = r->right - r->left;
  const int h = r->bottom - r->top;
  // The pointer decides, not the rectangle, and top and bottom are tested before the sides, so a
  // corner docks at the top or bottom.
  if (p.y <= u.top + kDockReach) {
    r->top = u.top - edge_inset_;
    r->bottom = r->top + h;
    dock_edge_ = kTop;
  } else if (p.y >= u.bottom - bottom_margin_ - kDockReach) {
    r->bottom = u.bottom - bottom_margin_;
    r->top = r->bottom - h;
    dock_edge_ = kBottom;
  } else if (p.x < u.left + kDockReach || p.x >= u.right - kDockReach) {
    const bool left = p.x < u.left + kDockReach;
    // The height is saved on the first side dock alone; later moves along the side would otherwise
    // save the stretched height in its place.
    if (!side_docked_) {
      RECT now{};
      ::GetWindowRect(m_hWnd, &now);
      saved_height_ = now.bottom - now.top;
    }
    if (left) {
      r->left = u.left;
      r->right = u.left + w;
    } else {
      r->right = u.right;
      r->left = u.right - w;
    }
    r->top = SideDockTop();
    r->bottom = SideDockBottom();
    side_docked_ = true;
    dock_edge_ = left ? kLeft : kRight;
  } else {
    // Back in the open, the window regains the height it had before the side dock. A move from a
    // side to the top or bottom edge keeps side_docked_ set, so the height is still restored when
    // it later leaves that edge.
    if (side_docked_) {
      r->bottom = r->top + saved_height_;
      side_docked_ = false;
    }
    if (expanded_ && ::KillTimer(m_hWnd, kHoverTimer)) expanded_ = false;
    dock_edge_ = kNone;
  }
}
