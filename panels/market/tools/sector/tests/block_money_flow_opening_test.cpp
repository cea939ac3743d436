// What the money-flow page opens: a stock row pages over the stock rows the page holds and asks
// for the main-force indicator, a level-2 sector row goes through the tool pages' opener, and
// the explanation button hands only a web link of its newest reply to the system's opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/sector/tests/money_flow_page_fixture.h"
#include "shell/tests/stand_in_opener.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/controls/tests/log_capture.h"

namespace {

using namespace money_flow_test;

class BlockMoneyFlowOpeningTest : public BlockMoneyFlowPageTest {
 protected:
  DuiLib::CListUI* List(MoneyFlowPage* page, const wchar_t* name) { return Find<DuiLib::CListUI>(page, name); }
  void Activate(MoneyFlowPage* page, DuiLib::CControlUI* row) {
    page->GetManager()->SendNotify(row, DUI_MSGTYPE_ITEMACTIVATE, 0, 0, false);
    PumpUntilIdle();
  }
  // The paging list the page should hand over: its stock rows, in order.
  static std::wstring HeldList(MoneyFlowPage* page) {
    std::wstring codes;
    for (const StockFlowRow& row : page->view().stock_rows())
      codes += platform::FormatW(L" %d:%s", row.market, AnsiToWide(row.code).c_str());
    return codes;
  }
};

TEST_F(BlockMoneyFlowOpeningTest, StockRowsPageOverTheHeldStocksWithTheMainForceIndicator) {
  MoneyFlowPage* page = Open();
  ASSERT_NE(nullptr, page);
  DuiLib::CListUI* stocks = List(page, L"block_stock_money_netflow_rank_list");
  ASSERT_NE(nullptr, stocks);
  ASSERT_TRUE(TickUntil([&] { return page->view().stock_rows().size() >= 3 && stocks->GetCount() >= 3; }))
      << "no stock rows from the push";
  RecordOpenings();
  const std::vector<StockFlowRow> held = page->view().stock_rows();
  const std::wstring list = HeldList(page);
  // The store holds no explanation text for the indicator, so its name is the key.
  const std::wstring opened = L" 0 18 switch 1 [主力资金 00]";
  auto single = [&](int market, const std::string& code, int id) {
    return platform::FormatW(L"single %d:%s '' #%d", market, AnsiToWide(code).c_str(), id) + opened;
  };
  const std::wstring row2 = std::to_wstring(held[2].market * 100) + AnsiToWide(held[2].code);

  struct Case {
    const char* what;
    std::wstring user_data;  // empty: the row's own
    std::vector<std::wstring> calls;
  };
  const Case cases[] = {
      {"the first row as drawn", L"",
       {L"list 0 of" + list, single(held[0].market, held[0].code, 1)}},
      // A big-order row carries the same text: a held stock pages from its own position.
      {"a held stock from another list", row2, {L"list 2 of" + list, single(held[2].market, held[2].code, 2)}},
      {"a stock the rows do not hold", L"100999999",
       {platform::FormatW(L"list %d of", static_cast<int>(held.size())) + list, single(1, "999999", 3)}},
      {"market 2 reads as market 0", L"200000001",
       {platform::FormatW(L"list %d of", static_cast<int>(held.size())) + list, single(0, "000001", 4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    handler_.calls.clear();
    DuiLib::CControlUI* row = stocks->GetItemAt(0);
    ASSERT_NE(nullptr, row);
    const std::wstring own = row->GetUserData().GetData();
    if (!c.user_data.empty()) row->SetUserData(c.user_data.c_str());
    Activate(page, row);
    row->SetUserData(own.c_str());
    EXPECT_EQ(c.calls, handler_.calls);
  }

  // A filter nothing passes leaves no stock rows: a row then opens nothing.
  Find(page, L"edit_net_inflow")->SetText(L"99999999");
  Click(page, L"zjlx_btn_search");
  ASSERT_TRUE(page->view().stock_rows().empty());
  handler_.calls.clear();
  Activate(page, Find(page, L"block_stock_money_netflow_rank_list"));
  EXPECT_TRUE(handler_.calls.empty());
}

TEST_F(BlockMoneyFlowOpeningTest, LevelTwoRowsOpenTheirSectorInCodeTableOrder) {
  MoneyFlowPage* page = Open();
  ASSERT_NE(nullptr, page);
  Click(page, L"op_swej");
  DuiLib::CListUI* sectors = List(page, L"swej_block_money_netflow_rank_list");
  ASSERT_NE(nullptr, sectors);
  ASSERT_TRUE(TickUntil([&] { return sectors->GetCount() > 0; })) << "no level-2 rows from the push";
  RecordOpenings();
  ui_controls_test::ClientLogCapture log;
  DuiLib::CControlUI* row = sectors->GetItemAt(0);
  const std::string code = WideToAnsi(row->GetUserData().GetData());
  ASSERT_FALSE(code.empty());
  data_center::structs::MarketCodeInfo info;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(8, code, info));
  Activate(page, row);
  const std::vector<std::wstring> want = {
      L"code order",
      platform::FormatW(L"block %s '%s' #1 18 items 0", AnsiToWide(code).c_str(), AnsiToWide(info.sName).c_str())};
  EXPECT_EQ(want, handler_.calls);
  EXPECT_TRUE(log.Contains("[MarketMinePanel] OnNotifyThis UpdateShowSingleDetailEnterInfo[1]...")) << log.Joined();
  EXPECT_TRUE(log.Contains("[MarketMinePanel] OnNotifyThis ShowIndexStock[1]...")) << log.Joined();
}

TEST_F(BlockMoneyFlowOpeningTest, ExplanationOpensOnlyAWebLinkOfTheNewestReply) {
  MoneyFlowPage* page = Open();
  ASSERT_NE(nullptr, page);
  shell_test::StandInOpener opener;
  std::vector<data_web_signal::GetFunctionExplainInfoRsp> replies;
  ui_data::WebReceiverOf<ui_data::web_answers::GetFunctionExplainInfo> heard(
      ui_data::web_answers::GetFunctionExplainInfo{},
      [&](bool, const data_web_signal::GetFunctionExplainInfoRsp& reply) { replies.push_back(reply); });
  heard.TakeEveryRecord();
  auto ask = [&](const std::string& link) {
    qrvl_testing::HttpReply reply;
    reply.body = R"({"status":"1","data":[{"link":")" + link + R"("}]})";
    ASSERT_TRUE(web_service().Script("IDR_URL_FUNCTION_EXPLAIN", reply));
    const size_t before = replies.size();
    Click(page, L"mf_btn_jump2detail");
    ASSERT_TRUE(RunUntil([&] { return replies.size() > before; })) << "no reply";
    EXPECT_EQ(link, replies.back().link);
    Settle();
  };
  // What is not a web link never leaves the program.
  ask("file:///etc/passwd");
  ask("javascript:x");
  EXPECT_TRUE(opener.Opened().empty());
  ask("https://help.invalid/zjlx?a=1&b=2");
  ASSERT_TRUE(RunUntil([&] { return !opener.Opened().empty(); })) << "the web link was not opened";
  const int64_t newest = replies.back().id;

  // A web link in the reply to an older ask opens nothing; one to the newest does.
  data_web_signal::GetFunctionExplainInfoRsp reply;
  reply.id = newest - 1;
  reply.link = "https://old.invalid/";
  ui_data::AnnounceWeb<ui_data::web_answers::GetFunctionExplainInfo>(1, reply);
  reply.id = newest;
  reply.link = "https://own.invalid/";
  ui_data::AnnounceWeb<ui_data::web_answers::GetFunctionExplainInfo>(1, reply);
  ASSERT_TRUE(RunUntil([&] { return opener.Opened().size() >= 2; }));
  Settle();
  EXPECT_EQ((std::vector<std::string>{"https://help.invalid/zjlx?a=1&b=2", "https://own.invalid/"}), opener.Opened());
  const std::string target = web_service().RequestsFor("IDR_URL_FUNCTION_EXPLAIN").back().target;
  EXPECT_NE(std::string::npos, target.find("PCZJLX")) << target;
}

}  // namespace
