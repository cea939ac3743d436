// The general statistics of the top-trader list inside page 50 on the page fixture, against the
// whole seeded market: the period files the web service publishes behind their stamp, the
// listings of the selected stock paged by the service, the search and the service's web page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/ggts_panel.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/longhubang/tests/recording_paging.h"
#include "panels/market/longhubang/tests/recording_web.h"
#include "panels/market/longhubang/tests/sub_page_test.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/stat_publish.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/grid_model_lhb_listing.h"
#include "ui/grid_models/grid_model_lhb_stats.h"
#include "web/cef_web_ui.h"
#include "webapi/web_signal_hubs.h"

namespace longhubang {
namespace {

namespace web = qrvl_testing::web;

using longhubang_test::RecordingWeb;

// Drives the statistics page against the seeded market and checks what it shows, fetches and sends
// on. Tests obtain the page from Open, which waits for rows, or from Create when the state before
// the rows matters. From there they act through the grid, the search box, the paging buttons or
// direct calls to the page. Replies come either from the seeded service, awaited with TickUntil,
// or from SendSummary, which raises the hub signal by hand so that a test picks the id and the
// order. A listing reply counts only while its id is that of the page's latest request.
class GgtsPanelTest : public longhubang_test::SubPageTest<MarketLongHuBangGgtsPanel> {
 protected:

  // The same once the rows are shown.
  MarketLongHuBangGgtsPanel* Open() {
    MarketLongHuBangGgtsPanel* page = Create();
    // Null is returned both when the page can't be made and when no row arrives within the limit,
    // so callers assert on the result before using the page.
    if (!page || !TickUntil([&] { return Rows(page) > 0; }, 20)) return nullptr;
    return page;
  }
  static GridListDataModel* ListModel(MarketLongHuBangGgtsPanel* page) {
    auto* grid = Of<CGridCtrlUI>(page, "grid");
    return grid ? grid->GetDataModel() : nullptr;
  }
  // A missing grid or model counts as 0 rows, which lets the wait in Open poll this before the
  // list is filled.
  static int Rows(MarketLongHuBangGgtsPanel* page) { return ListModel(page) ? ListModel(page)->GetRowCount() : 0; }
  static std::shared_ptr<HQRowIndex> RowAt(MarketLongHuBangGgtsPanel* page, int row) {
    // The cast is unchecked and the grid is taken as present, so call this only once Rows is above
    // the index. The shared pointer keeps the row's data alive after later list changes.
    return std::static_pointer_cast<HQRowIndex>(Of<CGridCtrlUI>(page, "grid")->GetRowUserData(row));
  }
  static RecordingWeb* Web(MarketLongHuBangGgtsPanel* page) { return Of<RecordingWeb>(page, "web"); }
  // The published rows of |period| by code.
  std::map<std::string, web::StatHeroStock> Published(int period) const {
    std::map<std::string, web::StatHeroStock> out;
    // A code that appeared twice would keep its last entry only, so comparing the map's size with
    // Rows also demands one row for each distinct code.
    for (const web::StatHeroStock& s : web::HeroStockStats(Model().get(), period)) out[s.code] = s;
    return out;
  }
  static int WeekCount(const web::StatHeroStock& s) { return s.onlist_count_week; }
  void SendSummary(const data_web_signal::GetLhbStockSeatStockRsp& reply) {
    // The tests look at the page right after this call without ticking, so they rely on the
    // handler running inside it.
    data_web_signal::GetLhbSignalHub()->m_sigGetLhbStockToStocksSummary(1, reply);
  }

};

TEST_F(GgtsPanelTest, TheFirstPeriodIsFetchedAndListedByItsListingCount) {
  MarketLongHuBangGgtsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto published = Published(1);
  ASSERT_EQ(static_cast<int>(published.size()), Rows(page));
  EXPECT_EQ(1, page->parses());
  EXPECT_EQ(0, TabOf(page, "list_tab"));
  // The start value lies far above a weekly count, so row 0 passes the first comparison.
  int last = 1 << 30;
  for (int r = 0; r < Rows(page); ++r) {
    const auto row = RowAt(page, r);
    ASSERT_NE(nullptr, row);
    const auto it = published.find(WideToAnsi(row->code));
    ASSERT_NE(published.end(), it) << WideToUtf8(row->code);
    // Equal neighbours are allowed: counts of 5, 5, 3 pass, while a 3 followed by a 5 fails at the
    // second row.
    EXPECT_LE(WeekCount(it->second), last) << "row " << r;
    last = WeekCount(it->second);
  }
  // The board probability as the user reads it: a fraction shown as a percentage.
  const std::vector<std::wstring> drawn = TextsOf("");
  bool checked = false;
  for (int r = 0; r < 5 && !checked; ++r) {
    const web::StatHeroStock& s = published.at(WideToAnsi(RowAt(page, r)->code));
    // A stock without a probability proves nothing about the format, so the first of the top five
    // with a positive one is used. A value of 0.1234 has to be drawn as "12.34%".
    if (s.limit_up2 <= 0) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", s.limit_up2 * 100);
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), Utf8ToWide(text))) << text;
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), Utf8ToWide(s.name))) << s.name;
    checked = true;
  }
  // Without this the test would pass silently if all five rows had been skipped.
  EXPECT_TRUE(checked) << "no top row with a two-board probability";
  // The user picks the first row: its listings come below it.
  Of<CGridCtrlUI>(page, "grid")->SeleteRowFocus(0);
  ASSERT_TRUE(TickUntil([&] { return !page->summary().entries.empty(); }, 20));
  EXPECT_EQ(WideToAnsi(RowAt(page, 0)->code), page->selected_code());
  const std::wstring reason = AnsiToWide(page->summary().entries[0].waveName);
  // The texts are collected anew on each try, because the summary can be in the page before its
  // grid has drawn the reason.
  EXPECT_TRUE(RunUntil([&] {
    const std::vector<std::wstring> listed = TextsOf("");
    return std::find(listed.begin(), listed.end(), reason) != listed.end();
  })) << WideToUtf8(reason);
  SavePagePng("longhubang_general_statistics");
}

TEST_F(GgtsPanelTest, APeriodReadBeforeIsShownFromMemoryWhileItsStampHolds) {
  MarketLongHuBangGgtsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  page->SelectPeriod(2);
  ASSERT_TRUE(TickUntil([&] { return Rows(page) == static_cast<int>(Published(2).size()); }, 20));
  // One parse for the period shown at the open and one for period 2; this is the baseline for the
  // check at the end.
  EXPECT_EQ(2, page->parses());
  // With the file gone, going back to period 1 has to be served from the rows already held. The
  // parse count staying at 2 confirms that no file was read for it.
  std::filesystem::remove(std::filesystem::path(page->gate()->XmlPath(0)));
  page->SelectPeriod(1);
  ASSERT_TRUE(TickUntil([&] { return Rows(page) == static_cast<int>(Published(1).size()); }, 20));
  EXPECT_EQ(2, page->parses()) << "the cached period was read again";
}

TEST_F(GgtsPanelTest, OnlyTheLatestSelectionsListingsAreShown) {
  MarketLongHuBangGgtsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto first = RowAt(page, 0), second = RowAt(page, 1);
  page->OnStockSelected(first->market, WideToAnsi(first->code));
  // The id has to be taken before the second selection, which replaces it with that of a new
  // request.
  const int64_t first_id = page->summary_request_id();
  page->OnStockSelected(second->market, WideToAnsi(second->code));
  const std::string second_code = WideToAnsi(second->code);
  // Waiting for any entries would not do, since the first selection's own reply might fill them;
  // the code of the first entry tells whose listings they are.
  ASSERT_TRUE(TickUntil([&] { return !page->summary().entries.empty() && page->summary().entries[0].stockCode == second_code; }, 20));
  // The first selection's reply comes last.
  data_web_signal::GetLhbStockSeatStockRsp late;
  // Only the id marks this reply as outdated. It is otherwise well formed and holds one entry, so
  // accepting it would visibly change both the summary and the grid.
  late.id = first_id;
  late.pages = 1;
  late.entries.resize(1);
  late.entries[0].stockCode = WideToAnsi(first->code);
  SendSummary(late);
  ASSERT_FALSE(page->summary().entries.empty());
  EXPECT_EQ(second_code, page->summary().entries[0].stockCode);
  auto* listings = dynamic_cast<GridModelStockSeatStock*>(Of<CGridCtrlUI>(page, "summary_grid")->GetDataModel());
  ASSERT_NE(nullptr, listings);
  // The page's data and the grid's model are checked separately, as a late reply could leave one
  // intact and still alter the other.
  EXPECT_EQ(static_cast<int>(page->summary().entries.size()), listings->GetRowCount());
}

TEST_F(GgtsPanelTest, ThePagingBarFollowsTheReply) {
  MarketLongHuBangGgtsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto row = RowAt(page, 0);
  page->OnStockSelected(row->market, WideToAnsi(row->code));
  const struct {
    const char* what;
    int pages;
    bool previous, next;
    bool bar;
  } kCases[] = {
      {"no pages", 0, false, false, false},
      {"first of three", 3, false, true, true},
      {"last of three", 3, true, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    data_web_signal::GetLhbStockSeatStockRsp reply;
    // The id is read anew for each case, because the clicks of the case before have started
    // further requests and a reply under an older id would be ignored.
    reply.id = page->summary_request_id();
    reply.pages = c.pages;
    // The page number follows from the direction left open: with a next page it is page 1 of 3,
    // otherwise page 3 of 3. Page 2 is the neighbour in both cases, which is why both target
    // fields hold 2.
    reply.pageNum = c.next ? 1 : 3;
    reply.prePage = 2;
    reply.nextPage = 2;
    reply.hasPreviousPage = c.previous;
    reply.hasNextPage = c.next;
    SendSummary(reply);
    EXPECT_EQ(c.bar, Of(page, "paging")->IsVisible());
    // With the bar hidden, the state of its buttons and label is of no interest.
    if (!c.bar) continue;
    EXPECT_EQ(c.previous, Of(page, "page_up")->IsEnabled());
    EXPECT_EQ(c.next, Of(page, "page_down")->IsEnabled());
    EXPECT_EQ(c.next ? L"第1/3页" : L"第3/3页", std::wstring(Of(page, "page_label")->GetText().GetData()));
    // A disabled button's click asks nothing; an enabled one asks the page it names.
    for (const auto& [button, enabled] : {std::make_pair(L"page_up_btn", c.previous), std::make_pair(L"page_down_btn", c.next)}) {
      const int64_t before = page->summary_request_id();
      Click(page, button);
      // A changed request id is the sign that a click asked for a page; a disabled button has to
      // leave it as it was.
      EXPECT_EQ(enabled, before != page->summary_request_id()) << WideToUtf8(button);
      // The click leaves a request open. Answering it under its new id with the same paging data
      // puts the bar back into the case's state before the next button is tried.
      if (enabled) {
        reply.id = page->summary_request_id();
        SendSummary(reply);
      }
    }
  }
}

TEST_F(GgtsPanelTest, TheSearchMatchesCodesAndNamesAsText) {
  MarketLongHuBangGgtsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const std::vector<HeroStockStatItem>& rows = page->rows(1);
  auto* edit = Of(page, "search_edit");
  // Two bytes across two characters of a name that decode to a character no row holds.
  std::wstring straddle;
  for (const HeroStockStatItem& row : rows) {
    // Four bytes are the least that hold two double-byte characters. Bytes 1 and 2 are then the
    // second half of the first character and the first half of the next.
    if (row.stockName.size() < 4) continue;
    const std::wstring text = AnsiToWide(row.stockName.substr(1, 2));
    // The pair has to decode to exactly one character to serve as a search text; a plain question
    // mark is passed over as well.
    if (text.size() != 1 || text == L"?") continue;
    bool held = false;
    for (const HeroStockStatItem& other : rows)
      held = held || AnsiToWide(other.stockName).find(text) != std::wstring::npos ||
             AnsiToWide(other.stockCode).find(text) != std::wstring::npos;
    // As no decoded name or code contains this character, a hit on it could only come from
    // comparing raw bytes.
    if (!held) {
      straddle = text;
      break;
    }
  }
  ASSERT_FALSE(straddle.empty()) << "no name with a straddling pair";
  const std::wstring name = AnsiToWide(rows[0].stockName);
  int named = 0;
  // The first stock's name may also be part of other names, so the expected hits are counted
  // instead of taken as 1.
  for (const HeroStockStatItem& row : rows) named += AnsiToWide(row.stockName).find(name) != std::wstring::npos ? 1 : 0;
  const struct {
    const char* what;
    std::wstring text;
    int rows;  // -1: nothing found
  } kCases[] = {
      {"a code", AnsiToWide(rows[0].stockCode), 1},
      {"a name", name, named},
      {"no hit", L"不存在的股票", -1},
      {"a byte match across two characters", straddle, -1},
      {"empty", L"", static_cast<int>(rows.size())},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    edit->SetText(c.text.c_str());
    Click(page, L"ggts_search_btn");
    // Without a hit both the list and the web area switch to tab 2. The cases after a miss also
    // show that a later search brings both back to tab 0.
    if (c.rows < 0) {
      EXPECT_EQ(2, TabOf(page, "list_tab"));
      EXPECT_EQ(2, TabOf(page, "web_tab"));
    } else {
      EXPECT_EQ(0, TabOf(page, "list_tab"));
      EXPECT_EQ(0, TabOf(page, "web_tab"));
      EXPECT_EQ(c.rows, Rows(page));
    }
  }
  // The search filters only what the grid shows. If it cut down the period's own rows, clearing
  // the text could not bring the full list back.
  EXPECT_EQ(rows.size(), page->rows(1).size()) << "the period's rows stay whole";
}

TEST_F(GgtsPanelTest, TheWebPageIsToldOfTheSelectionOnceLoaded) {
  // Create is used instead of Open because the load has to be reported before a stock can be
  // selected.
  MarketLongHuBangGgtsPanel* page = Create();
  ASSERT_NE(nullptr, page);
  RecordingWeb* recorded = Web(page);
  ASSERT_NE(nullptr, recorded);
  EXPECT_NE(std::wstring::npos, recorded->page_url().find(L"/lhb/ggts?id=")) << WideToUtf8(recorded->page_url());
  // Loaded before any selection: no stock yet.
  recorded->ReportLoaded();
  ASSERT_EQ(1u, recorded->scripts.size());
  // The id -1 tells the web page that no stock is selected.
  EXPECT_EQ("remoteIndividualFunc(-1)", recorded->scripts.back());
  ASSERT_TRUE(TickUntil([&] { return Rows(page) > 0; }, 20));
  const auto row = RowAt(page, 2);
  page->OnStockSelected(row->market, WideToAnsi(row->code));
  // Only the last script matters here, so more than one may have followed the selection.
  ASSERT_GE(recorded->scripts.size(), 2u);
  EXPECT_EQ("remoteIndividualFunc(" + std::to_string(page->selected_id()) + ")", recorded->scripts.back());
  // A positive id rules out that the script merely repeated the -1 sent for no selection.
  EXPECT_GT(page->selected_id(), 0);
}

TEST_F(GgtsPanelTest, ASelectionBeforeTheLoadIsSentWhenItCompletes) {
  MarketLongHuBangGgtsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  RecordingWeb* recorded = Web(page);
  ASSERT_NE(nullptr, recorded);
  const auto row = RowAt(page, 1);
  page->OnStockSelected(row->market, WideToAnsi(row->code));
  EXPECT_TRUE(recorded->scripts.empty()) << "a script went to a page still loading";
  recorded->ReportLoaded();
  // Exactly one script is expected: the load sends the waiting selection directly, without a -1
  // ahead of it.
  ASSERT_EQ(1u, recorded->scripts.size());
  EXPECT_EQ("remoteIndividualFunc(" + std::to_string(page->selected_id()) + ")", recorded->scripts.back());
}


TEST_F(GgtsPanelTest, EnterOpensTheDetailWithPagingOverTheGrid) {
  // Recording has to be in place before the key is handled, as it captures the paging that the
  // page starts.
  longhubang_test::ScopedRecordingPaging paging;
  MarketLongHuBangGgtsPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* grid = Of<CGridCtrlUI>(page, "grid");
  // The grid's Enter notification is sent directly with row 3 as its argument, so neither keyboard
  // focus nor a prior selection is needed.
  grid->GetManager()->SendNotify(grid, L"notify_grid_vk_return", 3, 0, false);
  ASSERT_EQ(1u, paging.starts.size());
  EXPECT_EQ(3, paging.starts[0]);
  // The paging gets the whole list in grid order. The start index 3 is therefore valid in it and
  // names the same stock as grid row 3.
  ASSERT_EQ(static_cast<size_t>(Rows(page)), paging.lists[0].size());
  EXPECT_EQ(RowAt(page, 3)->code, paging.lists[0][3].code);
}

}  // namespace
}  // namespace longhubang
