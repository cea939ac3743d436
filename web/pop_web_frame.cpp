/*
 * Shows web pages in one reusable pop-up window that is hidden and blanked instead of closed. The
 * constructor builds the window, binds the browser control and subscribes to the owner and network
 * signals; ShowWebPopWindow then feeds addresses to that control. Clicks, owner events and shows
 * meet in maximised_, minimised_ and hidden_with_owner_, which decide the title-bar button,
 * whether the page hears of a restore and whether the pop-up returns with its owner. web_ is null
 * when the layout has no matching control, so its uses are guarded.
 */
#include "web/pop_web_frame.h"

#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "data_center/datacenter_signal.h"
#include "src/logmgr/fw_log.h"
#include "web/browser_client.h"
#include "web/js_literal.h"
#include "web/pop_frame_support.h"

namespace {

constexpr wchar_t kPopWebFrameName[] = L"PopWebFrame";
// In RECT order left, top, right, bottom: the resize grip is 4 wide on the left and top edges and
// 6 on the right and bottom.
constexpr RECT kPopWebResizeBorder{4, 4, 6, 6};

}  // namespace

DUI_BEGIN_MESSAGE_MAP(PopWebFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"closebtn", PopWebFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(L"minbtn", PopWebFrame::OnMinClick)
DUI_ON_CLICK_CTRNAME(L"maxbtn", PopWebFrame::OnMaxClick)
DUI_ON_CLICK_CTRNAME(L"restorebtn", PopWebFrame::OnRestoreClick)
DUI_ON_MSGTYPE(L"visibleseted", PopWebFrame::OnVisibleSet)
DUI_END_MESSAGE_MAP()

PopWebFrame::PopWebFrame(HWND parent) : CJsDialogHandlerBase(parent), owner_(parent) {
  // Clipping its children keeps the frame's own painting off the browser's native window.
  Create(parent, L"CefWeb", WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_APPWINDOW, 0, 0, 0, 0);
  // Without a window nothing is connected or bound, and the public calls return early on the null
  // handle.
  if (!m_hWnd) return;
  SetUpWebControl();
  GetMainWndStateSignal().connect(this, &PopWebFrame::OnOwnerState);
  data_center::GetNetStatusSignal().connect(this, &PopWebFrame::OnNetStatus);
  m_PaintManager.SetSizeBox(kPopWebResizeBorder);
  // An owned window normally gets no taskbar button; this style forces one.
  SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_APPWINDOW);
  if (DuiLib::CControlUI* max = m_PaintManager.FindControl(L"maxbtn")) max->SetVisible(true);
}

PopWebFrame::~PopWebFrame() {
  disconnect_all();
  if (web_) {
    // The control belongs to the window's layout, so the listener and load lines must leave before
    // DestroyWindow below takes it away.
    web_->UnRegOnjsCallback(this);
    web_popup::ClearLoadLines(web_);
    web_ = nullptr;
  }
  // Gone while this object is whole, so no message of its last moments reaches a part of it
  // that is already destroyed.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void PopWebFrame::SetUpWebControl() {
  web_ = dynamic_cast<CCefWebUI*>(m_PaintManager.FindControl(L"cefWeb"));
  if (!web_) return;
  web_popup::HangLoadLines(web_, kPopWebFrameName);
  if (web_->client()) web_->client()->set_navigation_focus_allowed(true);
  web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_CLICKID), this);
  // A failed registration is only logged: the page still works, without that one command.
  if (!web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_PDF), this)) {
    fw::log::LogError(L"[PopWebFrame] JSONCMD_TYPE_OPEN_PDF OnjsCallback 注册失败");
  }
  if (!web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_BROWSER), this)) {
    fw::log::LogError(L"[PopWebFrame] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败");
  }
  if (!web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPENSTOCK), this)) {
    fw::log::LogError(L"[PopWebFrame] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败");
  }
}

void PopWebFrame::ShowWebPopWindow(const std::wstring& title, const std::wstring& url) {
  fw::log::LogInfo(L"PopWebFrame::ShowWebPopWindow|title:%s, url:%s", title, fw::log::RedactUrl(url));
  if (!m_hWnd) return;
  if (!title.empty()) {
    if (DuiLib::CControlUI* label = m_PaintManager.FindControl(L"title")) label->SetText(title.c_str());
    SetWindowTextW(m_hWnd, title.c_str());
  }
  if (!url.empty() && web_) {
    const std::wstring page = AppendDateParam(url);
    // HideAndBlank leaves this flag set, so a show after a hide also navigates by script.
    if (!loaded_once_) {
      loaded_once_ = true;
      web_->LoadUrl(page);
    } else {
      // The address goes in as a string literal: whatever it holds stays part of the text.
      web_->ExecuteJavaScript("window.location.href=" + cefrel::QuoteJsString(WideToUtf8(page)));
    }
  }
  CenterWindow();
  web_popup::ShowAndRaise(m_hWnd);
  DuiLib::CControlUI* max = m_PaintManager.FindControl(L"maxbtn");
  DuiLib::CControlUI* restore = m_PaintManager.FindControl(L"restorebtn");
  // Maximised and then minimised by the buttons, both flags are true and the restore button shows;
  // with either flag false the maximise button shows. minimised_ must therefore be cleared after
  // this line.
  if (max && restore) ShowMaxButton(!(maximised_ && minimised_));
  minimised_ = false;
}

// Keeps the two buttons opposite, so one of them is visible at a time.
void PopWebFrame::ShowMaxButton(bool max) {
  if (DuiLib::CControlUI* maxBtn = m_PaintManager.FindControl(L"maxbtn")) maxBtn->SetVisible(max);
  if (DuiLib::CControlUI* restore = m_PaintManager.FindControl(L"restorebtn")) restore->SetVisible(!max);
}

void PopWebFrame::HideAndBlank() {
  if (!m_hWnd) return;
  if (web_) {
    const std::wstring blank = web_popup::BlankPageUrl();
    if (!blank.empty()) web_->LoadUrl(AppendDateParam(blank));
  }
  ::ShowWindow(m_hWnd, SW_HIDE);
  // Cleared so that the owner's return does not bring back a pop-up that was closed meanwhile.
  hidden_with_owner_ = false;
  maximised_ = false;
}

void PopWebFrame::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  if ((info.cmdline == "open.pdf" || info.cmdline == "open.stock") && m_hWnd) {
    // SendMessage returns after the command is handled, so the window is already down when the
    // base class acts on the page's request.
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  }
  CJsDialogHandlerBase::OnjsCallback(info, control);
}

LRESULT PopWebFrame::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Both halves of the key press are swallowed and the hiding waits for the release; hiding on the
  // press would send the release to whichever window gets the focus next.
  if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && wp == VK_ESCAPE) {
    if (msg == WM_KEYUP) HideAndBlank();
    return 1;
  }
  // A page shown at normal size learns that it is back; a restore of the maximised window
  // (from the taskbar) is none of its business.
  if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_RESTORE && !maximised_ && web_) {
    web_->ExecuteJavaScript("restorePopup()");
  }
  return FrameBase::HandleMessage(msg, wp, lp);
}

void PopWebFrame::OnCloseClick(DuiLib::TNotifyUI&) { HideAndBlank(); }

void PopWebFrame::OnMinClick(DuiLib::TNotifyUI&) {
  SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  minimised_ = true;
}

void PopWebFrame::OnMaxClick(DuiLib::TNotifyUI&) {
  SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  maximised_ = true;
}

void PopWebFrame::OnRestoreClick(DuiLib::TNotifyUI&) {
  // The flag falls after the command: HandleMessage runs inside SendMessage and must still see
  // maximised_ true, or restorePopup() would run in the page.
  SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  maximised_ = false;
}

void PopWebFrame::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  if (msg.wParam != 0) minimised_ = false;
}

void PopWebFrame::OnOwnerState(int state, HWND window) {
  if (!web_popup::IsOwnerEvent(owner_, window) || !m_hWnd || !IsWindow(m_hWnd)) return;
  switch (state) {
    case 3:  // the owner was hidden
      // A pop-up that is hidden already is not marked, so case 2 leaves it hidden.
      if (IsWindowVisible(m_hWnd)) {
        hidden_with_owner_ = true;
        ::ShowWindow(m_hWnd, SW_MINIMIZE);
        minimised_ = true;
      }
      break;
    case 2:  // the owner is shown again
      if (hidden_with_owner_) {
        hidden_with_owner_ = false;
        // Only an iconic window is restored, since SW_RESTORE would shrink a maximised one.
        if (IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
      }
      break;
    case 1:  // the owner came back from the taskbar
      ShowMaxButton(true);
      minimised_ = false;
      break;
    default:
      break;
  }
}

void PopWebFrame::OnNetStatus(const data_center::structs::NetStatus& status) {
  if (status.eNetStatusCode != data_center::structs::kNetConnected) return;
  if (m_hWnd && IsWindow(m_hWnd) && IsWindowVisible(m_hWnd) && web_) web_->Reload();
}
