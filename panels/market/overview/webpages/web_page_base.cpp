/*
 * Ties a market page to the web control of its layout. InitControls registers the page's commands,
 * sets the pop-up handler and loads the address; from then on each call enters at OnjsCallback,
 * goes to OwnCommand and, if not taken there, through PassOn. Registration state, reload and
 * release all hang on web_, which is null when the layout has no such control and after
 * ReleaseWeb. The link watch holds a pointer to the page, so it must not outlive it.
 */
#include "panels/market/overview/webpages/web_page_base.h"

#include "panels/market/overview/webpages/page_address.h"
#include "base/util/param_template.h"
#include "shell/ui_data/link_watch.h"
#include "src/logmgr/fw_log.h"

namespace webpages {

// A command without a case here is logged as JSONCMD_TYPE_UNKNOWN when its registration is
// refused, so a new logged command needs its own case.
const char* JsCommandConstant(cefrel::JSONCMD_TYPE type) {
  switch (type) {
    case cefrel::JSONCMD_TYPE_CLICKID: return "JSONCMD_TYPE_CLICKID";
    case cefrel::JSONCMD_TYPE_USERINFO: return "JSONCMD_TYPE_USERINFO";
    case cefrel::JSONCMD_TYPE_REGISTER: return "JSONCMD_TYPE_REGISTER";
    case cefrel::JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT: return "JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT";
    case cefrel::JSONCMD_TYPE_OPEN_WEB: return "JSONCMD_TYPE_OPEN_WEB";
    case cefrel::JSONCMD_TYPE_OPENSTOCK: return "JSONCMD_TYPE_OPENSTOCK";
    case cefrel::JSONCMD_TYPE_DB_OPERATION: return "JSONCMD_TYPE_DB_OPERATION";
    case cefrel::JSONCMD_TYPE_OPEN_LOGINFRAME: return "JSONCMD_TYPE_OPEN_LOGINFRAME";
    case cefrel::JSONCMD_TYPE_OPEN_PDF: return "JSONCMD_TYPE_OPEN_PDF";
    case cefrel::JSONCMD_TYPE_USER_BASE_INFO: return "JSONCMD_TYPE_USER_BASE_INFO";
    case cefrel::JSONCMD_TYPE_POPUP_WEBWND: return "JSONCMD_TYPE_POPUP_WEBWND";
    case cefrel::JSONCMD_TYPE_OPEN_BROWSER: return "JSONCMD_TYPE_OPEN_BROWSER";
    default: return "JSONCMD_TYPE_UNKNOWN";
  }
}

namespace {
HWND PaintWindow(DuiLib::CPaintManagerUI* manager) { return manager ? manager->GetPaintWindow() : nullptr; }
}  // namespace

// The base classes are built before web_spec_, so they read the spec's fields while it is still
// whole; only then is it moved into the member.
WebPageBase::WebPageBase(const PageCreateContext& context, WebPageSpec spec)
    : MarketPageBase(context, spec.layout, market_overview::MarketPageSpec{spec.name, spec.build_failure, L""}),
      CJsDialogHandlerBase(spec.owner_window ? PaintWindow(context.manager) : nullptr),
      web_spec_(std::move(spec)) {
  if (!web_spec_.container.empty()) SetName(web_spec_.container.c_str());
}

WebPageBase::~WebPageBase() {
  // The watch goes first because its callback reaches this page and web_, which are about to be
  // taken apart.
  link_.reset();
  ReleaseWeb();
}

std::vector<page_kit::RoleBinding> WebPageBase::Roles() {
  std::vector<page_kit::RoleBinding> roles = PageRoles();
  if (!web_spec_.web_control.empty()) roles.push_back(page_kit::OptionalRole("web", web_spec_.web_control, &web_));
  return roles;
}

bool WebPageBase::InitControls() {
  // A page that attaches its own control loads it itself.
  if (web_ && !web_spec_.web_control.empty()) {
    // Done before LoadUrl, so that calls the page makes while loading already find their listener.
    RegisterCommands(web_);
    if (web_spec_.popup_handler) web_->popup_handler = this;
    // A key the bundles lack gives no address: the page stays empty rather than load "?date=".
    const std::wstring expanded = ExpandPageUrl(web_spec_.url_key, web_spec_.params);
    if (!expanded.empty()) {
      const std::wstring address = AppendDateParam(expanded);
      // The expanded address holds the user's values, so only its redacted form goes to the log.
      fw::log::LogInfo(L"%s load url[%s].", web_spec_.tag, fw::log::RedactUrl(address));
      web_->LoadUrl(address);
    }
  }
  return InitPage();
}

// An unlogged command is registered like the others but never changes the result. A later call
// that is refused throughout returns false yet leaves js_registered_ true, since only ReleaseWeb
// lowers it.
bool WebPageBase::RegisterCommands(CCefWebUI* web) {
  bool any = false;
  for (const WebCommand& command : web_spec_.commands) {
    if (web->RegOnjsCallback(cefrel::GetJsCommandName(command.type), this)) {
      any = any || command.logged;
    } else if (command.logged) {
      fw::log::LogError(L"%s %s OnjsCallback 注册失败", web_spec_.tag, JsCommandConstant(command.type));
    }
  }
  js_registered_ = js_registered_ || any;
  return any;
}

void WebPageBase::ReleaseWeb() {
  // A second release finds null and does nothing, so a page may release its control before the
  // destructor does.
  if (!web_) return;
  // Unregistered whatever the last registration gave: an earlier one may have been taken.
  web_->UnRegOnjsCallback(this);
  // A pop-up handler that someone else has set on the control since then stays in place.
  if (web_->popup_handler == this) web_->popup_handler = nullptr;
  web_ = nullptr;
  js_registered_ = false;
}

void WebPageBase::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* web) {
  if (OwnCommand(info, web)) return;
  PassOn(info, web);
}

void WebPageBase::PassOn(const cefrel::JsonInfo& info, CCefWebUI* web) {
  // The outer listener returns nothing and so cannot stop the call: the default handling runs
  // after it in either case.
  if (outer_) outer_->OnjsCallback(info, web);
  // The qualified name matters: a plain OnjsCallback would be this class's own override, which
  // calls PassOn again without end.
  CJsDialogHandlerBase::OnjsCallback(info, web);
}

bool WebPageBase::OnBeforePopup(std::wstring url, CCefWebUI* web) {
  (void)url;
  (void)web;
  return false;
}

bool WebPageBase::IsShownOnScreen() const {
  HWND window = PaintWindow(GetManager());
  // IsWindowVisible stays true for a minimised window, hence the separate IsIconic test.
  return window && IsVisible() && IsWindowVisible(window) && !IsIconic(window);
}

void WebPageBase::FollowLink(std::wstring prefix, std::function<void()> on_back) {
  // Assigning link_ drops an earlier watch, so a page follows the link with one prefix and one
  // callback at a time.
  link_ = std::make_unique<ui_data::LinkStatusWatch>(
      [prefix = std::move(prefix), on_back = std::move(on_back)](const data_center::structs::NetStatus& status) {
        const int code = status.eNetStatusCode;
        fw::log::LogInfo(L"%s[%d]，%s", prefix, code, code == 0 ? L"长连接正常" : L"网络断了？？？");
        // Runs at each status 0, whether or not a break came before it; an empty on_back leaves
        // only the logging.
        if (code == 0 && on_back) on_back();
      });
}

void WebPageBase::ReloadOnReconnect(std::wstring prefix, std::wstring reload_line) {
  FollowLink(std::move(prefix), [this, reload_line = std::move(reload_line)] {
    fw::log::LogInfo(L"%s", reload_line);
    // Tested when the status arrives, because the control may have been released since the watch
    // was made.
    if (web_) web_->Reload();
  });
}

}  // namespace webpages
