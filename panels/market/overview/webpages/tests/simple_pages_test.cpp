// The six simple web pages in the main window, one table: each class's address, its commands,
// its outer listener and pop-up handling, and the two pages that reload when the link is back.
#include <gtest/gtest.h>

#include <set>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/simple_pages.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/overview/webpages/web_pages.h"
#include "webapi/request_building.h"

namespace webpages_test {
namespace {

// Registers each entry of WebPageTypes() for the test, so pages open by type number as they do in
// the program. The tests then read what a page left on its control (address, listeners, pop-up
// handler) and what the engine recorded.
class SimplePagesTest : public WebPageFixture {
 protected:
  void SetUp() override {
    WebPageFixture::SetUp();
    for (webpages::WebPageType& page : webpages::WebPageTypes()) {
      // Held in the fixture so that the registrations last beyond this loop and the pages can
      // still be opened in the test body.
      registrations_.push_back(std::make_unique<page_kit::ScopedPageRegistration>(page.type, page.creator));
    }
  }
  // Asks the control about each command index below JSONCMD_TYPE_COUNT, so the result shows a
  // command too many as well as one missing.
  static std::set<std::string> CommandsOf(const CCefWebUI* web, cefrel::IOnjsDialogHandler* page) {
    std::set<std::string> names;
    for (int i = 0; i < cefrel::JSONCMD_TYPE_COUNT; ++i) {
      if (web->listeners().IsRegistered(cefrel::GetJsCommandName(i), page)) names.insert(cefrel::GetJsCommandName(i));
    }
    return names;
  }
  // Counts only navigations flagged as reloads whose whole address equals |url|; the page's first
  // load is not among them.
  size_t ReloadsOf(const std::wstring& url) const {
    size_t n = 0;
    for (const auto& nav : platform::cef::GetRecords().navigations) n += nav.reload && nav.url == url;
    return n;
  }
  std::vector<std::unique_ptr<page_kit::ScopedPageRegistration>> registrations_;
};

TEST_F(SimplePagesTest, EachClassLoadsItsAddressWithItsCommandsListenerAndPopups) {
  const std::wstring web = Utf8ToWide(web_service().Endpoints()["web"]);
  // The address carries the token percent-encoded, so the expected text is built with the same
  // encoding.
  const std::wstring token = UrlEncodeTypedText(UserDataMgr::GetInstance().GetToken());
  const std::wstring product = std::to_wstring(UserDataMgr::GetInstance().product_id);
  const struct {
    const char* name;
    uint16_t type;
    std::wstring address;  // after the web host, before the date
    std::set<std::string> commands;
    bool outer, popup;
  } cases[] = {
      {"MarketJueceJcfjPanel", 25, L"/decision/jcfj?date=", {"open.stock"}, false, true},
      {"MarketJueceJgwjPanel", 51, L"/decision/jgwj?token=" + token + L"&productid=" + product + L"&date=",
       {"open.stock"}, false, false},
      {"MarketPublicOfferingPanel", 66, L"/decision/public_offering?versioncode=3&token=" + token + L"&date=",
       {"user.info", "open.stock", "open.loginframe", "open_browser"}, false, true},
      {"MarketPublicTestPanel", 67, L"/decision/public_test?date=",
       {"user.info", "open.stock", "open.loginframe", "open_browser", "open.web"}, true, true},
      {"MarketGuQuanZhiYaPanel", 49, L"/market/gqzy?date=", {}, false, true},
      {"MarketRongZiRongQuanPanel", 48, L"/market/rzrq?date=", {}, false, true},
  };
  // A page added to the table without a row here fails the test at once.
  ASSERT_EQ(webpages::SimplePageTable().size(), sizeof(cases) / sizeof(cases[0]));
  // AppendDateParam(L"x") gives "x?date=" and the day; dropping those seven characters leaves the
  // bare date.
  const std::wstring today = AppendDateParam(L"x").substr(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    webpages::WebPageBase* page = OpenWebPage(c.type);
    ASSERT_TRUE(page && page->web());
    EXPECT_EQ(c.name, page->web_spec().name);
    // For type 48 this is the web host, then "/market/rzrq?date=", then today's date.
    EXPECT_EQ(web + c.address + today, page->web()->page_url());
    EXPECT_EQ(c.commands, CommandsOf(page->web(), page));
    // open.loginframe reaches the window's controller from the public-test page only.
    EXPECT_EQ(c.outer, page->outer_listener() != nullptr);
    // The cast picks the page's pop-up interface, the pointer the control stores; type 51 sets no
    // handler, so null is expected there.
    EXPECT_EQ(c.popup ? static_cast<cefrel::IOnBeforePopup*>(page) : nullptr, page->web()->popup_handler);
    if (c.popup) {
      EXPECT_FALSE(page->web()->popup_handler->OnBeforePopup(web + L"/elsewhere", page->web()));
    }
  }
}

// The counts are totals since the pages opened, so each must equal the round number: 1 after the
// first reconnect, 2 after the second.
TEST_F(SimplePagesTest, ThePledgeAndMarginPagesReloadOncePerReconnectShownOrNot) {
  webpages::WebPageBase* pledge = OpenWebPage(49);
  webpages::WebPageBase* margin = OpenWebPage(48);
  webpages::WebPageBase* ambush = OpenWebPage(25);
  ASSERT_TRUE(pledge && margin && ambush && pledge->web() && margin->web() && ambush->web());
  const std::wstring urls[] = {pledge->web()->page_url(), margin->web()->page_url(), ambush->web()->page_url()};
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // First with another page on screen, then with the margin page shown.
    ASSERT_TRUE(OpenPage(round == 1 ? 1 : 48));
    // 2 reports the link lost and 0 reports it normal again; only the pair makes one reconnect.
    EmitNet(2);
    EmitNet(0);
    ASSERT_TRUE(RunUntil([&] { return ReloadsOf(urls[0]) == static_cast<size_t>(round) && ReloadsOf(urls[1]) == static_cast<size_t>(round); }));
    // The wait above ends as soon as the counts are reached. An empty task through the engine and
    // another pump give a surplus reload time to be recorded before the exact checks.
    platform::cef::RunOnEngine([] {}, 2000);
    PumpUntilIdle();
    EXPECT_EQ(static_cast<size_t>(round), ReloadsOf(urls[0]));
    EXPECT_EQ(static_cast<size_t>(round), ReloadsOf(urls[1]));
    // The type 25 page has no reload on reconnect, which shows that the reloads belong to the two
    // pages and not to the whole window.
    EXPECT_EQ(0u, ReloadsOf(urls[2]));
  }
}

}  // namespace
}  // namespace webpages_test
