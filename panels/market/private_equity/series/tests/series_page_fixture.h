// The fund series inside the private-fund tools page on the page fixture: page 65 with the
// series page as its sub-page 3, and ways to read and press the page's controls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/tests/trade_test_reading.h"
#include "panels/market/private_equity/container/debate_panel.h"
#include "panels/market/private_equity/container/sub_page_registry.h"
#include "panels/market/private_equity/series/series_panel.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/fund_bull_replies.h"
#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/request_checks.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace series_test {

using namespace private_equity;
using trade_area_test::In;
using trade_area_test::RowOf;
using trade_area_test::TextIn;

// The test web service files its recorded requests under these keys; Requests and AwaitRequest
// look them up by key.
inline constexpr const char* kPagesKey = "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST";
inline constexpr const char* kRelatedKey = "IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST";
inline constexpr const char* kHoldKey = "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD";

// The series in the page's first order: by success rate, rising.
inline std::vector<qrvl_testing::web::FakeFund> SeriesByRate() {
  std::vector<qrvl_testing::web::FakeFund> series = qrvl_testing::web::FakeFunds(true);
  // The sort is stable, so series of equal rate stay in the order FakeFunds gives them and an
  // index names the same series in each test.
  std::stable_sort(series.begin(), series.end(), [](const auto& a, const auto& b) { return a.successRate < b.successRate; });
  return series;
}

// The value is decoded exactly once, so a term the page encoded twice would still hold percent
// signs here and fail the comparison.
inline std::string Query(const qrvl_testing::RecordedRequest& request, const std::string& name) {
  return qrvl_testing::web::FormDecode(qrvl_testing::web::QueryValue(request.target, name));
}

// Tests start from Open, which brings the page to a state with the first series' data in. They
// then note how many requests of a kind were recorded, press a control, and wait for one more.
class SeriesPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    ASSERT_TRUE(container_.registered() && series_.registered());
  }

  // Page 65 on the series, the first series chosen with its related funds and records in.
  MarketPrivateEquitySeriesPanel* Open() {
    // Returns null when the tools page, its option or the series page cannot be found, so a test
    // has to check the result before using it.
    debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
    if (!debate_) return nullptr;
    auto* option =
        dynamic_cast<DuiLib::COptionUI*>(debate_->GetManager()->FindSubControlByName(debate_, L"option_pe_series"));
    if (!option) return nullptr;
    option->Selected(true);
    // The sub-page is looked up only after the switch made by the option has settled.
    Settle();
    auto* page = dynamic_cast<MarketPrivateEquitySeriesPanel*>(debate_->GetPanelByType(kSeriesType));
    if (!page) return nullptr;
    const int32_t first = SeriesByRate()[0].holderId;
    // Both conditions are needed: the related funds come with a reply of their own, so the holder
    // can match before they are in. EXPECT is used because a fatal ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(RunUntil([&] { return page->holder_id() == first && !page->related_funds().empty(); }));
    EXPECT_TRUE(WaitForRecords(page));
    return page;
  }
  // The trade records of the selection are in.
  bool WaitForRecords(MarketPrivateEquitySeriesPanel* page) {
    // Any status page other than 1 ends the wait. A true result says that the records left that
    // page, not which result they show.
    return RunUntil([&] {
      auto* status = dynamic_cast<DuiLib::CTabLayoutUI*>(page->area().trade_tab()->GetItemAt(0));
      return status && status->GetCurSel() != 1;
    });
  }
  std::vector<qrvl_testing::RecordedRequest> Requests(const char* key) { return web_service().RequestsFor(key); }
  // |count| is the total since the start, not the number of new requests: with 3 recorded before a
  // click, pass 4. The newest request is returned, which may be later than the one counted. On a
  // timeout the test is marked failed and the last request, or an empty one, comes back.
  qrvl_testing::RecordedRequest AwaitRequest(const char* key, size_t count) {
    EXPECT_TRUE(RunUntil([&] { return Requests(key).size() >= count; })) << key << " not asked " << count << " times";
    const auto asked = Requests(key);
    return asked.empty() ? qrvl_testing::RecordedRequest{} : asked.back();
  }
  void Click(DuiLib::CControlUI* control) {
    ASSERT_NE(nullptr, control);
    // Sent, not posted: the page's handler has run by the time Click returns. A null control ends
    // only Click, not the calling test.
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  DuiLib::CControlUI* Named(MarketPrivateEquitySeriesPanel* page, const wchar_t* name) {
    // The search starts at the page, so a control of the same name elsewhere in the window is not
    // picked up.
    return page->GetManager()->FindSubControlByName(page, name);
  }
  std::wstring Text(MarketPrivateEquitySeriesPanel* page, const wchar_t* name) {
    DuiLib::CControlUI* c = Named(page, name);
    // A missing control reads differently from an empty one, so a comparison with empty text
    // cannot pass by accident.
    return c ? c->GetText().str() : L"<none>";
  }
  int TabPage(MarketPrivateEquitySeriesPanel* page, const wchar_t* name) {
    auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(page, name));
    return tab ? tab->GetCurSel() : -1;
  }
  // The names of the visible related-fund rows, top to bottom.
  static std::vector<std::wstring> ShownRelated(MarketPrivateEquitySeriesPanel* page) {
    std::vector<std::wstring> shown;
    // The count includes rows that are hidden, so each row's visibility decides whether it is
    // listed.
    for (int i = 0; i < page->related_list()->GetCount(); ++i) {
      CListContainerElementExUI* row = RowOf(page->related_list(), i);
      if (row && row->IsVisible()) shown.push_back(TextIn(row, L"sm_name"));
    }
    return shown;
  }

  // Both registrations are members, so they exist before SetUp checks them and before Open asks
  // for a page.
  page_kit::ScopedPageRegistration container_{MarketPrivateEquityDebatePanel::kType,
                                              page_kit::KitPageCreator<MarketPrivateEquityDebatePanel>()};
  ScopedSubPage series_{kSeriesType, [](const PageCreateContext& context, DuiLib::CControlUI* container) {
                          return std::make_unique<MarketPrivateEquitySeriesPanel>(context, container);
                        }};
  MarketPrivateEquityDebatePanel* debate_ = nullptr;
};

}  // namespace series_test
