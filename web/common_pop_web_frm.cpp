/*
 * Runs web pop-ups for an owner window, one per type number, and reuses them by hiding instead of
 * destroying. The manager's Show finds or makes a frame, whose constructor creates the window,
 * finds its controls, registers for page commands and connects to the owner's state signal.
 * current_url_ ties the steps together: a show loads only an address that differs from it, and
 * closing sets it to the blank page.
 */
#include "web/common_pop_web_frm.h"

#include "shell/ui_signals.h"
#include "base/util/param_template.h"
#include "src/logmgr/fw_log.h"
#include "web/pop_frame_support.h"

namespace {

// The lines keep the name the pop-up has always logged under.
constexpr wchar_t kCommonPopName[] = L"PdfPopWebFrame";
// WS_VISIBLE shows the window as soon as it is created, before a page is loaded. WS_CLIPCHILDREN
// keeps the frame's painting off the browser's child window.
constexpr DWORD kCommonPopStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

DUI_BEGIN_MESSAGE_MAP(CommonPopWebFrm, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"closebtn", CommonPopWebFrm::OnCloseClick)
DUI_ON_CLICK_CTRNAME(L"minbtn", CommonPopWebFrm::OnMinClick)
DUI_END_MESSAGE_MAP()

CommonPopWebFrm::CommonPopWebFrm(HWND owner) : CJsDialogHandlerBase(owner), owner_(owner) {
  Create(owner, L"CefWeb", kCommonPopStyle, WS_EX_APPWINDOW, 0, 0, kWidth, kHeight);
  // Without a window nothing is hooked up, and the show and hide methods return on the same test.
  if (!m_hWnd) return;
  SetUpWebControl();
  GetMainWndStateSignal().connect(this, &CommonPopWebFrm::OnOwnerState);
}

CommonPopWebFrm::~CommonPopWebFrm() {
  // The signal goes first, so no owner event arrives during teardown. The web control is unhooked
  // next, while the window that holds it still exists.
  disconnect_all();
  if (web_) {
    web_->UnRegOnjsCallback(this);
    web_popup::ClearLoadLines(web_);
    web_ = nullptr;
  }
  title_ = nullptr;
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void CommonPopWebFrm::SetUpWebControl() {
  web_ = dynamic_cast<CCefWebUI*>(m_PaintManager.FindControl(L"cefWeb"));
  title_ = m_PaintManager.FindControl(L"title");
  if (!web_) return;
  web_popup::HangLoadLines(web_, kCommonPopName);
  web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_CLICKID), this);
  // A failed registration is only logged: the pop-up still opens, but this command of the page
  // does not reach it.
  if (!web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_PDF), this)) {
    fw::log::LogError(L"[CommonPopWebFrm] JSONCMD_TYPE_OPEN_PDF OnjsCallback 注册失败");
  }
  if (!web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPENSTOCK), this)) {
    fw::log::LogError(L"[CommonPopWebFrm] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败");
  }
  if (!web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_POPUP_WEBWND), this)) {
    fw::log::LogError(L"[CommonPopWebFrm] JSONCMD_TYPE_POPUP_WEBWND OnjsCallback 注册失败");
  }
}

void CommonPopWebFrm::TitleAndAddress(const std::wstring& title, const std::wstring& url, const wchar_t* log) {
  if (!title.empty() && title_) {
    title_->SetText(title.c_str());
    SetWindowTextW(m_hWnd, title.c_str());
  }
  // The date parameter is added only for the load, and current_url_ keeps the bare address;
  // otherwise the same address asked for again would look new and reload.
  if (url != current_url_ && web_) {
    web_->LoadUrl(AppendDateParam(url));
    current_url_ = url;
    fw::log::LogDebug(log, fw::log::RedactUrl(url));
  }
}

void CommonPopWebFrm::ShowWebPopWindow(const std::wstring& title, const std::wstring& url) {
  if (!m_hWnd) return;
  TitleAndAddress(title, url, L"CommonPopWebFrm::ShowWebPopWindow| ShowWebPopWindow(url[%s]) ");
  // Sized before centring, because the centred position depends on the size.
  ResizeClient(kWidth, kHeight);
  CenterWindow();
  web_popup::ShowAndRaise(m_hWnd);
}

void CommonPopWebFrm::Reload(const std::wstring& title, const std::wstring& url) {
  if (!m_hWnd) return;
  TitleAndAddress(title, url, L"CommonPopWebFrm::Reload| ShowWebPopWindow(url[%s]) ");
  web_popup::ShowAndRaise(m_hWnd);
}

void CommonPopWebFrm::HideAndBlank() {
  if (!m_hWnd) return;
  const std::wstring blank = web_popup::BlankPageUrl();
  if (web_ && !blank.empty()) web_->LoadUrl(AppendDateParam(blank));
  ::ShowWindow(m_hWnd, SW_HIDE);
  // The next show compares against the blank address, so reopening the pop-up with the page it had
  // before loads that page again.
  current_url_ = blank;
}

LRESULT CommonPopWebFrm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && wp == VK_ESCAPE) {
    // Hiding on the key-down would send the key-up to whichever window gets the focus next. Both
    // are consumed here, and only the release acts, so a held key closes once.
    if (msg == WM_KEYUP) HideAndBlank();
    return 1;
  }
  return FrameBase::HandleMessage(msg, wp, lp);
}

void CommonPopWebFrm::OnCloseClick(DuiLib::TNotifyUI&) { HideAndBlank(); }

void CommonPopWebFrm::OnMinClick(DuiLib::TNotifyUI&) { SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }

void CommonPopWebFrm::OnOwnerState(int state, HWND window) {
  // Only the owner's own hide and show count: another window going to the tray leaves this
  // pop-up where it is.
  if (!web_popup::IsOwnerEvent(owner_, window) || !m_hWnd || !IsWindow(m_hWnd)) return;
  if (state == 3) {
    if (IsWindowVisible(m_hWnd)) {
      // Marks only a pop-up that was showing, so one closed earlier stays hidden when state 2
      // arrives and restores the marked ones.
      hidden_with_owner_ = true;
      ::ShowWindow(m_hWnd, SW_MINIMIZE);
    }
  } else if (state == 2) {
    if (hidden_with_owner_) {
      hidden_with_owner_ = false;
      if (IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
    }
  }
}

CommonPopWebFrmMgr::~CommonPopWebFrmMgr() { frames_.clear(); }

void CommonPopWebFrmMgr::Show(const std::wstring& title, const std::wstring& url, uint16_t type) {
  auto it = frames_.find(type);
  if (it == frames_.end()) {
    auto frame = std::make_unique<CommonPopWebFrm>(owner_);
    CommonPopWebFrm* shown = frame.get();
    frames_.emplace(type, std::move(frame));
    shown->ShowWebPopWindow(title, url);
    return;
  }
  CommonPopWebFrm* frame = it->second.get();
  const HWND window = frame->GetHWND();
  // A visible pop-up keeps its place and size; a hidden one is sized and centred again, as on its
  // first show.
  if (window && IsWindow(window) && IsWindowVisible(window)) frame->Reload(title, url);
  else frame->ShowWebPopWindow(title, url);
}

CommonPopWebFrm* CommonPopWebFrmMgr::Find(uint16_t type) const {
  auto it = frames_.find(type);
  return it == frames_.end() ? nullptr : it->second.get();
}
