// Browsers on the engine thread: their windows, navigations in the engine's order of client
// calls, closing, painting, and the objects handed to the client.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <cwctype>
#include <cwchar>

#include <windows.h>

#include "platform/cef/engine_internal.h"
#include "platform/log_sink.h"
#include "platform/utf8.h"

using platform::cef::Engine;

// ---- CefFrame / CefBrowser / CefBrowserHost ---------------------------------------------------

CefFrame::CefFrame(CefBrowser* browser, int64_t id, std::wstring name, bool main)
    : browser_(browser), id_(id), name_(std::move(name)), main_(main) {}
CefFrame::~CefFrame() {
  // A context someone still holds must not name a frame that is gone.
  if (context_) context_->Invalidate();
}

// The address is guarded by the browser's lock, not one of the frame's own. Navigate and Complete
// write it on the engine thread under that same lock, so a caller on another thread gets a whole
// string.
CefString CefFrame::GetURL() const {
  std::lock_guard<std::mutex> lock(browser_->mu_);
  return url_;
}

// Validity follows the browser: it ends when OnBrowserWindowDestroyed sets closed_. A sub-frame
// dropped by a later navigation still answers true while its browser is open.
bool CefFrame::IsValid() const {
  std::lock_guard<std::mutex> lock(browser_->mu_);
  return !browser_->closed_;
}

CefRefPtr<CefBrowser> CefFrame::GetBrowser() const { return browser_; }

// The task takes a counted reference to the browser and its own copy of the address, so neither
// depends on the caller once this returns. Navigate runs later, on the engine thread.
void CefFrame::LoadURL(const CefString& url) {
  CefRefPtr<CefBrowser> browser = browser_;
  const std::wstring target = url.ToWString();
  if (!main_) return;  // sub-frames are the page's; the stand-in navigates main frames only
  Engine::Get().Post([browser, target] { Engine::Get().Navigate(browser, target, false); });
}

// The main frame passes an empty name, and ExecuteScript relies on that to tell it from a named
// sub-frame when it decides whether to send the code to the host.
void CefFrame::ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) {
  CefRefPtr<CefBrowser> browser = browser_;
  const std::wstring name = main_ ? std::wstring() : name_;
  const std::wstring c = code.ToWString(), u = script_url.ToWString();
  Engine::Get().Post([browser, name, c, u, start_line] {
    Engine::Get().ExecuteScript(browser, name, c, u, start_line);
  });
}

// Null from the start of a navigation, when ReleaseContexts drops the old context, until Complete
// has MakeContext set a new one.
CefRefPtr<CefV8Context> CefFrame::GetV8Context() const { return context_; }

CefBrowser::CefBrowser(int id, bool popup, CefRefPtr<CefClient> client)
    : id_(id), popup_(popup), client_(client) {
  // The frame holds the browser and the browser holds the frame, so the count alone does not free
  // them. The cycle is cut in OnBrowserWindowDestroyed, or in CreateBrowser when no window could
  // be made.
  main_frame_ = new CefFrame(this, 0, L"", true);
}
CefBrowser::~CefBrowser() = default;

// Each call makes a new host object. Its state lives in the browser, so two hosts of one browser
// act alike although their pointers differ.
CefRefPtr<CefBrowserHost> CefBrowser::GetHost() { return new CefBrowserHost(this); }

bool CefBrowser::IsLoading() const {
  std::lock_guard<std::mutex> lock(mu_);
  return loading_;
}

void CefBrowser::Reload() {
  CefRefPtr<CefBrowser> self = this;
  // The address is read when the task runs, so a navigation queued before this reload is taken
  // into account. A closed browser has no main frame, which gives an empty address, and Navigate
  // returns early on that.
  Engine::Get().Post([self] {
    // A reload on the engine's error page loads the page that failed again.
    std::wstring url = self->GetMainFrame() ? self->GetMainFrame()->GetURL().ToWString() : L"";
    if (url == platform::cef::kErrorPageUrl) {
      std::lock_guard<std::mutex> lock(self->mu_);
      url = self->failed_url_;
    }
    Engine::Get().Navigate(self, url, true);
  });
}

// Null once the browser has closed, so callers test the result before they use it.
CefRefPtr<CefFrame> CefBrowser::GetMainFrame() {
  std::lock_guard<std::mutex> lock(mu_);
  return main_frame_;
}

// A copy with the main frame first. Callers walk it without the lock, which lets them call
// handlers that themselves ask the browser for its frames or address.
std::vector<CefRefPtr<CefFrame>> CefBrowser::GetFrames() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<CefRefPtr<CefFrame>> out;
  if (main_frame_) out.push_back(main_frame_);
  out.insert(out.end(), sub_frames_.begin(), sub_frames_.end());
  return out;
}

// The first match wins. As the main frame comes first and has an empty name, an empty name finds
// it even when a sub-frame is unnamed too.
CefRefPtr<CefFrame> CefBrowser::GetFrame(const CefString& name) const {
  for (const CefRefPtr<CefFrame>& f : GetFrames())
    if (f->GetName() == name) return f;
  return nullptr;
}

CefBrowserHost::CefBrowserHost(CefBrowser* browser) : browser_(browser) {}
CefBrowserHost::~CefBrowserHost() = default;

CefRefPtr<CefBrowser> CefBrowserHost::GetBrowser() const { return browser_; }

CefWindowHandle CefBrowserHost::GetWindowHandle() const {
  std::lock_guard<std::mutex> lock(browser_->mu_);
  return browser_->window_;
}

CefRefPtr<CefClient> CefBrowserHost::GetClient() const {
  std::lock_guard<std::mutex> lock(browser_->mu_);
  return browser_->client_;
}

// Returns before anything has closed. The client learns of the end through DoClose and
// OnBeforeClose, which run on the engine thread.
void CefBrowserHost::CloseBrowser(bool force_close) {
  CefRefPtr<CefBrowser> browser = browser_;
  Engine::Get().Post([browser, force_close] { Engine::Get().CloseBrowser(browser, force_close); });
}

void CefBrowserHost::SetFocus(bool focus) {
  CefRefPtr<CefBrowser> browser = browser_;
  Engine::Get().Post([browser, focus] {
    // A call with false changes nothing: it is neither recorded nor passed on to the window.
    if (focus) {
      Engine::Get().Record([&](platform::cef::Records& r) { r.host_focus.push_back(browser->id_); });
    }
    std::lock_guard<std::mutex> lock(browser->mu_);
    if (focus && browser->render_window_) ::SetFocus(browser->render_window_);
  });
}

void CefBrowserHost::ShowDevTools(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                                  const CefBrowserSettings& settings, const CefPoint& inspect_at) {
  const int inspected = browser_->GetIdentifier();
  Engine::Get().Post([window_info, client, settings, inspected, inspect_at] {
    // The record must be pushed before CreateBrowser runs, because CreateBrowser writes the new
    // window into the last dev tools record.
    Engine::Get().Record([&](platform::cef::Records& r) {
      platform::cef::DevToolsRecord d;
      d.inspected_browser_id = inspected;
      d.window_name = window_info.window_name.ToWString();
      d.style = window_info.style;
      d.inspect_at = inspect_at;
      r.dev_tools.push_back(d);
    });
    Engine::Get().CreateBrowser(window_info, client, L"chrome-devtools://devtools/inspector.html",
                                settings, true, inspected);
  });
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefRequestContext>) {
  const std::wstring target = url.ToWString();
  // The result tells whether the task was accepted, not whether a window opened. Success reaches
  // the client as OnAfterCreated; a failed window is only logged.
  return Engine::Get().Post([window_info, client, target, settings] {
    Engine::Get().CreateBrowser(window_info, client, target, settings, false, 0);
  });
}

// ---- callbacks, cookies, process messages -------------------------------------------------------

void CefRequestCallback::Continue(bool allow) {
  // The function is moved out under the lock and run after it is released. A second Continue finds
  // nothing to run, and the function may call back into this object without blocking on its own
  // lock.
  std::function<void(bool)> done;
  {
    std::lock_guard<std::mutex> lock(mu_);
    done = std::move(done_);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly for
    // the next call to test.
    done_ = nullptr;
  }
  if (done) done(allow);
}

void CefJSDialogCallback::Continue(bool, const CefString&) {
  const int id = browser_id_;
  Engine::Get().Record([id](platform::cef::Records& r) {
    // The search runs from the newest record because Complete pushes one just before it calls the
    // dialog handler. Records the engine took over are skipped, as no client answer belongs to
    // them.
    for (auto it = r.dialogs.rbegin(); it != r.dialogs.rend(); ++it) {
      if (it->browser_id == id && !it->shown_by_engine) {
        it->answered = true;
        break;
      }
    }
  });
}

bool CefCookieManager::DeleteCookies(const CefString& url, const CefString& cookie_name,
                                     CefRefPtr<CefDeleteCookiesCallback> callback) {
  // When the engine is not running the caller gets false and the callback is not called, so it
  // must not wait for one.
  if (!Engine::Get().Running()) return false;
  Engine::Get().Record([&](platform::cef::Records& r) {
    r.cookie_wipes.push_back({url.ToWString(), cookie_name.ToWString()});
  });
  // The callback is posted, so it does not run inside this call. It reports 0 deleted cookies,
  // since the request is only recorded.
  if (callback) Engine::Get().Post([callback] { callback->OnComplete(0); });
  return true;
}

bool CefCookieManager::FlushStore(CefRefPtr<CefCompletionCallback> callback) {
  if (!Engine::Get().Running()) return false;
  if (callback) Engine::Get().Post([callback] { callback->OnComplete(); });
  return true;
}

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
  // A local static is set up once even when several threads arrive together. Holding a raw pointer
  // with its own reference means no destructor runs at process exit, when other statics may be
  // gone.
  static CefRequestContext* global = [] {
    auto* c = new CefRequestContext();
    c->AddRef();  // process-wide, never released
    return c;
  }();
  return global;
}

CefRefPtr<CefCookieManager> CefRequestContext::GetDefaultCookieManager(
    CefRefPtr<CefCompletionCallback> callback) {
  // The manager is usable as soon as it is returned; the callback still comes later, as a task of
  // its own.
  if (callback) Engine::Get().Post([callback] { callback->OnComplete(); });
  return new CefCookieManager();
}

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  CefRefPtr<CefProcessMessage> m = new CefProcessMessage();
  m->name_ = name;
  return m;
}

// ---- Engine: browsers ----------------------------------------------------------------------------

namespace platform::cef {
namespace {


// Declared here because Complete needs it well before its definition at the end of the file.
CefRefPtr<CefClient> ClientOf(const CefRefPtr<CefBrowser>& browser);

bool IsHttp(const std::wstring& url) {
  auto starts = [&](const wchar_t* p) {
    const size_t n = wcslen(p);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(url[i]))) != p[i]) return false;
    return true;
  };
  return starts(L"http://") || starts(L"https://");
}

UINT KeyMessage(cef_key_event_type_t type) {
  // Both kinds of key-down become WM_KEYDOWN. A type not listed gives 0, which is WM_NULL.
  switch (type) {
    case KEYEVENT_RAWKEYDOWN:
    case KEYEVENT_KEYDOWN:
      return WM_KEYDOWN;
    case KEYEVENT_KEYUP:
      return WM_KEYUP;
    case KEYEVENT_CHAR:
      return WM_CHAR;
  }
  return 0;
}

}  // namespace

// Matches the outer browser window, not the render child inside it; PaintRender therefore looks up
// the parent of the window it was given.
CefRefPtr<CefBrowser> Engine::FindByWindow(HWND window) {
  for (const CefRefPtr<CefBrowser>& b : browsers_) {
    std::lock_guard<std::mutex> lock(b->mu_);
    if (b->window_ == window) return b;
  }
  return nullptr;
}

void Engine::CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client,
                           const std::wstring& url, const CefBrowserSettings& settings, bool popup,
                           int inspected_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  const int id = next_browser_id_++;
  // A window without WS_CHILD counts as a popup even when the caller passed false, because it
  // stands on its own on the desktop.
  CefRefPtr<CefBrowser> browser = new CefBrowser(id, popup || !(info.style & WS_CHILD), client);
  browser->background_ = settings.background_color;
  // Listed before the window exists. The failure path undoes this with pop_back, which relies on
  // this browser still being the last entry.
  browsers_.push_back(browser);
  // WS_VISIBLE is held back so that the window does not appear before its render child exists and
  // both handles are stored. ShowWindow then shows it without activating it.
  HWND window = CreateWindowExW(info.ex_style, kBrowserWindowClass, info.window_name.c_str(),
                                info.style & ~static_cast<DWORD>(WS_VISIBLE), info.x, info.y,
                                info.width, info.height, info.parent_window, nullptr, nullptr, nullptr);
  if (!window) {
    browsers_.pop_back();
    // A browser that never opened never closes: it lets its frame (which holds it) and its
    // client go here, or all three would keep each other alive.
    {
      std::lock_guard<std::mutex> lock(browser->mu_);
      browser->client_ = nullptr;
      browser->main_frame_ = nullptr;
    }
    platform::Log(LogLevel::kWarn, "[cef] a browser window could not be made");
    return;
  }
  RECT rc{};
  // A client rectangle starts at 0,0, so its right and bottom are the width and height the render
  // child needs to fill it.
  GetClientRect(window, &rc);
  HWND render = CreateWindowExW(0, kRenderWidgetClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, rc.right,
                                rc.bottom, window, nullptr, nullptr, nullptr);
  {
    std::lock_guard<std::mutex> lock(browser->mu_);
    browser->window_ = window;
    browser->render_window_ = render;
  }
  if (info.style & WS_VISIBLE) ShowWindow(window, SW_SHOWNA);
  // A browser inside a window of the program shows its page through the view host.
  if (Hosted() && !popup && (info.style & WS_CHILD) && info.parent_window) HostCreate(browser, render);
  RECT wr{};
  GetWindowRect(window, &wr);
  Record([&](Records& r) {
    CreationRecord c;
    c.browser_id = id;
    c.thread_id = GetCurrentThreadId();
    c.window = window;
    c.render_window = render;
    c.parent = info.parent_window;
    c.style = info.style;
    // A top-level browser asks CW_USEDEFAULT (INT_MIN) for both place and size: their sum
    // would overflow an int, so the ends are summed wide and held to its range.
    const auto end = [](int from, int size) {
      // With CW_USEDEFAULT for both, the wide sum is -4294967296 and is held to -2147483648. An
      // ordinary window at 100 with size 800 ends at 900.
      return static_cast<int>(std::clamp<int64_t>(int64_t{from} + size, INT32_MIN, INT32_MAX));
    };
    c.rect = RECT{info.x, info.y, end(info.x, info.width), end(info.y, info.height)};
    c.window_name = info.window_name.ToWString();
    c.settings = settings;
    c.url = url;
    c.popup = browser->IsPopup();
    r.creations.push_back(c);
    // A nonzero inspected_id comes from ShowDevTools, which pushed its record earlier in the same
    // task, so the last record is the one for this window.
    if (inspected_id && !r.dev_tools.empty()) r.dev_tools.back().window = window;
  });
  // The reference is copied under mu_ and the handler called after the lock is released, so that a
  // handler calling back into the engine does not meet a held lock.
  CefRefPtr<CefApp> renderer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    renderer = renderer_app_;
  }
  if (renderer) {
    if (CefRefPtr<CefRenderProcessHandler> h = renderer->GetRenderProcessHandler()) h->OnBrowserCreated(browser);
  }
  if (client) {
    if (CefRefPtr<CefLifeSpanHandler> h = client->GetLifeSpanHandler()) h->OnAfterCreated(browser);
  }
  // Navigation comes last, so both handlers know the browser before they hear of its first load.
  // An empty address leaves a browser with no page and no navigation record.
  if (!url.empty()) Navigate(browser, url, false);
}

void Engine::Navigate(CefRefPtr<CefBrowser> browser, const std::wstring& url, bool reload, uint64_t page_seq) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  if (browser->hosted_) {
    browser->host_allow_seq_ = page_seq;  // a page's own navigation still in question is overtaken
    browser->host_status_ = 0;
  }
  CefRefPtr<CefFrame> main;
  CefRefPtr<CefClient> client;
  {
    std::lock_guard<std::mutex> lock(browser->mu_);
    // Leaving here keeps the serial as it was, so a navigation already under way is not cancelled
    // by an empty address.
    if (browser->closed_ || url.empty()) return;
    main = browser->main_frame_;
    client = browser->client_;
    main->url_ = url;
    // Kept apart from the frame's address: after a failed load the frame names the error page,
    // while the painted text still shows the address that was asked for.
    browser->painted_url_ = url;
    browser->loading_ = true;
  }
  Record([&](Records& r) { r.navigations.push_back({browser->GetIdentifier(), url, reload}); });
  // The old page's contexts go before the client hears of the new address. This must run outside
  // the browser's lock, because GetFrames and the clearing of sub-frames take it again.
  ReleaseContexts(browser);
  // This number lets late work be recognised. If navigation 3 is still being fetched when
  // navigation 4 starts, the Complete posted for 3 finds 4 here and returns without touching the
  // new page.
  const uint64_t serial = ++nav_serial_[browser->GetIdentifier()];
  InvalidateRect(browser->render_window_, nullptr, TRUE);
  if (client) {
    if (auto h = client->GetDisplayHandler()) h->OnAddressChange(browser, main, url);
    if (auto h = client->GetLoadHandler()) {
      h->OnLoadingStateChange(browser, true, false, false);
      h->OnLoadStart(browser, main);
    }
  }
  // Without a client or a request handler this value stands, and the navigation goes on.
  cef_return_value_t rv = RV_CONTINUE;
  // One answer per request: the client's callback or the handler's return value, first wins.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  CefRefPtr<CefRequestCallback> callback = new CefRequestCallback([browser, serial, answered](bool allow) {
    // exchange returns the former value, so the first answer sees false and proceeds, while any
    // later one sees true and is dropped.
    if (answered->exchange(true)) return;
    Engine::Get().Post([browser, serial, allow] { Engine::Get().ContinueNavigation(browser, serial, allow); });
  });
  if (client) {
    // The loading calls have gone out by now, so a refusal here must still end the load.
    // ContinueNavigation does that by completing with ERR_ABORTED.
    if (auto h = client->GetRequestHandler())
      rv = h->OnBeforeResourceLoad(browser, main, new CefRequest(url, RT_MAIN_FRAME), callback);
  }
  // RV_CONTINUE_ASYNC: the client's Continue resumes the navigation (as a task, even when it
  // answered at once); the other answers go on here.
  if (rv != RV_CONTINUE_ASYNC && !answered->exchange(true))
    ContinueNavigation(browser, serial, rv == RV_CONTINUE);
}

void Engine::ContinueNavigation(CefRefPtr<CefBrowser> browser, uint64_t serial, bool allow) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  // Serials start at 1, and a closed browser's entry is erased and so reads as 0. A task left over
  // from before the close therefore matches nothing and ends here.
  if (nav_serial_[browser->GetIdentifier()] != serial) return;  // a later navigation replaced it
  const std::wstring url = browser->GetMainFrame() ? browser->GetMainFrame()->GetURL().ToWString() : L"";
  ScriptedPage page;
  if (!allow) {
    if (browser->hosted_) HostAnswerNavigation(browser, false);
    page.error_code = ERR_ABORTED;
    Complete(browser, serial, url, page);
    return;
  }
  bool scripted = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The lookup needs the exact address, case included. The page is copied out so that Complete
    // can call client code without mu_ held.
    auto it = scripts_.find(url);
    if (it != scripts_.end()) {
      page = it->second;
      scripted = true;
    }
  }
  // A scripted page takes precedence over both the host and a real fetch, even for an http
  // address.
  if (scripted) {
    if (browser->hosted_) HostAnswerNavigation(browser, false);
    Complete(browser, serial, url, page);
  } else if (browser->hosted_ && (IsHttp(url) || url == L"about:blank")) {
    // The real page reports its own outcome (OnHostMessage).
    if (browser->host_allow_seq_) browser->host_allow_seq_ = 0;  // it goes on in the host
    else HostSend({"load", std::to_string(browser->GetIdentifier()), platform::kernel_text::ToUtf8(url)});
  } else if (url == L"about:blank") {
    // Without a host the blank page needs no request: it completes at once, with no HTTP status to
    // report.
    page.http_status = 0;
    Complete(browser, serial, url, page);
  } else if (IsHttp(url)) {
    // Returns at once. The outcome arrives later as a posted Complete, which checks the serial
    // again.
    StartProbe(browser, serial, url);
  } else {
    page.error_code = ERR_UNKNOWN_URL_SCHEME;
    Complete(browser, serial, url, page);
  }
}

namespace {
// "scheme://host[:port]" of an address, as the page's frame reports its origin.
std::wstring OriginOf(const std::wstring& url) {
  const size_t scheme = url.find(L"://");
  if (scheme == std::wstring::npos) return std::wstring();
  const size_t path = url.find_first_of(L"/?#", scheme + 3);
  return url.substr(0, path);
}
}  // namespace

void Engine::StartProbe(CefRefPtr<CefBrowser> browser, uint64_t serial, const std::wstring& url) {
  // Finished threads are collected here under mu_ and joined after it is released, so the lock is
  // not held while waiting for a thread to exit.
  std::vector<std::thread> finished;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = probes_.begin(); it != probes_.end();) {
      if (it->done->load()) {
        finished.push_back(std::move(it->thread));
        it = probes_.erase(it);
      } else {
        ++it;
      }
    }
    // The hook is copied under the lock, so this fetch keeps the one in force when it began even
    // if another is set meanwhile.
    FetchHook hook = fetch_hook_;
    const std::string target = platform::kernel_text::ToUtf8(url);
    auto done = std::make_shared<std::atomic<bool>>(false);
    probes_.push_back({std::thread([browser, serial, url, hook, target, done] {
                         FetchResult result;
                         if (hook) result = hook(target);
                         ScriptedPage page;
                         page.http_status = result.completed ? result.http_status : 0;
                         // A fetch that did not complete must carry a nonzero code, because
                         // Complete takes 0 for success; ERR_FAILED fills in when the hook gave
                         // none. A completed 404 is no error here: it has status 404 and code 0.
                         page.error_code = result.completed ? 0 : (result.error_code ? result.error_code : ERR_FAILED);
                         if (result.completed) {
                           const std::wstring origin = OriginOf(url);
                           // Each call the hook reports becomes a prompt with the page's origin,
                           // which Complete puts to the client's dialog handler once the load has
                           // ended.
                           for (const std::string& call : result.calls)
                             page.prompts.push_back({platform::kernel_text::FromUtf8(call), origin, L""});
                         }
                         // The client must be called on the engine thread, so the probe thread
                         // only builds the page and posts it.
                         Engine::Get().Post([browser, serial, url, page] {
                           Engine::Get().Complete(browser, serial, url, page);
                         });
                         // Set after the post, so whoever sees true can join with almost nothing
                         // left to wait for.
                         done->store(true);
                       }),
                       done});
  }
  for (std::thread& t : finished) t.join();  // already past their last step
}

void Engine::MakeContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  CefRefPtr<CefV8Context> context = new CefV8Context(browser.get(), frame.get());
  // Stored before the handler runs, so that OnContextCreated can already reach it through the
  // frame.
  frame->context_ = context;
  CefRefPtr<CefApp> renderer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    renderer = renderer_app_;
  }
  if (!renderer) return;
  if (CefRefPtr<CefRenderProcessHandler> h = renderer->GetRenderProcessHandler())
    h->OnContextCreated(browser, frame, context);
}

void Engine::ReleaseContexts(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefApp> renderer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    renderer = renderer_app_;
  }
  CefRefPtr<CefRenderProcessHandler> h = renderer ? renderer->GetRenderProcessHandler() : nullptr;
  std::vector<CefRefPtr<CefFrame>> frames = browser->GetFrames();
  for (const CefRefPtr<CefFrame>& f : frames) {
    if (!f->context_) continue;
    // The handler is told while the context is still valid and can clean up with it. Invalidate
    // follows whether or not there is a handler, so references held elsewhere stop working too.
    if (h) h->OnContextReleased(browser, f, f->context_);
    f->context_->Invalidate();
    f->context_ = nullptr;
  }
  std::lock_guard<std::mutex> lock(browser->mu_);
  // Sub-frames belong to the page that is leaving; the main frame stays and serves the next page.
  browser->sub_frames_.clear();
}

void Engine::Complete(CefRefPtr<CefBrowser> browser, uint64_t serial, const std::wstring& url,
                      const ScriptedPage& page) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  // Checked again although ContinueNavigation did so, because a fetch may have taken long enough
  // for a newer navigation to start.
  if (nav_serial_[browser->GetIdentifier()] != serial) return;
  CefRefPtr<CefFrame> main = browser->GetMainFrame();
  CefRefPtr<CefClient> client = ClientOf(browser);
  if (!main || !client) return;
  CefRefPtr<CefLoadHandler> load = client->GetLoadHandler();
  // The flag is cleared before the client is told, so IsLoading answers false inside the handler.
  // The lock ends before the call, since IsLoading takes it too.
  auto finish_loading = [&] {
    {
      std::lock_guard<std::mutex> lock(browser->mu_);
      browser->loading_ = false;
    }
    if (load) load->OnLoadingStateChange(browser, false, false, false);
  };
  if (page.error_code) {
    if (load) load->OnLoadError(browser, main, static_cast<cef_errorcode_t>(page.error_code), L"", url);
    // An aborted load, such as one the client refused, gets the error call and the end of loading,
    // but no error page, new context or OnLoadEnd.
    if (page.error_code != ERR_ABORTED) {
      // The engine then shows its own error page in the main frame.
      {
        std::lock_guard<std::mutex> lock(browser->mu_);
        // Saved because the next line overwrites the frame's address; Reload reads it to try the
        // page that failed rather than the error page.
        browser->failed_url_ = url;
        main->url_ = kErrorPageUrl;
      }
      MakeContext(browser, main);
      if (load) load->OnLoadEnd(browser, main, 0);
    }
    finish_loading();
    return;
  }
  MakeContext(browser, main);
  if (!page.title.empty()) {
    if (auto h = client->GetDisplayHandler()) h->OnTitleChange(browser, page.title);
  }
  for (const ScriptedSubFrame& sub : page.sub_frames) {
    CefRefPtr<CefFrame> frame = new CefFrame(browser.get(), next_frame_id_++, sub.name, false);
    {
      std::lock_guard<std::mutex> lock(browser->mu_);
      frame->url_ = sub.url;
      // Listed before OnLoadStart, so a handler that asks the browser for its frames finds this
      // one.
      browser->sub_frames_.push_back(frame);
    }
    if (load) load->OnLoadStart(browser, frame);
    MakeContext(browser, frame);
    // A failed sub-frame is reported on its own and does not stop the others or the main page.
    if (sub.error_code) {
      if (load) load->OnLoadError(browser, frame, static_cast<cef_errorcode_t>(sub.error_code), L"", sub.url);
    } else if (load) {
      load->OnLoadEnd(browser, frame, sub.http_status);
    }
  }
  // The main frame ends after its sub-frames, and the loading state changes last, so a client may
  // take this as the page being whole.
  if (load) load->OnLoadEnd(browser, main, page.http_status);
  finish_loading();
  const int id = browser->GetIdentifier();
  if (page.take_focus) {
    bool kept = false;
    // A handler that returns true keeps the focus from the browser; the record holds the opposite,
    // whether the browser got it. Without a handler it did.
    if (auto h = client->GetFocusHandler()) kept = h->OnSetFocus(browser, FOCUS_SOURCE_NAVIGATION);
    Record([&](Records& r) { r.focus.push_back({id, !kept}); });
  }
  for (const CefKeyEvent& key : page.keys) DeliverKey(browser, client, key);
  for (const ScriptedPrompt& prompt : page.prompts) {
    // Recorded as the client's until it declines, so that an answer given inside the call
    // finds its record.
    Record([&](Records& r) { r.dialogs.push_back({id, prompt.default_text, false, false}); });
    bool taken = false;
    if (auto h = client->GetJSDialogHandler()) {
      bool suppress = false;
      taken = h->OnJSDialog(browser, prompt.origin, JSDIALOGTYPE_PROMPT, prompt.message,
                            prompt.default_text, new CefJSDialogCallback(id), suppress);
    }
    if (!taken) {
      Record([&](Records& r) {
        // Searching backwards finds the prompt just pushed even if an earlier one had the same
        // default text. Once marked as the engine's, it is passed over by
        // CefJSDialogCallback::Continue.
        for (auto it = r.dialogs.rbegin(); it != r.dialogs.rend(); ++it) {
          if (it->browser_id == id && it->default_text == prompt.default_text) {
            it->shown_by_engine = true;
            break;
          }
        }
      });
    }
  }
  for (const std::wstring& target : page.popups) {
    bool cancelled = false;
    if (auto h = client->GetLifeSpanHandler()) cancelled = h->OnBeforePopup(browser, main, target, L"", true);
    Record([&](Records& r) { r.popups.push_back({id, target, cancelled}); });
    if (!cancelled) {
      CefWindowInfo info;
      info.SetAsPopup(nullptr, L"");
      // The popup shares this browser's client and is created within this task, so its
      // OnAfterCreated and first loading calls come before the next target is asked about.
      CreateBrowser(info, client, target, CefBrowserSettings(), true, 0);
    }
  }
}

bool Engine::DeliverKey(CefRefPtr<CefBrowser> browser, CefRefPtr<CefClient> client, const CefKeyEvent& key) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  MSG native{};
  native.hwnd = browser->render_window_;
  native.message = KeyMessage(key.type);
  // A character event carries the character, the others the key code: with key code 65 and
  // character 97, key-down gives 65 and the character event 97.
  native.wParam = static_cast<WPARAM>(key.type == KEYEVENT_CHAR ? key.character : key.windows_key_code);
  bool reached = true;
  if (auto h = client->GetKeyboardHandler()) {
    bool shortcut = false;
    // True from OnPreKeyEvent means the client used the key, so OnKeyEvent is skipped and this
    // method returns false. What OnKeyEvent answers does not change the result.
    reached = !h->OnPreKeyEvent(browser, key, &native, &shortcut);
    if (reached) h->OnKeyEvent(browser, key, &native);
  }
  const int id = browser->GetIdentifier();
  Record([&](Records& r) { r.keys.push_back({id, key.windows_key_code, key.type, reached}); });
  return reached;
}

void Engine::ExecuteScript(CefRefPtr<CefBrowser> browser, const std::wstring& frame_name,
                           const std::wstring& code, const std::wstring& url, int line) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  Record([&](Records& r) { r.scripts.push_back({browser->GetIdentifier(), frame_name, code, url, line}); });
  // Only the main frame's code goes to the host; a script for a named sub-frame ends as a record.
  // The script's address and line are recorded but not sent.
  if (browser->hosted_ && frame_name.empty())
    HostSend({"js", std::to_string(browser->GetIdentifier()), platform::kernel_text::ToUtf8(code)});
}

void Engine::CloseBrowser(CefRefPtr<CefBrowser> browser, bool force) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  // Recorded before the closed test, so a repeated close request leaves a record although it does
  // nothing more.
  Record([&](Records& r) { r.closes.push_back({browser->GetIdentifier(), force}); });
  HWND window;
  CefRefPtr<CefClient> client;
  {
    std::lock_guard<std::mutex> lock(browser->mu_);
    if (browser->closed_) return;
    window = browser->window_;
    client = browser->client_;
  }
  // The client is asked whether or not the close is forced; force only goes into the record. The
  // browser's lock is free by now, which the destruction needs, since OnBrowserWindowDestroyed
  // takes it.
  bool taken = false;
  if (client) {
    if (auto h = client->GetLifeSpanHandler()) taken = h->DoClose(browser);
  }
  // A client that takes the close over closes the top-level window itself; WM_DESTROY ends
  // the browser then.
  if (!taken && IsWindow(window)) DestroyWindow(window);
}

void Engine::OnBrowserWindowDestroyed(HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  // A second call for the same window finds nothing, because the browser leaves the list below, so
  // OnBeforeClose is not sent twice.
  CefRefPtr<CefBrowser> browser = FindByWindow(window);
  if (!browser) return;
  HostClose(browser, browser->render_window_);
  ReleaseContexts(browser);
  CefRefPtr<CefClient> client;
  {
    std::lock_guard<std::mutex> lock(browser->mu_);
    // Set before OnBeforeClose, so frames already report themselves invalid there. The client and
    // main frame are kept until the handlers have run, so these can still read them.
    browser->closed_ = true;
    browser->loading_ = false;
    client = browser->client_;
  }
  nav_serial_.erase(browser->GetIdentifier());
  if (client) {
    if (auto h = client->GetLifeSpanHandler()) h->OnBeforeClose(browser);
  }
  CefRefPtr<CefApp> renderer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    renderer = renderer_app_;
  }
  if (renderer) {
    if (auto h = renderer->GetRenderProcessHandler()) h->OnBrowserDestroyed(browser);
  }
  // The local reference keeps the browser alive after it leaves the list, which the lock on its
  // own mutex below depends on.
  browsers_.erase(std::remove(browsers_.begin(), browsers_.end(), browser), browsers_.end());
  // The browser lets its frames and client go; a reference the program still holds sees a
  // closed browser without a main frame.
  std::lock_guard<std::mutex> lock(browser->mu_);
  browser->client_ = nullptr;
  browser->main_frame_ = nullptr;
  browser->window_ = nullptr;
  browser->render_window_ = nullptr;
}

void Engine::CloseAll() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  // Walks a copy, because each destroyed window removes its browser from browsers_ and would upset
  // a loop over the list itself.
  std::vector<CefRefPtr<CefBrowser>> open = browsers_;
  for (const CefRefPtr<CefBrowser>& b : open) {
    HWND window;
    {
      std::lock_guard<std::mutex> lock(b->mu_);
      window = b->window_;
    }
    // DoClose is not asked here. A browser whose window is already gone is ended directly, so its
    // client still gets OnBeforeClose.
    if (IsWindow(window)) DestroyWindow(window);
    else OnBrowserWindowDestroyed(window);
  }
  browsers_.clear();
}

void PaintBrowserArea(HWND render, const BrowserPaint& paint) {
  HDC dc = GetDC(render);
  if (!dc) return;
  RECT rc;
  GetClientRect(render, &rc);
  const cef_color_t argb = paint.background;
  // The colour is stored as ARGB while GDI wants red in the low byte, so the channels are taken
  // apart: 0xFF112233 becomes RGB(0x11, 0x22, 0x33), and the alpha is dropped.
  HBRUSH brush = CreateSolidBrush(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xC0, 0xC0, 0xC0));
  RECT text = rc;
  InflateRect(&text, -4, -4);
  DrawTextW(dc, paint.url.c_str(), static_cast<int>(paint.url.size()), &text,
            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
  ReleaseDC(render, dc);
}

void Engine::PaintRender(HWND render) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  PAINTSTRUCT ps;
  // The pair marks the area as painted, even when no browser is found below; otherwise Windows
  // would keep sending WM_PAINT. The drawing itself uses a device context of its own, as it may
  // happen on another thread.
  BeginPaint(render, &ps);
  EndPaint(render, &ps);
  CefRefPtr<CefBrowser> browser = FindByWindow(GetParent(render));
  if (!browser) return;
  BrowserPaint paint;
  {
    std::lock_guard<std::mutex> lock(browser->mu_);
    // Copied so that the browser's lock is not held while drawing or while waiting for the relay's
    // thread.
    paint.url = browser->painted_url_;
    paint.background = browser->background_;
  }
  // The surface of a window tree is drawn by the thread of its top-level window: the engine
  // thread draws its own top-level browsers, the relay those under a host of the UI thread.
  // Any other host's thread has no relay, and the page area stays as that host left it.
  const DWORD root_thread = GetWindowThreadProcessId(GetAncestor(render, GA_ROOT), nullptr);
  HWND relay = PaintRelay();
  if (root_thread == GetCurrentThreadId()) {
    PaintBrowserArea(render, paint);
  } else if (relay && root_thread == GetWindowThreadProcessId(relay, nullptr)) {
    // The message carries a pointer to a local, so it has to be sent, not posted: SendMessageW
    // returns only after the relay has handled it, and paint lives until then.
    SendMessageW(relay, kPaintForEngine, reinterpret_cast<WPARAM>(render), reinterpret_cast<LPARAM>(&paint));
  }
}

int ShowContextMenu(CefRefPtr<CefBrowser> browser, int type_flags) {
  CefRefPtr<CefMenuModel> model = new CefMenuModel();
  model->AddItem(1, L"Back");
  model->AddItem(2, L"Forward");
  model->AddItem(3, L"Reload");
  CefRefPtr<CefClient> client = ClientOf(browser);
  if (client) {
    if (auto h = client->GetContextMenuHandler())
      h->OnBeforeContextMenu(browser, browser->GetMainFrame(), new CefContextMenuParams(type_flags), model);
  }
  // The count after the client has edited the model: 3 when it changes nothing, 0 when it clears
  // the menu. No menu is put on screen here.
  return model->GetCount();
}

// False when there is no client or menu handler, or when the handler declines the command.
bool RunContextMenuCommand(CefRefPtr<CefBrowser> browser, int command_id) {
  CefRefPtr<CefClient> client = ClientOf(browser);
  if (!client) return false;
  auto h = client->GetContextMenuHandler();
  return h && h->OnContextMenuCommand(browser, browser->GetMainFrame(), new CefContextMenuParams(0), command_id, 0);
}

namespace {
// GetClient takes the browser's lock, so this must not be called with that lock held. The result
// is null after the browser has closed.
CefRefPtr<CefClient> ClientOf(const CefRefPtr<CefBrowser>& browser) {
  return browser->GetHost()->GetClient();
}
}  // namespace

}  // namespace platform::cef
