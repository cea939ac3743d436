// The sample page on the page fixture against the simulators.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/tests/sample_block_page.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace {

using sample_page::SampleBlockPage;

class SampleBlockPageTest : public qrvl_testing::PageFixture {
 protected:
  page_kit::ScopedPageRegistration registration_{SampleBlockPage::kType,
                                                 page_kit::KitPageCreator<SampleBlockPage>()};
  // The price of 600000 as the grid shows it, from the store's last merge.
  static std::wstring StoredPrice(int16_t market = 1, const char* code = "600000") {
    data_center::structs::HStockHq quote;
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote) || quote.dNowPrice <= 0)
      return L"?";
    return FormatDecimal(2, quote.dNowPrice);
  }
  bool Shows(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("grid");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(SampleBlockPageTest, ListsTheBlockMembersLiveAndHoldsItsFeedOnlyWhileShown) {
  ASSERT_TRUE(OpenPage(1));
  const size_t held_elsewhere = HeldQuoteKeys();
  ASSERT_TRUE(OpenPage(SampleBlockPage::kType));
  ASSERT_NE(nullptr, Page()) << "the type's page is not the kit's";
  EXPECT_TRUE(Shows(L"浦发银行"));
  EXPECT_TRUE(Shows(L"平安银行"));
  ASSERT_NE(nullptr, Role<CGridCtrlUI>("grid"));
  EXPECT_EQ(2, Role<CGridCtrlUI>("grid")->GetDataModel()->GetRowCount());
  ASSERT_TRUE(RunUntil([&] { return Shows(StoredPrice()); })) << "no live price";
  ASSERT_TRUE(RunUntil([&] { return TextsOf("price") == std::vector<std::wstring>{StoredPrice(8, "880301")}; }));
  // A push moves the price; the cell shows the new one.
  const std::wstring before = StoredPrice();
  for (int second = 0; second < 60 && StoredPrice() == before; ++second) Tick();
  ASSERT_NE(before, StoredPrice());
  ASSERT_TRUE(RunUntil([&] { return Shows(StoredPrice()); })) << "the cell kept its price";
  EXPECT_EQ(held_elsewhere + 3, HeldQuoteKeys());  // both exchanges' A shares and the block
  SavePagePng("sample_block_page");

  // Another page hides it: its feed goes; the other page is still a placeholder.
  ASSERT_TRUE(OpenPage(10));
  EXPECT_EQ(nullptr, Page());
  EXPECT_EQ(held_elsewhere, HeldQuoteKeys());
  // Shown again, it asks once for each type.
  const size_t asked = SubscribeFrames();
  ASSERT_TRUE(OpenPage(SampleBlockPage::kType));
  EXPECT_EQ(held_elsewhere + 3, HeldQuoteKeys());
  EXPECT_EQ(asked + 3, SubscribeFrames());
}

}  // namespace
