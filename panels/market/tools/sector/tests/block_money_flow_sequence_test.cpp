// The money-flow page driven through a user's session: each level, mode, period and day change
// with what it does to the controller, the quotes the server holds, the history requests sent,
// the pages shown and the sector named; a reply to an older request, the controls while a
// request is out, a later page's short day list and the reset's order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/tools/sector/tests/money_flow_page_fixture.h"
#include "platform/testing/ui_test.h"
#include "shell/ui_data/web_answer_receiver.h"

namespace {

using namespace money_flow_test;

class BlockMoneyFlowSequenceTest : public BlockMoneyFlowPageTest {
 protected:
  std::wstring FirstBarName(MoneyFlowPage* page) {
    charts::BarChartExItem bar;
    auto* chart = Find<CBarChartExUI>(page, L"swyj_block_money_flow_bar");
    return chart && chart->GetItem(0, bar) ? bar.contentText : L"<no bar>";
  }
  std::string FirstBarCode(MoneyFlowPage* page) {
    charts::BarChartExItem bar;
    auto* chart = Find<CBarChartExUI>(page, L"swyj_block_money_flow_bar");
    return chart && chart->GetItem(0, bar) ? bar.code : "<no bar>";
  }
  bool Enabled(MoneyFlowPage* page) { return Find(page, L"reset_btn")->IsEnabled(); }
  void PickDay(MoneyFlowPage* page, int day) {
    Find<DuiLib::CDateTimeExUI>(page, L"select_datetime")->PickDate(day / 10000, day / 100 % 100, day % 100);
    PumpUntilIdle();
  }
  void Period(MoneyFlowPage* page, int item) {
    Find<DuiLib::CComboUI>(page, L"com_date_period")->SelectItem(item, true);
    PumpUntilIdle();
  }
};

TEST_F(BlockMoneyFlowSequenceTest, EachStepCallsSendsAndShowsWhatItShould) {
  MoneyFlowPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return Bars(page) > 0 && page->controller().selected() == FirstBarCode(page); }))
      << "the first bar never became the selection";
  EXPECT_EQ((std::vector<std::string>{"LoadLists", "Subscribe"}), Calls());
  EXPECT_EQ(FirstBarName(page), Label(page));
  const size_t live_keys = HeldQuoteKeys();
  ASSERT_GT(live_keys, 0u);
  const std::vector<int>& days = TradeDayMgr::GetInstance()->m_mflowDays;
  ASSERT_GE(days.size(), 3u);
  const int older = days[days.size() - 3];
  const std::string newest = std::to_string(days.back());

  enum Mode { kLive, kHistory };
  struct Step {
    const char* action;
    std::function<void()> act;
    std::vector<std::string> calls;
    Mode mode;
    bool level_one;
    int period;
    // The sector request's body ("" none) and whether a stock request follows its reply (a
    // second one comes when the reply changes the selected sector).
    std::string blocks_body;
    bool stocks_sent;
    int swblock_tab;
    std::function<bool()> label_ok;
  };
  auto body = [](const char* type, int period, const std::string& day) {
    return std::string("{\"blockTypeInt\":\"") + type + "\",\"capSection\":\"" + std::to_string(period) +
           "\",\"moneyType\":2,\"tradeDate\":\"" + day + "\"}\n";
  };
  auto names_first_bar = [&] { return Label(page) == FirstBarName(page); };
  auto any_label = [] { return true; };
  const Step steps[] = {
      {"a 3-day period, live", [&] { Period(page, 2); }, {}, kLive, true, 3, "", false, 0, names_first_bar},
      {"level 2, live", [&] { Click(page, L"op_swej"); }, {}, kLive, false, 3, "", false, 1, any_label},
      {"a day chosen live is only kept", [&] { PickDay(page, older); }, {}, kLive, false, 3, "", false, 1, any_label},
      {"history at level 2", [&] { Choose(page, L"op_his_time"); }, {"Unsubscribe"}, kHistory, false, 3,
       body("1021", 3, std::to_string(older)), true, 1, any_label},
      {"level 1 in history", [&] { Click(page, L"op_swyj"); }, {}, kHistory, true, 3, body("1020", 3, std::to_string(older)),
       true, 0, names_first_bar},
      {"a 20-day period in history", [&] { Period(page, 5); }, {"Unsubscribe"}, kHistory, true, 20,
       body("1020", 20, std::to_string(older)), true, 0, names_first_bar},
      {"the newest day in history", [&] { PickDay(page, days.back()); }, {"Unsubscribe"}, kHistory, true, 20,
       body("1020", 20, newest), true, 0, names_first_bar},
      {"back to live", [&] { Choose(page, L"op_real_time"); }, {"Subscribe"}, kLive, true, 20, "", false, 0,
       names_first_bar},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    const size_t blocks = Sent(kBlocksKey), stocks = Sent(kStocksKey);
    const std::string selected = page->controller().selected();
    s.act();
    if (!s.blocks_body.empty()) {
      EXPECT_FALSE(Enabled(page)) << "the controls wait for the reply";
      ASSERT_TRUE(WaitSent(kBlocksKey, blocks + 1));
      ASSERT_TRUE(RunUntil([&] { return Sent(kStocksKey) > stocks && Enabled(page); })) << "no stock request";
      EXPECT_EQ(s.blocks_body, LastBody(kBlocksKey));
    }
    ASSERT_TRUE(RunUntil([&] { return s.blocks_body.empty() || TabOf(page, L"net_inflow_tab") == 0; }));
    Settle();
    EXPECT_EQ(s.calls, Calls());
    EXPECT_EQ(blocks + (s.blocks_body.empty() ? 0 : 1), Sent(kBlocksKey));
    const size_t more = s.stocks_sent ? (selected == page->controller().selected() ? 1 : 2) : 0;
    EXPECT_EQ(stocks + more, Sent(kStocksKey)) << selected << " -> " << page->controller().selected();
    EXPECT_EQ(s.mode == kLive, page->real_time());
    EXPECT_EQ(s.level_one, page->level_one());
    EXPECT_EQ(s.period, page->period());
    EXPECT_EQ(s.swblock_tab, TabOf(page, L"swblock_tab"));
    EXPECT_EQ(s.mode == kHistory, Find(page, L"date_layout")->IsVisible());
    EXPECT_EQ(0, TabOf(page, L"block_tab"));
    if (s.mode == kHistory) {
      EXPECT_LT(HeldQuoteKeys(), live_keys) << "history releases the full market";
    } else {
      EXPECT_TRUE(TickUntil([&] { return HeldQuoteKeys() >= live_keys; }, 5)) << "live holds the full market";
    }
    EXPECT_TRUE(s.label_ok()) << WideToAnsi(Label(page)) << " / " << WideToAnsi(FirstBarName(page));
  }
  EXPECT_EQ(days.back(), page->trade_date());

  // Live again: the first stock row shows the pushed figures of the controller, not the day's.
  ASSERT_TRUE(TickUntil([&] { return !page->view().stock_rows().empty() && !page->controller().stocks().empty(); }));
  const std::string first = page->view().stock_rows().front().code;
  bool in_controller = false;
  for (const BlockMoneyFlowItem& item : page->controller().stocks()) in_controller |= item.code == first;
  EXPECT_TRUE(in_controller) << first;
}

TEST_F(BlockMoneyFlowSequenceTest, AnOlderReplyIsIgnoredAndALaterPageAsksForFiveDays) {
  MoneyFlowPage* page = Open();
  ASSERT_NE(nullptr, page);
  std::vector<int64_t> heard;
  ui_data::WebReceiverOf<ui_data::web_answers::GetBlockHisMFlow> replies(
      ui_data::web_answers::GetBlockHisMFlow{},
      [&](bool, const data_web_signal::GetBlockHisMFlowRsp& reply) { heard.push_back(reply.id); });
  replies.TakeEveryRecord();
  // The first history request is answered late with one sector; the period change's request
  // gets the market's rows.
  qrvl_testing::HttpReply late;
  late.body = R"({"status":1,"data":[{"blockId":800801010,"value":1.0}]})";
  late.stall = std::chrono::milliseconds(800);
  ASSERT_TRUE(web_service().Script(kBlocksKey, late));
  const size_t blocks = Sent(kBlocksKey);
  Choose(page, L"op_his_time");
  ASSERT_TRUE(WaitSent(kBlocksKey, blocks + 1));
  web_service().ClearScripts();
  Period(page, 1);
  ASSERT_TRUE(WaitSent(kBlocksKey, blocks + 2));
  ASSERT_TRUE(RunUntil([&] { return heard.size() >= 2 && Enabled(page); })) << "both replies";
  Settle();
  EXPECT_GT(Bars(page), 1) << "the late single-sector reply was drawn";
  EXPECT_EQ(FirstBarName(page), Label(page));

  // Another page created later knows the days and asks for the last five only.
  page_kit::ScopedPageRegistration later{78, RecordingCreator()};
  const size_t asked = Sent(kDaysKey);
  ASSERT_NE(nullptr, OpenPage(78));
  ASSERT_TRUE(WaitSent(kDaysKey, asked + 1));
  EXPECT_EQ("{\"limitSize\":\"5\",\"moneyType\":2}\n", LastBody(kDaysKey));
}

// Reset from level 2 in history mode: the selections' own notifications, in order, and the
// subscriptions with the sector label as it stood then.
TEST_F(BlockMoneyFlowSequenceTest, ResetRunsEachSelectionsStepInOrder) {
  MoneyFlowPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return Bars(page) > 0; }));
  Click(page, L"op_swej");
  auto* sectors = Find<DuiLib::CListUI>(page, L"swej_block_money_netflow_rank_list");
  ASSERT_TRUE(TickUntil([&] { return sectors->GetCount() > 1; }));
  sectors->SelectItem(1);
  PumpUntilIdle();
  Period(page, 3);
  Choose(page, L"op_his_time");
  ASSERT_TRUE(RunUntil([&] { return Enabled(page) && TabOf(page, L"net_inflow_tab") == 0; }));
  Settle();
  Calls();

  std::vector<int64_t> heard;
  ui_data::WebReceiverOf<ui_data::web_answers::GetBlockHisMFlow> replies(
      ui_data::web_answers::GetBlockHisMFlow{},
      [&](bool, const data_web_signal::GetBlockHisMFlowRsp& reply) { heard.push_back(reply.id); });
  replies.TakeEveryRecord();
  *subscribe_note_ = [&] { return WideToAnsi(Label(page)); };
  std::vector<std::wstring> seen;
  const size_t blocks = Sent(kBlocksKey), stocks = Sent(kStocksKey);
  {
    platform::testing::NotifySpy spy(page->GetManager());
    Click(page, L"reset_btn");
    for (const auto& entry : spy.entries()) {
      if (entry.type == DUI_MSGTYPE_ITEMSELECT || entry.type == DUI_MSGTYPE_SELECTCHANGED)
        seen.push_back(entry.type + L":" + entry.sender);
    }
  }
  *subscribe_note_ = nullptr;
  auto at = [&](const std::wstring& what, size_t from) {
    for (size_t i = from; i < seen.size(); ++i) {
      if (seen[i].compare(0, what.size(), what) == 0) return i;
    }
    return seen.size();
  };
  // The period's own step runs first, still in history mode (so it asks for the sectors), then
  // the mode switch's, then the level-2 list's selection.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(0u, at(L"itemselect:com_date_period", 0)) << WideToAnsi(seen[0]);
  const size_t mode = at(L"selectchanged:op_real_time", 1);
  ASSERT_LT(mode, seen.size());
  EXPECT_LT(at(L"itemselect:swej_block_money_netflow_rank_list", mode + 1), seen.size());
  // The period step's request reaches the server from the web client's thread, maybe after the
  // click returned: waited for without running the page's loop, whose next tasks would take the
  // reply before the calls below are read.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Sent(kBlocksKey) < blocks + 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(blocks + 1, Sent(kBlocksKey));
  // The mode switch subscribes before the level is reset; the reset's own subscription comes
  // after the label was cleared.
  const std::vector<std::string> calls = Calls();
  ASSERT_EQ(3u, calls.size()) << ::testing::PrintToString(calls);
  EXPECT_EQ("Unsubscribe", calls[0]);
  EXPECT_NE("Subscribe ---", calls[1]);
  EXPECT_EQ("Subscribe ---", calls[2]);
  EXPECT_TRUE(page->real_time());
  EXPECT_TRUE(page->level_one());
  EXPECT_EQ(1, page->period());
  // The reply to the period step's request comes in real time: the live chart stays, no
  // stock history is asked for and the controls are back.
  ASSERT_TRUE(RunUntil([&] { return !heard.empty(); })) << "the period step's reply";
  Settle();
  EXPECT_EQ(stocks, Sent(kStocksKey));
  EXPECT_TRUE(Enabled(page));
  ASSERT_TRUE(TickUntil([&] { return Bars(page) > 0 && Label(page) == FirstBarName(page); }));
  EXPECT_EQ(FirstBarCode(page), page->controller().selected());
  ASSERT_FALSE(page->controller().level_one().empty());
  EXPECT_EQ(static_cast<int>(page->controller().level_one().size()), Bars(page));
}

}  // namespace
