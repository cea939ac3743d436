/*
 * Shows several news tabs through one web control that moves to the tab being opened. Selecting an
 * option in the tab bar selects the tab of the same index, whose notification reaches OnTabSelect
 * and then InitTabWeb; there the tab's name is turned into an address, and LoadTabWeb moves the
 * control in and loads it. InitPage opens the first tab directly. A restored connection reloads
 * what the control shows, and pop-ups from it are handed to the window's page-tag handler.
 */
#include "panels/market/overview/webpages/news_page.h"

#include "base/util/param_template.h"
#include "panels/market/overview/webpages/page_address.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"

namespace webpages {

namespace {

constexpr uint16_t kWebPageType = 101;

// No web control name or address key is set: the control comes from CreateHeldControl, and the
// address depends on the tab.
WebPageSpec NewsSpec() {
  WebPageSpec spec;
  spec.name = "MarketZiXunPanel";
  spec.container = L"market_hs_container";
  spec.layout = L"panel_layout/market_zixun_panel.xml";
  spec.build_failure = L"[MarketZiXunPanel] 创建“沪深资讯”窗格失败！！！";
  spec.tag = "[MarketZiXunPanel]";
  spec.commands = {{cefrel::JSONCMD_TYPE_OPEN_WEB},       {cefrel::JSONCMD_TYPE_OPENSTOCK},
                   {cefrel::JSONCMD_TYPE_OPEN_PDF},       {cefrel::JSONCMD_TYPE_USER_BASE_INFO},
                   {cefrel::JSONCMD_TYPE_USERINFO},       {cefrel::JSONCMD_TYPE_CLICKID, false},
                   {cefrel::JSONCMD_TYPE_OPEN_BROWSER}};
  return spec;
}

void OnNewsLoadFailed(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogError(L"[MarketZiXunPanel] failed to load url[%s].", fw::log::RedactUrl(url));
}
void OnNewsLoading(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogInfo(L"[MarketZiXunPanel] loading url[%s].", fw::log::RedactUrl(url));
}
void OnNewsLoadSucceeded(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogDebug(L"[MarketZiXunPanel] success to load url[%s].", fw::log::RedactUrl(url));
}

}  // namespace

bool NewsTabAddress(const std::wstring& tab_name, std::wstring* address) {
  struct Tab {
    const wchar_t* name;
    const wchar_t* key;
    uint8_t params;
  };
  // The names must equal those of the tab containers in the layout, case included. A container
  // renamed there finds no row here, and its tab stays empty.
  static const Tab kTabs[] = {
      {L"hszx_live_web", L"IDR_URL_HS_NEWS_LIVE", kNoParams},
      {L"hszx_notice_web", L"IDR_URL_HS_NEWS_NOTICE", kNoParams},
      {L"hszx_report_web", L"IDR_URL_HS_NEWS_REPORT", kUserName},
      {L"hszx_toutiao_web", L"IDR_URL_HS_NEWS_TIOUTIAO", kVersionCode},
      {L"hszx_zixuan_web", L"IDR_URL_HS_NEWS_ZIXUAN", kUserName},
  };
  for (const Tab& tab : kTabs) {
    if (tab_name != tab.name) continue;
    *address = ExpandPageUrl(tab.key, tab.params);
    return true;
  }
  // |address| is left untouched for an unknown name.
  return false;
}

MarketZiXunPanel::MarketZiXunPanel(const PageCreateContext& context) : WebPageOf(context, NewsSpec()) {
  AttachWeb(held());
}

MarketZiXunPanel::~MarketZiXunPanel() {
  if (CCefWebUI* web = held()) web->ClearLoadCallbacks();
  // Before the holder deletes a control no tab holds.
  ReleaseWeb();
}

// Null when the holder has no control or one of another class, so the result is tested before use.
CCefWebUI* MarketZiXunPanel::held() const { return dynamic_cast<CCefWebUI*>(holder_.GetControl()); }

DuiLib::CControlUI* MarketZiXunPanel::CreateHeldControl() {
  auto* web = new CCefWebUI();
  web->load_failed_callback = &OnNewsLoadFailed;
  web->loading_callback = &OnNewsLoading;
  web->load_end_callback = &OnNewsLoadSucceeded;
  // Sends the control's pop-ups to OnBeforePopup. This is a bare pointer to the panel, as the
  // control does not own it.
  web->popup_handler = this;
  return web;
}

std::vector<page_kit::RoleBinding> MarketZiXunPanel::PageRoles() {
  // Both roles are optional, so either pointer may still be null in InitPage.
  return {page_kit::OptionalRole("tabs", L"hszx_tab", &tabs_), page_kit::OptionalRole("tab_bar", L"hszx_tab_bar", &tab_bar_)};
}

bool MarketZiXunPanel::InitPage() {
  if (tabs_) {
    tabs_->OnNotify.Add(this, [this](void* param) { return OnTabSelect(param); });
    // The first tab is loaded here without waiting for a select notification.
    if (DuiLib::CControlUI* first = tabs_->GetItemAt(0)) InitTabWeb(first);
  }
  for (int i = 0; tabs_ && tab_bar_ && i < tab_bar_->GetCount(); ++i) {
    DuiLib::CControlUI* option = tab_bar_->GetItemAt(i);
    // Index i is captured by value and used for both lists, so options and tabs must stand in the
    // same order: the third option opens the third tab.
    option->OnNotify.Add(this, [this, option, i](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg && msg->pSender == option && msg->sType == DUI_MSGTYPE_SELECTCHANGED && msg->wParam != 0) {
        tabs_->SelectItem(i);
      }
      return true;
    });
  }
  FollowLink(L"[MarketZiXunPanel] OnNetStatusChanged 网络状态改变", [this] {
    // Looked up when the event comes rather than captured, so the handler works with whatever
    // control is held at that moment.
    CCefWebUI* web = held();
    if (!web) return;
    fw::log::LogInfo(L"[MarketZiXunPanel][OnNetStatusChanged]断线重连重新加载底部资讯!!!");
    web->Reload();
  });
  return true;
}

bool MarketZiXunPanel::OnTabSelect(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Other senders and other notification types are passed over.
  if (!msg || msg->pSender != tabs_ || msg->sType != DUI_MSGTYPE_TABSELECT) return true;
  if (DuiLib::CControlUI* page = tabs_->GetItemAt(static_cast<int>(msg->wParam))) InitTabWeb(page);
  return true;
}

void MarketZiXunPanel::InitTabWeb(DuiLib::CControlUI* tab_page) {
  auto* container = dynamic_cast<DuiLib::CContainerUI*>(tab_page);
  // A tab that already has a child is showing the control, so selecting it again does not reload
  // the page. A tab the control has left is empty and loads anew on return.
  if (!container || container->GetName().IsEmpty() || container->GetCount() != 0) return;
  std::wstring address;
  if (!NewsTabAddress(container->GetName().GetData(), &address)) return;
  if (container->GetName() == L"hszx_zixuan_web") {
    fw::log::LogDebug(L"[MarketZiXunPanel] hszx zixuan web url[%s].", fw::log::RedactUrl(address));
  }
  LoadTabWeb(container, address);
}

void MarketZiXunPanel::LoadTabWeb(DuiLib::CContainerUI* tab_page, const std::wstring& address) {
  auto* web = dynamic_cast<CCefWebUI*>(holder_.MoveTo(tab_page));
  if (!web) return;
  // Commands are registered before loading starts, so that calls from the page's first scripts
  // find them.
  RegisterCommands(web);
  // The date parameter is added at each load and is not part of the address from the table.
  web->LoadUrl(AppendDateParam(address));
}

bool MarketZiXunPanel::OnBeforePopup(std::wstring url, CCefWebUI* web) {
  // A pop-up from a control other than the held one is ignored.
  if (!web || web != held()) return false;
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? manager->GetPaintWindow() : nullptr;
  if (global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr) {
    handler->ShowWebTagPanel(kWebPageType, static_cast<uint16_t>(-1), std::wstring(), url);
  }
  // The result is false on each path, whether or not a handler took the address.
  return false;
}

}  // namespace webpages
