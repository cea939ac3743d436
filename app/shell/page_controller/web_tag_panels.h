// WebTagPanels: the web pages behind a window's web tags, shared by the controllers of the main
// window and of the secondary windows. One page per web-layout type, made on first show, kept
// until its tag closes (the web layout owns it), and navigated again only for another address.
// What differs between the windows (which view shows the web area, usage reporting, the
// navigation column) stays with the controller and is passed in as hooks.
//
// Thread safety: UI thread only (the owning controller checks).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "UIlib.h"
#include "app/shell/pagetag/global_page_tab_mgr.h"
#include "web/cef_bridge.h"
#include "web/web_layout_panel.h"

class WebTagPanels {
 public:
  struct Listeners {
    pagetag::IWeblayoutTagActiveHandler* tagHandler = nullptr;  // the tags' activation handler
    cefrel::IOnjsDialogHandler* jsListener = nullptr;           // the pages' commands
    IWebTitleChangedHandler* titleListener = nullptr;           // the pages' title changes
  };
  // The controller's own steps around a show.
  struct Steps {
    // True (after telling the user) when a new tag would exceed the open-tag limit.
    std::function<bool()> refuseNewTag;
    // Clears the second-level navigation's selection.
    std::function<void()> clearNavigate;
    // Brings the web area into view (and whatever the window does with that).
    std::function<void()> showWebView;
  };

  // Pages of type |ownTitleType| keep the caller's title, not the page's; pages of type
  // |alwaysReloadType| reload whenever their tag is activated.
  WebTagPanels(Listeners listeners, pagetag::GlobalPageTabMgr* tabMgr, int16_t ownTitleType, int16_t alwaysReloadType);

  IWebLayoutPage* Get(int16_t type) const;
  pagetag::tagPageTagData Tag(int16_t type, const std::wstring& url, uint16_t flag) const;

  // Shows the page of |type| at |url| in |area| with its tag. False without an area or when a
  // new page is refused; a page that does not build still gets its tag and the web view.
  bool Show(DuiLib::CTabLayoutUI* area, int16_t type, const std::wstring& title, const std::wstring& url,
            DuiLib::CNotifyPump* pump, const WebLayoutPanelCreator& creator, const Steps& steps);
  // A web tag became current: |flag| asks for a reload when shown.
  void Activate(DuiLib::CTabLayoutUI* area, int16_t type, const std::wstring& url, uint16_t flag, const Steps& steps);
  // A web tag closed: its page leaves the area.
  void Close(DuiLib::CTabLayoutUI* area, int16_t type);
  // The tag follows its page's title.
  void TitleChanged(int16_t type, const std::wstring& url, const std::wstring& title);
  // Forgets every page (their area has dropped or is dropping them).
  void Clear() { m_panels.clear(); }

 private:
  Listeners m_listeners;
  pagetag::GlobalPageTabMgr* m_tabMgr;
  int16_t m_ownTitleType;
  int16_t m_alwaysReloadType;
  std::map<int16_t, IWebLayoutPage*> m_panels;  // owned by the web area
};
