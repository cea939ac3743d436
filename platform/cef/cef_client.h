// The client of a browser and its handlers, as the engine calls them. Every callback has the
// engine's default (the stand-in's behaviour when a client returns none or keeps it).
//
// Threading: the engine calls every handler on its own UI thread (the engine thread).
#pragma once

#include "platform/cef/cef_browser.h"

// The handler classes derive from CefBase without virtual inheritance, so a class that implements
// several of them has one CefBase part for each. A single IMPLEMENT_REFCOUNTING in that class
// overrides the counting calls of all these parts, and they share one counter.
class CefLifeSpanHandler : public CefBase {
 public:
  // True cancels the pop-up; false lets the engine open it in a window of its own.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             const CefString& target_url, const CefString& target_frame_name,
                             bool user_gesture) {
    (void)browser, (void)frame, (void)target_url, (void)target_frame_name, (void)user_gesture;
    return false;
  }
  // CreateBrowser returns only a bool, so this is where a client gets hold of its new browser; a
  // non-empty URL is loaded after it.
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) { (void)browser; }
  // False: the engine goes on with its normal close.
  virtual bool DoClose(CefRefPtr<CefBrowser> browser) { (void)browser; return false; }
  // A browser holds its client until it has closed, so a client that stores the browser in a
  // CefRefPtr forms a cycle; drop that reference here. CefShutdown also takes browsers still open
  // through this call.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) { (void)browser; }
};

class CefDisplayHandler : public CefBase {
 public:
  virtual void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                               const CefString& url) {
    (void)browser, (void)frame, (void)url;
  }
  virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
    (void)browser, (void)title;
  }
};

class CefLoadHandler : public CefBase {
 public:
  virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool is_loading,
                                    bool can_go_back, bool can_go_forward) {
    (void)browser, (void)is_loading, (void)can_go_back, (void)can_go_forward;
  }
  virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
    (void)browser, (void)frame;
  }
  virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         int http_status_code) {
    (void)browser, (void)frame, (void)http_status_code;
  }
  // error_code is a negative cef_errorcode_t, for example -105 for ERR_NAME_NOT_RESOLVED, and not
  // an HTTP status; that one comes with OnLoadEnd.
  virtual void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           cef_errorcode_t error_code, const CefString& error_text,
                           const CefString& failed_url) {
    (void)browser, (void)frame, (void)error_code, (void)error_text, (void)failed_url;
  }
};

class CefRequestHandler : public CefBase {
 public:
  // RV_CONTINUE_ASYNC leaves the request waiting until Continue or Cancel is called on the
  // callback, and the first call counts. A client that answers later must keep its own reference,
  // as the parameter's ends on return.
  virtual cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                                  CefRefPtr<CefFrame> frame,
                                                  CefRefPtr<CefRequest> request,
                                                  CefRefPtr<CefRequestCallback> callback) {
    (void)browser, (void)frame, (void)request, (void)callback;
    // Zero would be RV_CANCEL, so the neutral answer here is 1, unlike the bool callbacks, where
    // false is neutral.
    return RV_CONTINUE;
  }
  // new_url is a mutable reference, so an override can rewrite the target in place; the default
  // leaves it unchanged.
  virtual void OnResourceRedirect(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request, CefString& new_url) {
    (void)browser, (void)frame, (void)request, (void)new_url;
  }
};

class CefContextMenuHandler : public CefBase {
 public:
  // The type flags in params are bits and can be combined: a link inside a selection gives 4 + 16
  // = 20, so test them with & rather than ==. The model can be edited in place, and clearing it
  // leaves no items.
  virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefContextMenuParams> params,
                                   CefRefPtr<CefMenuModel> model) {
    (void)browser, (void)frame, (void)params, (void)model;
  }
  virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefContextMenuParams> params, int command_id,
                                    int event_flags) {
    (void)browser, (void)frame, (void)params, (void)command_id, (void)event_flags;
    return false;
  }
};

class CefJSDialogHandler : public CefBase {
 public:
  // True: the client answers (or drops) the dialog through the callback; false: the engine
  // shows its own dialog.
  virtual bool OnJSDialog(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                          cef_jsdialog_type_t dialog_type, const CefString& message_text,
                          const CefString& default_prompt_text,
                          CefRefPtr<CefJSDialogCallback> callback, bool& suppress_message) {
    (void)browser, (void)origin_url, (void)dialog_type, (void)message_text;
    (void)default_prompt_text, (void)callback, (void)suppress_message;
    // The callback goes unused on this path. A client that returns true has to keep a reference to
    // it if it answers after the call.
    return false;
  }
};

class CefKeyboardHandler : public CefBase {
 public:
  // True keeps the key from the page.
  virtual bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                             CefEventHandle os_event, bool* is_keyboard_shortcut) {
    (void)browser, (void)event, (void)os_event, (void)is_keyboard_shortcut;
    return false;
  }
  virtual bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                          CefEventHandle os_event) {
    (void)browser, (void)event, (void)os_event;
    return false;
  }
};

class CefFocusHandler : public CefBase {
 public:
  // The default moves no focus, so a client that wants tabbing to leave the page must act here.
  virtual void OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) { (void)browser, (void)next; }
  // True keeps the focus from the page.
  virtual bool OnSetFocus(CefRefPtr<CefBrowser> browser, cef_focus_source_t source) {
    (void)browser, (void)source;
    return false;
  }
  virtual void OnGotFocus(CefRefPtr<CefBrowser> browser) { (void)browser; }
};

// These three add no callbacks; they give the matching CefClient getters a type to return.
class CefDialogHandler : public CefBase {};
class CefDownloadHandler : public CefBase {};
class CefDragHandler : public CefBase {};

// Hands out one handler for each group of callbacks, with null meaning the engine's default for
// that group. An object that is both client and handler can return this: the count sits inside the
// object, so the new CefRefPtr shares it.
class CefClient : public CefBase {
 public:
  virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
  virtual CefRefPtr<CefDialogHandler> GetDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
  virtual CefRefPtr<CefDownloadHandler> GetDownloadHandler() { return nullptr; }
  virtual CefRefPtr<CefDragHandler> GetDragHandler() { return nullptr; }
  virtual CefRefPtr<CefFocusHandler> GetFocusHandler() { return nullptr; }
  virtual CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() { return nullptr; }
  virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
  // Called on the client itself rather than through a getter; source names the sending process,
  // and message->GetName() tells messages apart.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source,
                                        CefRefPtr<CefProcessMessage> message) {
    (void)browser, (void)source, (void)message;
    return false;
  }
};
