// CBrowserClient: the engine client of one web control's browser. The engine calls its handlers
// on the engine thread; it decides there what needs no control (which browser, whether a prompt
// is a bridge call, which keys the host gets) and sends everything that touches the control to
// the hidden window "Client_TempWindow", whose procedure runs on the UI thread.
//
// What crosses a send is this counted client and a record on the sender's stack, never the
// owning control: the owner pointer is read and cleared on the UI thread only, when a message
// is handled, so a control destroyed while a message is on its way is never called.
//
// Threading: engine handlers on the engine thread; DetachOwner, SetWebFocus, OpenDevTools and
// the message handling on the UI thread; GetBrowser, browser_id and CloseAllBrowsers anywhere.
#pragma once

#include <mutex>
#include <string>

#include "platform/cef/cef_app.h"
#include "platform/threading/thread_checker.h"
#include "web/cef_web_ui.h"

// Messages from the engine's handlers to the hidden window.
inline constexpr UINT WM_WEB_JS_CALL = 6024;         // wParam client, lParam cefrel::JsonInfo*
inline constexpr UINT WM_WEB_BEFORE_POPUP = 6025;    // wParam client, lParam WebQuestion*
inline constexpr UINT WM_WEB_TITLE_CHANGE = 6026;    // wParam client, lParam WebQuestion*
inline constexpr UINT WM_WEB_ADDRESS_CHANGE = 6027;  // wParam client, lParam WebQuestion*
inline constexpr UINT WM_WEB_PRE_KEY = 6028;         // wParam client, lParam cefrel::KeyRecord*
inline constexpr UINT WM_WEB_AFTER_CREATED = 6029;   // wParam client, lParam LoadStateRecord*
inline constexpr UINT WM_WEB_LOAD_END = 6030;        // wParam client, lParam LoadStateRecord*
inline constexpr UINT WM_WEB_LOAD_ERROR = 6031;      // wParam client, lParam LoadStateRecord*
// To the host frame after the focus went back to it.
inline constexpr UINT WM_WEB_FOCUS_RETURNED = 6034;


// A question to the owner (pop-up, title, address), on the sender's stack.
struct WebQuestion {
  bool answer = false;
  std::wstring text;
};

class CBrowserClient : public CefClient,
                       public CefLifeSpanHandler,
                       public CefDisplayHandler,
                       public CefLoadHandler,
                       public CefRequestHandler,
                       public CefContextMenuHandler,
                       public CefJSDialogHandler,
                       public CefKeyboardHandler,
                       public CefFocusHandler {
 public:
  CBrowserClient(HWND host, CCefWebUI* owner);

  // CefClient
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // Life span
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                     const CefString& target_url, const CefString& target_frame_name,
                     bool user_gesture) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  // Display
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                       const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  // Load
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                 int http_status_code) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   cef_errorcode_t error_code, const CefString& error_text,
                   const CefString& failed_url) override;
  // Request
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback) override;
  // Context menu
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id,
                            int event_flags) override;
  // JavaScript dialogs: the bridge's calls
  bool OnJSDialog(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                  cef_jsdialog_type_t dialog_type, const CefString& message_text,
                  const CefString& default_prompt_text, CefRefPtr<CefJSDialogCallback> callback,
                  bool& suppress_message) override;
  // Keyboard
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                     CefEventHandle os_event, bool* is_keyboard_shortcut) override;
  // Focus
  bool OnSetFocus(CefRefPtr<CefBrowser> browser, cef_focus_source_t source) override;

  // Program side.
  CefRefPtr<CefBrowser> GetBrowser() const;
  int browser_id() const;
  // Closes the main browser; off the engine thread it is posted there (never waited for).
  void CloseAllBrowsers(bool force);
  // Gives the page the keyboard focus through the engine host.
  void SetWebFocus();
  void OpenDevTools();
  // The control is going: later messages for it are dropped. UI thread.
  void DetachOwner();
  CCefWebUI* owner() const;
  HWND host_window() const { return host_; }
  // Set by owners whose page may keep the focus after a navigation.
  void set_navigation_focus_allowed(bool allowed) { navigation_focus_allowed_ = allowed; }

  // The hidden window's handling of 6024 to 6031 on the UI thread; false for other messages.
  static bool HandleHiddenMessage(UINT msg, WPARAM wp, LPARAM lp);

 private:
  bool IsMain(const CefRefPtr<CefBrowser>& browser) const;
  // Sends to the hidden window with this client as wParam; false when there is none.
  bool SendToUi(UINT msg, void* record);
  void KeyStep(cefrel::KeyRecord* record);

  const HWND host_;
  CCefWebUI* owner_;  // UI thread only
  mutable std::mutex mu_;
  CefRefPtr<CefBrowser> main_browser_;  // guarded by mu_
  int browser_id_ = 0;                  // guarded by mu_
  std::atomic<bool> closing_{false};
  std::atomic<bool> navigation_focus_allowed_{false};
  platform::ThreadChecker ui_thread_;

  IMPLEMENT_REFCOUNTING(CBrowserClient);
};
