#include "web/cef_web_ui.h"

#include <cwchar>
#include <cwctype>

#include "browser/cef_web_browser.h"
#include "platform/utf8.h"
#include "src/logmgr/fw_log.h"
#include "web/browser_client.h"

namespace {

constexpr DWORD kBrowserWindowStyle = 0x56010000;  // child, visible, clip children and siblings, tab stop
constexpr wchar_t kRetryName[] = L"retry_load";
constexpr wchar_t kSetWebFocus[] = L"setwebfocus";

bool SameUrlIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  }
  return true;
}

// Blanks and control characters first, then one "#", then hexadecimal digits.
DWORD ParseBackgroundColor(const wchar_t* value) {
  const wchar_t* p = value ? value : L"";
  while (*p && static_cast<unsigned>(*p) <= 32) ++p;
  if (*p == L'#') ++p;
  // "#FF262A30" gives 0xFF262A30. Reading stops at the first character that is not a hexadecimal
  // digit, so null or empty text gives 0.
  return static_cast<DWORD>(std::wcstoul(p, nullptr, 16));
}

}  // namespace

CCefWebUI::CCefWebUI() = default;

CCefWebUI::~CCefWebUI() {
  // The client is reference counted and may live on while the engine holds it, so it is detached
  // before this reference is dropped. It is null if DoInit never ran.
  if (client_) {
    client_->CloseAllBrowsers(true);
    client_->DetachOwner();  // later engine events for this control are dropped
    client_ = nullptr;
  }
  listeners_.Clear();
}

LPVOID CCefWebUI::GetInterface(const wchar_t* name) {
  if (name && std::wcscmp(name, L"CCefWebUI") == 0) return this;
  return CTabLayoutUI::GetInterface(name);
}

// ---- Pages ---------------------------------------------------------------------------------

bool CCefWebUI::BuildPage(int slot) {
  if (layouts_[slot].empty()) return false;
  if (pages_[slot]) {
    Remove(pages_[slot]);
    // Cleared before the build, so a layout that fails to load leaves null in the slot, which
    // ApplyState tests for, and not a pointer to the removed page.
    pages_[slot] = nullptr;
  }
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* page = builder.Create(layouts_[slot].c_str(), nullptr, nullptr, GetManager(), nullptr);
  if (!page) return false;
  pages_[slot] = page;
  Add(page);
  if (slot != cefrel::kLoadLoading) HookRetry(page);
  return true;
}

void CCefWebUI::HookRetry(DuiLib::CControlUI* page) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  DuiLib::CControlUI* retry = pm && page ? pm->FindSubControlByName(page, kRetryName) : nullptr;
  if (!retry) return;
  retry->OnNotify.Add(this, [this](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (msg->sType == L"click") Reload();
    return true;
  });
}

void CCefWebUI::DoInit() {
  placeholder_ = new DuiLib::CControlUI();
  AddAt(placeholder_, 0);
  for (int slot = 0; slot < 3; ++slot) BuildPage(slot);
  cefrel::LoadStateRecord record;
  record.control = this;
  record.show = false;
  record.state = load_state_;
  // On a first run client_ is still null here, so ShowBrowserWindow returns early and this only
  // selects the loading page.
  ApplyState(record);
  if (!client_) {
    DuiLib::CPaintManagerUI* pm = GetManager();
    client_ = new CBrowserClient(pm ? pm->GetPaintWindow() : nullptr, this);
  }
  OnNotify.Add(kSetWebFocus, [this](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (msg->sType == kSetWebFocus && msg->pSender == this && client_) client_->SetWebFocus();
    return true;
  });
  // Set last: until now SetAttribute only stored layout names, and the loop above built the pages
  // from them. From here on a changed name rebuilds its page at once.
  initialised_ = true;
}

void CCefWebUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
  const std::wstring n = name ? name : L"";
  const wchar_t* v = value ? value : L"";
  // The slots equal the LoadState values 0 to 2, which lets ApplyState index pages_ by the state;
  // the two must change together.
  int slot = -1;
  if (n == L"loadingpage") slot = 0;
  else if (n == L"loadfailedpage") slot = 1;
  else if (n == L"offnetpage") slot = 2;
  if (slot >= 0) {
    layouts_[slot] = v;
    if (initialised_) BuildPage(slot);
    return;
  }
  if (n == L"WebUrl") {
    // The raw value stands unless the string table has a text for it, which then replaces it.
    // Nothing loads here; a later Reload can create the browser with this address.
    page_url_ = v;
    const std::wstring text = DuiLib::CResourceManager::GetInstance().GetText(v).GetData();
    if (!text.empty() && text != page_url_) page_url_ = text;
    return;
  }
  if (n == L"wndbackgroundcolor") {
    background_color_ = ParseBackgroundColor(v);
    return;
  }
  CTabLayoutUI::SetAttribute(name, value);
}

// ---- Load state ----------------------------------------------------------------------------

void CCefWebUI::ApplyState(const cefrel::LoadStateRecord& record) {
  // Stored before the show test, so the state outlives a record that may not show it: state 3 with
  // show false selects the loading page but leaves 3 for AfterVisibilityChange to apply later.
  load_state_ = record.state;
  if (!record.show) {
    ShowBrowserWindow(false);
    if (pages_[0]) SelectItem(pages_[0]);
    return;
  }
  switch (record.state) {
    case cefrel::kLoadLoading:
    case cefrel::kLoadFailed:
    case cefrel::kLoadOffNet:
      if (pages_[record.state]) SelectItem(pages_[record.state]);
      ShowBrowserWindow(false);
      break;
    case cefrel::kLoadLoaded:
      if (placeholder_) SelectItem(placeholder_);
      ShowBrowserWindow(record.show_browser);
      break;
    default:
      ShowBrowserWindow(false);
      break;
  }
}

void CCefWebUI::ApplyLoading() {
  cefrel::LoadStateRecord record;
  record.control = this;
  // Either value ends on the loading page with the browser hidden; the lasting effect is
  // load_state_ 0, which keeps SetPos from showing the window during the load.
  record.show = browser_created_;
  record.state = cefrel::kLoadLoading;
  ApplyState(record);
}

bool CCefWebUI::MatchingBrowser(CefRefPtr<CefBrowser>* browser) const {
  if (!client_) return false;
  CefRefPtr<CefBrowser> b = client_->GetBrowser();
  // The client's browser counts only if it carries the id the client recorded, so callers leave
  // any other one alone. `browser` is written only on success.
  if (!b || b->GetIdentifier() != client_->browser_id()) return false;
  if (browser) *browser = b;
  return true;
}

void CCefWebUI::ShowBrowserWindow(bool show) {
  CefRefPtr<CefBrowser> browser;
  if (!MatchingBrowser(&browser)) return;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  const HWND window = host ? host->GetWindowHandle() : nullptr;
  if (!window || !IsWindow(window)) return;
  // Shown only while the control and its containers are: a control its owner hid keeps its
  // state, and the native window must not cover what the owner shows in its place.
  if (!show || !IsVisible()) {
    ShowWindow(window, SW_HIDE);
    return;
  }
  // An empty window would show nothing, so it first takes the control's rectangle: 10, 20, 810,
  // 620 puts it at 10, 20 with a size of 800 x 600.
  RECT client{};
  GetClientRect(window, &client);
  if (client.right <= client.left || client.bottom <= client.top) {
    const RECT& rc = GetPos();
    MoveWindow(window, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
  }
  ShowWindow(window, SW_SHOW);
}

void CCefWebUI::CreateBrowser(const std::wstring& url) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm || !client_) return;
  const RECT& rc = GetPos();
  CefWindowInfo info;
  info.style = kBrowserWindowStyle;
  info.parent_window = pm->GetPaintWindow();
  info.x = rc.left;
  info.y = rc.top;
  info.width = rc.right - rc.left;
  info.height = rc.bottom - rc.top;
  CefBrowserSettings settings;
  settings.default_encoding = L"UTF-8";
  settings.universal_access_from_file_urls = STATE_ENABLED;
  settings.image_loading = STATE_ENABLED;
  settings.application_cache = STATE_ENABLED;
  settings.background_color = background_color_;
  // Creation is asynchronous, so the address is recorded first: when OnBrowserCreated calls
  // LoadUrl, a frame that already names this address is not loaded twice.
  asked_url_ = url;
  CefBrowserHost::CreateBrowser(info, client_.get(), url, settings, nullptr);
}

// ---- Owner operations ----------------------------------------------------------------------

void CCefWebUI::ClearLoadCallbacks() {
  loading_callback = nullptr;
  loading_user_data = nullptr;
  load_end_callback = nullptr;
  load_end_user_data = nullptr;
  load_failed_callback = nullptr;
  load_failed_user_data = nullptr;
}

void CCefWebUI::LoadUrl(const std::wstring& url) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  page_url_ = url;
  if (!client_) return;
  fw::log::LogInfo(L"CCefWebUI::LoadUrl|url=%s", fw::log::RedactUrl(url));
  if (!CCefWebBrower::GetInstance().engine_available()) {
    // Without an engine no page ever loads: say so at once.
    cefrel::LoadStateRecord record;
    record.control = this;
    record.show = true;
    record.state = cefrel::kLoadFailed;
    ApplyState(record);
    return;
  }
  CefRefPtr<CefBrowser> browser = client_->GetBrowser();
  if (browser) {
    if (browser->GetIdentifier() != client_->browser_id()) return;
    CefRefPtr<CefFrame> main = browser->GetMainFrame();
    if (!main) return;
    // The frame names a new address only once the engine thread gets to its load: until then
    // it still names the page before the last one asked for, which is then asked for again.
    const bool shown = SameUrlIgnoringCase(main->GetURL().ToWString(), url);
    // With A shown, LoadUrl(B) sets asked_url_ to B. If LoadUrl(A) follows while the frame still
    // names A, `shown` is true but asked_url_ is B, so A is loaded again instead of returning
    // here.
    if (shown && (asked_url_.empty() || SameUrlIgnoringCase(asked_url_, url))) return;
    asked_url_ = url;
    ApplyLoading();
    main->LoadURL(url);
    return;
  }
  ApplyLoading();
  CreateBrowser(url);
}

void CCefWebUI::Reload() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (!client_) return;
  if (!CCefWebBrower::GetInstance().engine_available()) {
    LoadUrl(page_url_);
    return;
  }
  ApplyLoading();
  CefRefPtr<CefBrowser> browser = client_->GetBrowser();
  if (browser) {
    // This reloads the page the browser is on now, which may no longer be page_url_; that address
    // serves only when there is no browser yet.
    if (browser->GetIdentifier() == client_->browser_id()) browser->Reload();
    return;
  }
  CreateBrowser(page_url_);
}

void CCefWebUI::ExecuteJavaScript(const std::string& script) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  CefRefPtr<CefBrowser> browser = client_ ? client_->GetBrowser() : nullptr;
  CefRefPtr<CefFrame> main = browser ? browser->GetMainFrame() : nullptr;
  if (!main) return;
  main->ExecuteJavaScript(platform::kernel_text::FromUtf8(script), main->GetURL(), 0);
}

std::string CCefWebUI::GetPageUrl() const {
  CefRefPtr<CefBrowser> browser = client_ ? client_->GetBrowser() : nullptr;
  CefRefPtr<CefFrame> main = browser ? browser->GetMainFrame() : nullptr;
  const std::wstring url = main ? main->GetURL().ToWString() : std::wstring();
  return platform::kernel_text::ToUtf8(url.empty() ? page_url_ : url);
}

bool CCefWebUI::RegOnjsCallback(const std::string& command, cefrel::IOnjsDialogHandler* listener) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  return listeners_.Register(command, listener);
}

bool CCefWebUI::UnRegOnjsCallback(cefrel::IOnjsDialogHandler* listener) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  listeners_.Unregister(listener);
  return true;
}

// ---- Layout and visibility -----------------------------------------------------------------

void CCefWebUI::SetPos(RECT rc, bool invalidate) {
  // The base class stores the rectangle first; GetPos below reads it back for the native window,
  // which the toolkit does not move itself.
  CTabLayoutUI::SetPos(rc, invalidate);
  CefRefPtr<CefBrowser> browser;
  if (!browser_created_ || !MatchingBrowser(&browser)) return;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  const HWND window = host ? host->GetWindowHandle() : nullptr;
  if (!window) return;
  const RECT& pos = GetPos();
  MoveWindow(window, pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top, TRUE);
  // The page shows only in state 3; the other states keep their stand-in page over it.
  const bool show = IsVisible() && load_state_ == cefrel::kLoadLoaded;
  ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

void CCefWebUI::SetVisible(bool visible) {
  CTabLayoutUI::SetVisible(visible);
  AfterVisibilityChange(visible);
}

// The toolkit uses this call when a container is shown or hidden, apart from the control's own
// flag; the native window has to follow both.
void CCefWebUI::SetInternVisible(bool visible) {
  CTabLayoutUI::SetInternVisible(visible);
  AfterVisibilityChange(visible);
}

// The state kept while hidden applies again; a control shown with auto focus takes the focus.
void CCefWebUI::AfterVisibilityChange(bool visible) {
  cefrel::LoadStateRecord record;
  record.control = this;
  record.show = browser_created_;
  // ShowBrowserWindow also asks IsVisible, so SetVisible(true) inside a hidden container still
  // leaves the native window hidden.
  record.show_browser = visible;
  record.state = load_state_;
  ApplyState(record);
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (visible && auto_focus && client_ && pm) pm->SendNotify(this, kSetWebFocus, 0, 0, true);
}

// ---- Steps of the browser client (UI thread) -----------------------------------------------

void CCefWebUI::OnBrowserCreated(const cefrel::LoadStateRecord& record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  browser_created_ = true;
  ApplyState(record);
  // page_url_ may have changed since creation began; LoadUrl returns early if the frame already
  // names it and it was the last address asked for.
  if (!page_url_.empty()) LoadUrl(page_url_);
}

void CCefWebUI::OnLoadEnd(const cefrel::LoadStateRecord& record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  ApplyState(record);
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (auto_focus && client_ && pm && IsVisible()) pm->SendNotify(this, kSetWebFocus, 0, 0, true);
  // A 404 is still a finished load: the frame is told, and the callback below runs as it does for
  // 200. SendMessageW waits for the handler, so the URL pointer holds only during the message and
  // the text must be copied to be kept.
  if (record.http_status > 399 && pm) {
    fw::log::LogInfo(L"CCefWebUI::OnLoadEnd|status=%d, url=%s", record.http_status,
                     fw::log::RedactUrl(record.url));
    SendMessageW(pm->GetPaintWindow(), WM_WEB_HTTP_STATUS_ERROR,
                 reinterpret_cast<WPARAM>(record.url.c_str()), static_cast<LPARAM>(record.http_status));
  }
  if (load_end_callback) load_end_callback(record.url, record, load_end_user_data);
}

void CCefWebUI::OnLoadFailed(const cefrel::LoadStateRecord& record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  ApplyState(record);
  DuiLib::CPaintManagerUI* pm = GetManager();
  // ERR_ABORTED means the load was cancelled, for instance by a newer one, so the frame gets no
  // message; the state and the callback still apply.
  if (record.error_code != ERR_ABORTED && pm) {
    fw::log::LogInfo(L"CCefWebUI::OnLoadFailed|error=%d, url=%s", record.error_code,
                     fw::log::RedactUrl(record.url));
    SendMessageW(pm->GetPaintWindow(), WM_WEB_LOAD_FAILED, reinterpret_cast<WPARAM>(record.url.c_str()),
                 static_cast<LPARAM>(record.error_code));
  }
  if (load_failed_callback) load_failed_callback(record.url, record, load_failed_user_data);
}

void CCefWebUI::DispatchJsCall(const cefrel::JsonInfo& info) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  cefrel::DispatchJsCall(listeners_, info, this);
}

void RegisterWebControls() {
  // Has to run before a layout naming the control is built, since the builder gets its controls
  // from the factory by class name.
  DuiLib::CControlFactory::GetInstance()->RegistControl(L"CCefWebUI", [] { return new CCefWebUI(); });
}
