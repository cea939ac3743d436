// The money-flow page opened in the main window against the local quote and web servers: the
// live chart, the trading days reaching the picker, history mode's requests as the service
// received them and the pages its replies show, the retry buttons, the filter's search button,
// the play switch and the reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/market/tools/sector/tests/money_flow_page_fixture.h"

namespace {

using namespace money_flow_test;

TEST_F(BlockMoneyFlowPageTest, DaysReachThePickerAndHistoryModeAsksForTheChosenDay) {
  MoneyFlowPage* page = Open();
  ASSERT_NE(nullptr, page);
  // First start: nothing known, so 500 days are asked for.
  EXPECT_EQ("{\"limitSize\":\"500\",\"moneyType\":2}\n", LastBody(kDaysKey));
  const std::vector<int>& days = TradeDayMgr::GetInstance()->m_mflowDays;
  ASSERT_FALSE(days.empty());
  auto* picker = Find<DuiLib::CDateTimeExUI>(page, L"select_datetime");
  ASSERT_NE(nullptr, picker);
  EXPECT_TRUE(picker->IsEnabled());
  EXPECT_EQ(days.back(), picker->GetSelectDate());
  EXPECT_EQ(days.back(), page->trade_date());
  EXPECT_EQ(0, TabOf(page, L"block_tab"));

  // Live: the full-market push draws the level-1 bars.
  ASSERT_TRUE(TickUntil([&] { return Bars(page) > 0; })) << "no bars drawn from the push";
  SavePagePng("block_money_flow_real_time");

  // A day chosen in real time is only kept.
  const size_t blocks = Sent(kBlocksKey);
  picker->PickDate(days.front() / 10000, days.front() / 100 % 100, days.front() % 100);
  PumpUntilIdle();
  EXPECT_EQ(days.front(), page->trade_date());
  EXPECT_EQ(blocks, Sent(kBlocksKey));

  Choose(page, L"op_his_time");
  EXPECT_FALSE(page->real_time());
  EXPECT_TRUE(Find(page, L"date_layout")->IsVisible());
  ASSERT_TRUE(WaitSent(kBlocksKey, blocks + 1));
  EXPECT_EQ("{\"blockTypeInt\":\"1020\",\"capSection\":\"1\",\"moneyType\":2,\"tradeDate\":\"" +
                std::to_string(days.front()) + "\"}\n",
            LastBody(kBlocksKey));
  // The served sector row asks for its stocks on the same day.
  ASSERT_TRUE(WaitSent(kStocksKey, 1));
  EXPECT_NE(std::string::npos, LastBody(kStocksKey).find("\"tradeDate\":" + std::to_string(days.front()) + "}"))
      << LastBody(kStocksKey);
  EXPECT_TRUE(RunUntil([&] { return TabOf(page, L"net_inflow_tab") == 0 && !page->view().stock_rows().empty(); }));
  EXPECT_EQ(0, TabOf(page, L"block_tab"));
  SavePagePng("block_money_flow_history");

  // Level 2 and a longer period each ask again, with their own block type and period.
  Click(page, L"op_swej");
  ASSERT_TRUE(WaitSent(kBlocksKey, blocks + 2));
  EXPECT_NE(std::string::npos, LastBody(kBlocksKey).find("\"blockTypeInt\":\"1021\"")) << LastBody(kBlocksKey);
}

TEST_F(BlockMoneyFlowPageTest, FailedAndEmptyRepliesShowTheirPagesAndRetryResendsTheSameBody) {
  MoneyFlowPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(web_service().Script(kBlocksKey, Reply(500, "down")));
  const size_t blocks = Sent(kBlocksKey);
  Choose(page, L"op_his_time");
  ASSERT_TRUE(WaitSent(kBlocksKey, blocks + 1));
  ASSERT_TRUE(RunUntil([&] { return TabOf(page, L"block_tab") == 3; }));
  EXPECT_EQ(2, TabOf(page, L"block_stock_tab"));
  EXPECT_EQ(L"---", Label(page));
  EXPECT_TRUE(Find(page, L"reset_btn")->IsEnabled()) << "the reply enables the controls again";

  const std::string first = LastBody(kBlocksKey);
  ASSERT_TRUE(web_service().Script(kBlocksKey, Reply(200, R"({"status":1,"data":[]})")));
  const size_t stocks = Sent(kStocksKey);
  Click(page, L"block_retry_load");
  ASSERT_TRUE(WaitSent(kBlocksKey, blocks + 2));
  EXPECT_EQ(first, LastBody(kBlocksKey));
  ASSERT_TRUE(RunUntil([&] { return TabOf(page, L"block_tab") == 2; }));
  EXPECT_EQ(2, TabOf(page, L"block_stock_tab"));
  EXPECT_EQ(L"---", Label(page));
  PumpUntilIdle();
  EXPECT_EQ(stocks, Sent(kStocksKey)) << "a day without sectors asks for no stocks";

  web_service().ClearScripts();
  ASSERT_TRUE(web_service().Script(kStocksKey, Reply(500, "down")));
  Click(page, L"block_retry_load");
  ASSERT_TRUE(WaitSent(kStocksKey, stocks + 1));
  ASSERT_TRUE(RunUntil([&] { return TabOf(page, L"net_inflow_tab") == 3; }));
  const std::string stock_body = LastBody(kStocksKey);
  Click(page, L"block_stock_netinflow_retry_load");
  ASSERT_TRUE(WaitSent(kStocksKey, stocks + 2));
  EXPECT_EQ(stock_body, LastBody(kStocksKey));
}

TEST_F(BlockMoneyFlowPageTest, FilterSearchButtonPlaySwitchAndReset) {
  MoneyFlowPage* page = Open();
  ASSERT_NE(nullptr, page);
  auto* inflow = Find(page, L"edit_net_inflow");
  auto* ratio = Find(page, L"edit_net_inflow_ratio");
  auto* search = Find(page, L"zjlx_btn_search");
  const struct {
    const wchar_t* inflow;
    const wchar_t* ratio;
    bool enabled;
  } cases[] = {{L"1.5", L"", true}, {L"1.", L"", false}, {L"abc", L"", false},
               {L" 1 5", L"", true}, {L"", L"2", true},  {L"", L"", false}};
  for (const auto& c : cases) {
    inflow->SetText(c.inflow);
    ratio->SetText(c.ratio);
    page->GetManager()->SendNotify(inflow, DUI_MSGTYPE_TEXTCHANGED, 0, 0, false);
    PumpUntilIdle();
    EXPECT_EQ(c.enabled, search->IsEnabled()) << "'" << c.inflow << "' '" << c.ratio << "'";
  }

  // History mode's search sends the thresholds in the stream's form.
  Choose(page, L"op_his_time");
  ASSERT_TRUE(RunUntil([&] { return Sent(kStocksKey) >= 1 && Find(page, L"reset_btn")->IsEnabled(); }));
  inflow->SetText(L"5000");
  ratio->SetText(L"3.5");
  const size_t stocks = Sent(kStocksKey);
  Click(page, L"zjlx_btn_search");
  // The switch's own stocks request may reach the server after this count was taken, so the
  // search's request is the one after it that carries the thresholds, not simply the next one.
  const std::string thresholds = "\"gteCirShare\":\"3.5\",\"gteNetTurnover\":\"5e+07\"";
  const auto searched = [&] {
    const auto requests = web_service().RequestsFor(kStocksKey);
    for (size_t i = stocks; i < requests.size(); ++i)
      if (requests[i].body.find(thresholds) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(searched)) << LastBody(kStocksKey);
  // Its reply enables the controls again: nothing the page asked for is still on its way.
  ASSERT_TRUE(RunUntil([&] { return Find(page, L"reset_btn")->IsEnabled(); }));

  // The play switch changes its own images only.
  auto* play = Find<DuiLib::CButtonUI>(page, L"play_switch_btn");
  const size_t sent_before = Sent(kBlocksKey) + Sent(kStocksKey);
  Click(page, L"play_switch_btn");
  EXPECT_EQ(std::wstring(MoneyFlowPage::kPauseImages[0]), std::wstring(play->GetNormalImage()));
  EXPECT_EQ(1u, play->GetTag());
  Click(page, L"play_switch_btn");
  EXPECT_EQ(std::wstring(MoneyFlowPage::kPlayImages[1]), std::wstring(play->GetHotImage()));
  EXPECT_EQ(0u, play->GetTag());
  EXPECT_EQ(sent_before, Sent(kBlocksKey) + Sent(kStocksKey));

  // Reset from level 2 in history mode: real time, level 1, one day, the first bar.
  Click(page, L"op_swej");
  Find<DuiLib::CComboUI>(page, L"com_date_period")->SelectItem(3);
  PumpUntilIdle();
  EXPECT_EQ(5, page->period());
  Click(page, L"reset_btn");
  EXPECT_TRUE(page->real_time());
  EXPECT_TRUE(page->level_one());
  EXPECT_EQ(1, page->period());
  EXPECT_FALSE(Find(page, L"date_layout")->IsVisible());
  ASSERT_TRUE(TickUntil([&] { return Bars(page) > 0 && Label(page) != L"---"; }));
  charts::BarChartExItem first;
  ASSERT_TRUE(Find<CBarChartExUI>(page, L"swyj_block_money_flow_bar")->GetItem(0, first));
  EXPECT_EQ(first.contentText, Label(page));
}

}  // namespace
