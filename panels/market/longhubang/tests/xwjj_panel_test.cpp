// The branch statistics of the top-trader list inside page 50 on the page fixture, against the
// whole seeded market: the service's branch list loaded in chunks as the grid scrolls, sorted and
// filtered by the service, each branch's listed stocks paged, and the service's web page told of
// the selected branch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/longhubang/tests/recording_web.h"
#include "panels/market/longhubang/tests/sub_page_test.h"
#include "panels/market/longhubang/xwjj_panel.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/lhb_replies.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/request_checks.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_lhb_listing.h"
#include "ui/grid_models/grid_model_lhb_stats.h"
#include "webapi/web_signal_hubs.h"

namespace longhubang {
namespace {

namespace web = qrvl_testing::web;
using longhubang_test::RecordingWeb;

// The simulated web service files its requests under these keys, so the tests count and read the
// list requests and the stock requests separately.
constexpr const char* kListKey = "IDR_URL_GET_LHB_HERO_BRANCH_STAT";
constexpr const char* kStocksKey = "IDR_URL_LHB_BRANCH_STOCK_LIST";

// The tests count the list requests one by one, so a request too many fails a test just as a
// missing one does.
class XwjjPanelTest : public longhubang_test::SubPageTest<MarketLongHuBangXwjjPanel> {
 protected:

  // The page once its first chunk is in the grid.
  MarketLongHuBangXwjjPanel* Open() {
    // Create returns with the first request possibly still on its way, so this waits until rows
    // are in. It returns null on a timeout as well as when the page did not open, so callers
    // assert on the result first.
    MarketLongHuBangXwjjPanel* page = Create();
    if (!page || !TickUntil([&] { return Loaded(page) > 0; }, 20)) return nullptr;
    return page;
  }
  // The result is null both when the layout has no grid and when the grid holds a model of another
  // type.
  static GridModelBranchSeat* BranchModel(MarketLongHuBangXwjjPanel* page) {
    auto* grid = Of<CGridCtrlUI>(page, "grid");
    return grid ? dynamic_cast<GridModelBranchSeat*>(grid->GetDataModel()) : nullptr;
  }
  // Rows already in the grid count as 0 while a request is pending, so a wait on this ends with a
  // finished reply and not in the middle of a reload.
  static int Loaded(MarketLongHuBangXwjjPanel* page) { return page->pending() ? 0 : page->loaded(); }
  // GetCellData hands everything back through its reference arguments; just the text matters here.
  static std::wstring Cell(GridListDataModel* model, int row, int column) {
    std::wstring text;
    COLORREF colour = 0, background = 0;
    UINT format = 0;
    bool rich = false;
    model->GetCellData(row, column, false, text, colour, background, format, rich);
    return text;
  }
  std::vector<qrvl_testing::RecordedRequest> Asked(const char* key) { return web_service().RequestsFor(key); }
  // The value is decoded exactly once. A value the page had encoded twice would still carry its
  // percent signs here and fail the comparison.
  static std::string Param(const qrvl_testing::RecordedRequest& r, const char* name) {
    return web::FormDecode(web::QueryValue(r.target, name));
  }
  // The service's branches of |day_type| in the order it lists them by |field|.
  std::vector<web::SimTopTraderBranch> Listed(int day_type) const {
    // The rows come straight from the seeded market, so the expected order does not depend on the
    // page. The sort puts the most listings first and is stable: counts 5, 7, 5 become 7, 5, 5
    // with the two fives in their former order.
    std::vector<web::SimTopTraderBranch> rows = web::TopTraderBranches(*Model(), day_type);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.onlist_count > b.onlist_count; });
    return rows;
  }
  // Runs until the list request count reaches |count| and its reply is in.
  bool ListSettles(MarketLongHuBangXwjjPanel* page, size_t count) {
    // The wait accepts more requests than asked for and the second check then refuses them. With a
    // count of 2 and three requests made, the wait ends and the result is false, without running
    // to the timeout.
    return TickUntil([&] { return Asked(kListKey).size() >= count && !page->pending(); }, 20) &&
           Asked(kListKey).size() == count;
  }

};

TEST_F(XwjjPanelTest, TheListWaitsForTheGridsSizeThenAsksTwoPagesOnceAndShowsTheBranches) {
  MarketLongHuBangXwjjPanel* page = Create();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return Loaded(page) > 0; }, 20));
  const int chunk = page->chunk_rows();
  ASSERT_GT(chunk, 0);
  ASSERT_TRUE(ListSettles(page, 1));
  const auto first = Asked(kListKey)[0];
  EXPECT_EQ("0", Param(first, "limitstart"));
  // Two pages of the grid as it was sized: a request made before it had a size asks row 0 alone.
  EXPECT_EQ(std::to_string(2 * chunk), Param(first, "limitend"));
  EXPECT_EQ("1", Param(first, "daytype"));
  EXPECT_EQ("false", Param(first, "attentionflag"));
  // A taller grid later asks nothing more.
  auto* grid = Of<CGridCtrlUI>(page, "grid");
  // The bottom edge alone moves, so the grid gets 200 pixels more height at the same width.
  RECT rc = grid->GetPos();
  rc.bottom += 200;
  grid->SetPos(rc);
  EXPECT_TRUE(ListSettles(page, 1));
  EXPECT_GE(page->chunk_rows(), chunk);

  const auto listed = Listed(1);
  GridModelBranchSeat* model = BranchModel(page);
  ASSERT_NE(nullptr, model);
  // The model reports the total although only the first rows are loaded, which lets the grid
  // scroll to rows that are still to be fetched.
  EXPECT_EQ(static_cast<int>(listed.size()), model->GetRowCount()) << "the grid shows the service's total";
  // The end limit is inclusive: limits 0 and 20 bring rows 0 to 20, which is 21 rows for a chunk
  // of 10.
  EXPECT_EQ(2 * chunk + 1, page->loaded());
  // A name in the model is not enough; it must also be among the texts the page has drawn.
  const std::vector<std::wstring> drawn = TextsOf("");
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Utf8ToWide(listed[static_cast<size_t>(r)].name), Cell(model, r, 1));
    EXPECT_EQ(std::to_wstring(listed[static_cast<size_t>(r)].onlist_count), Cell(model, r, 2));
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), Cell(model, r, 1)));
  }
  EXPECT_EQ(0, TabOf(page, "list_tab"));
  SavePagePng("longhubang_branch_statistics");
}

TEST_F(XwjjPanelTest, ScrollingAsksTheNextChunkWhileNoneIsPendingAndNeverPastTheTotal) {
  MarketLongHuBangXwjjPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(ListSettles(page, 1));
  GridCtrl* inner = Of<CGridCtrlUI>(page, "grid")->GetGrid();
  size_t asked = 1;
  while (page->loaded() < page->total()) {
    SCOPED_TRACE(page->loaded());
    const int from = page->loaded();
    // Row from - 1 is the last one loaded. Bringing it into view must start the next request at
    // once, since pending is checked with no run of the loop in between.
    inner->ScrollToRow(from - 1, true);
    ASSERT_TRUE(page->pending());
    const int64_t id = page->list_request_id();
    // A second scroll while that chunk is on its way asks nothing.
    inner->ScrollToRow(from - 2, true);
    // An unchanged id shows that the second scroll did not replace the request under way.
    EXPECT_EQ(id, page->list_request_id());
    ASSERT_TRUE(ListSettles(page, ++asked));
    const auto last = Asked(kListKey).back();
    // The next chunk starts at the first row not yet loaded, so chunks neither overlap nor leave a
    // gap.
    EXPECT_EQ(std::to_string(from), Param(last, "limitstart"));
    EXPECT_LE(std::atoi(Param(last, "limitend").c_str()), page->total());
    EXPECT_GT(page->loaded(), from);
    // This bound ends the loop if the loaded rows never reach the total.
    ASSERT_LT(asked, 20u);
  }
  // Every row is loaded: the end of the list asks nothing.
  inner->ScrollToRow(page->total() - 1, true);
  inner->ScrollToRow(0, true);
  EXPECT_TRUE(ListSettles(page, asked));
  const auto listed = Listed(1);
  // The last row is compared by name because a row lost or doubled between two chunks would put
  // another branch there.
  EXPECT_EQ(Utf8ToWide(listed.back().name), Cell(BranchModel(page), page->total() - 1, 1));
}

TEST_F(XwjjPanelTest, TheSameHeaderFlipsTheDirectionAndAnotherKeepsIt) {
  MarketLongHuBangXwjjPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(ListSettles(page, 1));
  GridModelBranchSeat* model = BranchModel(page);
  // Column 2 clicked twice sends false and then true. Column 4 is new, so it changes the field and
  // takes over true from the click before.
  const struct {
    int column;
    const char* field;
    const char* direction;
  } kClicks[] = {{2, "onlistCount", "false"}, {2, "onlistCount", "true"}, {4, "successRateNext", "true"}};
  size_t asked = 1;
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.field);
    ASSERT_TRUE(model->OnSortChanged(c.column));
    ASSERT_TRUE(ListSettles(page, ++asked));
    const auto last = Asked(kListKey).back();
    EXPECT_EQ(c.field, Param(last, "sortfiled"));
    EXPECT_EQ(c.direction, Param(last, "sortdirection"));
    EXPECT_EQ("0", Param(last, "limitstart"));
    // The next round clicks through the same pointer, so the model must outlive the reload.
    EXPECT_EQ(model, BranchModel(page)) << "a sort keeps the model";
  }
  // The rows came in the service's new order: the lowest next-day success first.
  std::vector<web::SimTopTraderBranch> rows = web::TopTraderBranches(*Model(), 1);
  // The last click left the direction at true, which the service answers in ascending order, so
  // the lowest rate comes first.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.rates[0] < b.rates[0]; });
  EXPECT_EQ(Utf8ToWide(rows[0].name), Cell(BranchModel(page), 0, 1));
}

TEST_F(XwjjPanelTest, TheListOptionsAndTheSearchAskTheServiceAfresh) {
  MarketLongHuBangXwjjPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(ListSettles(page, 1));
  auto* edit = Of(page, "search_edit");
  // This text is typed but not searched for. Switching to the followed branches must clear it and
  // send an empty name, as the checks below show.
  edit->SetText(L"中信");
  Notify(page, L"op_lhb_xwjj_attention", DUI_MSGTYPE_SELECTCHANGED);
  ASSERT_TRUE(ListSettles(page, 2));
  EXPECT_EQ("true", Param(Asked(kListKey).back(), "attentionflag"));
  EXPECT_EQ("", Param(Asked(kListKey).back(), "branchname"));
  EXPECT_EQ(L"", std::wstring(edit->GetText().GetData()));
  int followed = 0;
  // The total after the switch must equal the number of followed branches in the market, so the
  // filter really took effect at the service.
  for (const auto& b : web::TopTraderBranches(*Model(), 1)) followed += b.followed ? 1 : 0;
  EXPECT_EQ(followed, page->total());
  // An option of another kind asks nothing.
  Notify(page, L"xwjj_search_btn", DUI_MSGTYPE_SELECTCHANGED);
  EXPECT_TRUE(ListSettles(page, 2));

  // Typed Chinese and blanks arrive as typed, decoded once; nothing matches them.
  const std::wstring typed = L"中信证券 上海&溧阳路";
  edit->SetText(typed.c_str());
  Notify(page, L"xwjj_search_btn", DUI_MSGTYPE_CLICK);
  ASSERT_TRUE(ListSettles(page, 3));
  // The typed text holds a blank and an ampersand. Sent unescaped, the ampersand would end the
  // parameter and cut the name short.
  EXPECT_EQ(WideToUtf8(typed), Param(Asked(kListKey).back(), "branchname"));
  // With no branch found, both the list and the web area move to their tab 2.
  EXPECT_EQ(2, TabOf(page, "list_tab"));
  EXPECT_EQ(2, TabOf(page, "web_tab"));
}

TEST_F(XwjjPanelTest, AListReplyOlderThanAReloadIsIgnored) {
  MarketLongHuBangXwjjPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(ListSettles(page, 1));
  const int64_t old_id = page->list_request_id();
  const int total = page->total();
  // The reload takes a new request id, which leaves old_id behind while the new reply is still on
  // its way.
  page->ReloadBranchList();
  data_web_signal::GetLhbHeroBranchStatRsp late;
  // The reply is complete in itself, with three rows and limits to match, so its id is the one
  // thing that marks it as old.
  late.id = old_id;
  late.total = 3;
  late.limitEnd = 2;
  late.branches.resize(3);
  // The signal is raised by hand, before the loop has run, so the old reply gets in ahead of the
  // reload's own.
  data_web_signal::GetLhbSignalHub()->m_sigGetLhbHeroBranchStat(1, late);
  ASSERT_TRUE(ListSettles(page, 2));
  EXPECT_EQ(total, page->total());
  EXPECT_EQ(total, BranchModel(page)->GetRowCount());
}

TEST_F(XwjjPanelTest, BranchStocksFollowOnlyTheLastSelectionAndPageWithTheBar) {
  MarketLongHuBangXwjjPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Notify(page, L"op_period_year", DUI_MSGTYPE_SELECTCHANGED);
  ASSERT_TRUE(ListSettles(page, 2));
  // The year option corresponds to day type 4, so the expected branches and their stocks are taken
  // for that type.
  const auto listed = Listed(4);
  // Both selections are made without running the loop between them, so the second replaces a
  // request that is still open.
  page->OnBranchSelected(listed[0].id, listed[0].code);
  const int64_t first = page->stocks_request_id();
  page->OnBranchSelected(listed[1].id, listed[1].code);
  const auto second = web::TopTraderBranchListings(*Model(), listed[1].code, 4);
  ASSERT_GT(second.size(), 50u) << "the branch needs more than one page";
  auto* stocks = Of<CGridCtrlUI>(page, "stock_grid");
  ASSERT_TRUE(TickUntil([&] { return page->branch_stocks().id == page->stocks_request_id(); }, 20));
  // The first selection's reply comes last, and is dropped.
  data_web_signal::GetLhbBranchSeatStockRsp late;
  // One entry and nine pages would show in the row count and in the page label if this reply were
  // taken.
  late.id = first;
  late.pages = 9;
  late.entries.resize(1);
  data_web_signal::GetLhbSignalHub()->m_sigGetLhbSeatToStocksSummary(1, late);
  ASSERT_TRUE(RunUntil([&] { return true; }));
  EXPECT_NE(first, page->branch_stocks().id);
  EXPECT_EQ(static_cast<int>(std::min<size_t>(50, second.size())), stocks->GetDataModel()->GetRowCount());
  EXPECT_EQ(Utf8ToWide(second[0].first->CodeText()), Cell(stocks->GetDataModel(), 0, 1));
  // This rounds up to whole pages of 50: 51 stocks give 100 / 50 = 2 pages, and 100 stocks give
  // 149 / 50 = 2.
  const int pages = static_cast<int>((second.size() + 49) / 50);
  EXPECT_EQ(L"第1/" + std::to_wstring(pages) + L"页", std::wstring(Of(page, "page_label")->GetText().GetData()));
  EXPECT_FALSE(Of(page, "page_up")->IsEnabled());
  ASSERT_TRUE(Of(page, "page_down")->IsEnabled());
  Notify(page, L"page_down_btn", DUI_MSGTYPE_CLICK);
  ASSERT_TRUE(TickUntil([&] { return page->branch_stocks().pageNum == 2; }, 20));
  EXPECT_EQ("2", Param(web_service().RequestsFor(kStocksKey).back(), "pageno"));
  EXPECT_EQ(listed[1].code, Param(web_service().RequestsFor(kStocksKey).back(), "branchcode"));
  // Index 50 is the 51st stock, the first one of page two.
  EXPECT_EQ(Utf8ToWide(second[50].first->CodeText()), Cell(stocks->GetDataModel(), 0, 1));
  EXPECT_TRUE(Of(page, "page_up")->IsEnabled());
  EXPECT_EQ(0, TabOf(page, "stocks_tab"));
}

TEST_F(XwjjPanelTest, TheWebPageIsToldOfTheSelectionInEscapedLiteralsAndOnlyOnItsOwnPage) {
  // The user data is shared by the whole process, so the token is kept here and set again at the
  // end of the test.
  const std::wstring token_before = UserDataMgr::GetInstance().GetToken();
  LoginUserRecord user;
  // The token reads tk\1'" and so holds a backslash and both kinds of quote, each a trial for the
  // script literal.
  user.centralToken = L"tk\\1'\"";
  UserDataMgr::GetInstance().SetLoginUser(user, 0, false, L"", L"", false);
  MarketLongHuBangXwjjPanel* page = Create();
  ASSERT_NE(nullptr, page);
  // The cast succeeds because SetUp registered RecordingWeb under the control name the layout
  // uses.
  RecordingWeb* recorded = Of<RecordingWeb>(page, "web");
  ASSERT_NE(nullptr, recorded);
  EXPECT_NE(std::wstring::npos, recorded->page_url().find(L"/lhb/xwjj?id=")) << WideToUtf8(recorded->page_url());
  // A selection before the page has loaded waits for the load.
  page->OnBranchSelected(41, "a'b");
  EXPECT_TRUE(recorded->scripts.empty()) << "a script went to a page still loading";
  recorded->ReportLoaded();
  ASSERT_EQ(1u, recorded->scripts.size());
  // Inside the double-quoted literals the backslash is doubled and the double quote escaped, while
  // the apostrophe stays as it is. The id goes out as a bare number.
  EXPECT_EQ("remoteSeatFunc(41, \"a'b\", \"tk\\\\1'\\\"\", 3)", recorded->scripts.back());
  page->OnBranchSelected(42, "c</script>");
  ASSERT_EQ(2u, recorded->scripts.size());
  // The slash after the angle bracket is escaped, so the text cannot end a script element, and
  // JavaScript still reads it as a plain slash.
  EXPECT_EQ("remoteSeatFunc(42, \"c<\\/script>\", \"tk\\\\1'\\\"\", 3)", recorded->scripts.back());
  // The control shows another site now: it gets neither the selection nor the token.
  recorded->shown = "https://elsewhere.example/";
  page->OnBranchSelected(43, "d");
  // The count stays at 2, so nothing was sent for branch 43.
  EXPECT_EQ(2u, recorded->scripts.size());
  LoginUserRecord back;
  back.centralToken = token_before;
  UserDataMgr::GetInstance().SetLoginUser(back, 0, false, L"", L"", false);
}

}  // namespace
}  // namespace longhubang
