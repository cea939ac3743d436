// The stock-pool pages inside the private-fund tools page on the page fixture: page 65 with the
// three real pool pages as its sub-pages 5-7 (their visible time on a test clock) and a stand-in
// my-concerns page that records which of its lists the pools made stale; ways to open a pool,
// read its rows and press its controls.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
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
#include "panels/market/private_equity/container/debate_panel.h"
#include "panels/market/private_equity/container/sub_page_registry.h"
#include "panels/market/private_equity/pool/pool_panel.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/fund_pool_replies.h"
#include "testing/web_server/market_replies.h"
#include "ui/controls/list_controls_ui.h"

namespace pool_test {

using namespace private_equity;
using fund_page_test::Json;
using fund_page_test::kFollowKey;
using fund_page_test::kHoldersKey;
using fund_page_test::kMarksKey;
using fund_page_test::kUnfollowKey;
using qrvl_testing::HttpReply;
using trade_area_test::ColourIn;
using trade_area_test::In;
using trade_area_test::RowOf;
using trade_area_test::TextIn;

inline constexpr const char* kPeriodsKey = "IDR_URL_GET_CIR_HOLDER_END_DATE";
inline constexpr const char* kPeriodStocksKey = "IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST";
inline constexpr const char* kBiddingKey = "IDR_URL_GET_CIR_HOLDER_ROBBERY";

// What the stand-in my-concerns page heard, and the visible-time reports the pools sent on the
// test's clock.
struct Heard {
  std::vector<ConcernList> stale;
  std::vector<market_common::DurationReport> reports;
  int64_t now = 1700000000;
};
inline Heard heard;

class StandInConcernPage : public page_kit::KitPageWith<IPeConcernLists> {
 public:
  explicit StandInConcernPage(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"concern_title\"/></VerticalLayout>") {}
  void MarkConcernListStale(ConcernList list) override { heard.stale.push_back(list); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("title", L"concern_title", &title_)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* title_ = nullptr;
};

// The option of the container that shows each pool.
inline const wchar_t* PoolOption(PoolKind kind) {
  switch (kind) {
    case PoolKind::kBuilding:
      return L"option_pe_building";
    case PoolKind::kLocked:
      return L"option_pe_locked";
    case PoolKind::kBidding:
      return L"option_pe_bidding";
  }
  return L"";
}

inline qrvl_testing::web::FakePool FakePoolOf(PoolKind kind) {
  switch (kind) {
    case PoolKind::kBuilding:
      return qrvl_testing::web::FakePool::kBuilding;
    case PoolKind::kLocked:
      return qrvl_testing::web::FakePool::kLocked;
    case PoolKind::kBidding:
      return qrvl_testing::web::FakePool::kBidding;
  }
  return qrvl_testing::web::FakePool::kBuilding;
}

class PoolPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  // The pools are the seeded market's.
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    // The chart's indicators come from the shipped formula set, opened before the page builds.
    ASSERT_TRUE(formulas_.Open("pool_formulas_", FORMULA_FILES_DIR, CALCPLUG_SO_PATH));
    SeededMarketPageFixture::SetUp();
    heard = Heard{};
    ASSERT_TRUE(container_.registered() && concerns_.registered() && building_.registered() &&
                locked_.registered() && bidding_.registered());
  }
  void TearDown() override {
    SeededMarketPageFixture::TearDown();
    formulas_.Close();
  }

  // Page 65 with its my-concerns page built, so that it hears what the pools make stale.
  MarketPrivateEquityDebatePanel* OpenContainer() {
    if (debate_) return debate_;
    debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
    if (debate_) debate_->SwitchToPanelCreatePanel(kMyConcernType);
    return debate_;
  }
  // Page 65 on the pool's page; with |settle| once its stock list and the first row's holders
  // have come (or the list's tab shows it has nothing).
  MarketPrivateEquityPoolPanel* Open(PoolKind kind, bool settle = true) {
    if (!OpenContainer()) return nullptr;
    Choose(PoolOption(kind));
    auto* page = dynamic_cast<MarketPrivateEquityPoolPanel*>(debate_->GetPanelByType(PoolNamesOf(kind).sub_page_type));
    if (!page || !settle) return page;
    EXPECT_TRUE(RunUntil([&] { return page->stock_list()->GetCount() > 0 && TabPage(page, L"tab_sm_analysis") == 0; }))
        << "the pool's stocks did not come";
    return page;
  }
  void Choose(const wchar_t* option_name) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(debate_->GetManager()->FindSubControlByName(debate_, option_name));
    ASSERT_NE(nullptr, option) << "no option";
    option->Selected(true);
    Settle();
  }
  static DuiLib::CControlUI* Named(DuiLib::CControlUI* page, const wchar_t* name) {
    return page->GetManager()->FindSubControlByName(page, name);
  }
  static int TabPage(DuiLib::CControlUI* page, const wchar_t* name) {
    auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(page, name));
    return tab ? tab->GetCurSel() : -1;
  }
  static std::wstring Text(DuiLib::CControlUI* page, const wchar_t* name) {
    DuiLib::CControlUI* c = Named(page, name);
    return c ? c->GetText().str() : L"<none>";
  }
  void Click(DuiLib::CControlUI* control) {
    ASSERT_NE(nullptr, control);
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
    Settle();
  }
  void SetOption(MarketPrivateEquityPoolPanel* page, const wchar_t* name, bool selected) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(Named(page, name));
    ASSERT_NE(nullptr, option) << WideToUtf8(name);
    option->Selected(selected);
    Settle();
  }
  std::vector<qrvl_testing::RecordedRequest> Requests(const char* key) { return web_service().RequestsFor(key); }
  static const char* StocksKey(PoolKind kind) { return kind == PoolKind::kBidding ? kBiddingKey : kPeriodStocksKey; }

  // The texts of |cell| in the shown rows of |list|, top to bottom.
  static std::vector<std::wstring> Column(DuiLib::CListUI* list, const wchar_t* cell) {
    std::vector<std::wstring> texts;
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (list->GetItemAt(i)->IsVisible()) texts.push_back(TextIn(RowOf(list, i), cell));
    return texts;
  }
  static std::wstring StockName(int32_t stock_id) {
    const auto s = data_center::SecurityIDToStock(stock_id);
    std::string name;
    data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(s.market, s.code, name);
    return AnsiToWide(name);
  }
  // The pool's stocks of the newest period as the simulator lists them.
  static std::vector<const qrvl_testing::market::Security*> PoolStocks(PoolKind kind) {
    return qrvl_testing::web::FakePoolStocks(*Model(), FakePoolOf(kind), qrvl_testing::web::FakePoolEndDates()[0]);
  }

  static market_common::DurationSeams QuietSeams() {
    market_common::DurationSeams seams;
    seams.now = [] { return heard.now; };
    seams.send = [](const market_common::DurationReport& report) { heard.reports.push_back(report); };
    return seams;
  }
  static SubPageMaker PoolMaker(PoolKind kind) {
    return [kind](const PageCreateContext& context, DuiLib::CControlUI* container) {
      return std::make_unique<MarketPrivateEquityPoolPanel>(context, container, kind, QuietSeams());
    };
  }

  page_kit::ScopedPageRegistration container_{MarketPrivateEquityDebatePanel::kType,
                                              page_kit::KitPageCreator<MarketPrivateEquityDebatePanel>()};
  ScopedSubPage concerns_{kMyConcernType, [](const PageCreateContext& context, DuiLib::CControlUI*) {
                            return std::make_unique<StandInConcernPage>(context);
                          }};
  ScopedSubPage building_{5, PoolMaker(PoolKind::kBuilding)};
  ScopedSubPage locked_{6, PoolMaker(PoolKind::kLocked)};
  ScopedSubPage bidding_{7, PoolMaker(PoolKind::kBidding)};

  MarketPrivateEquityDebatePanel* debate_ = nullptr;
  fund_page_test::FormulaSet formulas_;
};

}  // namespace pool_test
