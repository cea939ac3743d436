// The fund series as the user sees them: the canned series in the grid, the first series'
// related funds beside it and its trade area below, drawn and saved as a PNG.
#include <gtest/gtest.h>

#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/private_equity/series/tests/series_page_fixture.h"
#include "platform/gdi.h"

namespace series_test {
namespace {

TEST_F(SeriesPageTest, TheCannedSeriesAndTheFirstSeriesRelatedFundsAsTheUserSeesThem) {
  MarketPrivateEquitySeriesPanel* page = Open();
  ASSERT_TRUE(page);
  const auto series = SeriesByRate();
  const std::vector<std::wstring> texts = Drawn().Of("text").Texts();
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(series[i].name);
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), Utf8ToWide(series[i].name)));
  }
  const auto related = qrvl_testing::web::FakeSeriesFunds(series[0].holderId);
  for (size_t i = 0; i < related.size(); ++i) {
    SCOPED_TRACE(related[i].name);
    CListContainerElementExUI* row = RowOf(page->related_list(), static_cast<int>(i));
    ASSERT_TRUE(row);
    EXPECT_EQ(Utf8ToWide(related[i].name), TextIn(row, L"sm_name"));
    EXPECT_EQ(0xFFF4F636u, trade_area_test::ColourIn(row, L"sm_name"));
    EXPECT_EQ(FormatFixedWithUnit(related[i].holdCostMax), TextIn(row, L"maxholder"));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), Utf8ToWide(related[i].name)));
  }
  EXPECT_EQ(Utf8ToWide(series[0].name), Text(page, L"label_sm_or_series_name"));
  platform::gdi::SetBoxFontMode(false);
  SavePagePng("series_fund_series");
  platform::gdi::SetBoxFontMode(true);
}

}  // namespace
}  // namespace series_test
