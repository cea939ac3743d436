// CCefWebUI: the toolkit control that shows one web page. It is a tab layout: an empty
// placeholder selected while the page shows, and three pages that stand in for it while it
// loads, when loading failed and when the machine is off the network. The page itself is a
// native child window of the browser engine that the control places over its rectangle and
// shows or hides with the selected item. Owners load URLs, run script, register listeners for
// the page's bridge calls and hang handlers and callbacks on it.
//
// Thread safety: UI thread only. The engine's handlers reach the control only through
// CBrowserClient's sends to the hidden window, handled on this thread.
#pragma once

#include <string>

#include "UIlib.h"
#include "platform/cef/cef_app.h"
#include "platform/threading/thread_checker.h"
#include "web/cef_bridge.h"

class CBrowserClient;
class CCefWebUI;

namespace cefrel {

// The state a load left the control in; built by the browser client on the engine thread and
// passed by pointer, valid during the call.
struct LoadStateRecord {
  CCefWebUI* control = nullptr;
  bool show = false;          // false: only the loading page shows, the browser is hidden
  bool show_browser = false;  // whether the browser window shows in state 3
  int state = 0;              // kLoadLoading ...
  int error_code = 0;
  int http_status = 0;
  std::wstring url;  // the main frame's URL
};

enum LoadState { kLoadLoading = 0, kLoadFailed = 1, kLoadOffNet = 2, kLoadLoaded = 3 };

// A key the engine is about to give the page (message 6028), on the sender's stack.
struct KeyRecord {
  int message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_CHAR or the native message; 0 for others
  bool editable = false;
  bool handled = false;  // set on the UI thread when the page must not get the key
  int key_code = 0;
  int character = 0;  // WM_CHAR: the character; otherwise the key code
};

class IOnBeforePopup {
 public:
  // True lets the engine open the pop-up in its own window; false cancels it.
  virtual bool OnBeforePopup(std::wstring url, CCefWebUI* control) = 0;

 protected:
  ~IOnBeforePopup() = default;
};

class IOnTitleChangeHandler {
 public:
  virtual bool OnTitleChange(const std::wstring& title, CCefWebUI* control) = 0;

 protected:
  ~IOnTitleChangeHandler() = default;
};

class IOnAddressChangeHandler {
 public:
  virtual bool OnAddressChange(const std::wstring& url, CCefWebUI* control) = 0;

 protected:
  ~IOnAddressChangeHandler() = default;
};

class IPreKeyEventHandler {
 public:
  // Sets record->handled when the page must not get the key.
  virtual void OnPreKeyEvent(KeyRecord* record, CCefWebUI* control) = 0;

 protected:
  ~IPreKeyEventHandler() = default;
};

using LoadCallback = void (*)(const std::wstring& url, const LoadStateRecord& record, void* user);

}  // namespace cefrel

// Messages the control sends to its host frame.
inline constexpr UINT WM_WEB_HTTP_STATUS_ERROR = 6032;  // wParam const wchar_t* URL, lParam status
inline constexpr UINT WM_WEB_LOAD_FAILED = 6033;        // wParam const wchar_t* URL, lParam code

class CCefWebUI : public DuiLib::CTabLayoutUI {
 public:
  CCefWebUI();
  ~CCefWebUI() override;
  CCefWebUI(const CCefWebUI&) = delete;
  CCefWebUI& operator=(const CCefWebUI&) = delete;

  const wchar_t* GetClass() const override { return L"CCefWebUI"; }
  LPVOID GetInterface(const wchar_t* name) override;

  void LoadUrl(const std::wstring& url);
  void Reload();
  // Runs `script` (UTF-8) in the main frame; nothing before the browser exists.
  virtual void ExecuteJavaScript(const std::string& script);
  // The address of the page shown now (UTF-8); the last URL asked for before it loads.
  virtual std::string GetPageUrl() const;

  // False for an empty name; a listener is kept once per command.
  bool RegOnjsCallback(const std::string& command, cefrel::IOnjsDialogHandler* listener);
  bool UnRegOnjsCallback(cefrel::IOnjsDialogHandler* listener);

  void DoInit() override;
  void SetAttribute(const wchar_t* name, const wchar_t* value) override;
  void SetPos(RECT rc, bool invalidate = true) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;

  // Owner hooks, set directly by the owner (not owning).
  cefrel::IOnBeforePopup* popup_handler = nullptr;
  cefrel::IOnTitleChangeHandler* title_handler = nullptr;
  cefrel::IOnAddressChangeHandler* address_handler = nullptr;
  cefrel::IPreKeyEventHandler* key_handler = nullptr;
  cefrel::LoadCallback loading_callback = nullptr;  // stored for owners; never called
  void* loading_user_data = nullptr;
  cefrel::LoadCallback load_end_callback = nullptr;
  void* load_end_user_data = nullptr;
  cefrel::LoadCallback load_failed_callback = nullptr;
  void* load_failed_user_data = nullptr;
  // Drops the three load callbacks and their context pointers (an owner that goes first).
  void ClearLoadCallbacks();
  bool auto_focus = false;
  bool dev_tools_key = true;
  // Kept for layouts that set it; the browser is made at the first LoadUrl or Reload anyway.
  bool delay_create = false;

  int load_state() const { return load_state_; }
  bool browser_created() const { return browser_created_; }
  bool initialised() const { return initialised_; }
  DWORD background_color() const { return background_color_; }
  const std::wstring& page_url() const { return page_url_; }
  // The page commands' listeners of this control.
  const cefrel::JsListenerRegistry& listeners() const { return listeners_; }
  CBrowserClient* client() const { return client_.get(); }
  DuiLib::CControlUI* loading_page() const { return pages_[0]; }
  DuiLib::CControlUI* load_failed_page() const { return pages_[1]; }
  DuiLib::CControlUI* off_net_page() const { return pages_[2]; }
  DuiLib::CControlUI* page_placeholder() const { return placeholder_; }

  // Steps of the browser client, on the UI thread only.
  void OnBrowserCreated(const cefrel::LoadStateRecord& record);
  void OnLoadEnd(const cefrel::LoadStateRecord& record);
  void OnLoadFailed(const cefrel::LoadStateRecord& record);
  void DispatchJsCall(const cefrel::JsonInfo& info);

 private:
  bool BuildPage(int slot);
  void HookRetry(DuiLib::CControlUI* page);
  void ApplyState(const cefrel::LoadStateRecord& record);
  void ApplyLoading();
  void ShowBrowserWindow(bool show);
  bool MatchingBrowser(CefRefPtr<CefBrowser>* browser) const;
  void CreateBrowser(const std::wstring& url);
  void AfterVisibilityChange(bool visible);

  DuiLib::CControlUI* pages_[3] = {nullptr, nullptr, nullptr};
  DuiLib::CControlUI* placeholder_ = nullptr;
  std::wstring layouts_[3] = {L"control_layout/web_loading.xml",
                              L"control_layout/web_load_error.xml",
                              L"control_layout/web_off_net.xml"};
  std::wstring page_url_;
  std::wstring asked_url_;  // the address last handed to the browser
  CefRefPtr<CBrowserClient> client_;
  int load_state_ = cefrel::kLoadLoading;
  bool browser_created_ = false;
  cefrel::JsListenerRegistry listeners_;
  DWORD background_color_ = 0x01262A30;
  bool initialised_ = false;
  platform::ThreadChecker ui_thread_;
};

// Puts CCefWebUI into the toolkit's control factory (layouts name it "CCefWebUI").
void RegisterWebControls();
