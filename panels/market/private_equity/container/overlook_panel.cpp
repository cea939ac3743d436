/*
 * Shows the overview as one web view whose dated address is loaded at creation, while a link watch
 * held by the page reloads that view whenever the status code is 0.
 */
#include "panels/market/private_equity/container/overlook_panel.h"

#include "base/util/param_template.h"
#include "platform/respack/string_bundle.h"
#include "shell/ui_data/link_watch.h"
#include "src/logmgr/fw_log.h"
#include "web/cef_web_ui.h"

namespace private_equity {

namespace {

constexpr const wchar_t kOverlookLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/"
    L"market_hushen_tool_pe_overlook_panel.xml";

}  // namespace

std::wstring OverlookAddress(const std::wstring& url_template) {
  CParamTemplate values;
  return AppendDateParam(values.ExpandToStr(url_template.c_str()));
}

MarketPrivateEquityOverlookPanel::MarketPrivateEquityOverlookPanel(const PageCreateContext& context)
    : KitPageWith(context, kOverlookLayout) {
  net_status_ = std::make_unique<ui_data::LinkStatusWatch>([this](const data_center::structs::NetStatus& status) {
    const int code = status.eNetStatusCode;
    fw::log::LogInfo(
        L"MarketPrivateEquityOverlookPanel::OnNetStatusChangedCallbackOnNetStatusChangedCallback 网络状态改变[%d]，%s",
        code, code == 0 ? L"长连接正常" : L"网络断了？？？");
    // Any other code is logged and dropped: codes 1, 2, 0, 0 give two reloads.
    if (code != 0) return;
    fw::log::LogInfo(
        L"MarketPrivateEquityOverlookPanel::OnNetStatusChangedCallback[OnNetStatusChanged]断线重连重新加载选股页面!!!");
    // The layout may lack the control, since its role is optional, so web_ can be null here.
    if (web_) web_->Reload();
  });
}

// Defined here, where LinkStatusWatch is a complete type; the header forward-declares it and
// unique_ptr needs the full type to delete it.
MarketPrivateEquityOverlookPanel::~MarketPrivateEquityOverlookPanel() = default;

std::vector<page_kit::RoleBinding> MarketPrivateEquityOverlookPanel::Roles() {
  return {page_kit::OptionalRole("web", L"pe_overlook_web", &web_)};
}

bool MarketPrivateEquityOverlookPanel::OnCreated() {
  if (web_) web_->LoadUrl(OverlookAddress(StringBundle::GetText(L"IDR_URL_PAGE_PE_OVERLOOK")));
  return true;
}

}  // namespace private_equity
