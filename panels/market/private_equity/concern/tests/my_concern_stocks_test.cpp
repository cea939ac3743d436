// The followed stocks against the local web service: the change since the follow from the
// follow price and the store's latest price, unfollowing a stock followed in two funds, the
// holders' follow buttons with their notices, and the holders' changes on the chart.
#include <gtest/gtest.h>

#include "charts/indicators/zb_region.h"
#include "panels/market/common/holder_analysis_list.h"
#include "panels/market/private_equity/concern/tests/concern_page_fixture.h"

namespace concern_test {
namespace {

// Builds one entry of the followed-stocks reply. The price is a string put into the JSON as it
// stands, so "12.345" arrives as a number, and an empty string leaves the attentionPriceFwd field
// out altogether instead of sending 0.
std::string StockRecord(int32_t stock, int32_t holder, int32_t attention, const std::string& price) {
  return "{\"stockId\":" + std::to_string(stock) + ",\"holderName\":\"x\",\"attentionStockTime\":\"2026-11-02\"," +
         (price.empty() ? std::string() : "\"attentionPriceFwd\":" + price + ",") +
         "\"endDateInt\":20260930,\"blockName\":\"银行\",\"holderId\":" + std::to_string(holder) +
         ",\"attentionId\":" + std::to_string(attention) + ",\"holderType\":1}";
}

// Names come in region order, and regions without an indicator name give empty strings. A chart
// without a region list gives an empty vector.
std::vector<std::wstring> RegionNames(CKLineChartPanelUI* chart) {
  std::vector<std::wstring> names;
  ZBRegionList* regions = chart->RegionList();
  for (int i = 0; regions && i < regions->GetRegionCount(); ++i) names.push_back(regions->GetRegionZBName(i));
  return names;
}

class ConcernStocksTest : public ConcernPageTest {
 protected:
  // Returns 0 when the store has no quote for the stock, so callers must check for a price above 0
  // before dividing or comparing.
  double Latest(int32_t stock_id) {
    const auto s = data_center::SecurityIDToStock(stock_id);
    data_center::structs::HStockHq quote;
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(s.market, s.code, quote)) return 0;
    return quote.dNowPrice;
  }
};

// The follow price is cut, not rounded, to cents: 12.345 * 100 becomes 1234, so the base is 12.34.
// At a latest price of 12.96 the cell must read 5.02%; a base of 12.345 would give 4.98%.
TEST_F(ConcernStocksTest, TheChangeSinceTheFollowIsAgainstTheFollowPriceInWholeCents) {
  // 600519 followed at 12.345, 600036 with no price in the reply, a code the market lacks.
  web_service().Script(kStocksKey, Json("{\"status\":1,\"data\":[" + StockRecord(100600519, 80010002, 1, "12.345") +
                                        "," + StockRecord(100600036, 80010002, 2, "") + "," +
                                        StockRecord(100699999, 80010002, 3, "8.5") + "]}"));
  MarketPrivateEquityMyConcernPanel* page = Open();
  ASSERT_TRUE(page);
  DuiLib::CListUI* list = page->stock_list();
  ASSERT_EQ(3, list->GetCount());
  // The market ticks on: the cell is read against the store's price of the same moment.
  float latest = 0;
  std::wstring expected;
  // Price and expected text are computed anew in each try and kept outside the lambda, so the
  // failure message and the colour check below use the values of the last try.
  ASSERT_TRUE(TickUntil([&] {
    latest = static_cast<float>(Latest(100600519));
    wchar_t text[48];
    swprintf(text, 48, L"%.2f%%", (latest - 12.34) / 12.34 * 100);
    expected = text;
    return latest > 0 && TextIn(RowOf(list, 0), L"gzZd") == expected;
  }, 10)) << WideToUtf8(TextIn(RowOf(list, 0), L"gzZd")) << " vs " << WideToUtf8(expected);
  EXPECT_EQ(ColourIn(RowOf(list, 0), L"gzZd"), latest > 12.34 ? 0xFFEA2827u : 0xFF31ED24u);
  // No price to compare with: "---" sorting as 0, never "inf%".
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(L"---", TextIn(RowOf(list, row), L"gzZd"));
    EXPECT_EQ("f:0.00", ValueIn(RowOf(list, row), L"gzZd"));
    EXPECT_EQ(0xFF999999u, ColourIn(RowOf(list, row), L"gzZd"));
  }
  // The code the market lacks has no latest price either, though its follow price of 8.5 did
  // arrive. Row 1 is the opposite case, with only the follow price missing.
  EXPECT_EQ(L"---", TextIn(RowOf(list, 2), L"new_price"));
}

TEST_F(ConcernStocksTest, UnfollowingAStockInOneFundKeepsItsRowInTheOther) {
  MarketPrivateEquityMyConcernPanel* page = Open();
  ASSERT_TRUE(page);
  const auto& followed = qrvl_testing::web::FakeFollowedStocks();
  // The test rests on the first two canned rows being one stock followed in two funds; with
  // different stocks it would not show that a removal goes by follow and not by stock.
  ASSERT_EQ(followed[0].stockId, followed[1].stockId);
  DuiLib::CListUI* list = page->stock_list();
  // Row 2 is selected so that deleting row 0 removes a row above the selection and not the
  // selected one.
  list->SelectItem(2);
  Click(In(RowOf(list, 0), L"btn_stock_del_attention"));
  ASSERT_TRUE(RunUntil([&] { return list->GetCount() == 2; }));
  EXPECT_EQ(std::to_string(followed[0].attentionId),
            qrvl_testing::web::QueryValue(Requests(kUnfollowKey).back().target, "attentionid"));
  // The other fund's row of the same stock stays, renumbered; the selection stays where it was.
  EXPECT_EQ((std::vector<std::wstring>{FundName(followed[1].holderId), FundName(followed[2].holderId)}),
            Column(list, L"gssmmc_btn"));
  EXPECT_EQ((std::vector<std::wstring>{L"1", L"2"}), Column(list, L"index"));
  ASSERT_EQ(1u, heard.changes.size());
  // An unfollow is told with attention id -1, while a new follow carries the id from the reply, as
  // the 4711 in the holder test does.
  EXPECT_EQ(-1, heard.changes[0].attention_id);
  EXPECT_EQ(followed[0].holderId, heard.changes[0].holder_id);
  EXPECT_EQ(followed[0].stockId, heard.changes[0].stock_id);
  EXPECT_TRUE(page->stocks_stale());

  // Unfollowing the selected one selects row 0 again; the last one leaves the empty page.
  list->SelectItem(1);
  // After the first removal row 1 is the former third stock, which is also the selected one.
  Click(In(RowOf(list, 1), L"btn_stock_del_attention"));
  ASSERT_TRUE(RunUntil([&] { return list->GetCount() == 1; }));
  EXPECT_EQ(0, list->GetCurSel());
  EXPECT_EQ(followed[1].stockId, page->selected_stock());
  Click(In(RowOf(list, 0), L"btn_stock_del_attention"));
  ASSERT_TRUE(RunUntil([&] { return list->GetCount() == 0; }));
  EXPECT_EQ(5, TabPage(page, L"tab_stock_sm"));
  EXPECT_EQ(3u, heard.changes.size());
}

TEST_F(ConcernStocksTest, FollowingAHolderSwapsItsButtonsAndMarksTheFundsStale) {
  MarketPrivateEquityMyConcernPanel* page = Open();
  ASSERT_TRUE(page);
  DuiLib::CListUI* holders = page->analysis_list();
  ASSERT_TRUE(RunUntil([&] { return holders->GetCount() == 3; }));
  CListContainerElementExUI* row = RowOf(holders, 2);  // the holder not followed
  ASSERT_EQ(market_common::kFundNameColour, ColourIn(row, L"sm_name"));
  // The id in the reply has to turn up twice below: as the tag of the unfollow button and as the
  // attention id of the change told to other pages.
  web_service().Script(kFollowKey, Json(R"({"status":1,"data":{"id":4711}})"));
  Click(In(row, L"btn_add_anlysis_like"));
  ASSERT_TRUE(RunUntil([&] { return !heard.changes.empty(); }));
  EXPECT_EQ(market_common::kFollowedNameColour, ColourIn(row, L"sm_name"));
  EXPECT_FALSE(In(row, L"btn_add_anlysis_like")->IsVisible());
  EXPECT_TRUE(In(row, L"btn_del_anlysis_like")->IsVisible());
  EXPECT_EQ(4711u, In(row, L"btn_del_anlysis_like")->GetTag());
  EXPECT_EQ(4711, heard.changes[0].attention_id);
  EXPECT_EQ(static_cast<int32_t>(row->GetTag()), heard.changes[0].holder_id);
  EXPECT_TRUE(page->funds_stale());
  // The funds tab shows the fund once chosen.
  web_service().Script(kFundsKey, Json("{\"status\":1,\"data\":[{\"holderId\":" + std::to_string(row->GetTag()) +
                                       ",\"holderName\":\"新关注\"}]}"));
  Select(page, L"op_pe_sm");
  EXPECT_TRUE(RunUntil([&] { return Column(page->fund_list(), L"sm_name") == std::vector<std::wstring>{L"新关注"}; }));
  EXPECT_FALSE(page->funds_stale());
}

TEST_F(ConcernStocksTest, AHolderPickedBeforeAnyStockAsksNothing) {
  web_service().Script(kStocksKey, Json(R"({"status":1,"data":[]})"));
  debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
  ASSERT_TRUE(debate_);
  Choose(L"option_pe_myconcerns");
  auto* page = dynamic_cast<MarketPrivateEquityMyConcernPanel*>(debate_->GetPanelByType(kMyConcernType));
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return TabPage(page, L"tab_stock_sm") == 5; }));
  EXPECT_EQ(-1, page->selected_stock());
  // With no stock followed, the holder list is filled by hand, so that there is a row to pick
  // while selected_stock() is still -1.
  data_web_signal::CirHolderHoldStatsItem holder;
  holder.holderId = 80010002;
  holder.holderName = L"淡水泉资产价值精选1号";
  market_common::BuildHolderAnalysisList(page->analysis_list(), {holder});
  ASSERT_EQ(1, page->analysis_list()->GetCount());
  page->analysis_list()->SelectItem(0);
  // Gives a request time to go out; checked at once, the empty list would prove nothing.
  Settle();
  EXPECT_TRUE(Requests(kMarksKey).empty());
}

TEST_F(ConcernStocksTest, OnlyAChangeReplyWithDataReplacesTheChartsIndicators) {
  MarketPrivateEquityMyConcernPanel* page = Open();
  ASSERT_TRUE(page);
  DuiLib::CListUI* holders = page->analysis_list();
  ASSERT_TRUE(RunUntil([&] { return holders->GetCount() == 3; }));
  // The first holder was picked with the list: wait for its marks, then an empty series.
  ASSERT_TRUE(RunUntil([&] { return !Requests(kMarksKey).empty(); }));
  Settle();
  // Scripted only after the first holder's request was answered, so that the chart already has its
  // state from that pick and the empty reply goes to the second holder.
  web_service().Script(kMarksKey, Json(R"({"status":1,"data":""})"));
  const auto before = RegionNames(page->chart());
  holders->SelectItem(1);
  // The count includes the first holder's request, so the second pick shows as at least two.
  ASSERT_TRUE(RunUntil([&] { return Requests(kMarksKey).size() >= 2; }));
  Settle();
  EXPECT_EQ(before, RegionNames(page->chart()));
  EXPECT_EQ(std::to_string(page->selected_stock()),
            qrvl_testing::web::QueryValue(Requests(kMarksKey).back().target, "stockid"));
  web_service().Script(kMarksKey, Json(R"({"status":1,"data":"20260930-5,20261030-3"})"));
  holders->SelectItem(2);
  // Exactly one region may bear the name: none means the marks were not drawn, two that they were
  // added beside older ones.
  ASSERT_TRUE(RunUntil([&] {
    const auto names = RegionNames(page->chart());
    return std::count(names.begin(), names.end(), L"私募变动") == 1;
  }));
  // Unnamed regions are allowed; any other name would be an indicator that should have been
  // replaced.
  for (const std::wstring& name : RegionNames(page->chart())) EXPECT_TRUE(name.empty() || name == L"私募变动") << WideToUtf8(name);
}

}  // namespace
}  // namespace concern_test
