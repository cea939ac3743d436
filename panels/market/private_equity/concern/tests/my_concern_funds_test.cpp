// The followed funds against the local web service: nothing followed, the local filter form and
// the new-operations option, the trade categories, unfollowing and following from the page with
// the notices the other pages get, stale lists reloading on show, retries, and the page opened
// from the main window on its new funds.
#include <gtest/gtest.h>

#include "panels/market/private_equity/concern/tests/concern_page_fixture.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"

namespace concern_test {
namespace {

// Checks the funds half of the my-concerns page by scripting replies, pressing controls and
// reading back rows, tab pages, recorded requests and the changes in heard. FundRecord and
// ThreeFunds write replies with known figures, pasting names in unescaped; other tests use the
// service's standing data and take their expectations from the same Fake functions. A reply is
// scripted before the action that sends its request. Most tests start from OpenOnFunds; two open
// page 65 themselves, one because its fund list stays empty, one because the page must not exist
// yet.
std::string FundRecord(int32_t holder, const std::string& name, double cost, double ret, int has_new, int attention) {
  return "{\"holderId\":" + std::to_string(holder) + ",\"holderName\":\"" + name +
         "\",\"stockCountOperate\":10,\"stockCountCurrentHold\":3,\"successRate\":40,\"returnAvg\":" +
         std::to_string(ret) + ",\"holdCostMax\":" + std::to_string(cost) +
         ",\"holdMoneyCurrent\":1000000,\"holdPeriodAvg\":2,\"attentionId\":" + std::to_string(attention) +
         ",\"hasNew\":" + std::to_string(has_new) + "}";
}

// Three funds of the fund list's first holders: costs just under, at and over 500,000, one with
// a negative return, one with new operations.
std::string ThreeFunds() {
  // The follow ids 501 to 503 differ from one another and from the holder ids, so the two cannot
  // be confused.
  return "{\"status\":1,\"data\":[" + FundRecord(80010000, "阳光稳健一号", 499999, 2.5, 0, 501) + "," +
         FundRecord(80010001, "星石成长", 500000, -1.5, 1, 502) + "," +
         FundRecord(80010003, "阳光价值三号", 2000000, 0.5, 0, 503) + "]}";
}

class ConcernFundsTest : public ConcernPageTest {
 protected:
  // Returns once a fund is selected and the detail tab is on page 0, so tests can rely on
  // holder_id().
  MarketPrivateEquityMyConcernPanel* OpenOnFunds() {
    MarketPrivateEquityMyConcernPanel* page = Open();
    if (!page) return nullptr;
    Select(page, L"op_pe_sm");
    EXPECT_TRUE(RunUntil([&] { return page->holder_id() != 0 && TabPage(page, L"tab_main") == 0; }));
    return page;
  }
  // Only fills the edit; the filter tests press btn_search to apply it.
  void Type(MarketPrivateEquityMyConcernPanel* page, const wchar_t* edit, const std::wstring& text) {
    DuiLib::CControlUI* c = Named(page, edit);
    ASSERT_NE(nullptr, c) << WideToUtf8(edit);
    c->SetText(text.c_str());
  }
};

TEST_F(ConcernFundsTest, NothingFollowedShowsItsPagesAndAsksNoDetails) {
  web_service().Script(kFundsKey, Json(R"({"status":1,"data":[]})"));
  debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
  ASSERT_TRUE(debate_);
  Choose(L"option_pe_myconcerns");
  auto* page = dynamic_cast<MarketPrivateEquityMyConcernPanel*>(debate_->GetPanelByType(kMyConcernType));
  ASSERT_TRUE(page);
  // Tab page 5 is the nothing-followed page. The stocks keep their standing reply, so their
  // arrival shows that the empty fund list does not hold up the other half.
  ASSERT_TRUE(RunUntil([&] { return TabPage(page, L"tab_pe_sm") == 5 && !page->stocks().empty(); }));
  EXPECT_EQ(2, TabPage(page, L"tab_main"));
  EXPECT_EQ(0, page->fund_list()->GetCount());
  // Holdings are asked for per fund, and with no fund there is no id to ask with.
  EXPECT_TRUE(Requests(kHoldKey).empty());
}

TEST_F(ConcernFundsTest, TheFilterFormNarrowsTheRowsHere) {
  web_service().Script(kFundsKey, Json(ThreeFunds()));
  MarketPrivateEquityMyConcernPanel* page = OpenOnFunds();
  ASSERT_TRUE(page);
  // Baseline for the last check of the test: filtering must not add a request for the fund list.
  const size_t asked = Requests(kFundsKey).size();
  // A cost of 50 means 50 万, or 500,000: 499,999 drops out, while 500,000 and 2,000,000 stay. 201
  // means 2,010,000, more than any of the three, so page 2 replaces the list.
  struct Case {
    const wchar_t* edit;
    const wchar_t* text;
    std::vector<std::wstring> names;
    int page;
  } cases[] = {
      {L"edit_filter_cost", L"50", {L"星石成长", L"阳光价值三号"}, 0},
      {L"edit_filter_cost", L"201", {}, 2},
      // No number is 0: every fund whose field is not negative.
      {L"edit_filter_return", L"abc", {L"阳光稳健一号", L"阳光价值三号"}, 0},
      {L"edit_filter_name", L"阳光", {L"阳光稳健一号", L"阳光价值三号"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(std::wstring(c.edit) + L"=" + c.text));
    // Clears the rule of the previous case, which would otherwise narrow the rows together with
    // the new one.
    Click(Named(page, L"btn_clear_search"));
    Type(page, c.edit, c.text);
    Click(Named(page, L"btn_search"));
    // Checked without waiting, because the click is synchronous and the filter works on records
    // already here.
    EXPECT_EQ(c.names, Column(page->fund_list(), L"sm_name"));
    EXPECT_EQ(c.page, TabPage(page, L"tab_pe_sm"));
    if (!c.names.empty()) {
      // Numbered without gaps, and the first fund left is the one shown below.
      EXPECT_EQ(L"1", Column(page->fund_list(), L"index").front());
      // Each case that leaves rows leaves two, so the last index is 2.
      EXPECT_EQ(L"2", Column(page->fund_list(), L"index").back());
      EXPECT_EQ(c.names.front(), Text(page, L"label_sm_or_series_name"));
    }
  }
  // Two rules together, and nothing of it went to the service.
  Click(Named(page, L"btn_clear_search"));
  // The name alone leaves the funds at 499,999 and 2,000,000; the cost rule then drops the first
  // of them.
  Type(page, L"edit_filter_name", L"阳光");
  Type(page, L"edit_filter_cost", L"50");
  Click(Named(page, L"btn_search"));
  EXPECT_EQ(std::vector<std::wstring>{L"阳光价值三号"}, Column(page->fund_list(), L"sm_name"));
  // Clearing brings all the rows back by itself, without another search.
  Click(Named(page, L"btn_clear_search"));
  EXPECT_EQ(3u, Column(page->fund_list(), L"sm_name").size());
  EXPECT_EQ(L"", Text(page, L"edit_filter_name"));
  EXPECT_EQ(asked, Requests(kFundsKey).size());
}

TEST_F(ConcernFundsTest, TheNewOnlyOptionHidesUntilTheNextSearchAndNotOnTheFailurePage) {
  web_service().Script(kFundsKey, Json(ThreeFunds()));
  MarketPrivateEquityMyConcernPanel* page = OpenOnFunds();
  ASSERT_TRUE(page);
  auto* new_only = dynamic_cast<DuiLib::COptionUI*>(Named(page, L"op_new_sm"));
  ASSERT_TRUE(new_only && new_only->IsVisible());
  // Just one of the three records has hasNew set to 1, so one name remains.
  new_only->Selected(true);
  EXPECT_EQ(std::vector<std::wstring>{L"星石成长"}, Column(page->fund_list(), L"sm_name"));
  // The search goes by the form alone, here empty: all three rows return although the option stays
  // selected.
  Click(Named(page, L"btn_search"));
  EXPECT_EQ(3u, Column(page->fund_list(), L"sm_name").size());
  EXPECT_TRUE(new_only->IsSelected());

  // Deselected first, so that selecting it on the failure page below is a change and raises a
  // notice.
  new_only->Selected(false);
  // Status 0 makes the reply a failure; the tab then moves to page 3.
  web_service().Script(kFundsKey, Json(R"({"status":0,"msg":"busy"})"));
  Click(Named(page, L"retry_load"));
  ASSERT_TRUE(RunUntil([&] { return TabPage(page, L"tab_pe_sm") == 3; }));
  new_only->Selected(true);
  // Neither the rows nor the page changed: a filter pass would have chosen page 0 or 2.
  EXPECT_EQ(3, TabPage(page, L"tab_pe_sm"));
  // GetCount includes hidden rows, so 3 means that the failed retry left the rows of the earlier
  // reply in the list.
  EXPECT_EQ(3, page->fund_list()->GetCount());
}

TEST_F(ConcernFundsTest, UnchangedHoldingsFillTheAllAndUnchangedCategoriesOnly) {
  std::string records;
  // Three different stocks, all with holding status 0, the value the page sorts under unchanged
  // holdings.
  for (int32_t stock : {100600519, 100600036, 200000858}) {
    if (!records.empty()) records += ",";
    records += "{\"stockId\":" + std::to_string(stock) +
               ",\"holdingStatus\":0,\"holdingQuantity\":1000,\"endDateInt\":20260930,\"holderId\":80010002}";
  }
  web_service().Script(kHoldKey, Json("{\"status\":1,\"data\":{\"records\":[" + records + "]}}"));
  MarketPrivateEquityMyConcernPanel* page = OpenOnFunds();
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return page->area().records(0).size() == 3; }));
  // Ordered by trade type, which is the loop index below. The all category holds the sum 0 + 3 + 0
  // = 3; status page 0 shows the rows and page 2 stands for an empty category.
  const struct {
    const wchar_t* option;
    const wchar_t* text;
    int rows;
    int status;
  } expected[] = {{L"op_concern_all_trades", L"全部作战记录：3", 3, 0},
                  {L"op_concern_add_trades", L"新进增持：0", 0, 2},
                  {L"op_concern_stay_trades", L"持股不动：3", 3, 0},
                  {L"op_concern_dec_trades", L"减仓退出：0", 0, 2}};
  for (int type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(expected[type].text, Text(page, expected[type].option));
    EXPECT_EQ(expected[type].rows, page->area().trade_list(type)->GetCount());
    // Each page of the trade tab is itself a tab that switches between rows and status pages.
    auto* status = dynamic_cast<DuiLib::CTabLayoutUI*>(page->area().trade_tab()->GetItemAt(type));
    ASSERT_TRUE(status);
    EXPECT_EQ(expected[type].status, status->GetCurSel());
  }
}

TEST_F(ConcernFundsTest, UnfollowingTheSelectedFundRemovesItsRowAndTellsTheOtherPages) {
  MarketPrivateEquityMyConcernPanel* page = OpenOnFunds();
  ASSERT_TRUE(page);
  const auto& funds = qrvl_testing::web::FakeFollowedFunds();
  // The second row is chosen so that removing it forces the selection to move to another fund.
  page->fund_list()->SelectItem(1);
  ASSERT_TRUE(RunUntil([&] { return page->holder_id() == funds[1].holderId; }));
  // Counted before the click, so that a later, higher count proves a fresh load for row 0 and not
  // just a moved selection.
  const size_t loads = Requests(kHoldKey).size();
  Click(Named(page, L"btn_del_like"));
  ASSERT_TRUE(RunUntil([&] { return page->fund_list()->GetCount() == 1; }));
  EXPECT_EQ(std::vector<std::wstring>{FundName(funds[0].holderId)}, Column(page->fund_list(), L"sm_name"));
  // Row 0 is selected and loaded.
  EXPECT_TRUE(RunUntil([&] { return page->holder_id() == funds[0].holderId && Requests(kHoldKey).size() > loads; }));
  EXPECT_EQ(0, page->fund_list()->GetCurSel());
  ASSERT_EQ(1u, heard.changes.size());
  // An attention id of -1 tells the other pages that the fund is no longer followed.
  EXPECT_EQ(-1, heard.changes[0].attention_id);
  EXPECT_EQ(funds[1].holderId, heard.changes[0].holder_id);
  EXPECT_TRUE(page->funds_stale());
  // The service is asked to drop the follow by its own id, not by the holder id.
  EXPECT_EQ(std::to_string(funds[1].attentionId),
            qrvl_testing::web::QueryValue(Requests(kUnfollowKey).back().target, "attentionid"));

  // Removing the last fund must lead to the same page 5 that an empty reply gives.
  Click(Named(page, L"btn_del_like"));
  ASSERT_TRUE(RunUntil([&] { return page->fund_list()->GetCount() == 0; }));
  EXPECT_EQ(5, TabPage(page, L"tab_pe_sm"));
  EXPECT_EQ(2u, heard.changes.size());
}

TEST_F(ConcernFundsTest, AFollowFromATradeRowChangesItsRowInEachListItIsIn) {
  MarketPrivateEquityMyConcernPanel* page = OpenOnFunds();
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return page->area().trade_list(0)->GetCount() > 0; }));
  // A stock of the fund that is in the "all" list and one category list once.
  const auto records = qrvl_testing::web::FakeTradeRecords(page->holder_id());
  int32_t stock = 0;
  // A stock with a single record sits in the all list and in exactly one category list, which
  // fixes the expected number of changed rows at two.
  for (const auto& r : records) {
    if (std::count_if(records.begin(), records.end(), [&](const auto& o) { return o.stockId == r.stockId; }) == 1) {
      stock = r.stockId;
      break;
    }
  }
  ASSERT_GT(stock, 0);
  CListContainerElementExUI* row = nullptr;
  for (int i = 0; i < page->area().trade_list(0)->GetCount() && !row; ++i)
    if (RowStock(RowOf(page->area().trade_list(0), i)) == stock) row = RowOf(page->area().trade_list(0), i);
  ASSERT_TRUE(row);
  // An id that only this reply supplies: finding it in the rows and the notices proves that it
  // came from the service.
  web_service().Script(kFollowKey, Json(R"({"status":1,"data":{"id":4711}})"));
  Click(In(row, L"btn_listitem_add_attention"));
  // One notice goes out per changed row, hence two for this stock.
  ASSERT_TRUE(RunUntil([&] { return heard.changes.size() == 2; }));
  for (const FollowChange& change : heard.changes) {
    EXPECT_EQ(4711, change.attention_id);
    EXPECT_EQ(page->holder_id(), change.holder_id);
    EXPECT_EQ(stock, change.stock_id);
  }
  int changed = 0;
  for (int type = 0; type < 4; ++type) {
    DuiLib::CListUI* list = page->area().trade_list(type);
    for (int i = 0; i < list->GetCount(); ++i) {
      CListContainerElementExUI* r = RowOf(list, i);
      if (RowStock(r) != stock) continue;
      // The delete button must carry the new id, since unfollowing is requested by that id.
      EXPECT_EQ(4711u, In(r, L"btn_listitem_del_attention")->GetTag());
      ++changed;
    }
  }
  EXPECT_EQ(2, changed);
  // Following a stock from a fund's trades makes the followed-stock list out of date as well.
  EXPECT_TRUE(page->stocks_stale());
}

TEST_F(ConcernFundsTest, AStaleMarkWhileHiddenReloadsTheFundsOnShow) {
  MarketPrivateEquityMyConcernPanel* page = OpenOnFunds();
  ASSERT_TRUE(page);
  // Showing the other sub-page hides this one; the baseline is taken only once that has settled.
  debate_->SwitchToPanelCreatePanel(2);
  Settle();
  const size_t asked = Requests(kFundsKey).size();
  SendUpdateMyConcernPage(debate_, ConcernList::kFunds);
  EXPECT_TRUE(page->funds_stale());
  EXPECT_EQ(asked, Requests(kFundsKey).size()) << "reloaded while hidden";
  // Three funds in place of the standing two, so the row count alone tells the reloaded list from
  // the old one.
  web_service().Script(kFundsKey, Json(ThreeFunds()));
  debate_->SwitchToPanelCreatePanel(kMyConcernType);
  Settle();
  ASSERT_TRUE(RunUntil([&] { return page->fund_list()->GetCount() == 3; }))
      << Requests(kFundsKey).size() - asked << " asked, stale " << page->funds_stale() << " rows "
      << page->fund_list()->GetCount() << " visible " << page->IsVisible();
  // Exactly one more request: showing the page must not ask twice for the same stale mark.
  EXPECT_EQ(asked + 1, Requests(kFundsKey).size());
  EXPECT_FALSE(page->funds_stale());
}

TEST_F(ConcernFundsTest, RetriesAfterAReplyShowEachFundOnce) {
  MarketPrivateEquityMyConcernPanel* page = OpenOnFunds();
  ASSERT_TRUE(page);
  // The expected sizes come from the service's own data; they must stay the same however often the
  // lists are asked for.
  const size_t funds = qrvl_testing::web::FakeFollowedFunds().size();
  const size_t stocks = qrvl_testing::web::FakeFollowedStocks().size();
  for (int retry = 1; retry <= 2; ++retry) {
    const size_t asked = Requests(kStocksKey).size();
    // The one button asks for both lists again, which is why the wait covers both keys.
    Click(Named(page, L"retry_load"));
    ASSERT_TRUE(RunUntil([&] { return Requests(kStocksKey).size() > asked && Requests(kFundsKey).size() > asked; }));
    Settle();
  }
  // The opening and two retries make three requests. The content page must be back before the rows
  // are counted.
  ASSERT_TRUE(RunUntil([&] { return Requests(kFundsKey).size() >= 3 && TabPage(page, L"tab_pe_sm") == 0; }));
  Settle();
  // Rows appended instead of replaced would show here: two funds would have become four, then six.
  EXPECT_EQ(funds, static_cast<size_t>(page->fund_list()->GetCount()));
  EXPECT_EQ(stocks, static_cast<size_t>(page->stock_list()->GetCount()));
  EXPECT_EQ(funds, page->funds().size());
}

TEST_F(ConcernFundsTest, TheMainWindowOpensThePageOnItsNewFunds) {
  debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
  ASSERT_TRUE(debate_);
  // The page must not exist yet, so that the call below has to build it as well as show it.
  ASSERT_EQ(nullptr, debate_->GetPanelByType(kMyConcernType));
  global::IPageTagHandler* handler = FindPageTagHandler(window());
  ASSERT_TRUE(handler);
  handler->ShowSmHeroList(1);
  Settle();
  auto* page = dynamic_cast<MarketPrivateEquityMyConcernPanel*>(debate_->GetPanelByType(kMyConcernType));
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return ListsSettled(page); }));
  auto* option = dynamic_cast<DuiLib::COptionUI*>(Named(page, L"op_new_sm"));
  EXPECT_TRUE(option && option->IsSelected());
  EXPECT_EQ(MarketPrivateEquityMyConcernPanel::kFundsTab, TabPage(page, L"tab_myconcern_main"));
  // Its tab is the one shown, and the funds without new operations are hidden.
  const int sel = debate_->tab()->GetCurSel();
  ASSERT_GE(sel, 0);
  EXPECT_EQ(kMyConcernType, static_cast<int>(debate_->tab()->GetItemAt(sel)->GetTag()));
  // Built in the order of the followed list, which is the order of the rows, by looking up each
  // fund's hasNew in the full fund list.
  std::vector<std::wstring> with_new;
  for (const auto& f : qrvl_testing::web::FakeFollowedFunds())
    for (const auto& fund : qrvl_testing::web::FakeFunds(false))
      if (fund.holderId == f.holderId && fund.hasNew == 1) with_new.push_back(Utf8ToWide(fund.name));
  // Without this the last check could pass on two empty lists.
  ASSERT_FALSE(with_new.empty());
  // Column leaves out hidden rows, so equality means that the funds without new operations are
  // hidden and the others kept in order.
  EXPECT_TRUE(RunUntil([&] { return Column(page->fund_list(), L"sm_name") == with_new; }));
}

}  // namespace
}  // namespace concern_test
