// The my-concerns page as the user sees it: the canned followed stocks with their live cells, the
// chart on the first stock with the holders' position changes, and the followed funds with the
// first fund's trade lists; each tab drawn and saved as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>

#include "charts/indicators/zb_region.h"
#include "panels/market/private_equity/concern/tests/concern_page_fixture.h"

namespace concern_test {
namespace {

std::wstring Percent(double v) {
  wchar_t text[48];
  swprintf(text, 48, L"%.2f%%", v);
  return text;
}

bool ChartShows(CKLineChartPanelUI* chart, const std::wstring& indicator) {
  ZBRegionList* regions = chart ? chart->RegionList() : nullptr;
  for (int i = 0; regions && i < regions->GetRegionCount(); ++i)
    if (regions->GetRegionZBName(i) == indicator) return true;
  return false;
}

TEST_F(ConcernPageTest, TheFollowedStocksAndFundsAsTheUserSeesThem) {
  MarketPrivateEquityMyConcernPanel* page = Open();
  ASSERT_TRUE(page);
  const auto& followed = qrvl_testing::web::FakeFollowedStocks();
  DuiLib::CListUI* stocks = page->stock_list();
  ASSERT_EQ(static_cast<int>(followed.size()), stocks->GetCount());
  EXPECT_EQ(0, TabPage(page, L"tab_stock_sm"));
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  for (size_t i = 0; i < followed.size(); ++i) {
    SCOPED_TRACE(i);
    CListContainerElementExUI* row = RowOf(stocks, static_cast<int>(i));
    EXPECT_EQ(StockName(followed[i].stockId), TextIn(row, L"name"));
    EXPECT_EQ(FundName(followed[i].holderId), TextIn(row, L"gssmmc_btn"));
    EXPECT_EQ(Utf8ToWide(followed[i].since), TextIn(row, L"gztime"));
    // The change since the follow is against the store's latest price, once the market answered.
    const auto s = data_center::SecurityIDToStock(followed[i].stockId);
    const auto expected = [&] {
      data_center::structs::HStockHq quote;
      if (!store->GetCurrStockData(s.market, s.code, quote) || quote.dNowPrice <= 0) return std::wstring(L"none");
      const double base = static_cast<int32_t>(followed[i].price * 100) / 100.0;
      return Percent((static_cast<float>(quote.dNowPrice) - base) / base * 100);
    };
    EXPECT_TRUE(TickUntil([&] { return TextIn(row, L"gzZd") == expected(); }, 10))
        << WideToUtf8(TextIn(row, L"gzZd")) << " vs " << WideToUtf8(expected());
  }

  // The first stock is on the chart, and its holders are listed for the followed period.
  CKLineChartPanelUI* chart = page->chart();
  ASSERT_TRUE(chart);
  int16_t market = -1;
  std::wstring code;
  chart->GetStock(&market, &code);
  EXPECT_EQ(Utf8ToWide(data_center::SecurityIDToStock(followed[0].stockId).code), code);
  EXPECT_EQ(L"（2026-09-30）", Text(page, L"label_end_date"));
  ASSERT_TRUE(RunUntil([&] { return page->analysis_list()->GetCount() == 3; }));
  EXPECT_EQ(FundName(qrvl_testing::web::FakeFollowedFunds()[0].holderId),
            TextIn(RowOf(page->analysis_list(), 0), L"sm_name"));
  // Picking a holder draws its changes, the canned marks, as the chart's one indicator.
  page->analysis_list()->SelectItem(1);
  EXPECT_TRUE(RunUntil([&] { return ChartShows(chart, L"私募变动"); }));
  // Real fonts for the pictures only: fontconfig keeps caches that the leak checker reports.
  const bool pictures = std::getenv("QRVL_TEST_PNG_DIR") != nullptr;
  if (pictures) platform::gdi::SetBoxFontMode(false);
  SavePagePng("my_concern_stocks");

  // The followed funds: each one's name and figures, the first one's trade lists below.
  Select(page, L"op_pe_sm");
  ASSERT_TRUE(RunUntil([&] { return page->area().trade_tab() && TabPage(page, L"tab_sm_trade") == 0 &&
                                    page->area().trade_list(0)->GetCount() > 0; }));
  const auto& funds = qrvl_testing::web::FakeFollowedFunds();
  ASSERT_EQ(static_cast<int>(funds.size()), page->fund_list()->GetCount());
  for (size_t i = 0; i < funds.size(); ++i)
    EXPECT_EQ(FundName(funds[i].holderId), TextIn(RowOf(page->fund_list(), static_cast<int>(i)), L"sm_name"));
  EXPECT_EQ(FundName(funds[0].holderId), Text(page, L"label_sm_or_series_name"));
  const auto records = qrvl_testing::web::FakeTradeRecords(funds[0].holderId);
  EXPECT_EQ(L"全部作战记录：" + std::to_wstring(records.size()), Text(page, L"op_concern_all_trades"));
  SavePagePng("my_concern_funds");
  if (pictures) platform::gdi::SetBoxFontMode(true);
}

}  // namespace
}  // namespace concern_test
