// The watch-list board's analysis area on the page fixture, with the recording web control in
// the browser's place: its tabs by the current stock's security type, its fold and unfolded
// height, the addresses it loads and when, the pop-ups its pages open, and two boards' tabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/datacenter_signal.h"
#include "panels/market/overview/watchlist/tests/watchlist_page_fixture.h"
#include "panels/stock/analysis/analysis_fold.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "win32/winuser.h"

namespace watchlist_test {
namespace {

// These are the levels handed to HoldingAt, so a count takes in the lines of one level and a
// warning can't pass for an error.
constexpr int kLogWarn = 30000;
constexpr int kLogError = 40000;

class WatchListAnalysisTest : public WatchListPageFixture {
 protected:
  // Selects through the grid itself, with no mouse message, and returns once the loop is idle, so
  // the load that a new current row sets off can be checked at once.
  void SelectRow(int row) {
    Board()->grid()->GetGrid()->SelectRow(row, -1, true);
    PumpUntilIdle();
  }
  DuiLib::CControlUI* Area() { return In(Board(), L"simple_analysis_layout"); }
  DuiLib::CControlUI* Switch() { return In(Board(), L"analysis_panel_switch"); }
  // The index is 0 for the news, 1 for the notices and 2 for the reports; the tables below rely on
  // that order.
  int Page() { return In<DuiLib::CTabLayoutUI>(Board(), L"simple_analysis_tab")->GetCurSel(); }
  bool Shown(const wchar_t* option) { return In(Board(), option)->IsVisible(); }
  // The address of |path| on the local web service for (market, code), with today's date.
  std::string Address(const char* path, int market, const char* code) {
    // For "/zxg/news", 1 and "600000" this gives the web endpoint, then
    // "/zxg/news?market=1&code=600000&versioncode=3&date=" and today's date as a number. The tests
    // compare the whole string, so the order of the parameters counts too.
    return web_service().Endpoints().at("web") + path + "?market=" + std::to_string(market) + "&code=" + code +
           "&versioncode=3&date=" + std::to_string(GetTodayInt());
  }
  // Status 0 stands for a link that is up and 1 for a lost one, as the reconnect test uses them.
  static void EmitNet(int32_t status) {
    data_center::structs::NetStatus s;
    s.eNetStatusCode = status;
    data_center::GetNetStatusSignal().emit(s);
  }
  // SWP_NOMOVE makes the two zeros before the size meaningless. WM_SIZE is sent with the same
  // width and height, and the pump lets the layout settle before a caller measures it.
  void Resize(int width, int height) {
    SetWindowPos(window(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    SendMessageW(window(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    PumpUntilIdle();
  }
};

TEST_F(WatchListAnalysisTest, TheTabsFollowTheSecurityTypeAndEachStockLoadsItsPage) {
  // Rows: a share, the Shanghai composite, a sector, a Shenzhen share.
  SetPlates({{0, {Stock(1, L"600000"), Stock(1, L"000001"), Stock(8, L"880301"), Stock(0, L"000001")}}});
  ASSERT_NE(nullptr, OpenWatchList());
  MarketMinePanel* board = Board();
  ASSERT_NE(nullptr, AnalysisWeb());
  // The first row is current once the page shows: its news page.
  EXPECT_EQ(Address("/zxg/news", 1, "600000"), AnalysisWeb()->LastLoad());
  // Leaves the report page open on purpose: the first step then has to leave a tab that a sector
  // doesn't have, going from page 2 to page 0.
  ASSERT_TRUE(Press(board, L"simple_analysis_tab_report"));
  ASSERT_EQ(2, Page());
  EXPECT_EQ(Address("/zxg/report", 1, "600000"), AnalysisWeb()->LastLoad());

  // The steps run in order on one board, each from the state the last one left. The sector drops
  // the report tab, and the share after it stays on page 0 and does not return to 2. Code 000001
  // comes twice, as a share in market 0 and as an index in market 1, so the code alone can't
  // decide the tabs.
  const struct {
    const char* step;
    int row;                 // selected, or -1
    const wchar_t* tab;      // then clicked, or null
    bool share_tabs;         // notice and report shown
    int page;
    const char* path;
    int market;
    const char* code;
  } steps[] = {
      {"a sector: the news only", 2, nullptr, false, 0, "/zxg/news", 8, "880301"},
      {"a share: its tabs back, the tab kept", 3, nullptr, true, 0, "/zxg/news", 0, "000001"},
      {"the notice tab", -1, L"simple_analysis_tab_notice", true, 1, "/zxg/notice", 0, "000001"},
      {"another share keeps it", 0, nullptr, true, 1, "/zxg/notice", 1, "600000"},
      {"an index: the news only", 1, nullptr, false, 0, "/zxg/news", 1, "000001"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.row >= 0) {
      SelectRow(s.row);
    }
    if (s.tab) {
      ASSERT_TRUE(Press(board, s.tab));
    }
    EXPECT_EQ(s.share_tabs, Shown(L"simple_analysis_tab_notice"));
    EXPECT_EQ(s.share_tabs, Shown(L"simple_analysis_tab_report"));
    EXPECT_EQ(s.page, Page());
    // The option and the page behind it are separate controls, so a page changed by the code and
    // not by a click must also move the selected mark.
    EXPECT_TRUE(In<DuiLib::COptionUI>(board, s.page == 0   ? L"simple_analysis_tab_news"
                                             : s.page == 1 ? L"simple_analysis_tab_notice"
                                                           : L"simple_analysis_tab_report")
                    ->IsSelected());
    EXPECT_EQ(Address(s.path, s.market, s.code), AnalysisWeb()->LastLoad());
    // One control, in the page shown.
    EXPECT_EQ(In(board, s.page == 0 ? L"zxg_news_web" : s.page == 1 ? L"zxg_notice_web" : L"zxg_report_web"),
              AnalysisWeb()->GetParent());
  }
  // Still one control after all the tab and stock changes: it moves from page to page, and a
  // second one would mean that a change had made its own.
  EXPECT_EQ(1, webs_.made);
}

TEST_F(WatchListAnalysisTest, TheAreaUnfoldsToTwoFifthsOfTheNewsLayoutAndFoldsToItsStrip) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  ASSERT_NE(nullptr, OpenWatchList());
  MarketMinePanel* board = Board();
  DuiLib::CControlUI* area = Area();
  DuiLib::CControlUI* strip = In(board, L"analysis_tabitem_layout");
  DuiLib::CControlUI* news = In(board, L"zx_list_zixun_layout");
  ASSERT_TRUE(area && strip && news && Switch());
  // Measured anew on each call, since the resizes below change the layout.
  auto news_height = [&] { return news->GetPos().bottom - news->GetPos().top; };
  const std::wstring show_tip = StringBundle::GetText(AnalysisFold::kShowTipKey);
  const std::wstring hide_tip = StringBundle::GetText(AnalysisFold::kHideTipKey);

  // Folded at first: the strip only.
  EXPECT_EQ(0u, Switch()->GetTag());
  EXPECT_EQ(strip->GetFixedHeight(), area->GetFixedHeight());
  EXPECT_EQ(std::wstring(AnalysisFold::kFoldedImage), Switch()->GetBkImage());
  EXPECT_EQ(show_tip, Switch()->GetToolTip().GetData());

  // Unfolded, the window grows: two fifths of the news layout.
  ASSERT_TRUE(Press(board, L"analysis_panel_switch"));
  EXPECT_EQ(1u, Switch()->GetTag());
  EXPECT_EQ(hide_tip, Switch()->GetToolTip().GetData());
  EXPECT_EQ(std::wstring(AnalysisFold::kOpenImage), Switch()->GetBkImage());
  Resize(1366, 820);
  // Multiplies before it divides: a news layout of 503 gives 1006 / 5 = 201, where dividing first
  // would give 200.
  const int unfolded = 2 * news_height() / 5;
  // Without this gap the folded and unfolded heights could be equal, and the checks below would
  // prove nothing.
  ASSERT_GT(unfolded, strip->GetFixedHeight());
  EXPECT_EQ(unfolded, area->GetFixedHeight());
  // The area's tag holds the unfolded height, which outlives a fold.
  EXPECT_EQ(static_cast<UINT_PTR>(unfolded), area->GetTag());

  // Folded, the window shrinks: the stored height stays.
  ASSERT_TRUE(Press(board, L"analysis_panel_switch"));
  EXPECT_EQ(strip->GetFixedHeight(), area->GetFixedHeight());
  // The smaller window would give another two fifths; neither the strip's height nor the stored
  // one may follow it while the area is folded.
  Resize(1200, 700);
  EXPECT_EQ(strip->GetFixedHeight(), area->GetFixedHeight());
  EXPECT_EQ(static_cast<UINT_PTR>(unfolded), area->GetTag());

  // The report tab, folded: unfolds to the stored height, with the folded tooltip kept.
  ASSERT_TRUE(Press(board, L"simple_analysis_tab_report"));
  EXPECT_EQ(2, Page());
  EXPECT_EQ(1u, Switch()->GetTag());
  // This is the height from the 1366 by 820 window, not one worked out again for the present 1200
  // by 700.
  EXPECT_EQ(unfolded, area->GetFixedHeight());
  EXPECT_EQ(show_tip, Switch()->GetToolTip().GetData());
  PumpUntilIdle();
  SavePagePng("watchlist_board_analysis_unfolded");
}

TEST_F(WatchListAnalysisTest, WithoutACurrentStockNothingLoadsAndAReconnectReloadsOnlyAPageShown) {
  SetPlates({{0, {}}});
  ASSERT_NE(nullptr, OpenWatchList());
  MarketMinePanel* board = Board();
  analysis_test::RecordingWeb* web = AnalysisWeb();
  ASSERT_NE(nullptr, web);
  {
    // The capture lives only for this block, so the count holds one error for each of the two
    // presses and nothing from the signals that follow.
    ui_controls_test::ClientLogCapture log;
    ASSERT_TRUE(Press(board, L"simple_analysis_tab_notice"));
    ASSERT_TRUE(Press(board, L"simple_analysis_tab_news"));
    EXPECT_EQ(2u, log.HoldingAt(kLogError, "[MarketMinePanel] CreateWebPanelByName name[")) << log.Joined();
  }
  EXPECT_TRUE(web->loads.empty());
  EmitNet(0);
  EXPECT_EQ(0, web->reloads) << "no page is shown yet";

  // The first rows to arrive make their first stock current.
  SetPlates({{0, {Stock(1, L"600000")}}});
  PumpUntilIdle();
  // Compares the whole list: the rows cause one load, and the two presses made without a stock
  // left none waiting. News was the last tab pressed, hence its address.
  ASSERT_EQ(std::vector<std::string>{Address("/zxg/news", 1, "600000")}, web->loads);
  // The lost link comes first and is checked alone, so the single reload after it can only come
  // from the status 0.
  EmitNet(1);
  EXPECT_EQ(0, web->reloads) << "a lost link reloads nothing";
  EmitNet(0);
  EXPECT_EQ(1, web->reloads);
}

TEST_F(WatchListAnalysisTest, AListFromAPageOpensInThePopupOnlyForAWebAddress) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  ASSERT_NE(nullptr, OpenWatchList());
  RecordingTags& tags = Tags();
  analysis_test::RecordingWeb* web = AnalysisWeb();
  ASSERT_NE(nullptr, web);
  const std::string list = cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_ZX_INFO_LIST);
  // The tab stays as the last case left it: the first four run on the news, then the notices, then
  // the reports. The words before the address change with the tab. A missing or broken address
  // opens nothing and logs no warning, while an address of the wrong kind logs one.
  const struct {
    const char* name;
    const wchar_t* tab;  // clicked first, or null
    const char* json;
    const char* shown;  // null: nothing opens
    size_t warnings;
  } cases[] = {
      {"https on the news tab", nullptr, R"({"url":"https://news.example.com/a?id=1"})",
       "自选股新闻 https://news.example.com/a?id=1", 0},
      {"no url", nullptr, R"({"title":"x"})", nullptr, 0},
      {"unparsable", nullptr, R"({"url":)", nullptr, 0},
      {"a file address", nullptr, R"({"url":"file:///etc/passwd"})", nullptr, 1},
      {"http on the notice tab", L"simple_analysis_tab_notice", R"({"url":"http://news.example.com/n"})",
       "自选股公告 http://news.example.com/n", 0},
      {"on the report tab", L"simple_analysis_tab_report", R"({"url":"https://news.example.com/r"})",
       "自选股研报 https://news.example.com/r", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.tab) {
      ASSERT_TRUE(Press(Board(), c.tab));
    }
    tags.popup.shown.clear();
    // Made after the tab's press and anew for each case, so only the lines of this delivery are
    // counted.
    ui_controls_test::ClientLogCapture log;
    web->Deliver(list, c.json);
    PumpUntilIdle();
    if (c.shown) {
      EXPECT_EQ(std::vector<std::string>{c.shown}, tags.popup.shown);
    } else {
      EXPECT_TRUE(tags.popup.shown.empty());
    }
    EXPECT_EQ(c.warnings, log.HoldingAt(kLogWarn, "open.zx-info-list")) << log.Joined();
  }
}

TEST_F(WatchListAnalysisTest, TwoBoardsInOneWindowKeepTheirTabOptionsApart) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  MarketOptionalStockPanel* page = OpenWatchList();
  ASSERT_NE(nullptr, page);
  MarketMinePanel* first = Board();
  // The second board gets the first one's paint manager. DuiLib groups options by name within a
  // manager, so two boards with the same group name would clear each other's tabs.
  std::unique_ptr<IMarketPage> made =
      page_kit::KitPageCreator<MarketMinePanel>()(PageCreateContext{2, first->GetManager(), L"", "MarketMinePanel"});
  auto* second = dynamic_cast<MarketMinePanel*>(made.get());
  ASSERT_TRUE(made->CreatePage(page->tabs(), nullptr));
  // Gives up ownership once the page is created, so the board isn't deleted with this pointer; a
  // failed check above still deletes it.
  made.release();
  PumpUntilIdle();
  auto* first_news = In<DuiLib::COptionUI>(first, L"simple_analysis_tab_news");
  auto* second_news = In<DuiLib::COptionUI>(second, L"simple_analysis_tab_news");
  ASSERT_TRUE(first_news && second_news);
  EXPECT_STRNE(first_news->GetGroup(), second_news->GetGroup());
  EXPECT_TRUE(second_news->IsSelected());
  // Must clear the first board's news tab, which shows that the group works, and leave the
  // second's alone.
  In<DuiLib::COptionUI>(first, L"simple_analysis_tab_notice")->Selected(true);
  PumpUntilIdle();
  EXPECT_FALSE(first_news->IsSelected());
  EXPECT_TRUE(second_news->IsSelected()) << "one board's tab cleared the other's";
}

}  // namespace
}  // namespace watchlist_test
