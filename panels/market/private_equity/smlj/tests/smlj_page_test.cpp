// The hero list as the user sees it: the canned funds and the first fund's trade area with live
// prices, drawn and saved as a PNG.
#include <gtest/gtest.h>

#include "panels/market/private_equity/smlj/tests/smlj_page_fixture.h"

namespace smlj_test {
namespace {

TEST_F(SmljPageTest, TheCannedFundsAndTheFirstFundsListsAsTheUserSeesThem) {
  MarketPrivateEquitySmljPanel* hero = Open(/*by_menu=*/true);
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
  // The first rows as they read from left to right: name, operated, held, success rate, return.
  const auto percent = [](double v) {
    wchar_t text[64];
    swprintf(text, 64, L"%.2f%%", v);
    return std::wstring(text);
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(funds[i].name);
    const auto name = std::find(texts.begin(), texts.end(), Utf8ToWide(funds[i].name));
    ASSERT_TRUE(texts.end() - name > 4);
    EXPECT_EQ(std::to_wstring(funds[i].operated), name[1]);
    EXPECT_EQ(std::to_wstring(funds[i].held), name[2]);
    EXPECT_EQ(percent(funds[i].successRate), name[3]);
    EXPECT_EQ(percent(funds[i].returnAvg), name[4]);
  }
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
}  // namespace smlj_test
