/*
 * Turns a row of a static table into a working web page. The constructor converts the row into the
 * spec the base class is built from and also keeps a reference to the row. The two later hooks
 * read from that reference the flags the spec does not carry: whether to take the outside listener
 * and whether to reload after a reconnect. Rows are found by class name, so the table and the
 * classes the header's macro declares must spell it alike.
 */
#include "panels/market/overview/webpages/simple_pages.h"

#include <cstring>

#include "panels/market/overview/webpages/page_address.h"

namespace webpages {

namespace {

using C = cefrel::JSONCMD_TYPE;
constexpr C kUserInfo = cefrel::JSONCMD_TYPE_USERINFO;
constexpr C kOpenStock = cefrel::JSONCMD_TYPE_OPENSTOCK;
constexpr C kLoginFrame = cefrel::JSONCMD_TYPE_OPEN_LOGINFRAME;
constexpr C kBrowser = cefrel::JSONCMD_TYPE_OPEN_BROWSER;
constexpr C kOpenWeb = cefrel::JSONCMD_TYPE_OPEN_WEB;

#define QRVL_JUECE_LAYOUT(file) L"panel_layout/market_hushenpanel/market_hushen_juece_panel/" file
#define QRVL_OTHER_LAYOUT(file) L"panel_layout/market_hushenpanel/market_hushen_other_panel/" file

// Runs while the base class is being initialised, before row_ is bound, so it works from its
// argument alone. The row's type, outer and reload are not copied.
WebPageSpec SpecOf(const SimplePageRow& row) {
  WebPageSpec spec;
  spec.name = row.name;
  spec.container = row.container;
  spec.layout = row.layout;
  spec.build_failure = row.build_failure;
  spec.web_control = row.web_control;
  spec.tag = std::string("[") + row.name + "]";
  for (C command : row.commands) spec.commands.push_back({command});
  spec.url_key = row.url_key;
  spec.params = row.params;
  spec.popup_handler = row.popup_handler;
  spec.owner_window = row.owner_window;
  return spec;
}

}  // namespace

const std::vector<SimplePageRow>& SimplePageTable() {
  // Built on the first call and not changed afterwards, so pointers and references to its rows
  // stay valid. The entries are positional; the four booleans at the end are popup_handler, outer,
  // reload and owner_window, in that order.
  static const std::vector<SimplePageRow> table = {
      {"MarketJueceJcfjPanel", 25, L"market_hs_hq_jgwj_container",
       QRVL_JUECE_LAYOUT(L"market_hushen_hangqing_jcfj_panel.xml"), L"jcfjweb", L"IDR_URL_JCFJ", kNoParams,
       {kOpenStock}, L"MarketJueceJcfjPanel::Create创建“决策伏击”窗格失败！！！", true, false, false, false},
      {"MarketJueceJgwjPanel", 51, L"market_hs_hq_jgwj_container",
       QRVL_JUECE_LAYOUT(L"market_hushen_hangqing_jgwj_panel.xml"), L"gsclweb", L"IDR_URL_JGWJ", kToken | kProductId,
       {kOpenStock}, L"MarketJueceJgwjPanel::Create创建“机构挖掘”窗格失败！！！", false, false, false, false},
      {"MarketPublicOfferingPanel", 66, L"market_public_offering_container",
       QRVL_JUECE_LAYOUT(L"market_public_offering_panel.xml"), L"h5web", L"IDR_URL_PUBLIC_OFFERING",
       kVersionCode | kToken, {kUserInfo, kOpenStock, kLoginFrame, kBrowser},
       L"[MarketPublicOfferingPanel] 创建“公募地图”窗格失败！！！", true, false, false, true},
      {"MarketPublicTestPanel", 67, L"market_public_test_container",
       QRVL_JUECE_LAYOUT(L"market_public_test_panel.xml"), L"h5web", L"IDR_URL_PUBLIC_TEST", kNoParams,
       {kUserInfo, kOpenStock, kLoginFrame, kBrowser, kOpenWeb}, L"[MarketPublicTestPanel] 创建“公测”窗格失败！！！",
       true, true, false, true},
      {"MarketGuQuanZhiYaPanel", 49, L"market_rongzirongquan_container",
       QRVL_OTHER_LAYOUT(L"market_guquanzhiya_panel.xml"), L"gqzyweb", L"IDR_URL_GQZY_INFO", kNoParams, {},
       L"MarketGuQuanZhiYaPanel::Create创建“股权质押”窗格失败！！！", true, false, true, false},
      {"MarketRongZiRongQuanPanel", 48, L"market_rongzirongquan_container",
       QRVL_OTHER_LAYOUT(L"market_rongzirongquan_panel.xml"), L"rzrqweb", L"IDR_URL_RZRQ_INFO", kNoParams, {},
       L"MarketRongZiRongQuanPanel::Create创建“融资融券”窗格失败！！！", true, false, true, false},
  };
  return table;
}

// Gives null for a name without a row. The page classes dereference the result at once, so a new
// class needs its row in the table first.
const SimplePageRow* FindSimpleRow(const char* name) {
  for (const SimplePageRow& row : SimplePageTable()) {
    if (std::strcmp(row.name, name) == 0) return &row;
  }
  return nullptr;
}

SimpleWebPage::SimpleWebPage(const PageCreateContext& context, const SimplePageRow& row)
    : WebPageOf(context, SpecOf(row)), row_(row) {}

void SimpleWebPage::SetJsListener(cefrel::IOnjsDialogHandler* listener) {
  // Of the six rows only type 67 has outer set; for the other five the call changes nothing.
  if (row_.outer) set_outer_listener(listener);
}

bool SimpleWebPage::InitPage() {
  if (row_.reload) {
    // Copies the name char by char into wide text, which is enough because the class names are
    // plain ASCII. The rows that get here are types 48 and 49.
    const std::wstring tag = L"[" + std::wstring(row_.name, row_.name + std::strlen(row_.name)) + L"]";
    ReloadOnReconnect(tag + L" OnNetStatusChangedCallback 网络状态改变", tag + L" 断线重连重新加载页面!!!");
  }
  return true;
}

}  // namespace webpages
