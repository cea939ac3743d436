// The private-fund overview: the address it loads (the served page with today's date) and its
// reload each time the quote link reports itself connected, on the browser engine's stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/util/param_template.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/private_equity/container/debate_panel.h"
#include "panels/market/private_equity/container/overlook_panel.h"
#include "panels/market/private_equity/container/sub_page_registry.h"
#include "testing/web_server/sim_pages.h"
#include "web/cef_web_ui.h"

namespace {

using namespace private_equity;

TEST(OverlookAddressTest, AppendsTheDateOnceAndEmptiesPlaceholders) {
  // The date text is taken from the function itself, so the expected addresses need no clock of
  // their own; dropping two characters removes the "x?".
  const std::wstring today = AppendDateParam(L"x").substr(2);  // "x?date=yyyymmdd" -> "date=..."
  // The date joins with "?" when the address has no query and with "&" when it has one. A date
  // already there is kept, and an unknown placeholder leaves its key behind: "t=$TOKEN$" becomes
  // "t=" before the date is added.
  const struct {
    const wchar_t* tmpl;
    std::wstring address;
  } cases[] = {
      {L"http://127.0.0.1:1/pe/overlook", L"http://127.0.0.1:1/pe/overlook?" + today},
      {L"http://127.0.0.1:1/pe/overlook?v=1", L"http://127.0.0.1:1/pe/overlook?v=1&" + today},
      {L"http://127.0.0.1:1/pe/overlook?date=20240101", L"http://127.0.0.1:1/pe/overlook?date=20240101"},
      {L"about:blank", L"about:blank"},
      {L"http://127.0.0.1:1/pe/overlook?t=$TOKEN$", L"http://127.0.0.1:1/pe/overlook?t=&" + today},
  };
  // Searching backwards from position 0 tests the prefix alone. It is asserted before the loop
  // because the expected addresses are built from this text.
  ASSERT_EQ(0u, today.rfind(L"date=", 0));
  for (const auto& c : cases) EXPECT_EQ(c.address, OverlookAddress(c.tmpl));
}

class OverlookPanelTest : public webpages_test::WebPageFixture {
 protected:
  // Goes through the container, as a user's choice would, and returns null when either the
  // container or the sub-page does not build.
  MarketPrivateEquityOverlookPanel* OpenOverlook() {
    auto* container = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
    if (!container) return nullptr;
    // Sub-page 0 is built on first use, so GetPanelByType() would find nothing without this
    // switch.
    container->SwitchToPanelCreatePanel(kOverlookType);
    Settle();
    return dynamic_cast<MarketPrivateEquityOverlookPanel*>(container->GetPanelByType(kOverlookType));
  }

  page_kit::ScopedPageRegistration page_{MarketPrivateEquityDebatePanel::kType,
                                         page_kit::KitPageCreator<MarketPrivateEquityDebatePanel>()};
  // The one type registered by this fixture, so the container has to open even though its hero
  // list has no creator here.
  ScopedSubPage overlook_{kOverlookType,
                          [](const PageCreateContext& context, DuiLib::CControlUI*) -> std::unique_ptr<IMarketPage> {
                            return std::make_unique<MarketPrivateEquityOverlookPanel>(context);
                          }};
};

TEST_F(OverlookPanelTest, LoadsTheServedPageOnceAndReloadsOnEveryConnect) {
  ASSERT_TRUE(page_.registered() && overlook_.registered());
  MarketPrivateEquityOverlookPanel* page = OpenOverlook();
  ASSERT_NE(nullptr, page) << "sub-page 0 did not build";
  ASSERT_NE(nullptr, page->web()) << "the layout has no web control";
  const std::wstring base = ServedBase("IDR_URL_PAGE_PE_OVERLOOK");
  EXPECT_EQ(AppendDateParam(base), page->web()->page_url());
  // Navigation happens asynchronously, so the test waits for the first one before it takes the
  // list to compare with later.
  ASSERT_TRUE(RunUntil([&] { return !NavigationsTo(base).empty(); })) << "the page was not loaded";
  // The control may navigate once as its browser is made and once for the load: both go to
  // the one address.
  const std::vector<std::wstring> loaded = NavigationsTo(base);
  for (const std::wstring& url : loaded) EXPECT_EQ(AppendDateParam(base), url);
  // Codes 1 and 2 reload nothing. A second 0 straight after the first reloads again, so the page
  // reacts to each report and not just to a change of state.
  const struct {
    int32_t status;
    size_t reloads;  // added
  } steps[] = {{1, 0}, {2, 0}, {0, 1}, {0, 1}, {2, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.status);
    // Counted afresh at each step, so the expectation is what that step added and not a running
    // total.
    const size_t before = Reloads();
    EmitNet(s.status);
    Settle();
    EXPECT_EQ(before + s.reloads, Reloads());
  }
  // A reload keeps the first address; nothing navigated anew.
  EXPECT_EQ(loaded, NavigationsTo(base));
  EXPECT_EQ(AppendDateParam(base), page->web()->page_url());
}

TEST(OverlookPageServedTest, TheLocalWebServiceHasTheOverviewPage) {
  qrvl_testing::RecordedRequest request;
  // Asks for the page directly, without a browser, so a missing page fails here by name and not
  // just as a load that never arrives.
  auto page = qrvl_testing::web::SimPageFor("IDR_URL_PAGE_PE_OVERLOOK", request);
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(std::string::npos, page->body.find("私募总览"));
}

}  // namespace
