// CJsDialogHandlerBase: the default listener of a web control's page commands. It turns the
// generic commands into actions of the window it belongs to:
//   "open.stock"    the detail view of a security, with a paging command over the page's list
//   "open.pdf"      a document as a web page tag (page type 101, web type 7)
//   "popup.webwnd"  the window's common pop-up web window of the page's type
//   "open_browser"  an http(s) link in the user's own browser (shell/link_opener.h)
//   "userbase.info" logged; "user.info", "click.id" and any other name: nothing.
// It never answers the page. Frames and panels that show pages derive from it, register it on
// their control for the commands they serve, and either keep OnjsCallback or override it and
// call this one at the end.
//
// The window whose page-tag handler acts is the owner window when one is set (its registered
// handler; none registered: nothing happens), else the main window's default handler.
//
// Texts from the page (UTF-8) are widened as they are, so titles, addresses and codes keep
// every character. Argument texts go through the bounded JSON reader (web/page_json.h).
//
// Thread safety: UI thread only, as the dispatch that calls it.
#pragma once

#include <string>

#include "platform/threading/thread_checker.h"
#include "web/cef_bridge.h"
#include "win32/types.h"

namespace global {
class IPageTagHandler;
}

class CJsDialogHandlerBase : public cefrel::IOnjsDialogHandler {
 public:
  explicit CJsDialogHandlerBase(HWND owner = nullptr) : m_hOwnerWnd(owner) {}
  virtual ~CJsDialogHandlerBase() = default;
  CJsDialogHandlerBase(const CJsDialogHandlerBase&) = delete;
  CJsDialogHandlerBase& operator=(const CJsDialogHandlerBase&) = delete;

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;

  HWND owner_window() const { return m_hOwnerWnd; }
  void set_owner_window(HWND owner) { m_hOwnerWnd = owner; }

 protected:
  // The handler the commands act through; null when there is none.
  global::IPageTagHandler* PageTagHandler() const;

  HWND m_hOwnerWnd = nullptr;

 private:
  void OnOpenStock(const cefrel::JsonInfo& info);
  void OnOpenPdf(const cefrel::JsonInfo& info);
  void OnPopupWebWnd(const cefrel::JsonInfo& info);
  void OnOpenBrowser(const cefrel::JsonInfo& info);

  platform::ThreadChecker m_uiThread;
};
