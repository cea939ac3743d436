/*
 * Supplies the shared web page base with a filled-in spec and overrides none of its hooks. The
 * page's layout, accepted commands, address key and address parameters are therefore all set in
 * LiveSpec, which the constructor hands to WebPageOf.
 */
#include "panels/market/overview/webpages/live_page.h"

#include "panels/market/overview/webpages/page_address.h"

namespace webpages {

namespace {

WebPageSpec LiveSpec() {
  WebPageSpec spec;
  spec.name = "MarketZhiBoPanel";
  spec.container = L"market_hs_container";
  spec.layout = L"panel_layout/market_zhibo_panel.xml";
  spec.build_failure = L"[MarketZhiBoPanel] 创建“直播”窗格失败！！！";
  spec.web_control = L"xuanguWeb";
  spec.tag = "[MarketZhiBoPanel]";
  spec.commands = {{cefrel::JSONCMD_TYPE_USERINFO}, {cefrel::JSONCMD_TYPE_OPENSTOCK},
                   {cefrel::JSONCMD_TYPE_OPEN_LOGINFRAME}, {cefrel::JSONCMD_TYPE_OPEN_BROWSER}};
  spec.url_key = L"IDR_URL_BIZ_LIVE";
  spec.params = kToken | kProductId;
  return spec;
}

}  // namespace

MarketZhiBoPanel::MarketZhiBoPanel(const PageCreateContext& context) : WebPageOf(context, LiveSpec()) {}

}  // namespace webpages
