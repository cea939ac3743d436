// The hero list inside the private-fund tools page on the page fixture, against the local web
// and quote servers: the canned funds and the first fund's trade area as the user sees them, the
// server paging, sort and filter as the service receives them, the follows with the rows and
// buttons they change, the zoom frames, the explanation link and the visible-time reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/detail_frame.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "panels/market/private_equity/common/tests/trade_test_reading.h"
#include "panels/market/private_equity/container/debate_panel.h"
#include "panels/market/private_equity/container/sub_page_registry.h"
#include "panels/market/private_equity/smlj/smlj_panel.h"
#include "platform/gdi.h"
#include "shell/tests/stand_in_opener.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/fund_trade_replies.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/request_checks.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace {

using namespace private_equity;
using trade_area_test::In;
using trade_area_test::RowOf;
using trade_area_test::TextIn;
using qrvl_testing::HttpReply;

constexpr const char* kFundsKey = "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST";
constexpr const char* kHoldKey = "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD";
constexpr const char* kJointKey = "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST";
constexpr const char* kFollowKey = "IDR_UR_CIR_HOLDER_ADD_ATTENTION";
constexpr const char* kUnfollowKey = "IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION";
constexpr const char* kExplainKey = "IDR_URL_FUNCTION_EXPLAIN";

// What the stand-in my-concerns page and the timer heard.
struct Heard {
  std::vector<int> stale;
  std::vector<market_common::DurationReport> reports;
  int64_t now = 1700000000;
};
Heard heard;

class StandInConcerns : public page_kit::KitPageWith<IPeConcernLists> {
 public:
  explicit StandInConcerns(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"concern_title\"/></VerticalLayout>") {}
  void MarkConcernListStale(ConcernList list) override { heard.stale.push_back(static_cast<int>(list)); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("title", L"concern_title", &title_)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* title_ = nullptr;
};

// The funds in the page's first order: by success rate, rising.
std::vector<qrvl_testing::web::FakeFund> FundsByRate() {
  std::vector<qrvl_testing::web::FakeFund> funds = qrvl_testing::web::FakeFunds(false);
  std::stable_sort(funds.begin(), funds.end(), [](const auto& a, const auto& b) { return a.successRate < b.successRate; });
  return funds;
}

std::string Query(const qrvl_testing::RecordedRequest& request, const std::string& name) {
  return qrvl_testing::web::FormDecode(qrvl_testing::web::QueryValue(request.target, name));
}

class SmljPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    heard = Heard{};
    ASSERT_TRUE(container_.registered() && hero_.registered() && concerns_.registered());
  }

  // Page 65 open with the hero list's first funds and the first fund's lists in.
  MarketPrivateEquitySmljPanel* Open() {
    debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
    if (!debate_) return nullptr;
    auto* hero = dynamic_cast<MarketPrivateEquitySmljPanel*>(debate_->GetPanelByType(kHeroListType));
    if (!hero) return nullptr;
    EXPECT_TRUE(RunUntil([&] { return hero->model() && hero->model()->loaded_rows() > 0; })) << "no funds";
    EXPECT_TRUE(WaitForFund(hero, 0));
    return hero;
  }
  // The fund of |row| selected, its trade records and joint operations shown.
  bool WaitForFund(MarketPrivateEquitySmljPanel* hero, int row) {
    const int32_t holder = FundsByRate()[static_cast<size_t>(row)].holderId;
    return RunUntil([&] {
      return hero->holder_id() == holder && hero->area().trade_tab()->GetCurSel() != 1 &&
             hero->area().joint_tab()->GetCurSel() != 1;
    });
  }
  std::vector<qrvl_testing::RecordedRequest> Requests(const char* key) { return web_service().RequestsFor(key); }
  void Click(DuiLib::CControlUI* control) {
    ASSERT_NE(nullptr, control);
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  DuiLib::CControlUI* Named(MarketPrivateEquitySmljPanel* hero, const wchar_t* name) {
    return hero->GetManager()->FindSubControlByName(hero, name);
  }
  std::wstring Text(MarketPrivateEquitySmljPanel* hero, const wchar_t* name) {
    DuiLib::CControlUI* c = Named(hero, name);
    return c ? c->GetText().str() : L"<none>";
  }

  page_kit::ScopedPageRegistration container_{MarketPrivateEquityDebatePanel::kType,
                                              page_kit::KitPageCreator<MarketPrivateEquityDebatePanel>()};
  ScopedSubPage hero_{kHeroListType, [](const PageCreateContext& context, DuiLib::CControlUI* container) {
                        market_common::DurationSeams seams;
                        seams.now = [] { return heard.now; };
                        seams.send = [](const market_common::DurationReport& r) { heard.reports.push_back(r); };
                        return std::make_unique<MarketPrivateEquitySmljPanel>(context, container, seams);
                      }};
  ScopedSubPage concerns_{kMyConcernType, [](const PageCreateContext& context, DuiLib::CControlUI*) {
                            return std::make_unique<StandInConcerns>(context);
                          }};
  MarketPrivateEquityDebatePanel* debate_ = nullptr;
};

TEST_F(SmljPageTest, TheCannedFundsAndTheFirstFundsListsAsTheUserSeesThem) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  const auto funds = FundsByRate();
  // The first request asks for two pages from row 0, in the default order.
  const auto asked = Requests(kFundsKey);
  ASSERT_FALSE(asked.empty());
  const int page_size = hero->grid()->GetGrid()->GetRowsPerPage();
  ASSERT_GT(page_size, 0);
  EXPECT_EQ("0", Query(asked[0], "limitstart"));
  EXPECT_EQ("successRate", Query(asked[0], "sortfiled"));
  EXPECT_EQ("false", Query(asked[0], "sortdirection"));
  EXPECT_EQ("1", Query(asked[0], "holdertype"));
  const std::vector<std::wstring> texts = Drawn().Of("text").Texts();
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), Utf8ToWide(funds[i].name))) << funds[i].name;
  EXPECT_EQ(Utf8ToWide(funds[0].name), Text(hero, L"label_sm_or_series_name"));

  // The counts are the canned records' numbers.
  const auto records = qrvl_testing::web::FakeTradeRecords(funds[0].holderId);
  const auto count_of = [&](std::initializer_list<int> statuses) {
    return std::to_wstring(std::count_if(records.begin(), records.end(), [&](const auto& r) {
      return std::find(statuses.begin(), statuses.end(), r.status) != statuses.end();
    }));
  };
  EXPECT_EQ(L"全部作战记录：" + std::to_wstring(records.size()), Text(hero, L"op_sm_all_trades"));
  EXPECT_EQ(L"新进增持：" + count_of({1, 2}), Text(hero, L"op_sm_add_trades"));
  EXPECT_EQ(L"持股不动：" + count_of({0}), Text(hero, L"op_sm_stay_trades"));
  EXPECT_EQ(L"减仓退出：" + count_of({3, 4}), Text(hero, L"op_sm_dec_trades"));
  EXPECT_EQ(L"联合作战记录：2", Text(hero, L"op_sm_union_fight"));

  // A trade row shows the store's latest price once the market's first answer is in.
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  CListContainerElementExUI* first = RowOf(hero->area().trade_list(0), 0);
  const auto stock = data_center::SecurityIDToStock(records[0].stockId);
  const auto price = [&] {
    data_center::structs::HStockHq quote;
    if (!store->GetCurrStockData(stock.market, stock.code, quote)) return std::wstring(L"none");
    wchar_t text[32];
    swprintf(text, 32, L"%.2f", quote.dNowPrice);
    return std::wstring(text);
  };
  EXPECT_TRUE(TickUntil([&] { return TextIn(first, L"new_price") == price(); }, 10)) << TextIn(first, L"new_price");
  platform::gdi::SetBoxFontMode(false);
  SavePagePng("smlj_hero_list");
  platform::gdi::SetBoxFontMode(true);
}

}  // namespace
