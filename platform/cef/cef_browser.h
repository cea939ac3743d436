// Browsers, frames and the browser host as the program uses them, plus the request, cookie
// and context-menu objects their handlers see.
//
// Thread safety: every method may be called from any thread. Calls that act on a page
// (LoadURL, Reload, ExecuteJavaScript, CloseBrowser, ShowDevTools) are queued to the engine
// thread and return at once, as the engine's do; getters read a snapshot under a lock.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cef/cef_base.h"

class CefBrowser;
class CefBrowserHost;
class CefClient;
class CefV8Context;
class CefRequestContext;

namespace platform::cef {
class Engine;
}

class CefFrame : public CefBase {
 public:
  CefString GetURL() const;
  CefString GetName() const { return name_; }
  bool IsMain() const { return main_; }
  bool IsValid() const;
  int64_t GetIdentifier() const { return id_; }
  CefRefPtr<CefBrowser> GetBrowser() const;
  void LoadURL(const CefString& url);
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line);
  // Render side: the frame's script context (null before the first page of the frame).
  CefRefPtr<CefV8Context> GetV8Context() const;

 private:
  friend class platform::cef::Engine;
  friend class CefBrowser;
  CefFrame(CefBrowser* browser, int64_t id, std::wstring name, bool main);
  ~CefFrame() override;

  // The browser holds its frames until it closes, which breaks this cycle.
  CefRefPtr<CefBrowser> browser_;
  const int64_t id_;
  const std::wstring name_;
  const bool main_;
  std::wstring url_;                   // guarded by the browser's lock
  CefRefPtr<CefV8Context> context_;    // engine thread only

  IMPLEMENT_REFCOUNTING(CefFrame);
};

class CefBrowser : public CefBase {
 public:
  CefRefPtr<CefBrowserHost> GetHost();
  int GetIdentifier() const { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) const { return that.get() == this; }
  bool IsPopup() const { return popup_; }
  bool IsLoading() const;
  void Reload();
  void ReloadIgnoreCache() { Reload(); }
  void StopLoad() {}
  CefRefPtr<CefFrame> GetMainFrame();
  // Main frame and the sub-frames of the current page, in creation order.
  std::vector<CefRefPtr<CefFrame>> GetFrames() const;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) const;

 private:
  friend class platform::cef::Engine;
  friend class CefFrame;
  friend class CefBrowserHost;
  CefBrowser(int id, bool popup, CefRefPtr<CefClient> client);
  ~CefBrowser() override;

  const int id_;
  const bool popup_;
  mutable std::mutex mu_;
  CefRefPtr<CefClient> client_;          // until the browser has closed
  CefRefPtr<CefFrame> main_frame_;
  std::vector<CefRefPtr<CefFrame>> sub_frames_;
  HWND window_ = nullptr;
  HWND render_window_ = nullptr;
  cef_color_t background_ = 0;
  bool loading_ = false;
  bool closed_ = false;
  std::wstring painted_url_;  // the address the render child shows
  std::wstring failed_url_;   // the main frame's URL that the engine's error page stands for
  // Shown by the view host (engine thread only).
  bool hosted_ = false;
  int host_status_ = 0;           // the HTTP status of the page the host is loading
  uint64_t host_allow_seq_ = 0;   // non-zero: a navigation the page started, not yet answered

  IMPLEMENT_REFCOUNTING(CefBrowser);
};

class CefBrowserHost : public CefBase {
 public:
  // Creates a browser on the engine thread and returns at once (false when the engine is not
  // running). The client's OnAfterCreated reports it; a non-empty URL is then loaded.
  static bool CreateBrowser(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                            const CefString& url, const CefBrowserSettings& settings,
                            CefRefPtr<CefRequestContext> request_context);

  CefRefPtr<CefBrowser> GetBrowser() const;
  CefWindowHandle GetWindowHandle() const;
  CefRefPtr<CefClient> GetClient() const;
  // Asks the client's DoClose; unless it takes over, the browser's window is destroyed and
  // OnBeforeClose follows. Recorded with the force flag.
  void CloseBrowser(bool force_close);
  void SetFocus(bool focus);
  void ShowDevTools(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                    const CefBrowserSettings& settings, const CefPoint& inspect_element_at);
  void CloseDevTools() {}
  void WasResized() {}
  void NotifyMoveOrResizeStarted() {}

 private:
  friend class platform::cef::Engine;
  friend class CefBrowser;
  explicit CefBrowserHost(CefBrowser* browser);
  ~CefBrowserHost() override;
  CefRefPtr<CefBrowser> browser_;  // a host is made per GetHost call

  IMPLEMENT_REFCOUNTING(CefBrowserHost);
};

// A resource request as OnBeforeResourceLoad sees it.
class CefRequest : public CefBase {
 public:
  CefRequest(std::wstring url, cef_resource_type_t type) : url_(std::move(url)), type_(type) {}
  CefString GetURL() const { return url_; }
  CefString GetMethod() const { return L"GET"; }
  cef_resource_type_t GetResourceType() const { return type_; }

 private:
  std::wstring url_;
  cef_resource_type_t type_;

  IMPLEMENT_REFCOUNTING(CefRequest);
};

// The answer to an asynchronous OnBeforeResourceLoad; the first call counts.
class CefRequestCallback : public CefBase {
 public:
  explicit CefRequestCallback(std::function<void(bool)> done) : done_(std::move(done)) {}
  void Continue(bool allow);
  void Cancel() { Continue(false); }

 private:
  std::mutex mu_;
  std::function<void(bool)> done_;

  IMPLEMENT_REFCOUNTING(CefRequestCallback);
};

class CefCompletionCallback : public CefBase {
 public:
  virtual void OnComplete() = 0;
};

class CefDeleteCookiesCallback : public CefBase {
 public:
  virtual void OnComplete(int num_deleted) = 0;
};

// The global context's cookie store. Every call is recorded; nothing is stored.
class CefCookieManager : public CefBase {
 public:
  // Empty URL and name: every cookie. Returns false when the engine is not running.
  bool DeleteCookies(const CefString& url, const CefString& cookie_name,
                     CefRefPtr<CefDeleteCookiesCallback> callback);
  bool FlushStore(CefRefPtr<CefCompletionCallback> callback);

 private:
  IMPLEMENT_REFCOUNTING(CefCookieManager);
};

class CefRequestContext : public CefBase {
 public:
  static CefRefPtr<CefRequestContext> GetGlobalContext();
  bool IsGlobal() const { return true; }
  CefRefPtr<CefCookieManager> GetDefaultCookieManager(CefRefPtr<CefCompletionCallback> callback);

 private:
  IMPLEMENT_REFCOUNTING(CefRequestContext);
};

class CefContextMenuParams : public CefBase {
 public:
  explicit CefContextMenuParams(int type_flags) : flags_(type_flags) {}
  int GetTypeFlags() const { return flags_; }

 private:
  int flags_;
  IMPLEMENT_REFCOUNTING(CefContextMenuParams);
};

// The items of a context menu about to show.
class CefMenuModel : public CefBase {
 public:
  bool Clear() {
    items_.clear();
    return true;
  }
  int GetCount() const { return static_cast<int>(items_.size()); }
  bool AddItem(int command_id, const CefString& label) {
    items_.push_back({command_id, label});
    return true;
  }
  int GetCommandIdAt(int index) const { return items_.at(static_cast<size_t>(index)).first; }

 private:
  std::vector<std::pair<int, CefString>> items_;
  IMPLEMENT_REFCOUNTING(CefMenuModel);
};

// The answer to a script dialog that the client took over.
class CefJSDialogCallback : public CefBase {
 public:
  explicit CefJSDialogCallback(int browser_id) : browser_id_(browser_id) {}
  void Continue(bool success, const CefString& user_input);

 private:
  int browser_id_;
  IMPLEMENT_REFCOUNTING(CefJSDialogCallback);
};

class CefProcessMessage : public CefBase {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);
  CefString GetName() const { return name_; }

 private:
  CefString name_;
  IMPLEMENT_REFCOUNTING(CefProcessMessage);
};
