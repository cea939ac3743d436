/*
 * Filters the engine's callbacks down to the main browser, packs what the control needs into a
 * record on the stack and blocks in SendToUi until HandleHiddenMessage has handled it on the UI
 * thread. An answer written into the record can therefore be read as soon as the send returns. The
 * main browser is set by OnAfterCreated and cleared by OnBeforeClose or CloseAllBrowsers, and
 * outside that span IsMain fails and events are ignored. The lock mu_ guards only that browser and
 * its id, and must not be held across a send, because the UI thread takes it too.
 */
#include "web/browser_client.h"

#include <cwctype>

#include "browser/cef_web_browser.h"
#include "platform/utf8.h"
#include "src/logmgr/fw_log.h"
#include "web/own_web_hosts.h"

namespace {

constexpr int kF12 = 0x7B;
constexpr uint32_t kControlOnly = EVENTFLAG_CONTROL_DOWN;
constexpr int kLastFilteredResourceType = 17;
constexpr DWORD kDevToolsStyle = 0x16CF0000;
constexpr wchar_t kEngineErrorPage[] = L"data:text/html,chromewebdata";

// Installs the hidden window's handling once the first client exists.
void InstallHiddenHandler() {
  CCefWebBrower::SetHiddenMessageHandler(&CBrowserClient::HandleHiddenMessage);
}

}  // namespace

CBrowserClient::CBrowserClient(HWND host, CCefWebUI* owner) : host_(host), owner_(owner) {
  InstallHiddenHandler();
}

// ---- Engine thread -------------------------------------------------------------------------

bool CBrowserClient::IsMain(const CefRefPtr<CefBrowser>& browser) const {
  std::lock_guard<std::mutex> lock(mu_);
  // Developer tools are opened with this same client, so their browser's events arrive here as
  // well; the identifier tells them from the main browser's.
  return browser && main_browser_ && browser->GetIdentifier() == browser_id_;
}

bool CBrowserClient::SendToUi(UINT msg, void* record) {
  const HWND hidden = CCefWebBrower::HiddenWindow();
  if (!hidden) return false;
  // The send holds a counted reference: the client outlives the handling even when the control
  // lets it go meanwhile.
  CefRefPtr<CBrowserClient> self(this);
  // SendMessageW returns only after the UI thread has handled the message, which is what lets the
  // record live on the caller's stack and carry an answer back.
  SendMessageW(hidden, msg, reinterpret_cast<WPARAM>(self.get()), reinterpret_cast<LPARAM>(record));
  return true;
}

bool CBrowserClient::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>,
                                   const CefString& target_url, const CefString&, bool) {
  if (!IsMain(browser)) return false;
  WebQuestion question;
  question.text = target_url.ToWString();
  // With no hidden window nobody can be asked, and the false returned here lets the pop-up open.
  if (!SendToUi(WM_WEB_BEFORE_POPUP, &question)) return false;
  // The engine reads true as "cancel the pop-up", the reverse of the owner's answer: a handler
  // saying true lets it open, while a false answer, also given when the control has no handler,
  // blocks it.
  return !question.answer;
}

void CBrowserClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  {
    // This block ends before the send below. The UI thread may call GetBrowser while handling it
    // and would wait for mu_ while this thread waits for the send.
    std::lock_guard<std::mutex> lock(mu_);
    // The first browser created becomes the main one; later ones, such as the developer tools,
    // must not replace it.
    if (main_browser_ || !browser) return;
    main_browser_ = browser;
    browser_id_ = browser->GetIdentifier();
  }
  cefrel::LoadStateRecord record;
  record.show = true;
  record.state = cefrel::kLoadLoading;
  SendToUi(WM_WEB_AFTER_CREATED, &record);
}

bool CBrowserClient::DoClose(CefRefPtr<CefBrowser> browser) {
  if (IsMain(browser)) closing_ = true;
  // False lets the engine carry on with its normal closing.
  return false;
}

void CBrowserClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  // Compares the identifier here instead of calling IsMain, which would lock the non-recursive mu_
  // a second time on the same thread.
  std::lock_guard<std::mutex> lock(mu_);
  if (browser && main_browser_ && browser->GetIdentifier() == browser_id_) main_browser_ = nullptr;
}

void CBrowserClient::OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>,
                                     const CefString& url) {
  if (!IsMain(browser)) return;
  WebQuestion question;
  question.text = url.ToWString();
  SendToUi(WM_WEB_ADDRESS_CHANGE, &question);
}

void CBrowserClient::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
  if (!IsMain(browser)) return;
  const std::wstring text = title.ToWString();
  // Pages without a title of their own report their address; that is no title.
  if (text.empty() || text.compare(0, 4, L"http") == 0 || text.compare(0, 3, L"www") == 0) return;
  WebQuestion question;
  question.text = text;
  SendToUi(WM_WEB_TITLE_CHANGE, &question);
}

void CBrowserClient::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>,
                               int http_status_code) {
  if (!IsMain(browser)) return;
  CefRefPtr<CefFrame> main = browser->GetMainFrame();
  const std::wstring url = main ? main->GetURL().ToWString() : std::wstring();
  // The engine's own error page also ends its load; reporting that would replace the failed state
  // with a loaded one.
  if (url == kEngineErrorPage) return;
  cefrel::LoadStateRecord record;
  record.show = true;
  record.show_browser = true;
  record.state = cefrel::kLoadLoaded;
  record.http_status = http_status_code;
  record.url = url;
  SendToUi(WM_WEB_LOAD_END, &record);
}

void CBrowserClient::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 cef_errorcode_t error_code, const CefString&, const CefString&) {
  // An aborted load was cancelled, for example by a newer navigation, so the control keeps its
  // present state.
  if (error_code == ERR_ABORTED) return;
  // A sub-frame that fails, say an embedded picture frame, does not turn the whole page into a
  // failed one.
  if (!IsMain(browser) || !frame || !frame->IsMain()) return;
  DWORD flags = 0;
  const bool connected = InternetGetConnectedState(&flags, 0) != FALSE;
  cefrel::LoadStateRecord record;
  record.show = true;
  // Tells a failing page from a machine without a network connection, so the control can treat the
  // two differently.
  record.state = connected ? cefrel::kLoadFailed : cefrel::kLoadOffNet;
  record.error_code = error_code;
  CefRefPtr<CefFrame> main = browser->GetMainFrame();
  record.url = main ? main->GetURL().ToWString() : std::wstring();
  SendToUi(WM_WEB_LOAD_ERROR, &record);
}

cef_return_value_t CBrowserClient::OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                                        CefRefPtr<CefFrame>,
                                                        CefRefPtr<CefRequest> request,
                                                        CefRefPtr<CefRequestCallback> callback) {
  if (!IsMain(browser) || !request || !callback) return RV_CONTINUE;
  if (static_cast<int>(request->GetResourceType()) > kLastFilteredResourceType) return RV_CONTINUE;
  // The load is approved at once, through the callback; the asynchronous return value below is
  // what tells the engine to take its answer from there.
  callback->Continue(true);
  return RV_CONTINUE_ASYNC;
}

void CBrowserClient::OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>,
                                         CefRefPtr<CefContextMenuParams> params,
                                         CefRefPtr<CefMenuModel> model) {
  if (!IsMain(browser) || !params || !model) return;
  // Either flag is enough. An emptied model makes the engine show no menu.
  if (params->GetTypeFlags() & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_EDITABLE)) model->Clear();
}

bool CBrowserClient::OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>,
                                          CefRefPtr<CefContextMenuParams>, int command_id, int) {
  // True marks the command as handled, so the engine does nothing more for it.
  return IsMain(browser) && command_id == 1;
}

bool CBrowserClient::OnJSDialog(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                                cef_jsdialog_type_t, const CefString&,
                                const CefString& default_prompt_text,
                                CefRefPtr<CefJSDialogCallback>, bool&) {
  if (!IsMain(browser)) return false;
  cefrel::JsonInfo call;
  if (!cefrel::ParseJsCall(platform::kernel_text::ToUtf8(default_prompt_text.ToWString()), &call)) {
    // Not a bridge call: false leaves the dialog to the engine, so ordinary page prompts keep
    // working.
    return false;
  }
  call.origin = platform::kernel_text::ToUtf8(origin_url.ToWString());
  // Only the program's own pages may call it; another page's call is dropped (taken, so no
  // dialog shows either).
  if (!web::IsOwnWebOrigin(call.origin)) {
    fw::log::LogWarning("[CBrowserClient] refused a page call from outside the program's web hosts: %s from %s",
                     call.cmdline, web::WebOriginOf(call.origin));
    return true;
  }
  // Handled (and the callback never run): no dialog shows and the prompt has no answer.
  return SendToUi(WM_WEB_JS_CALL, &call);
}

bool CBrowserClient::OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                                   CefEventHandle os_event, bool*) {
  // While the user types in a page's input field, keys belong to the page alone.
  if (!IsMain(browser) || event.focus_on_editable_field) return false;
  // Compares the whole modifier set, not one bit: Ctrl+C stays with the page, whereas Ctrl+Shift+C
  // and Ctrl+Tab go on to the control.
  if (event.modifiers == kControlOnly && event.windows_key_code != VK_TAB) return false;
  // The range runs from Page Up to the Down arrow, with End, Home and the other arrows between, so
  // the page keeps its scrolling keys.
  if (event.windows_key_code >= 0x21 && event.windows_key_code <= 0x28) return false;
  cefrel::KeyRecord record;
  record.key_code = event.windows_key_code;
  record.character = event.windows_key_code;
  switch (event.type) {
    case KEYEVENT_RAWKEYDOWN:
    case KEYEVENT_KEYDOWN:
      record.message = os_event ? static_cast<int>(os_event->message) : WM_KEYDOWN;
      break;
    case KEYEVENT_KEYUP:
      record.message = os_event ? static_cast<int>(os_event->message) : WM_KEYUP;
      break;
    case KEYEVENT_CHAR: {
      record.message = WM_CHAR;
      int ch = static_cast<int>(MapVirtualKeyW(static_cast<UINT>(event.windows_key_code), MAPVK_VK_TO_CHAR));
      const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // The mapping yields letters in upper case. Caps Lock and Shift cancel each other, so both
      // off or both on gives "a", while just one of them leaves "A".
      if (caps == shift) ch = static_cast<int>(std::towlower(static_cast<wint_t>(ch)));
      record.character = ch;
      break;
    }
    default:
      record.message = 0;
      break;
  }
  SendToUi(WM_WEB_PRE_KEY, &record);
  // Filled in by the UI thread during the send; true keeps the key from the page.
  return record.handled;
}

bool CBrowserClient::OnSetFocus(CefRefPtr<CefBrowser> browser, cef_focus_source_t source) {
  if (!IsMain(browser) || browser->IsPopup()) return false;
  // Only focus that a navigation wants to take is refused, so a page loading in the background
  // does not steal the keyboard; other sources pass.
  if (source != FOCUS_SOURCE_NAVIGATION || navigation_focus_allowed_) return false;
  if (host_ && IsWindow(host_)) {
    SetFocus(host_);
    SendMessageW(host_, WM_WEB_FOCUS_RETURNED, 0, 0);
  }
  // True tells the engine not to take the focus.
  return true;
}

// ---- Any thread ----------------------------------------------------------------------------

CefRefPtr<CefBrowser> CBrowserClient::GetBrowser() const {
  std::lock_guard<std::mutex> lock(mu_);
  return main_browser_;
}

int CBrowserClient::browser_id() const {
  std::lock_guard<std::mutex> lock(mu_);
  return browser_id_;
}

void CBrowserClient::CloseAllBrowsers(bool force) {
  if (!CefCurrentlyOn(TID_UI)) {
    // The reference held by the task keeps this client alive until the engine thread has run it.
    CefRefPtr<CBrowserClient> self(this);
    CefPostTask(TID_UI, [self, force] { self->CloseAllBrowsers(force); });
    return;
  }
  CefRefPtr<CefBrowser> browser;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Taking the browser out under the lock makes a second call find null and return. From here on
    // IsMain also fails, so events raised while closing no longer reach the control.
    browser = std::move(main_browser_);
    main_browser_ = nullptr;
  }
  if (!browser) return;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  const HWND window = host ? host->GetWindowHandle() : nullptr;
  if (window) {
    // A child window is destroyed together with its parent. Detaching it first lets the browser
    // finish closing even if the host frame goes away meanwhile.
    SetParent(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  if (host) host->CloseBrowser(force);
}

// ---- UI thread -----------------------------------------------------------------------------

CCefWebUI* CBrowserClient::owner() const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  return owner_;
}

void CBrowserClient::DetachOwner() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  // The client is counted and may outlive the control. HandleHiddenMessage tests this pointer on
  // the same thread, so no lock is needed.
  owner_ = nullptr;
}

void CBrowserClient::SetWebFocus() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser || browser->IsPopup()) return;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  const HWND window = host ? host->GetWindowHandle() : nullptr;
  // A browser that is not yet shown must not pull the keyboard away from the visible window.
  if (!window || !IsWindowVisible(window)) return;
  // Through the engine, never as synthetic input: a system-wide click lands on whatever lies
  // under it.
  host->SetFocus(true);
}

void CBrowserClient::OpenDevTools() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  CefRefPtr<CefBrowser> browser = GetBrowser();
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  if (!host) return;
  CefWindowInfo info;
  info.style = kDevToolsStyle;
  info.x = info.y = info.width = info.height = CW_USEDEFAULT;
  info.parent_window = nullptr;
  info.window_name = L"Dev Tools";
  host->ShowDevTools(info, this, CefBrowserSettings(), CefPoint(0, 0));
}

void CBrowserClient::KeyStep(cefrel::KeyRecord* record) {
  // Not tested for null here: HandleHiddenMessage, the caller, has already dropped messages
  // without an owner.
  CCefWebUI* control = owner_;
  // An installed handler decides alone, including whether the key counts as handled; none of the
  // built-in treatment below runs then.
  if (control->key_handler) {
    control->key_handler->OnPreKeyEvent(record, control);
    return;
  }
  if (!control->dev_tools_key) return;
  if (record->message == WM_KEYDOWN) {
    // F12 does not set handled, and neither does any other key-down here, so the page still
    // receives it.
    if (record->key_code == kF12) OpenDevTools();
    return;
  }
  if (record->editable) return;
  // A character message carries the character, such as 97 for "a"; other messages carry the
  // virtual key code, 65 for the same key.
  const WPARAM wp = static_cast<WPARAM>(record->message == WM_CHAR ? record->character : record->key_code);
  PostMessageW(host_, static_cast<UINT>(record->message), wp, 0);
  // The host gets the key through the post above, so the page must not act on it as well.
  record->handled = true;
}

bool CBrowserClient::HandleHiddenMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Relies on the message numbers being contiguous, with the page call lowest and the load error
  // highest. A new message needs a number inside this range to get past the test.
  if (msg < WM_WEB_JS_CALL || msg > WM_WEB_LOAD_ERROR) return false;
  auto* client = reinterpret_cast<CBrowserClient*>(wp);
  if (!client || !lp) return true;
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(client->ui_thread_);
  CCefWebUI* control = client->owner_;
  if (!control) return true;  // the control is gone: the event is dropped
  switch (msg) {
    case WM_WEB_JS_CALL:
      control->DispatchJsCall(*reinterpret_cast<const cefrel::JsonInfo*>(lp));
      break;
    case WM_WEB_BEFORE_POPUP: {
      auto* q = reinterpret_cast<WebQuestion*>(lp);
      q->answer = control->popup_handler ? control->popup_handler->OnBeforePopup(q->text, control) : false;
      break;
    }
    case WM_WEB_TITLE_CHANGE: {
      auto* q = reinterpret_cast<WebQuestion*>(lp);
      q->answer = control->title_handler ? control->title_handler->OnTitleChange(q->text, control) : false;
      break;
    }
    case WM_WEB_ADDRESS_CHANGE: {
      auto* q = reinterpret_cast<WebQuestion*>(lp);
      q->answer =
          control->address_handler ? control->address_handler->OnAddressChange(q->text, control) : false;
      break;
    }
    case WM_WEB_PRE_KEY:
      client->KeyStep(reinterpret_cast<cefrel::KeyRecord*>(lp));
      break;
    case WM_WEB_AFTER_CREATED:
    case WM_WEB_LOAD_END:
    case WM_WEB_LOAD_ERROR: {
      // The sender cannot name the control, as the owner may be read only on this thread; it is
      // therefore filled into a copy here.
      cefrel::LoadStateRecord record = *reinterpret_cast<const cefrel::LoadStateRecord*>(lp);
      record.control = control;
      if (msg == WM_WEB_AFTER_CREATED) control->OnBrowserCreated(record);
      else if (msg == WM_WEB_LOAD_END) control->OnLoadEnd(record);
      else control->OnLoadFailed(record);
      break;
    }
    default:
      break;
  }
  return true;
}
