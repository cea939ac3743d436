/*
 * Runs a web page inside a layout panel. CreateWebLayoutPanel builds the panel, Create looks up
 * its web control, and LoadWeb registers the panel with that control and starts the page. From
 * then on the page's commands, titles and pop-ups come back through the control and go on to the
 * listeners or to the window's page tag handler. All of this rests on web_, which may stay null
 * and is therefore tested before it is used. Reloads come from a connected status or from being
 * shown again, and url_changed_ keeps the latter from repeating a load just begun.
 */
#include "web/web_layout_panel.h"

#include <cwchar>

#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/util/param_template.h"
#include "web/single_stock_web_lines.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "shell/link_opener.h"

namespace {

constexpr wchar_t kWebLayoutPanelLayout[] = L"panel_layout/web_layout_panel.xml";

// The commands a page tag's page may send, in the order they are registered, with the names
// their failure lines give.
struct PanelCommand {
  cefrel::JSONCMD_TYPE type;
  const wchar_t* failure;
};
// LoadWeb walks this table, so a new row is enough to have a further command registered.
constexpr PanelCommand kPanelCommands[] = {
    {cefrel::JSONCMD_TYPE_USERINFO, L"[WebLayoutPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
    {cefrel::JSONCMD_TYPE_OPENSTOCK, L"[WebLayoutPanel] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败"},
    {cefrel::JSONCMD_TYPE_OPEN_WEB, L"[WebLayoutPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败"},
    {cefrel::JSONCMD_TYPE_DB_OPERATION, L"[WebLayoutPanel] JSONCMD_TYPE_DB_OPERATION OnjsCallback 注册失败"},
    {cefrel::JSONCMD_TYPE_OPEN_LOGINFRAME, L"[WebLayoutPanel] JSONCMD_TYPE_OPEN_LOGINFRAME OnjsCallback 注册失败"},
    {cefrel::JSONCMD_TYPE_USER_BASE_INFO, L"[WebLayoutPanel] JSONCMD_TYPE_USER_BASE_INFO OnjsCallback 注册失败"},
    {cefrel::JSONCMD_TYPE_POPUP_WEBWND, L"[WebLayoutPanel] JSONCMD_TYPE_POPUP_WEBWND OnjsCallback 注册失败"},
    {cefrel::JSONCMD_TYPE_OPEN_BROWSER, L"[WebLayoutPanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败"},
};

HWND PaintWindow(DuiLib::CPaintManagerUI* manager) { return manager ? manager->GetPaintWindow() : nullptr; }

}  // namespace

DUI_BEGIN_MESSAGE_MAP(WebLayoutPanel, duilib_base::PanelBase<DuiLib::CContainerUI>)
DUI_ON_MSGTYPE(L"visibleseted", WebLayoutPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

WebLayoutPanel::WebLayoutPanel(DuiLib::CPaintManagerUI* manager)
    : PanelBase(manager, L"web_layout_container"), CJsDialogHandlerBase(PaintWindow(manager)) {
  SetName(L"web_layout_container");
}

WebLayoutPanel::~WebLayoutPanel() {
  // Signal connections are cut first, so that no slot runs while the panel lets go of its control.
  disconnect_all();
  if (web_ && listeners_registered_) {
    web_->UnRegOnjsCallback(this);
    web_->ClearLoadCallbacks();
  }
  if (web_) {
    // Cleared only while they still point here, so a handler that someone else has set since stays
    // in place.
    if (web_->title_handler == this) web_->title_handler = nullptr;
    if (web_->popup_handler == this) web_->popup_handler = nullptr;
  }
  web_ = nullptr;
}

bool WebLayoutPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!PanelBase::Create(parent, kWebLayoutPanelLayout, pump)) {
    fw::log::LogError(L"[WebLayoutPanel] 创建“web”窗格失败！！！");
    return false;
  }
  // A missing control, or one of another type, leaves web_ null and Create still succeeds; LoadWeb
  // then does nothing.
  web_ = m_pManager ? dynamic_cast<CCefWebUI*>(m_pManager->FindSubControlByName(this, L"web_layout_web")) : nullptr;
  return true;
}

LPVOID WebLayoutPanel::GetInterface(const wchar_t* name) {
  // The cast comes before the conversion to a void pointer because the panel has several bases at
  // different addresses; the caller must cast back to exactly IWeblayoutPanelHandler.
  if (name && wcscasecmp(name, L"IWeblayoutPanelHandler") == 0) return static_cast<IWeblayoutPanelHandler*>(this);
  return PanelBase::GetInterface(name);
}

void WebLayoutPanel::LoadWeb(const std::wstring& url, int16_t layoutType) {
  if (!web_ || url.empty()) return;
  layout_type_ = layoutType;
  // The address is compared and kept without the date parameter, so the same address given on
  // another day does not count as changed.
  if (url != url_) {
    url_ = url;
    url_changed_ = true;
  }
  // Commands are registered before LoadUrl, so the page finds them in place when its scripts
  // start.
  for (const PanelCommand& command : kPanelCommands) {
    listeners_registered_ = web_->RegOnjsCallback(cefrel::GetJsCommandName(command.type), this);
    if (!listeners_registered_) fw::log::LogError(command.failure);
  }
  web_->LoadUrl(AppendDateParam(url));
  web_->load_failed_callback = &OnSingleStockWebLoadError;
  web_->load_failed_user_data = nullptr;
  web_->loading_callback = &OnSingleStockWebLoading;
  web_->loading_user_data = nullptr;
  web_->load_end_callback = &OnSingleStockWebLoadEnd;
  web_->load_end_user_data = nullptr;
  web_->title_handler = this;
  web_->popup_handler = this;
}

void WebLayoutPanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  if (bridge_) bridge_->OnjsCallback(info, control);
  CJsDialogHandlerBase::OnjsCallback(info, control);
}

bool WebLayoutPanel::OnTitleChange(const std::wstring& title, CCefWebUI*) {
  if (title != title_) {
    title_ = title;
    // An address-like title is still stored, so GetTitle can return it although the listener was
    // not told; a repeated title is only logged.
    if (title_listener_ && !IsWebLink(title)) title_listener_->OnWebTitleChanged(layout_type_, url_, title);
  }
  fw::log::LogInfo(L"[WebLayoutPanel] OnTitleChange, strTitle[%s].", title);
  return true;
}

bool WebLayoutPanel::OnBeforePopup(std::wstring url, CCefWebUI* control) {
  if (control != web_) return true;
  uint16_t webType = 8;
  std::wstring title;
  // The longer word must be tested first because it contains the shorter one: "mystockmodel" gives
  // type 5, a plain "stockmodel" gives 3, and other addresses keep 8 with an empty title.
  if (url.find(L"mystockmodel") != std::wstring::npos) {
    webType = 5;
    title = StringBundle::GetText(L"IDR_TEXT_XUANGU_XUANGUMODEL");
  } else if (url.find(L"stockmodel") != std::wstring::npos) {
    webType = 3;
    title = StringBundle::GetText(L"IDR_TEXT_XUANGU_YUNXUANGU");
  }
  HWND window = PaintWindow(m_pManager);
  // The handler is looked up by the top-level window; if no root is found, the paint window itself
  // is used.
  if (HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr) window = root;
  if (global::IPageTagHandler* handler = FindPageTagHandler(window)) {
    handler->ShowWebTagPanel(kWebPopupPageType, webType, title, url);
  }
  return false;
}

void WebLayoutPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != this) return;
  // The first notification after a changed address is used up here, since LoadWeb has already
  // started that page and a reload would fetch it twice.
  if (url_changed_) {
    url_changed_ = false;
    return;
  }
  if (msg.wParam != 0 && reload_when_shown_ && web_) web_->Reload();
}

// No earlier status is remembered, so each connected status reloads the page, and one that arrives
// before Create has found the control is only logged.
void WebLayoutPanel::OnNetStatus(const data_center::structs::NetStatus& status) {
  const int32_t code = status.eNetStatusCode;
  fw::log::LogInfo(L"[WebLayoutPanel] OnNetStatusChangedCallback 网络状态改变[%d]，%s", code,
                   code != data_center::structs::kNetConnected ? L"网络断了？？？" : L"长连接正常");
  if (code != data_center::structs::kNetConnected) return;
  fw::log::LogInfo(L"[WebLayoutPanel][OnNetStatusChanged]断线重连重新加载选股页面!!!");
  if (web_) web_->Reload();
}

IWebLayoutPage* CreateWebLayoutPanel(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!parent) return nullptr;
  auto* panel = new WebLayoutPanel(parent->GetManager());
  if (panel->Create(parent, pump)) return panel;
  // A panel the parent took goes with its removal; one it refused is ours to delete.
  if (parent->GetItemIndex(panel) >= 0) parent->Remove(panel);
  else delete panel;
  return nullptr;
}
