// The hero list's behaviour against the local web service: the server sort, filter and holder
// types as the service receives them, the scroll paging, the follows with the rows, buttons and
// notices they change, follow changes from the my-concerns page applied on show, the zoom
// frames, the explanation link and the visible-time reports.
#include <gtest/gtest.h>

#include <chrono>

#include "webapi/web_signal_hubs.h"

#include "panels/market/private_equity/common/reward_frame.h"
#include "panels/market/private_equity/common/trade_rows.h"
#include "panels/market/private_equity/smlj/tests/smlj_page_fixture.h"

namespace smlj_test {
namespace {

// Builds a JSON reply for Script(). |stall_ms| holds the reply back, so a test can act while the
// request is still out; the default 0 answers without delay.
HttpReply Json(const std::string& body, int stall_ms = 0) {
  HttpReply reply;
  reply.headers = {{"Content-Type", "application/json; charset=utf-8"}};
  reply.body = body;
  reply.stall = std::chrono::milliseconds(stall_ms);
  return reply;
}

// How the rows of |stock| in the four trade lists show its follow: "F" follow button, "U<id>"
// unfollow button with its tag, one letter group per row; "" without rows.
std::string StockRows(MarketPrivateEquitySmljPanel* hero, int32_t stock) {
  // Walks the four lists through the tab and puts the old selection back at the end, so a check
  // between two steps leaves the page as the user had it.
  std::string shown;
  DuiLib::CTabLayoutUI* tab = hero->area().trade_tab();
  const int was = tab->GetCurSel();
  for (int type = 0; type < kTradeTypeCount; ++type) {
    // A button reads as shown only in the shown list.
    tab->SelectItem(type);
    DuiLib::CListUI* list = hero->area().trade_list(type);
    for (int i = 0; list && i < list->GetCount(); ++i) {
      CListContainerElementExUI* row = RowOf(list, i);
      if (RowStock(row) != stock) continue;
      DuiLib::CControlUI* follow = In(row, L"btn_listitem_add_attention");
      DuiLib::CControlUI* unfollow = In(row, L"btn_listitem_del_attention");
      // U needs the unfollow button visible and the follow button hidden or absent. A row with
      // neither button visible reads as "?", which no expected string contains, so it fails the
      // comparison.
      if (unfollow && unfollow->IsVisible() && !(follow && follow->IsVisible()))
        shown += "U" + std::to_string(unfollow->GetTag()) + " ";
      else if (follow && follow->IsVisible())
        shown += "F ";
      else
        shown += "? ";
    }
  }
  tab->SelectItem(was);
  return shown;
}

// Builds the string StockRows should return when each row in |like| shows |each|. StockRows ends
// each row with a blank, so blanks count rows: Repeat("U301", "F F ") gives "U301 U301 ". An empty
// |like| gives an empty string, so a test that needs rows has to check for them itself.
std::string Repeat(const std::string& each, const std::string& like) {
  std::string out;
  // The ++at steps past the blank just found; without it find would return the same position
  // forever.
  for (size_t at = 0; (at = like.find(' ', at)) != std::string::npos; ++at) out += each + " ";
  return out;
}

TEST_F(SmljPageTest, HeaderSortsFilterAndHolderTypesReachTheServiceAsTyped) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  GridModelPeSmlj* model = hero->model();
  // Finds a column by the field it sorts on, so the test doesn't depend on the column order.
  // Columns without a sort field return null and are skipped; -1 means that none of the 16 has the
  // field.
  const auto column_of = [&](const wchar_t* field) {
    for (int column = 0; column < 16; ++column) {
      const wchar_t* f = GridModelPeSmlj::SortFieldOf(true, column);
      if (f && std::wstring(f) == field) return column;
    }
    return -1;
  };
  ASSERT_GE(column_of(L"successRate"), 0);
  ASSERT_GE(column_of(L"returnAvg"), 0);
  // (header, field asked, direction asked): the same header flips, another keeps the direction.
  const struct {
    const wchar_t* field;
    const char* direction;
  } sorts[] = {{L"successRate", "true"}, {L"successRate", "false"}, {L"returnAvg", "false"}, {L"successRate", "false"}};
  // Counts the requests sent while the page opened. Each step below raises it by one and waits for
  // that many, so a step can't be satisfied by an earlier request.
  size_t asked = Requests(kFundsKey).size();
  for (const auto& s : sorts) {
    SCOPED_TRACE(WideToUtf8(s.field));
    // The list opens by successRate, rising. The first click flips that to "true" and the second
    // back to "false"; returnAvg then takes over "false", and the return to successRate keeps it,
    // because the field changed again.
    model->OnSortChanged(column_of(s.field));
    const auto request = AwaitRequest(kFundsKey, ++asked);
    EXPECT_EQ(WideToUtf8(s.field), Query(request, "sortfiled"));
    EXPECT_EQ(s.direction, Query(request, "sortdirection"));
    EXPECT_EQ("0", Query(request, "limitstart"));
    ASSERT_TRUE(RunUntil([&] { return model->loaded_rows() > 0; }));
    EXPECT_EQ(model, hero->model()) << "a sort loads into the same model";
  }

  // A name with Chinese text and a blank arrives as typed, decoded once.
  Click(Named(hero, L"btn_smlj_open_filter"));
  EXPECT_TRUE(Named(hero, L"layout_smlj_filter")->IsVisible());
  EXPECT_FALSE(Named(hero, L"btn_smlj_open_filter")->IsVisible());
  Named(hero, L"edit_sm_name")->SetText(L"高毅 资产");
  Click(Named(hero, L"btn_search"));
  // Query decodes the value once, so a name the page had encoded twice would still hold escapes
  // here and fail to match.
  EXPECT_EQ("holderName=高毅 资产", Query(AwaitRequest(kFundsKey, ++asked), "filterstr"));

  // The new-funds option adds its term; clearing drops it though the option stays checked, and
  // the next search adds it again.
  auto* new_funds = dynamic_cast<DuiLib::COptionUI*>(Named(hero, L"op_new_sm"));
  ASSERT_TRUE(new_funds);
  // Checking the option asks at once, with no click on search. The name is still in its edit, so
  // both terms arrive joined by "&".
  new_funds->Selected(true);
  EXPECT_EQ("holderName=高毅 资产&filterHasNew=1", Query(AwaitRequest(kFundsKey, ++asked), "filterstr"));
  Click(Named(hero, L"btn_clear_search"));
  EXPECT_EQ("", Query(AwaitRequest(kFundsKey, ++asked), "filterstr"));
  EXPECT_TRUE(new_funds->IsSelected());
  EXPECT_EQ(L"", Text(hero, L"edit_sm_name"));
  // The filter is built afresh from the controls: the name edit is now empty and the option still
  // checked, which leaves the single term.
  Click(Named(hero, L"btn_search"));
  EXPECT_EQ("filterHasNew=1", Query(AwaitRequest(kFundsKey, ++asked), "filterstr"));

  // A holder-type option keeps the edits, drops the option and asks from row 0.
  Named(hero, L"edit_sm_name")->SetText(L"景林");
  // The name above was typed but not searched. The option's own request picks it up from the edit,
  // while the new-funds term is gone because that option is unchecked on the way.
  dynamic_cast<DuiLib::COptionUI*>(Named(hero, L"op_personal_smlj"))->Selected(true);
  const auto personal = AwaitRequest(kFundsKey, ++asked);
  EXPECT_EQ("2", Query(personal, "holdertype"));
  EXPECT_EQ("holderName=景林", Query(personal, "filterstr"));
  EXPECT_EQ("0", Query(personal, "limitstart"));
  EXPECT_EQ(L"景林", Text(hero, L"edit_sm_name"));
  EXPECT_FALSE(new_funds->IsSelected());
}

TEST_F(SmljPageTest, ScrollingAsksForTheNextBlocksNeverPastTheTotal) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  const int page = hero->grid()->GetGrid()->GetRowsPerPage();
  ASSERT_GT(page, 0);
  const int total = static_cast<int>(FundsByRate().size());
  // The first block is two grid pages long, as the next check shows. With a total no larger than
  // that, nothing would be left to load by scrolling and the test would prove nothing.
  ASSERT_LT(2 * page, total) << "the first block must leave rows to page";
  EXPECT_EQ(std::to_string(2 * page), Query(Requests(kFundsKey).back(), "limitend"));
  // Scrolling to the end of what is loaded, a bounded number of times, loads every fund.
  for (int step = 0; step < 10 && hero->model()->loaded_rows() < total; ++step) {
    // Aims at the last loaded row, but no further than the last start that leaves a full page.
    // With 10 rows a page and 45 funds, 20 loaded rows give row 19, and 40 loaded rows give row 35
    // rather than 39.
    hero->grid()->GetGrid()->ScrollToRow(std::min(hero->model()->loaded_rows() - 1, total - page), true);
    // The last argument, false, delivers the notice before the call returns, so the page has
    // handled the scroll by the time Settle runs.
    hero->GetManager()->SendNotify(hero->grid(), L"notify_grid_scroll", 0, 0, false);
    Settle();
  }
  ASSERT_EQ(total, hero->model()->loaded_rows());
  // Block after block, each from the end of the one before, none past the total.
  const auto asked = Requests(kFundsKey);
  // limitend is an exclusive end: after a block from 0 to 20 the next must start at 20. Requiring
  // each end to be above the last rules out empty and repeated blocks, and the final end must
  // equal the total.
  int end = 0;
  for (const auto& request : asked) {
    EXPECT_EQ(std::to_string(end), Query(request, "limitstart"));
    const int next = std::atoi(Query(request, "limitend").c_str());
    EXPECT_GT(next, end);
    EXPECT_LE(next, total);
    end = next;
  }
  EXPECT_EQ(total, end);
  // Everything is loaded: a scroll asks for nothing more.
  hero->GetManager()->SendNotify(hero->grid(), L"notify_grid_scroll", 0, 0, false);
  Settle();
  EXPECT_EQ(asked.size(), Requests(kFundsKey).size());
}

TEST_F(SmljPageTest, FundFollowAndUnfollowChangeTheRowTheButtonsAndTheConcernsList) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  Choose(L"option_pe_myconcerns");  // the my-concerns page exists from now on
  Choose(L"option_pe_herolist");
  const int row = hero->grid()->GetCurRow();
  // -1 is the attention id of a fund that isn't followed; the page tells the two states apart by
  // this id.
  ASSERT_EQ(-1, hero->model()->GetAttentionId(row));
  EXPECT_TRUE(Named(hero, L"btn_add_like")->IsVisible());
  web_service().Script(kFollowKey, Json(R"({"status":1,"data":{"id":4711}})"));
  Click(Named(hero, L"btn_add_like"));
  // The button changes once the reply is in, so the wait is on it. The id 4711 from the reply must
  // then be in both the grid row and the page's own attention_id().
  ASSERT_TRUE(RunUntil([&] { return Named(hero, L"btn_del_like")->IsVisible(); }));
  EXPECT_FALSE(Named(hero, L"btn_add_like")->IsVisible());
  EXPECT_EQ(4711, hero->model()->GetAttentionId(row));
  EXPECT_EQ(4711, hero->attention_id());
  EXPECT_EQ(std::vector<int>{2}, heard.stale);

  Click(Named(hero, L"btn_del_like"));
  ASSERT_TRUE(RunUntil([&] { return Named(hero, L"btn_add_like")->IsVisible(); }));
  // An unfollow is sent by the attention id that the follow returned, not by the fund's holder id,
  // so the page must have kept 4711.
  EXPECT_EQ("4711", Query(Requests(kUnfollowKey).back(), "attentionid"));
  EXPECT_EQ(-1, hero->model()->GetAttentionId(row));
  EXPECT_EQ((std::vector<int>{2, 2}), heard.stale);

  // A failed follow changes nothing.
  web_service().Script(kFollowKey, Json(R"({"status":0,"msg":"busy"})"));
  Click(Named(hero, L"btn_add_like"));
  // This is the second follow request of the test. A refused follow changes nothing that could be
  // waited for, so Settle gives the reply time to be handled before the unchanged state is
  // checked.
  AwaitRequest(kFollowKey, 2);
  Settle();
  EXPECT_TRUE(Named(hero, L"btn_add_like")->IsVisible());
  EXPECT_EQ(-1, hero->model()->GetAttentionId(row));
}

// Each case follows a stock of the first fund from a row of the all-records list.
TEST_F(SmljPageTest, AStockFollowChangesTheSelectedFundsRowsOnlyWhenItSucceeded) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  Choose(L"option_pe_myconcerns");
  Choose(L"option_pe_herolist");
  const struct {
    const char* name;
    int row;
    bool ok;
    bool switch_fund;  // the user picks the second fund before the reply comes
    bool rows_change;
    bool told;
  } cases[] = {
      {"a follow that succeeded", 0, true, false, true, true},
      {"a follow that failed", 1, false, false, false, false},
      {"a follow answered after another fund was picked", 2, true, true, false, true},
  };
  size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the check at the end sees only what this case reported.
    heard.stale.clear();
    CListContainerElementExUI* row = RowOf(hero->area().trade_list(0), c.row);
    const int32_t stock = RowStock(row);
    ASSERT_GT(stock, 0);
    const std::string before = StockRows(hero, stock);
    // Each case uses a row of its own, and this makes sure that an earlier case has not already
    // followed its stock; otherwise the "F" expected after a failure would mean nothing.
    ASSERT_EQ(Repeat("F", before), before);
    // The id is 900 plus the row, which ties the rows to the case that changed them: the first
    // case answers 900 and its rows must then read "U900 ".
    const std::string reply = c.ok ? R"({"status":1,"data":{"id":)" + std::to_string(900 + c.row) + R"(,"stockId":)" +
                                         std::to_string(stock) + "}}"
                                   : R"({"status":0,"msg":"busy"})";
    // The 400 ms stall keeps the reply out while the second fund is picked and its lists load.
    web_service().Script(kFollowKey, Json(reply, c.switch_fund ? 400 : 0));
    Click(In(row, L"btn_listitem_add_attention"));
    // Waiting for the request before the fund is switched makes sure it left with the first fund's
    // holder id, which is still the selected one in the check below.
    const auto request = AwaitRequest(kFollowKey, ++asked);
    EXPECT_EQ(std::to_string(stock), Query(request, "stockid"));
    EXPECT_EQ(std::to_string(hero->holder_id()), Query(request, "holderid"));
    if (c.switch_fund) {
      hero->grid()->SeleteRowFocus(1);
      ASSERT_TRUE(WaitForFund(hero, 1));
    }
    // Waits on the pending state rather than on a button, because two of the three cases change no
    // row.
    ASSERT_TRUE(RunUntil([&] { return !hero->stock_requests_pending(); })) << "no reply";
    const std::string after = StockRows(hero, stock);
    // After a switch these are the second fund's rows. Without any row of the stock there, the
    // comparison below would match two empty strings and pass for no reason.
    ASSERT_FALSE(after.empty()) << "the selected fund holds the stock";
    EXPECT_EQ(c.rows_change ? Repeat("U" + std::to_string(900 + c.row), after) : Repeat("F", after), after);
    // The third case is told although its rows stay "F": the follow did succeed at the service,
    // but it belongs to the first fund, whose rows are no longer shown.
    EXPECT_EQ(c.told ? std::vector<int>{1} : std::vector<int>{}, heard.stale);
  }
}

TEST_F(SmljPageTest, ChangesFromTheConcernsPageApplyOnShowToTheirOwnFundOnly) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  const auto funds = FundsByRate();
  const int32_t selected = hero->holder_id();
  DuiLib::CListUI* all = hero->area().trade_list(0);
  const int32_t first = RowStock(RowOf(all, 0));
  const int32_t second = RowStock(RowOf(all, 1));
  ASSERT_NE(first, second);
  Choose(L"option_pe_myconcerns");
  // Two stocks of the selected fund, a stock of another fund, a loaded fund and one not loaded.
  for (const FollowChange& change : {FollowChange{301, selected, first}, FollowChange{302, selected, second},
                                     FollowChange{303, funds[1].holderId, first}, FollowChange{304, funds[1].holderId, 0},
                                     FollowChange{305, 999999, 0}}) {
    // A change holds the attention id, the fund and the stock, with stock 0 for the fund itself.
    // So 304 must land on the second grid row, 303 must not touch the shown rows of the same
    // stock, and 305 names a fund that isn't loaded and must be passed over.
    SendUpdateOtherPage(debate_, change);
  }
  Choose(L"option_pe_herolist");
  const std::string first_rows = StockRows(hero, first);
  const std::string second_rows = StockRows(hero, second);
  EXPECT_EQ(Repeat("U301", first_rows), first_rows) << "the other fund's change of the same stock stays there";
  EXPECT_EQ(Repeat("U302", second_rows), second_rows);
  EXPECT_EQ(304, hero->model()->GetAttentionId(1));
  // Applied once: hidden and shown again, nothing is left to apply.
  SendUpdateOtherPage(debate_, FollowChange{306, selected, first});
  Choose(L"option_pe_myconcerns");
  Choose(L"option_pe_herolist");
  // The rows must still read U301; U306 here would mean that the change sent while the list was
  // shown had been kept and applied later.
  EXPECT_EQ(first_rows, StockRows(hero, first)) << "a change queued while shown is dropped on hide";
}

TEST_F(SmljPageTest, ZoomFramesShowTheListsAndGoAfterTheirModalLoop) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  int shown_rows = -1;
  HWND frame_window = nullptr;
  std::wstring title;
  // The runner stands in for the modal call and runs inside the click. WM_CLOSE is posted before
  // ShowModal so that the loop finds it waiting and ends; in the other order ShowModal would block
  // with nobody to close the frame.
  hero->SetModalRunner([&](PEDetailFrame& frame) {
    frame_window = frame.GetHWND();
    shown_rows = frame.current_list() ? frame.current_list()->GetCount() : -1;
    EXPECT_EQ(&frame, hero->detail_frame() ? hero->detail_frame() : &frame);
    PostMessage(frame.GetHWND(), WM_CLOSE, 1, 0);
    frame.ShowModal();
  });
  Click(Named(hero, L"btn_trade_record_ZoomIn"));
  EXPECT_EQ(hero->area().trade_list(0)->GetCount(), shown_rows);
  // The click is delivered synchronously, so the frame has come and gone when it returns and the
  // checks need no waiting.
  EXPECT_FALSE(IsWindow(frame_window));
  EXPECT_EQ(nullptr, hero->detail_frame());

  hero->SetModalRunner([&](PEDetailFrame& frame) {
    frame_window = frame.GetHWND();
    // The second zoom button opens the joint operations, so these are counted instead of the rows
    // of a trade list.
    shown_rows = static_cast<int>(frame.area().joint_operations().size());
    PostMessage(frame.GetHWND(), WM_CLOSE, 1, 0);
    frame.ShowModal();
  });
  Click(Named(hero, L"btn_union_fight_ZoomIn"));
  EXPECT_EQ(2, shown_rows);
  EXPECT_FALSE(IsWindow(frame_window));
}

TEST_F(SmljPageTest, AFailedFundListShowsTheFailurePageUntilARetryLoadsIt) {
  // The failure is scripted before the page opens, so that its first request meets it. Open()
  // isn't used here because it waits for loaded funds, which would not come.
  web_service().Script(kFundsKey, Json(R"({"status":0,"msg":"busy"})"));
  debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
  ASSERT_TRUE(debate_);
  auto* hero = dynamic_cast<MarketPrivateEquitySmljPanel*>(debate_->GetPanelByType(kHeroListType));
  ASSERT_TRUE(hero);
  auto* main_tab = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(hero, L"tab_main"));
  ASSERT_TRUE(main_tab);
  ASSERT_TRUE(RunUntil([&] { return main_tab->GetCurSel() == 3; })) << "no failure page";
  // No model exists until a fund list has loaded, so code that reads model() must allow for null
  // on the failure page.
  EXPECT_EQ(nullptr, hero->model());
  web_service().ClearScripts();
  Click(Named(hero, L"retry_load"));
  ASSERT_TRUE(RunUntil([&] { return hero->model() && hero->model()->loaded_rows() > 0; }));
  EXPECT_EQ(0, main_tab->GetCurSel());
  EXPECT_TRUE(WaitForFund(hero, 0));
}

TEST_F(SmljPageTest, AFailedHoldRecordReplyShowsDashesInTheCounts) {
  // Both replies are scripted before Open(), which asks for them. Open() still returns the page:
  // it waits for the status tabs to leave the loading page 1, and the failed page 3 satisfies
  // that.
  web_service().Script(kHoldKey, Json(R"({"status":0,"msg":"busy"})"));
  web_service().Script(kJointKey, Json(R"({"status":0,"msg":"busy"})"));
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  EXPECT_EQ(L"新进增持：---", Text(hero, L"op_sm_add_trades"));
  EXPECT_EQ(L"联合作战记录：---", Text(hero, L"op_sm_union_fight"));
  EXPECT_EQ(3, StatusPage(hero));
}

TEST_F(SmljPageTest, TheExplanationLinkOpensInTheBrowser) {
  // Must exist before the click, as it takes the place of the browser and records what would have
  // been opened.
  shell_test::StandInOpener opener;
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  Click(Named(hero, L"btn_pe_jump2detail"));
  EXPECT_EQ("PCSMLJ", Query(AwaitRequest(kExplainKey, 1), "place"));
  ASSERT_TRUE(RunUntil([&] { return !opener.Opened().empty(); }));
  EXPECT_EQ(std::vector<std::string>{"https://help.invalid/function"}, opener.Opened());
}

TEST_F(SmljPageTest, ShownSpansAreReportedUnderTheHeroListCodes) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  // The test clock counts seconds and the report milliseconds, so 15 becomes at least 15000. The
  // clock is moved before the other page is chosen, because hiding the list is what ends the span.
  heard.now += 15;
  Choose(L"option_pe_myconcerns");
  ASSERT_EQ(1u, heard.reports.size());
  EXPECT_EQ("smlj", heard.reports[0].module_code);
  EXPECT_EQ("smlj", heard.reports[0].page_code);
  EXPECT_GE(heard.reports[0].time_cost_ms, 15000);
  // A short span reports nothing.
  Choose(L"option_pe_herolist");
  // Five seconds is too short to report and fifteen is enough, so the count stays at the one
  // report from before.
  heard.now += 5;
  Choose(L"option_pe_myconcerns");
  EXPECT_EQ(1u, heard.reports.size());
}

TEST_F(SmljPageTest, ASearchFromAnotherPageBringsTheHeroListForwardAndSearches) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  Choose(L"option_pe_myconcerns");
  size_t asked = Requests(kFundsKey).size();
  // Holder type 3 is no type of the hero list's: it comes forward but searches nothing.
  SendSearchSmName(debate_, L"淡水泉", 3);
  Settle();
  EXPECT_EQ(asked, Requests(kFundsKey).size());
  EXPECT_EQ(kHeroListType, ShownSubPage());
  EXPECT_EQ(L"", Text(hero, L"edit_sm_name"));
  // Leaves the hero list again, so that the next search has to bring it forward by itself.
  Choose(L"option_pe_myconcerns");

  // A leftover from an earlier search. If it survived, filterstr would carry a second term beside
  // the name.
  Named(hero, L"edit_sm_success")->SetText(L"60");
  SendSearchSmName(debate_, L"淡水泉 投资", 2);
  const auto request = AwaitRequest(kFundsKey, ++asked);
  EXPECT_EQ(kHeroListType, ShownSubPage());
  EXPECT_TRUE(dynamic_cast<DuiLib::COptionUI*>(debate_->GetManager()->FindSubControlByName(debate_, L"option_pe_herolist"))
                  ->IsSelected());
  EXPECT_EQ("2", Query(request, "holdertype"));
  EXPECT_EQ("holderName=淡水泉 投资", Query(request, "filterstr")) << "the other edits are emptied";
  EXPECT_EQ("0", Query(request, "limitstart"));
  EXPECT_TRUE(Named(hero, L"layout_smlj_filter")->IsVisible());
  EXPECT_EQ(L"", Text(hero, L"edit_sm_success"));
  EXPECT_TRUE(dynamic_cast<DuiLib::COptionUI*>(Named(hero, L"op_personal_smlj"))->IsSelected());
  // One search, one request: choosing the holder type on the way asks for nothing itself.
  Settle();
  // The option asks by itself when a user checks it, so a search that merely checked it and then
  // searched would send two requests. The exact count catches that.
  EXPECT_EQ(asked, Requests(kFundsKey).size());
}

TEST_F(SmljPageTest, AFollowInsideTheZoomFrameReachesThePageAndTheFramesRows) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  CListContainerElementExUI* page_row = RowOf(hero->area().trade_list(0), 3);
  const int32_t stock = RowStock(page_row);
  ASSERT_GT(stock, 0);
  web_service().Script(kFollowKey, Json(R"({"status":1,"data":{"id":777,"stockId":)" + std::to_string(stock) + "}}"));
  std::string frame_rows;
  int frame_selected = -1;
  // A failed ASSERT leaves just this lambda, not the test. The starting values, an empty
  // frame_rows and -1, then make the checks after the click fail too.
  hero->SetModalRunner([&](PEDetailFrame& frame) {
    DuiLib::CListUI* list = frame.current_list();
    ASSERT_TRUE(list);
    list->SelectItem(3);
    Click(In(RowOf(list, 3), L"btn_listitem_add_attention"));
    // Runs messages while the frame is open, so the reply arrives and is applied before the frame
    // is read and closed.
    ASSERT_TRUE(RunUntil([&] { return !hero->stock_requests_pending(); })) << "no reply";
    // The frame was refreshed from the page's records and kept the row the user chose.
    list = frame.current_list();
    DuiLib::CControlUI* unfollow = In(RowOf(list, 3), L"btn_listitem_del_attention");
    frame_rows = unfollow && unfollow->IsVisible() ? "U" + std::to_string(unfollow->GetTag()) : "F";
    frame_selected = frame.area().selected_row();
    PostMessage(frame.GetHWND(), WM_CLOSE, 1, 0);
    frame.ShowModal();
  });
  Click(Named(hero, L"btn_trade_record_ZoomIn"));
  EXPECT_EQ("U777", frame_rows);
  EXPECT_EQ(3, frame_selected);
  EXPECT_EQ(std::to_string(stock), Query(Requests(kFollowKey).back(), "stockid"));
  // The page's own rows are read after the frame has gone: the follow made in the frame must show
  // in all four lists here as well.
  const std::string rows = StockRows(hero, stock);
  EXPECT_EQ(Repeat("U777", rows), rows);
}

TEST_F(SmljPageTest, TheRewardButtonAsksForTheSelectedFundsOutcomeInOneKeptFrame) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  constexpr const char* kRewardKey = "IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST";
  const auto funds = FundsByRate();
  Click(Named(hero, L"btn_reward"));
  PERewardFrame* frame = hero->reward_frame();
  ASSERT_TRUE(frame);
  auto request = AwaitRequest(kRewardKey, 1);
  EXPECT_EQ(std::to_string(funds[0].holderId), Query(request, "holderid"));
  // The company and product ids are worked out from the holder id the way the service's test funds
  // have them: a holder id of 30 would give company 10 and product 37.
  EXPECT_EQ(std::to_string(funds[0].holderId / 3), Query(request, "companyid"));
  EXPECT_EQ(std::to_string(funds[0].holderId + 7), Query(request, "productsid"));
  EXPECT_TRUE(IsWindowVisible(frame->GetHWND()));

  hero->grid()->SeleteRowFocus(1);
  ASSERT_TRUE(WaitForFund(hero, 1));
  Click(Named(hero, L"btn_reward"));
  // The same pointer shows that the frame is reused; the second request shows that it is
  // nevertheless filled anew for the fund now selected.
  EXPECT_EQ(frame, hero->reward_frame());
  request = AwaitRequest(kRewardKey, 2);
  EXPECT_EQ(std::to_string(funds[1].holderId), Query(request, "holderid"));
}

TEST_F(SmljPageTest, AReloadWhileLoadingDropsTheOlderReply) {
  MarketPrivateEquitySmljPanel* hero = Open();
  ASSERT_TRUE(hero);
  // Every fund-page reply as the hub delivers it, whoever asked.
  int stale_seen = 0;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderDataPageListRsp> every(
      data_web_signal::GetDataSignalHub()->m_sigGetCirHolderDataPageList,
      [&](bool, const data_web_signal::GetCirHolderDataPageListRsp& reply) { stale_seen += reply.total == 1; });
  // The receiver counts replies with a total of 1. Only the scripted reply has that, since the
  // full list is longer than two grid pages.
  every.TakeEveryRecord();
  web_service().Script(kFundsKey, Json(R"({"status":1,"data":{"total":1,"limitStart":0,"limitEnd":1,"records":[)"
                                       R"({"holderId":5,"holderName":"旧的回复","attentionId":-1}]}})",
                                       500));
  size_t asked = Requests(kFundsKey).size();
  // The first of two overlapping loads. Its reply is stalled for 500 ms, so the search that
  // follows is answered first and this reply arrives as the older one.
  Click(Named(hero, L"retry_load"));
  AwaitRequest(kFundsKey, ++asked);
  // The script may go only after the service has received the first request; cleared earlier, that
  // request would get the normal list and no stale reply would exist.
  web_service().ClearScripts();
  Click(Named(hero, L"btn_search"));
  AwaitRequest(kFundsKey, ++asked);
  // Without this wait the checks below could pass simply because the older reply had not arrived
  // yet.
  ASSERT_TRUE(RunUntil([&] { return stale_seen == 1; })) << "the older reply never came";
  Settle();
  ASSERT_TRUE(RunUntil([&] { return hero->model()->loaded_rows() > 0; }));
  // Had the older reply been taken, the row count would be 1 and the selected holder 5. Instead
  // the count is the full total, with the first block of two pages loaded.
  EXPECT_EQ(static_cast<int>(FundsByRate().size()), hero->model()->GetRowCount());
  EXPECT_EQ(2 * hero->grid()->GetGrid()->GetRowsPerPage(), hero->model()->loaded_rows());
  EXPECT_EQ(FundsByRate()[0].holderId, hero->holder_id());
  // Looks at the text actually drawn, which would also show the old name if it had appeared for a
  // moment and been replaced.
  const std::vector<std::wstring> texts = Drawn().Of("text").Texts();
  EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), L"旧的回复"));
}

}  // namespace
}  // namespace smlj_test
