// The outstanding funds as the user sees them: the canned sunshine funds with their figures and
// colours, and the first fund's trade area with live prices, drawn and saved as a PNG.
#include <gtest/gtest.h>

#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/private_equity/common/fund_list_rows.h"
#include "panels/market/private_equity/nsm/tests/nsm_page_fixture.h"
#include "platform/gdi.h"
#include "testing/web_server/fund_trade_replies.h"

namespace nsm_test {
namespace {

// Two decimals and a percent sign, as the rate cells show them: 12.5 gives 12.50%.
std::wstring Percent(double v) {
  wchar_t text[64];
  swprintf(text, 64, L"%.2f%%", v);
  return text;
}

TEST_F(NsmPageTest, TheCannedFundsAndTheFirstFundsListsAsTheUserSeesThem) {
  MarketPrivateEquityNsmPanel* page = Open();
  ASSERT_TRUE(page);
  // The first request of all is checked, which shows that the page asks for sunshine funds by
  // itself, before any option is pressed.
  ASSERT_EQ("1", qrvl_testing::web::QueryValue(Requests(kFundsKey).front().target, "holdertype"));
  const auto funds = qrvl_testing::web::FakeBullFunds(1);
  DuiLib::CListUI* list = page->fund_list();
  // A sample that covers different cases: fund 1 has new operations and fund 2 is already
  // followed. No header has been clicked, so row i still holds record i.
  for (size_t i : {size_t{0}, size_t{1}, size_t{2}, size_t{5}}) {
    SCOPED_TRACE(funds[i].name);
    CListContainerElementExUI* row = RowOf(list, static_cast<int>(i));
    ASSERT_TRUE(row);
    EXPECT_EQ(std::to_wstring(i + 1), TextIn(row, L"index"));
    EXPECT_EQ(Utf8ToWide(funds[i].name), TextIn(row, L"sm_name"));
    // An attention id of -1 means the fund is not followed; any other value is the follow's own id
    // and colours the name.
    EXPECT_EQ(funds[i].attentionId == -1 ? kUnfollowedNameColour : kFollowedNameColour, ColourIn(row, L"sm_name"));
    EXPECT_EQ(funds[i].hasNew == 1, In(row, L"label_new")->IsVisible());
    EXPECT_EQ(std::to_wstring(funds[i].operated), TextIn(row, L"operate_num"));
    EXPECT_EQ(std::to_wstring(funds[i].held), TextIn(row, L"holder_num"));
    EXPECT_EQ(Percent(funds[i].successRate), TextIn(row, L"succuessrate"));
    EXPECT_EQ(Percent(funds[i].returnAvg), TextIn(row, L"avgrtn"));
    // Three cases by sign: a gain is red, a loss is green, and exactly zero has a third colour
    // whose alpha byte is 00.
    const DWORD sign = funds[i].returnAvg > 0 ? 0xFFEA2827 : funds[i].returnAvg < 0 ? 0xFF31ED24 : 0x00E6E6E6;
    EXPECT_EQ(sign, ColourIn(row, L"avgrtn"));
    // The expected text comes from the shared formatter, so these two checks are about which
    // amount lands in which cell.
    EXPECT_EQ(FormatFixedWithUnit(funds[i].holdCostMax), TextIn(row, L"maxholder"));
    EXPECT_EQ(FormatFixedWithUnit(funds[i].holdMoney), TextIn(row, L"curmoney"));
  }
  EXPECT_EQ(Utf8ToWide(funds[0].name), Named(page, L"label_nsm_name")->GetText().str());
  const auto records = qrvl_testing::web::FakeTradeRecords(funds[0].holderId);
  EXPECT_EQ(L"全部作战记录：" + std::to_wstring(records.size()), Named(page, L"op_sm_all_trades")->GetText().str());

  // A trade row shows the store's latest price once the market's first answer is in.
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Row 0 of the first trade list has to be the trade of records[0], because its price is compared
  // with that record's stock below.
  CListContainerElementExUI* first = RowOf(page->area().trade_list(0), 0);
  ASSERT_TRUE(first);
  const auto stock = data_center::SecurityIDToStock(records[0].stockId);
  // Read from the store again on each call, since the price can move between ticks and a value
  // taken once could go stale.
  const auto price = [&] {
    data_center::structs::HStockHq quote;
    // Until the store has a quote the expected text is a word instead of a price.
    if (!store->GetCurrStockData(stock.market, stock.code, quote)) return std::wstring(L"none");
    wchar_t text[32];
    swprintf(text, 32, L"%.2f", quote.dNowPrice);
    return std::wstring(text);
  };
  // Cell and store are both read anew on each try, so the wait ends once they agree.
  EXPECT_TRUE(TickUntil([&] { return TextIn(first, L"new_price") == price(); }, 10)) << TextIn(first, L"new_price");
  // Box font mode is off only while the picture is drawn, then on again so that later tests do not
  // inherit the change.
  platform::gdi::SetBoxFontMode(false);
  SavePagePng("nsm_outstanding_funds");
  platform::gdi::SetBoxFontMode(true);
}

}  // namespace
}  // namespace nsm_test
