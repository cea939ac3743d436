// The outstanding funds inside the private-fund tools page on the page fixture: page 65 with the
// outstanding-funds page as its sub-page 2, and ways to read and press the page's controls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/tests/fund_page_test_kit.h"
#include "panels/market/private_equity/common/tests/trade_test_reading.h"
#include "panels/market/private_equity/container/debate_panel.h"
#include "panels/market/private_equity/container/sub_page_registry.h"
#include "panels/market/private_equity/nsm/nsm_panel.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/fund_bull_replies.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/request_checks.h"
#include "ui/controls/list_controls_ui.h"

namespace nsm_test {

using namespace private_equity;
using fund_page_test::Json;
using fund_page_test::kFollowKey;
using fund_page_test::kHoldKey;
using fund_page_test::kUnfollowKey;
using qrvl_testing::HttpReply;
using trade_area_test::ColourIn;
using trade_area_test::In;
using trade_area_test::RowOf;
using trade_area_test::TextIn;

// Web-service key for the fund-list request, used both to script its replies and to read back the
// requests it received.
inline constexpr const char* kFundsKey = "IDR_URL_GET_CIR_HOLDER_BULL_LIST";

class NsmPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test opens the page with
    // either registration missing.
    ASSERT_TRUE(container_.registered() && nsm_.registered());
  }

  // Page 65 open on the outstanding funds, the sunshine list in and its first fund's lists in.
  MarketPrivateEquityNsmPanel* Open(size_t expected_rows = 30) {
    // Returns null when the page, its option or the sub-page cannot be found, so each test checks
    // the result before using it.
    debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
    if (!debate_) return nullptr;
    auto* option = dynamic_cast<DuiLib::COptionUI*>(
        debate_->GetManager()->FindSubControlByName(debate_, L"option_pe_outstanding"));
    if (!option) return nullptr;
    option->Selected(true);
    Settle();
    auto* page = dynamic_cast<MarketPrivateEquityNsmPanel*>(debate_->GetPanelByType(kOutstandingType));
    if (!page) return nullptr;
    // A value-returning function cannot hold a fatal gtest assertion, so a timeout here is
    // recorded and the function goes on.
    EXPECT_TRUE(RunUntil([&] { return static_cast<size_t>(page->fund_list()->GetCount()) >= expected_rows; }))
        << "rows: " << page->fund_list()->GetCount();
    // With 0 expected rows there may be no first fund to wait for.
    if (expected_rows > 0) {
      EXPECT_TRUE(WaitForFund(page, page->funds()[0].holderId));
    }
    return page;
  }
  // |holder| selected and its trade records shown.
  bool WaitForFund(MarketPrivateEquityNsmPanel* page, int32_t holder) {
    // The holder id alone does not end the wait: page 1 of the status tab counts as still loading,
    // and any other page counts as done. If item 0 is no tab layout, the wait runs out and returns
    // false.
    return RunUntil([&] {
      auto* status = dynamic_cast<DuiLib::CTabLayoutUI*>(page->area().trade_tab()->GetItemAt(0));
      return page->holder_id() == holder && status && status->GetCurSel() != 1;
    });
  }
  // The result is a copy, so requests that arrive later need a new call; tests poll it inside
  // RunUntil for that reason.
  std::vector<qrvl_testing::RecordedRequest> Requests(const char* key) { return web_service().RequestsFor(key); }
  void Click(DuiLib::CControlUI* control) {
    // A null control fails the test but leaves only this helper; the test body goes on.
    ASSERT_NE(nullptr, control);
    // The last argument asks for a direct notice instead of a queued one, so tests can check the
    // page right after Click returns.
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  DuiLib::CControlUI* Named(MarketPrivateEquityNsmPanel* page, const wchar_t* name) {
    // The search starts at the page itself and not at the window's root, so it finds only controls
    // inside this sub-page.
    return page->GetManager()->FindSubControlByName(page, name);
  }
  DuiLib::COptionUI* Option(MarketPrivateEquityNsmPanel* page, const wchar_t* name) {
    // Null both when the name is absent and when the control is not an option.
    return dynamic_cast<DuiLib::COptionUI*>(Named(page, name));
  }
  // The names of the visible rows, top to bottom, with the number each row shows.
  static std::vector<std::wstring> Shown(MarketPrivateEquityNsmPanel* page) {
    std::vector<std::wstring> shown;
    DuiLib::CListUI* list = page->fund_list();
    for (int i = 0; i < list->GetCount(); ++i) {
      CListContainerElementExUI* row = RowOf(list, i);
      // Filtered rows stay in the list and are only hidden, so GetCount still includes them. The
      // number is read from the row's own cell: if only the second and fifth funds show, the
      // entries begin with 1 and 2.
      if (row && row->IsVisible()) shown.push_back(TextIn(row, L"index") + L" " + TextIn(row, L"sm_name"));
    }
    return shown;
  }
  // The main tab's page: 0 the list, 2 empty, 3 failed.
  int MainPage(MarketPrivateEquityNsmPanel* page) {
    auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(page, L"tab_main"));
    // -1 matches none of the tab's pages, so a missing tab cannot pass for a list, empty or failed
    // page.
    return tab ? tab->GetCurSel() : -1;
  }

  // Both registrations are members, so they are in place before SetUp checks them and before Open
  // asks for the page.
  page_kit::ScopedPageRegistration container_{MarketPrivateEquityDebatePanel::kType,
                                              page_kit::KitPageCreator<MarketPrivateEquityDebatePanel>()};
  ScopedSubPage nsm_{kOutstandingType, [](const PageCreateContext& context, DuiLib::CControlUI* container) {
                       return std::make_unique<MarketPrivateEquityNsmPanel>(context, container);
                     }};
  MarketPrivateEquityDebatePanel* debate_ = nullptr;
};

}  // namespace nsm_test
