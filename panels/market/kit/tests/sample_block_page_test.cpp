// The sample page on the page fixture against the simulators.
#include <gtest/gtest.h>
#include <algorithm>

#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/kit/tests/sample_block_page.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "web/cef_web_ui.h"

namespace {

using sample_page::SampleBlockPage;

// A price as the page shows it, from the store's last merge.
std::wstring StoredPrice(int16_t market = 1, const char* code = "600000") {
  data_center::structs::HStockHq quote;
  const bool held = data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
  return held && quote.dNowPrice > 0 ? FormatDecimal(2, quote.dNowPrice) : L"?";
}

struct SampleBlockPageTest : qrvl_testing::PageFixture {
  bool Shows(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("grid");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  page_kit::ScopedPageRegistration page_{SampleBlockPage::kType, page_kit::KitPageCreator<SampleBlockPage>()};
};

TEST_F(SampleBlockPageTest, ListsTheBlockMembersLiveAndHoldsItsFeedsOnlyWhileShown) {
  ASSERT_TRUE(OpenPage(1));
  const size_t held_elsewhere = HeldQuoteKeys();
  ASSERT_TRUE(OpenPage(SampleBlockPage::kType));
  ASSERT_TRUE(Page() && Role<CGridCtrlUI>("grid")) << "the type's page is not the kit's";
  EXPECT_EQ(2, Role<CGridCtrlUI>("grid")->GetDataModel()->GetRowCount());
  EXPECT_TRUE(Shows(L"浦发银行") && Shows(L"平安银行"));
  EXPECT_NE(std::wstring::npos, Find<CCefWebUI>(window(), L"web_layout_web")->page_url().find(L"/learning"));
  ASSERT_TRUE(RunUntil([&] { return Shows(StoredPrice()); })) << "no live price";
  ASSERT_TRUE(RunUntil([&] { return TextsOf("price") == std::vector<std::wstring>{StoredPrice(8, "880301")}; }));
  // A push moves the price; the cell shows the new one.
  const std::wstring before = StoredPrice();
  ASSERT_TRUE(TickUntil([&] { return StoredPrice() != before; })) << "the market did not move";
  ASSERT_TRUE(RunUntil([&] { return Shows(StoredPrice()); })) << "the cell kept its price";
  EXPECT_EQ(held_elsewhere + 3, HeldQuoteKeys());  // both exchanges' A shares and the block
  SavePagePng("sample_block_page");

  // Another page (still a placeholder) hides it: its feeds go. Shown again, it asks once each.
  ASSERT_TRUE(OpenPage(10));
  EXPECT_EQ(nullptr, Page());
  EXPECT_EQ(held_elsewhere, HeldQuoteKeys());
  const size_t asked = SubscribeFrames();
  ASSERT_TRUE(OpenPage(SampleBlockPage::kType));
  EXPECT_EQ(held_elsewhere + 3, HeldQuoteKeys());
  EXPECT_EQ(asked + 3, SubscribeFrames());
}

}  // namespace
