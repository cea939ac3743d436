// The building pool of page 65 as the user sees it with the simulators: the period's stocks with
// their live prices, fund counts and largest funds, the industry combo, the chart on the first
// stock with a holder's position changes, and the page drawn and saved as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include "charts/indicators/zb_region.h"
#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/private_equity/pool/tests/pool_page_fixture.h"
#include "platform/gdi.h"

namespace pool_test {
namespace {

bool ChartShows(CKLineChartPanelUI* chart, const std::wstring& indicator) {
  ZBRegionList* regions = chart ? chart->RegionList() : nullptr;
  for (int i = 0; regions && i < regions->GetRegionCount(); ++i)
    if (regions->GetRegionZBName(i) == indicator) return true;
  return false;
}

std::wstring PriceText(double price) {
  wchar_t text[32];
  swprintf(text, 32, L"%.2f", price);
  return text;
}

TEST_F(PoolPageTest, TheBuildingPoolAsTheUserSeesIt) {
  // Real fonts only for a picture: fontconfig keeps caches the leak checker reports.
  struct RealFonts {
    RealFonts() {
      if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    }
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } fonts;
  MarketPrivateEquityPoolPanel* page = Open(PoolKind::kBuilding);
  ASSERT_TRUE(page);
  const auto stocks = PoolStocks(PoolKind::kBuilding);
  DuiLib::CListUI* list = page->stock_list();
  ASSERT_EQ(static_cast<int>(stocks.size()), list->GetCount());
  const PeRows& records = page->records();
  ASSERT_EQ(stocks.size(), records.size());
  for (size_t i = 0; i < stocks.size(); ++i) {
    SCOPED_TRACE(i);
    CListContainerElementExUI* row = RowOf(list, static_cast<int>(i));
    EXPECT_EQ(StockName(stocks[i]->id), TextIn(row, L"name"));
    EXPECT_EQ(Utf8ToWide(stocks[i]->CodeText()), TextIn(row, L"code"));
    EXPECT_EQ(FormatFixedWithUnit(records[i].holdChangeCount), TextIn(row, L"nxmgs"));
    EXPECT_EQ(records[i].blockName, TextIn(row, L"sshy"));
  }
  // The rows' prices follow the store while the page is shown.
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  const auto latest = [&](size_t i) {
    const auto s = data_center::SecurityIDToStock(stocks[i]->id);
    data_center::structs::HStockHq quote;
    return store->GetCurrStockData(s.market, s.code, quote) && quote.dNowPrice > 0 ? PriceText(quote.dNowPrice)
                                                                                    : std::wstring(L"none");
  };
  EXPECT_TRUE(TickUntil([&] {
    for (size_t i = 0; i < stocks.size(); ++i)
      if (TextIn(RowOf(list, static_cast<int>(i)), L"new_price") != latest(i)) return false;
    return true;
  }, 10)) << WideToUtf8(TextIn(RowOf(list, 0), L"new_price")) << " vs " << WideToUtf8(latest(0));
  EXPECT_TRUE(page->feed().started());

  // The first stock on the chart; a holder picked draws its canned changes.
  DuiLib::CListUI* holders = page->holders_list();
  ASSERT_TRUE(RunUntil([&] { return holders->GetCount() > 1; }));
  holders->SelectItem(1);
  EXPECT_TRUE(RunUntil([&] { return ChartShows(page->chart(), L"私募变动"); }));
  EXPECT_TRUE(TickUntil([&] { return page->chart()->ShowBarCount() > 0; }, 10));
  EXPECT_GT(page->industry_combo()->GetCount(), 1);
  SavePagePng("pool_building");

  // Hidden, the page stops its quotes.
  Choose(L"option_pe_locked");
  EXPECT_FALSE(page->feed().started());
  MarketPrivateEquityPoolPanel* locked =
      dynamic_cast<MarketPrivateEquityPoolPanel*>(debate_->GetPanelByType(PoolNamesOf(PoolKind::kLocked).sub_page_type));
  ASSERT_TRUE(locked);
  ASSERT_TRUE(RunUntil([&] { return locked->stock_list()->GetCount() > 0; }));
  EXPECT_TRUE(locked->feed().started());
  // Its first holder was picked with the list: the chart draws that fund's changes.
  EXPECT_TRUE(RunUntil([&] { return ChartShows(locked->chart(), L"私募变动"); }));
  EXPECT_TRUE(TickUntil([&] { return locked->chart()->ShowBarCount() > 0; }, 10));
  SavePagePng("pool_locked");
}

}  // namespace
}  // namespace pool_test
