// The my-concerns page inside the private-fund tools page on the page fixture: page 65 with the
// real my-concerns page as its sub-page 4 (its visible time on a test clock), stand-in list pages
// of types 2 and 5 that record the follow changes the container hands them, and ways to read and
// press the page's controls.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "panels/market/private_equity/common/tests/fund_page_test_kit.h"
#include "panels/market/private_equity/common/tests/trade_test_reading.h"
#include "panels/market/private_equity/concern/my_concern_panel.h"
#include "panels/market/private_equity/container/debate_panel.h"
#include "panels/market/private_equity/container/sub_page_registry.h"
#include "platform/gdi.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/fund_concern_replies.h"
#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/fund_trade_replies.h"
#include "testing/web_server/market_replies.h"
#include "ui/controls/list_controls_ui.h"

namespace concern_test {

using namespace private_equity;
using fund_page_test::Json;
using fund_page_test::kFollowKey;
using fund_page_test::kHoldKey;
using fund_page_test::kHoldersKey;
using fund_page_test::kMarksKey;
using fund_page_test::kUnfollowKey;
using qrvl_testing::HttpReply;
using trade_area_test::ColourIn;
using trade_area_test::In;
using trade_area_test::RowOf;
using trade_area_test::TextIn;
using trade_area_test::ValueIn;

inline constexpr const char* kFundsKey = "IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_LIST";
inline constexpr const char* kStocksKey = "IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST";

// The follow changes the stand-in list pages were handed, and the names searched for.
struct Heard {
  // Kept in order of arrival, so a test can check the count and then a change by its position.
  std::vector<FollowChange> changes;
};
inline Heard heard;

// The smallest page the container accepts as a receiver: one label to satisfy its single role, and
// the follow-change interface. It records changes and acts on none.
class StandInListPage : public page_kit::KitPageWith<IPeFollowChangesTarget> {
 public:
  explicit StandInListPage(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"list_title\"/></VerticalLayout>") {}
  void QueueFollowChange(const FollowChange& change) override { heard.changes.push_back(change); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("title", L"list_title", &title_)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* title_ = nullptr;
};

class ConcernPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    // The chart's indicators come from the shipped formula set, opened before the page builds.
    ASSERT_TRUE(formulas_.Open("concern_formulas_", FORMULA_FILES_DIR, CALCPLUG_SO_PATH));
    SeededMarketPageFixture::SetUp();
    heard = Heard{};
    // A registration that did not take would otherwise surface much later, as a sub-page that
    // cannot be found.
    ASSERT_TRUE(container_.registered() && concerns_.registered() && outstanding_.registered());
  }

  // Page 65 open on the my-concerns page, both followed lists in. With |list_page| the stand-in
  // list page of type 2 is built first, so that the container hands it follow changes.
  MarketPrivateEquityMyConcernPanel* Open(bool list_page = true) {
    debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
    if (!debate_) return nullptr;
    if (list_page) debate_->SwitchToPanelCreatePanel(2);
    // The my-concerns page is built by this choice, so GetPanelByType is asked only afterwards.
    Choose(L"option_pe_myconcerns");
    auto* page = dynamic_cast<MarketPrivateEquityMyConcernPanel*>(debate_->GetPanelByType(kMyConcernType));
    if (!page) return nullptr;
    // An EXPECT, since gtest's ASSERT macros need a function returning void. After a timeout the
    // test still gets the page and runs on with the failure recorded.
    EXPECT_TRUE(RunUntil([&] { return ListsSettled(page); })) << "the followed lists did not come";
    return page;
  }
  // Waits for both tabs to leave page 1 and for both lists to hold records. A test with an empty
  // followed list can therefore not use Open and needs a condition of its own.
  static bool ListsSettled(MarketPrivateEquityMyConcernPanel* page) {
    return TabPage(page, L"tab_pe_sm") != 1 && TabPage(page, L"tab_stock_sm") != 1 && !page->funds().empty() &&
           !page->stocks().empty();
  }
  // A missing tab gives -1, which matches none of the page numbers the tests expect.
  static int TabPage(MarketPrivateEquityMyConcernPanel* page, const wchar_t* name) {
    auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(page, name));
    return tab ? tab->GetCurSel() : -1;
  }
  // Searches below the page only, so a control of the same name on another sub-page is not picked
  // up.
  static DuiLib::CControlUI* Named(MarketPrivateEquityMyConcernPanel* page, const wchar_t* name) {
    return page->GetManager()->FindSubControlByName(page, name);
  }
  static std::wstring Text(MarketPrivateEquityMyConcernPanel* page, const wchar_t* name) {
    DuiLib::CControlUI* c = Named(page, name);
    // The marker keeps a missing control apart from one whose text is empty.
    return c ? c->GetText().str() : L"<none>";
  }
  // For options of the container; Select does the same for those inside the page. An option that
  // is already selected raises no notice, so choosing it again has no effect.
  void Choose(const wchar_t* option_name) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(debate_->GetManager()->FindSubControlByName(debate_, option_name));
    ASSERT_NE(nullptr, option) << "no option";
    option->Selected(true);
    Settle();
  }
  void Select(MarketPrivateEquityMyConcernPanel* page, const wchar_t* option_name) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(Named(page, option_name));
    ASSERT_NE(nullptr, option) << WideToUtf8(option_name);
    option->Selected(true);
    Settle();
  }
  void Click(DuiLib::CControlUI* control) {
    ASSERT_NE(nullptr, control);
    // The last argument makes the notice synchronous: the click handlers have run when Click
    // returns, and purely local effects can be checked without waiting.
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  std::vector<qrvl_testing::RecordedRequest> Requests(const char* key) { return web_service().RequestsFor(key); }
  // The texts of the cell |cell| in the visible rows of |list|, top to bottom.
  static std::vector<std::wstring> Column(DuiLib::CListUI* list, const wchar_t* cell) {
    // Rows hidden by a filter stay in the list, so they are skipped here; GetCount would still
    // count them.
    std::vector<std::wstring> texts;
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (list->GetItemAt(i)->IsVisible()) texts.push_back(TextIn(RowOf(list, i), cell));
    return texts;
  }
  static std::wstring FundName(int32_t holder_id) {
    for (const auto& f : qrvl_testing::web::FakeFunds(false))
      if (f.holderId == holder_id) return Utf8ToWide(f.name);
    return L"?";
  }
  // Reads the name from the same local database as the page, so the expected text follows the
  // seeded data.
  static std::wstring StockName(int32_t stock_id) {
    const auto s = data_center::SecurityIDToStock(stock_id);
    std::string name;
    data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(s.market, s.code, name);
    return AnsiToWide(name);
  }

  page_kit::ScopedPageRegistration container_{MarketPrivateEquityDebatePanel::kType,
                                              page_kit::KitPageCreator<MarketPrivateEquityDebatePanel>()};
  // The clock stands still and the duration reports are swallowed, so the time a test takes has no
  // influence and nothing is sent.
  ScopedSubPage concerns_{kMyConcernType, [](const PageCreateContext& context, DuiLib::CControlUI* container) {
                            market_common::DurationSeams seams;
                            seams.now = [] { return int64_t{1700000000}; };
                            seams.send = [](const market_common::DurationReport&) {};
                            return std::make_unique<MarketPrivateEquityMyConcernPanel>(context, container, seams);
                          }};
  ScopedSubPage outstanding_{2, [](const PageCreateContext& context, DuiLib::CControlUI*) {
                               return std::make_unique<StandInListPage>(context);
                             }};
  void TearDown() override {
    // The pages go first, since their charts use indicators from the formula set that is closed
    // next.
    SeededMarketPageFixture::TearDown();
    formulas_.Close();
  }

  // Not owned. Choose searches below it, so a test that opens page 65 without Open must set it
  // first.
  MarketPrivateEquityDebatePanel* debate_ = nullptr;
  fund_page_test::FormulaSet formulas_;
};

}  // namespace concern_test
