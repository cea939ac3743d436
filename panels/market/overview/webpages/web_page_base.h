// WebPageBase: a market page whose content is one web page in a web control of its layout. The
// page gives its values (WebPageSpec); the base
//   - finds the web control (a layout without it leaves the page empty: nothing registers,
//     nothing loads, and the create still succeeds);
//   - registers the page as the control's listener for the page's commands, in order, with one
//     ERROR line per refused registration ("<tag> <constant> OnjsCallback 注册失败");
//   - makes the page the control's pop-up handler (declining by default: the new window shows
//     nothing), unless the page installs none;
//   - loads the page's address (page_address.h: the URL key's text with the user's values,
//     percent-encoded, and today's date);
//   - passes every call in order to the page's own handling (OwnCommand), then to the outer
//     listener the window's page factory gave (SetJsListener), then to the default handling of
//     CJsDialogHandlerBase;
//   - on request (ReloadOnReconnect) logs each status of the quote link and reloads the page
//     when it is back;
//   - unregisters from the control when the page goes, whichever registration succeeded last.
// WebLayoutPanel (web/web_layout_panel.h) is the page tag's web page, not a market page.
//
// A page derives from WebPageOf<> (or WebPageOf<Faces...>) and registers its type with the page
// kit's registry (web_pages.h).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "platform/sigslot/sigslot.h"
#include "web/cef_bridge.h"
#include "web/js_dialog_handler_base.h"

namespace ui_data {
class LinkStatusWatch;
}

namespace webpages {

// One command a page registers; |logged| false: a refused registration logs nothing, and one
// taken does not count as the page's registration.
struct WebCommand {
  cefrel::JSONCMD_TYPE type;
  bool logged = true;
};

// The values of one web page.
struct WebPageSpec {
  std::string name;            // the class name, the stem of the kit's lines
  std::wstring container;      // the page control's name
  std::wstring layout;         // a skin file or the layout's text
  std::wstring build_failure;  // the ERROR line of a build that fails
  std::wstring web_control;    // the web control's name; empty: the page attaches its own
  std::string tag;             // "[MarketCeluePanel]": the registration lines' tag
  std::vector<WebCommand> commands;
  const wchar_t* url_key = L"";
  uint8_t params = 0;          // UrlParam bits
  bool popup_handler = true;   // false: the control cancels pop-ups itself
  bool owner_window = true;    // the default handling acts in the page's window (else the main one)
};

// The constant name of a command, for the log lines ("JSONCMD_TYPE_USERINFO").
const char* JsCommandConstant(cefrel::JSONCMD_TYPE type);

class WebPageBase : public market_overview::MarketPageBase,
                    public cefrel::IOnBeforePopup,
                    public CJsDialogHandlerBase,
                    public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  ~WebPageBase() override;

  // The calls of the registered commands, in the order above.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* web) final;
  // Declines: the control cancels the new window.
  bool OnBeforePopup(std::wstring url, CCefWebUI* web) override;

  CCefWebUI* web() const { return web_; }
  bool js_registered() const { return js_registered_; }
  cefrel::IOnjsDialogHandler* outer_listener() const { return outer_; }
  void set_outer_listener(cefrel::IOnjsDialogHandler* listener) { outer_ = listener; }
  const WebPageSpec& web_spec() const { return web_spec_; }
  // The page's window holds it on screen: visible in its tree, the window visible and not
  // minimised.
  bool IsShownOnScreen() const;

 protected:
  WebPageBase(const PageCreateContext& context, WebPageSpec spec);

  // True when the page handled the call itself (it goes no further).
  virtual bool OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) {
    (void)info;
    (void)web;
    return false;
  }
  // The page's set-up after the web page started loading; false fails the create.
  virtual bool InitPage() { return true; }
  // Roles of the page's layout besides the web control.
  virtual std::vector<page_kit::RoleBinding> PageRoles() { return {}; }

  // The outer listener, then the default handling.
  void PassOn(const cefrel::JsonInfo& info, CCefWebUI* web);
  // Registers the page's commands on |web| with their lines; true when any logged one was taken.
  bool RegisterCommands(CCefWebUI* web);
  // The address the create loads (a page told its type after construction).
  void SetAddress(const wchar_t* url_key, uint8_t params) {
    web_spec_.url_key = url_key;
    web_spec_.params = params;
  }
  // The page's control from now on (the news page's, moved between its tabs).
  void AttachWeb(CCefWebUI* web) { web_ = web; }
  // Unregisters from the control and lets it go; the page's pop-up handling goes with it.
  void ReleaseWeb();
  // Logs "<prefix>[status]，<text>" at each status of the quote link and runs |on_back| when it
  // is connected.
  void FollowLink(std::wstring prefix, std::function<void()> on_back);
  // The same with the reload of the page's control after |reload_line|.
  void ReloadOnReconnect(std::wstring prefix, std::wstring reload_line);

 private:
  std::vector<page_kit::RoleBinding> Roles() final;
  bool InitControls() final;

  WebPageSpec web_spec_;
  CCefWebUI* web_ = nullptr;
  bool js_registered_ = false;
  cefrel::IOnjsDialogHandler* outer_ = nullptr;
  std::unique_ptr<ui_data::LinkStatusWatch> link_;
};

// The base of a web page that implements |Faces|; the window's page factory gives its listener
// through SetJsListener.
template <class... Faces>
class WebPageOf : public page_kit::KitPageOn<WebPageBase, Faces...> {
 public:
  void SetJsListener(cefrel::IOnjsDialogHandler* listener) override { this->set_outer_listener(listener); }

 protected:
  using page_kit::KitPageOn<WebPageBase, Faces...>::KitPageOn;
};

}  // namespace webpages
