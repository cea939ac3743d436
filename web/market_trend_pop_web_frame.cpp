/*
 * Runs a page window of fixed size that leaves typing to its owner. The constructor creates the
 * window, finds its controls and hooks the frame up as key handler and as listener to the main
 * window's state signal; the destructor undoes this in reverse. Keys arrive by two paths, from the
 * browser through OnPreKeyEvent and from the window itself through HandleMessage, and both hide on
 * Escape and pass characters to the owner. Hiding keeps the window and its page alive for the next
 * show.
 */
#include "web/market_trend_pop_web_frame.h"

#include "shell/ui_signals.h"
#include "ui/controls/tool_tips.h"
#include "web/browser_client.h"
#include "web/pop_frame_support.h"

namespace {

constexpr wchar_t kMarketTrendName[] = L"MarketTrendPopWebFrame";

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketTrendPopWebFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"closebtn", MarketTrendPopWebFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(L"minbtn", MarketTrendPopWebFrame::OnMinClick)
DUI_END_MESSAGE_MAP()

MarketTrendPopWebFrame::MarketTrendPopWebFrame(HWND parent) : owner_(parent) {
  // Clipping its children keeps the frame's own painting off the browser's native window.
  Create(parent, L"MarketTrendPopWeb", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_NOACTIVATE, 0, 0, 0, 0);
  // After a failed creation the control pointers stay null and no signal is connected.
  if (!m_hWnd) return;
  // Null when the layout has no such control or one of another class, so each later use of web_
  // tests it.
  web_ = dynamic_cast<CCefWebUI*>(m_PaintManager.FindControl(L"cefWeb"));
  if (web_) {
    // The name is kept as a bare pointer, which is why it is a static array.
    web_popup::HangLoadLines(web_, kMarketTrendName);
    if (web_->client()) web_->client()->set_navigation_focus_allowed(true);
    web_->key_handler = this;
  }
  GetMainWndStateSignal().connect(this, &MarketTrendPopWebFrame::OnOwnerState);
  RemoveThickFrame();
  m_PaintManager.SetMinInfo(0, 0);
  ResizeClient(kClientWidth, kClientHeight);
  tooltip_ = m_PaintManager.FindControl(L"market_trend_tooltip");
  if (DuiLib::CControlUI* min = m_PaintManager.FindControl(L"minbtn")) min->SetVisible(false);
  m_PaintManager.SetNoFocus(true);
}

MarketTrendPopWebFrame::~MarketTrendPopWebFrame() {
  // Comes first, so that no owner state event can reach a frame that is being taken apart.
  disconnect_all();
  if (web_) {
    web_popup::ClearLoadLines(web_);
    // Only its own registration is removed; a handler set later by other code stays.
    if (web_->key_handler == this) web_->key_handler = nullptr;
    web_ = nullptr;
  }
  tooltip_ = nullptr;
  // Windows destroys an owned window together with its owner, so the handle may already be dead
  // here.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void MarketTrendPopWebFrame::RemoveThickFrame() {
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_THICKFRAME));
}

void MarketTrendPopWebFrame::OnPreKeyEvent(cefrel::KeyRecord* record, CCefWebUI*) {
  if (!record || record->editable) return;
  if (record->key_code == VK_ESCAPE) {
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
  } else if (record->message == WM_CHAR && owner_) {
    ::PostMessageW(owner_, WM_CHAR, static_cast<WPARAM>(record->character), 0);
  }
  // Applies to every key outside an edit field, not only to those acted on above. Editable fields
  // returned earlier with the record unmarked, which lets the page have them.
  record->handled = true;
}

LRESULT MarketTrendPopWebFrame::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCLBUTTONDOWN:
      // Clears the sizing border again before the base class handles the press, in case the style
      // has come back since construction.
      if (wp == HTCAPTION) RemoveThickFrame();
      break;
    case WM_NCLBUTTONDBLCLK:
      return 0;  // a fixed-size window: no maximising from the caption
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wp == VK_ESCAPE) {
        // Hides on the release, so the window is still there to receive it. Press and release both
        // return 1 and never reach the base class.
        if (msg == WM_KEYUP) ::ShowWindow(m_hWnd, SW_HIDE);
        return 1;
      }
      if (msg == WM_KEYDOWN && owner_) {
        ::SendMessageW(owner_, msg, wp, lp);
        return 0;
      }
      break;
    case WM_CHAR:
      if (owner_) ::PostMessageW(owner_, msg, wp, lp);
      // Characters stop here even when there is no owner to post them to.
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      break;
    default:
      break;
  }
  return FrameBase::HandleMessage(msg, wp, lp);
}

void MarketTrendPopWebFrame::OnMouseMove(POINT client) {
  if (!tooltip_) return;
  CCustomMarketTrendToolTip* tip = GetCustomMarketTrendToolTip(owner_);
  const HWND tipWindow = tip ? tip->GetHWND() : nullptr;
  if (!tipWindow) return;
  const RECT rc = tooltip_->GetPos();
  if (!PtInRect(&rc, client)) {
    ::ShowWindow(tipWindow, SW_HIDE);
    return;
  }
  // GetPos is in client coordinates: a control ending at right 200, bottom 40 puts the tip at
  // client (205, 45), which is then turned into screen coordinates.
  POINT corner{rc.right + kTipOffset, rc.bottom + kTipOffset};
  ClientToScreen(m_hWnd, &corner);
  SetWindowPos(tipWindow, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!IsWindowVisible(tipWindow)) ::ShowWindow(tipWindow, SW_SHOWNOACTIVATE);
}

void MarketTrendPopWebFrame::OnCloseClick(DuiLib::TNotifyUI&) { ::ShowWindow(m_hWnd, SW_HIDE); }

void MarketTrendPopWebFrame::OnMinClick(DuiLib::TNotifyUI&) { SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }

// State 3 minimises a visible pop-up and notes it in hidden_with_owner_; state 2 restores it only
// if that note is set. A pop-up the user had hidden with Escape is not visible at state 3, so it
// is not noted and stays hidden at state 2.
void MarketTrendPopWebFrame::OnOwnerState(int state, HWND window) {
  if (!web_popup::IsOwnerEvent(owner_, window) || !m_hWnd || !IsWindow(m_hWnd)) return;
  if (state == 3) {
    if (IsWindowVisible(m_hWnd)) {
      hidden_with_owner_ = true;
      ::ShowWindow(m_hWnd, SW_MINIMIZE);
    }
  } else if (state == 2) {
    if (hidden_with_owner_) {
      // Cleared even if the window is no longer minimised, so one state 3 leads to at most one
      // restore.
      hidden_with_owner_ = false;
      if (IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
    }
  }
}
