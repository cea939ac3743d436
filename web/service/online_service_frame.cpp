/*
 * Keeps one chat window alive behind the main window and reloads its page at each show.
 * CreateChatWindow and PreparePage build the window, bind the control and fix the address;
 * ShowOnlineService repeats them if the window was destroyed. An agent's message arrives through
 * OnjsCallback and starts a timer on the control, whose ticks come back through OnWebNotify until
 * the chat is active. ReleaseWeb undoes all bindings and must run while the control still exists,
 * hence its call from OnDestroy.
 */
#include "web/service/online_service_frame.h"

#include <windows.h>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "push/msg_center.h"
#include "src/logmgr/fw_log.h"
#include "web/page_json.h"
#include "web/pop_frame_support.h"
#include "web/service/service_urls.h"

namespace {

constexpr DWORD kChatStyle = (WS_VISIBLE | WS_OVERLAPPEDWINDOW) & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);

// True for a "user.info" argument announcing a new message from an agent.
bool IsAgentMessage(const std::string& arguments) {
  Json::Value root;
  // The object test comes before the lookups because a JSON array cannot be indexed by name. A
  // missing member reads as null and fails the string test: {"type":"kefu"} gives false.
  if (!web_json::ParsePageJson(arguments, &root) || !root.isObject()) return false;
  const Json::Value& type = root["type"];
  const Json::Value& msg = root["msg"];
  if (!type.isString() || !msg.isString()) return false;
  return type.asString() == "kefu" && msg.asString() == "kefuMsg";
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(OnlineServiceFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"close_btn", OnlineServiceFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(L"min_btn", OnlineServiceFrame::OnMinClick)
DUI_END_MESSAGE_MAP()

OnlineServiceFrame::OnlineServiceFrame(HWND owner) : owner_(owner) {
  CreateChatWindow();
  // The style contains WS_VISIBLE, so creation shows the window and it has to be hidden again
  // here.
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

OnlineServiceFrame::~OnlineServiceFrame() {
  ReleaseWeb();
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void OnlineServiceFrame::ReleaseWeb() {
  if (!web_) return;
  if (registered_) web_->UnRegOnjsCallback(this);
  registered_ = false;
  web_->OnNotify.Remove(this);
  // The slot holds a single handler, so it is emptied only if it is still this one.
  if (web_->popup_handler == this) web_->popup_handler = nullptr;
  web_popup::ClearLoadLines(web_);
  m_PaintManager.KillTimer(web_, kFlashTimer);
  web_ = nullptr;
}

void OnlineServiceFrame::CreateChatWindow() {
  // Created without a parent because Windows keeps an owned window above its owner and hides it
  // when the owner is minimised. The main window is remembered in owner_ instead.
  if (!Create(nullptr, L"在线客服", kChatStyle, WS_EX_APPWINDOW, 0, 0, 0, 0)) return;
  // The toolkit may widen the style from the layout: the chat is neither resized nor maximised.
  const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
  SetWindowLongW(m_hWnd, GWL_STYLE, style & ~(WS_THICKFRAME | WS_MAXIMIZEBOX));
  PreparePage();
}

void OnlineServiceFrame::PreparePage() {
  web_ = dynamic_cast<CCefWebUI*>(m_PaintManager.FindControl(L"chat_web"));
  if (!web_) return;
  web_->OnNotify.Add(this, [this](void* param) { return OnWebNotify(param); });
  web_->popup_handler = this;
  web_popup::HangLoadLines(web_, L"OnlineServiceFrame");
  const bool user_info = web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_USERINFO), this);
  if (!user_info) fw::log::LogError(L"[OnlineServiceFrame] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败");
  const bool open_browser =
      web_->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_BROWSER), this);
  if (!open_browser) fw::log::LogError(L"[OnlineServiceFrame] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败");
  // One success is enough: with user_info false and open_browser true, ReleaseWeb still has a
  // listener to remove.
  registered_ = user_info || open_browser;
  // Built once per window and not loaded yet; shows reuse it until a recreated window builds it
  // anew.
  page_url_ = web_service::OnlineServiceUrl();
}

bool OnlineServiceFrame::IsForeground() const { return m_hWnd && GetForegroundWindow() == m_hWnd; }

void OnlineServiceFrame::ShowOnlineService() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (!m_hWnd || !IsWindow(m_hWnd)) {
    m_hWnd = nullptr;
    CreateChatWindow();
    if (!m_hWnd) return;
  }
  if (IsForeground()) {
    // The user is in the chat already: it stays where it is and only reloads.
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  } else {
    const HWND foreground = GetForegroundWindow();
    const DWORD foreground_thread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const DWORD own_thread = GetCurrentThreadId();
    // Windows restricts SetForegroundWindow for a background thread; sharing input with the
    // foreground thread lifts that. A thread cannot attach to itself, and each attachment made
    // here is undone below.
    const bool attached = foreground_thread && foreground_thread != own_thread &&
                          AttachThreadInput(own_thread, foreground_thread, TRUE);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    RECT work{};
    if (GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &info)) {
      work = info.rcWork;
    } else {
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    const SIZE initial = m_PaintManager.GetInitSize();
    // For a work area from 1920 to 3520 and a window 800 wide, x is 1920 + (1600 - 800) / 2 =
    // 2320. The size comes from the layout, not from the current window.
    const int x = work.left + (work.right - work.left - initial.cx) / 2;
    const int y = work.top + (work.bottom - work.top - initial.cy) / 2;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    // Topmost and straight back: the chat rises above other windows even if the foreground request
    // is refused, without staying above them.
    SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, x, y, 0, 0, SWP_NOSIZE);
    SetForegroundWindow(m_hWnd);
    if (attached) AttachThreadInput(own_thread, foreground_thread, FALSE);
  }
  if (!web_) return;
  // Loaded afresh at every show: the control skips a load of the address it shows already.
  const std::wstring url = AppendDateParam(page_url_);
  if (web_->browser_created() && Utf8ToWide(web_->GetPageUrl()) == url) web_->Reload();
  else web_->LoadUrl(url);
}

void OnlineServiceFrame::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  if (info.cmdline != cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_USERINFO)) {
    CJsDialogHandlerBase::OnjsCallback(info, control);
    return;
  }
  if (!IsAgentMessage(info.jsoncode) || !web_ || !m_hWnd) return;
  // Restarting the timer gives a further message its own full interval; the first flash comes at
  // once, below.
  m_PaintManager.KillTimer(web_, kFlashTimer);
  m_PaintManager.SetTimer(web_, kFlashTimer, kFlashStepMs);
  FlashWindow(m_hWnd, TRUE);
}

bool OnlineServiceFrame::OnWebNotify(void* param) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"timer" || msg->wParam != kFlashTimer) return true;
  // Activation is noticed at the next tick, so the owner hears of it up to a second late, and
  // once, because the timer is gone by then.
  if (GetActiveWindow() == m_hWnd) {
    m_PaintManager.KillTimer(web_, kFlashTimer);
    if (owner_) ::PostMessageW(owner_, kMsgChatSeen, 0, 0);
  } else {
    FlashWindow(m_hWnd, TRUE);
  }
  return true;
}

LRESULT OnlineServiceFrame::OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  ReleaseWeb();
  return FrameBase::OnDestroy(msg, wp, lp, handled);
}

bool OnlineServiceFrame::OnBeforePopup(std::wstring, CCefWebUI*) { return false; }

LRESULT OnlineServiceFrame::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The high word carries the minimised state, so only the low word tells activation from
  // deactivation.
  if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) {
    MsgCenter::GetInstance()->OnUnReadMsgUpdated(0, "");
    return 0;
  }
  // Swallowing the close keeps the page and its listeners running, so a hidden chat can still
  // receive messages.
  if (msg == WM_CLOSE) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    return 0;
  }
  return FrameBase::HandleMessage(msg, wp, lp);
}

void OnlineServiceFrame::OnCloseClick(DuiLib::TNotifyUI&) { ::ShowWindow(m_hWnd, SW_HIDE); }

void OnlineServiceFrame::OnMinClick(DuiLib::TNotifyUI&) { SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }
