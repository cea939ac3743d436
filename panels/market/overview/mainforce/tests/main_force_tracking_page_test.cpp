// The main-force tracking page in the main window on the page fixture: the history money flow
// imported from its data file, the picker's last day at the open, the period combo, the code
// search, the search box's images and the 10-row pages of the page buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/mainforce/main_force_tracking_page.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/market_files.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_ggzj.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "win32/format.h"

namespace market_overview {
namespace {

namespace df = qrvl_testing::data_files;

// Gives the page two trading days and a history of four records, few enough for a test to know the
// exact number of rows. Tests open the page, which starts on today_, and mostly move to past_,
// where two stocks have a two-day record and one has a five-day record. Rows arrive as the page is
// ticked, so the tests wait for a row count before they read the grid.
class TrackingPageTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    today_ = quote_server().TradeDate();
    past_ = qrvl_testing::market::PreviousTradingDay(today_);
    TradeDayMgr::GetInstance()->MergeTradeDates({past_, today_});
    // Asks for the days at each call, so the picker sees whatever the day list holds when the page
    // opens.
    DuiLib::SetTradeDaysProvider([] {
      const std::vector<int>& d = TradeDayMgr::GetInstance()->m_tradeDates;
      return std::vector<int32_t>(d.begin(), d.end());
    });
    // A past day of the 2-day (kind 2) and 5-day (kind 5) columns, in 1/100.
    ImportDataFiles({{"120_days_inst_stat.dat.gz",
                      df::Gzip(df::InstStatBytes({{100600000, past_, 2, 1500000},
                                                  {200000001, past_, 2, -2500000},
                                                  {100600519, past_, 5, 123400},
                                                  {100600000, today_, 2, 100}}))}});
  }
  void TearDown() override {
    // Both are shared by the whole process, so they are reset before the next fixture sets its own
    // days.
    DuiLib::SetTradeDaysProvider({});
    TradeDayMgr::GetInstance()->Clear();
    PageFixture::TearDown();
  }
  MarketHushenHangqingZLZZPanel* Open() {
    if (!OpenPage(MarketHushenHangqingZLZZPanel::kType)) return nullptr;
    return dynamic_cast<MarketHushenHangqingZLZZPanel*>(Page());
  }
  // Looked up anew on each call, because a change of date, code or period replaces the model and a
  // pointer kept from before would be stale.
  GridModelGGZJ* Model() {
    auto* grid = Role<CCommonGridUI>("grid");
    return grid ? dynamic_cast<GridModelGGZJ*>(grid->GetDataModel()) : nullptr;
  }
  bool Draws(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("grid");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  void Notify(DuiLib::CControlUI* control, const wchar_t* type, WPARAM w = 0) {
    ASSERT_NE(nullptr, control);
    // Sent synchronously: the page's handler has run by the time this returns, so mode, code and
    // images can be checked straight away.
    control->GetManager()->SendNotify(control, type, w, 0, false);
  }
  void Pick(int32_t date) { Role<DuiLib::CDateTimeExUI>("date")->PickDate(date / 10000, date / 100 % 100, date % 100); }

  int32_t today_ = 0;
  int32_t past_ = 0;
  page_kit::ScopedPageRegistration page_{MarketHushenHangqingZLZZPanel::kType,
                                         page_kit::KitPageCreator<MarketHushenHangqingZLZZPanel>()};
};

TEST_F(TrackingPageTest, APastDayListsItsTrackedStocksWithTheirNamesAndFigures) {
  MarketHushenHangqingZLZZPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The picker selects the last trading day during the page's set-up, so the page has a date
  // before anyone picks one.
  EXPECT_EQ(today_, page->date()) << "the page did not open on the provider's last day";
  EXPECT_EQ(1, page->mode());
  Pick(past_);
  // The past day has two records of kind 2, the kind that the initial period 1 lists; its kind 5
  // record must not appear.
  ASSERT_TRUE(TickUntil([&] { return Model() && Model()->GetRowCount() == 2; }, 10));
  std::string pufa, pingan;
  // The market digit of the imported number becomes the market argument here: 100600000 is market
  // 1 and 200000001 is market 0.
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(1, "600000", pufa));
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(0, "000001", pingan));
  // Amounts are imported in hundredths: 1500000 is 15000, drawn as 1.5万, and -2500000 is -25000,
  // drawn as -2.5万 below.
  ASSERT_TRUE(RunUntil([&] { return Draws(AnsiToWide(pufa)) && Draws(L"1.5万"); }));
  EXPECT_TRUE(Draws(AnsiToWide(pingan)));
  EXPECT_TRUE(Draws(L"-2.5万"));
  // A positive net buy is drawn in this red.
  EXPECT_EQ(RGB(234, 40, 39), ColourOf("grid", L"1.5万"));
  SavePagePng("main_force_tracking_page");
}

TEST_F(TrackingPageTest, ThePeriodComboShowsItsColumnAndResetsThePageLabel) {
  ASSERT_NE(nullptr, Open());
  Pick(past_);
  ASSERT_TRUE(TickUntil([&] { return Model() && Model()->GetRowCount() == 2; }, 10));
  auto* label = Role<DuiLib::CLabelUI>("page_label");
  ASSERT_NE(nullptr, label);
  // Writes a known text first, so that the check after the selection proves a reset and not a
  // label that was never changed.
  label->SetText(L"1/1");
  auto* combo = dynamic_cast<DuiLib::CComboUI*>(Page()->GetManager()->FindControl(L"zjzz_day_num_combo"));
  ASSERT_NE(nullptr, combo);
  GridModelGGZJ* before = Model();
  combo->SelectItem(2);
  // Only the addresses are compared; the old model may be gone by now, so nothing is read through
  // the old pointer.
  EXPECT_NE(before, Model());
  // Checked before the page is ticked again, since the grid later writes its own position into the
  // label.
  EXPECT_EQ(MarketHushenHangqingZLZZPanel::kNoPage, std::wstring(label->GetText().GetData()));
  ASSERT_NE(nullptr, Model());
  // Item index 2 selects period 3, as the page counts its periods from 1.
  EXPECT_EQ(3, Model()->period());
  ASSERT_NE(nullptr, Model()->ColumnAt(4));
  EXPECT_EQ(L"5日主力追踪", Model()->ColumnAt(4)->title);
  // One stock, 600519, has a five-day record on the past day. Its 123400 is 1234, which stays
  // below the 万 unit and is drawn in full.
  ASSERT_TRUE(TickUntil([&] { return Model()->GetRowCount() == 1; }, 10));
  ASSERT_TRUE(RunUntil([&] { return Draws(L"5日主力追踪") && Draws(L"1234"); }));
}

TEST_F(TrackingPageTest, AnEmptySearchListsNothingAndAChosenDateReturnsToTheDate) {
  MarketHushenHangqingZLZZPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Pick(past_);
  ASSERT_TRUE(TickUntil([&] { return Model() && Model()->GetRowCount() == 2; }, 10));
  // The box is still empty here, so the page searches for an empty code.
  Notify(Page()->GetManager()->FindControl(L"search_btn"), DUI_MSGTYPE_CLICK);
  EXPECT_EQ(0, page->mode());
  EXPECT_EQ("", page->code());
  ASSERT_NE(nullptr, Model());
  EXPECT_EQ(0u, Model()->result_count());
  // Gives the grid a chance to take over rows, so that the zero below is a result and not merely a
  // list that has not been updated yet.
  Tick();
  EXPECT_EQ(0, Model()->GetRowCount());

  auto* edit = Role<DuiLib::CEditUI>("search_edit");
  edit->SetText(L"600000");
  Notify(Page()->GetManager()->FindControl(L"search_btn"), DUI_MSGTYPE_CLICK);
  EXPECT_EQ("600000", page->code());
  // 600000 has a two-day record on the past day and one on today_. A search by code ignores the
  // selected date, so it finds both.
  EXPECT_EQ(2u, Model()->result_count()) << "both of the stock's dates";
  Notify(Page()->GetManager()->FindControl(L"clear_search_btn"), DUI_MSGTYPE_CLICK);
  EXPECT_EQ(1, page->mode());
  // The search did not touch the picker, so the list returns to the date chosen before it.
  EXPECT_EQ(past_, page->date());
  EXPECT_EQ(L"", std::wstring(edit->GetText().GetData()));
}

TEST_F(TrackingPageTest, FocusMovesSwapTheSearchImagesAndThePageButtonsStopAtTheEnds) {
  ASSERT_NE(nullptr, Open());
  auto* layout = Role<DuiLib::CContainerUI>("search_layout");
  auto* label = Role<DuiLib::CLabelUI>("search_label");
  ASSERT_TRUE(layout && label);
  // Focus goes to the box, away, back and away again, so both images have to change at every step
  // from the second on. The last case leaves from another control than the second, as any control
  // but the box must restore the normal images.
  const struct {
    const char* role;
    const wchar_t* layout_image;
    const wchar_t* label_image;
  } cases[] = {
      {"search_edit", MarketHushenHangqingZLZZPanel::kEditSelectedImage, MarketHushenHangqingZLZZPanel::kSearchSelectedImage},
      {"grid", MarketHushenHangqingZLZZPanel::kEditImage, MarketHushenHangqingZLZZPanel::kSearchImage},
      {"search_edit", MarketHushenHangqingZLZZPanel::kEditSelectedImage, MarketHushenHangqingZLZZPanel::kSearchSelectedImage},
      {"date", MarketHushenHangqingZLZZPanel::kEditImage, MarketHushenHangqingZLZZPanel::kSearchImage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    Notify(Role<DuiLib::CControlUI>(c.role), DUI_MSGTYPE_SETFOCUS);
    EXPECT_EQ(c.layout_image, std::wstring(layout->GetBkImage()));
    EXPECT_EQ(c.label_image, std::wstring(label->GetBkImage()));
  }

  Pick(past_);
  auto* grid = Role<CCommonGridUI>("grid");
  ASSERT_TRUE(TickUntil([&] { return Model() && Model()->GetRowCount() == 2; }, 10));
  PumpUntilIdle();
  // One page of rows: neither button moves it.
  for (const wchar_t* button : {L"page_up_btn", L"page_down_btn"}) {
    SCOPED_TRACE(WideToUtf8(button));
    Notify(Page()->GetManager()->FindControl(button), DUI_MSGTYPE_CLICK);
    // With two rows, the page of ten already shows everything, so the top row stays at 0 for both
    // buttons.
    EXPECT_EQ(0, grid->GetTopRow());
    EXPECT_EQ(2, Model()->GetRowCount());
  }
}

// The seeded market tracks more than a page of stocks on a past day: the grid shows 10 of them
// whatever its height, each button moves the page by 10 up to either end and no further, and
// the page label shows the page of the last visible row.
TEST_F(TrackingPageTest, MoreThanTenTrackedRowsArePagedTenAtATimeByThePageButtons) {
  const auto market = qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{3, today_});
  // Imports the files of a whole generated market, because the four records of SetUp are far too
  // few to fill a page.
  ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*market));
  ASSERT_NE(nullptr, Open());
  Pick(past_);
  ASSERT_TRUE(TickUntil([&] { return Model() && Model()->GetRowCount() > 10; }, 10));
  PumpUntilIdle();
  auto* grid = Role<CCommonGridUI>("grid");
  auto* label = Role<DuiLib::CLabelUI>("page_label");
  ASSERT_TRUE(grid && grid->GetGrid() && label);
  GridCtrl* inner = grid->GetGrid();
  const int rows = Model()->GetRowCount();
  // Rounds up, so a part page counts: 23 rows give 32 / 10 = 3 pages, and 20 rows give 29 / 10 =
  // 2.
  const int pages = (rows + 9) / 10;
  ASSERT_GE(pages, 2);
  // The page of the last visible row, counted from the top row independently of the grid.
  auto shows_page_of = [&](int top) {
    // The last visible row is number top + 10 counted from 1, and its page is that number divided
    // by 10, rounded up. Top 0 gives 19 / 10 = 1; with 23 rows the last top is 13, which gives 32
    // / 10 = 3.
    const std::wstring want = platform::FormatW(L"%d/%d", (top + 10 + 9) / 10, pages);
    return RunUntil([&] { return std::wstring(label->GetText().GetData()) == want; });
  };
  auto click = [&](const wchar_t* button) { Notify(Page()->GetManager()->FindControl(button), DUI_MSGTYPE_CLICK); };
  // Checks one position in three ways: the first row, the last row ten lines on, and the label.
  // The label is waited for, as it may be written after the scroll.
  auto shows_ten_from = [&](int top) {
    EXPECT_EQ(top, grid->GetTopRow());
    EXPECT_EQ(top + 9, inner->GetLastVisibleRow()) << "not a page of 10 rows";
    EXPECT_TRUE(shows_page_of(top)) << "label " << WideToUtf8(label->GetText().GetData());
  };
  EXPECT_EQ(10, inner->GetRowsPerPage());
  EXPECT_GT(inner->GetRect().bottom - inner->GetRect().top, inner->GetHeaderHeight() + 11 * inner->GetRowHeight())
      << "the grid is too short to show that its height does not set the page";
  shows_ten_from(0);
  // A click at the very top must leave the page where it is.
  click(L"page_up_btn");
  shows_ten_from(0);
  int top = 0;
  for (int step = 1; step < pages + 1; ++step) {  // one click more than there are pages
    SCOPED_TRACE(step);
    click(L"page_down_btn");
    // The last page is always a full ten rows and may overlap the one before. With 23 rows the top
    // goes 10, 13 and, on the extra click, stays at 13.
    top = std::min(top + 10, rows - 10);
    shows_ten_from(top);
  }
  EXPECT_EQ(rows - 1, inner->GetLastVisibleRow());
  for (int step = 1; step < pages + 1; ++step) {
    SCOPED_TRACE(-step);
    click(L"page_up_btn");
    // The way back starts from that last top, so it need not meet the same positions: 13, 3, 0 and
    // again 0 for 23 rows. At top 3 the last visible row is the 13th, so the label says page 2.
    top = std::max(top - 10, 0);
    shows_ten_from(top);
  }
  SavePagePng("main_force_tracking_page_paged");
}

// The simulators' tracking files of the seeded market, read by the program's own importer: a
// past day lists exactly the stocks whose two-day main-force net buy ending that day is above
// zero, and the page shows them with their names.
TEST_F(TrackingPageTest, TheSeededMarketsTrackingFilesListTheStocksTheMainForceBought) {
  const auto model = qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{3, today_});
  ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*model));
  const int32_t day = past_;
  std::set<std::string> expected;
  for (const auto& stock : model->securities()) {
    // The query below asks for markets 1 and 0 only, so the Beijing stocks cannot be in its
    // result.
    if (stock.board == qrvl_testing::market::Board::kBeijing) continue;
    const std::vector<qrvl_testing::market::Bar> bars = model->RecentDays(stock.id, 3);
    // A two-day sum needs two bars, and the newer one must be the past day itself; a stock that
    // did not trade on that day is left out.
    if (bars.size() < 2 || bars.back().time != day) continue;
    int64_t net = 0;
    // Starts at the second-last bar, so with three bars the oldest is ignored and the sum covers
    // exactly two days.
    for (size_t i = bars.size() - 2; i < bars.size(); ++i) {
      const qrvl_testing::market::DayFlow flow = model->FlowOfDay(stock.id, bars[i]);
      // Adds what came in less what went out for the first two entries of the flow; the others do
      // not count towards the main force.
      net += (flow.in[0] - flow.out[0]) + (flow.in[1] - flow.out[1]);
    }
    // Strictly above zero: a stock whose two days cancel out is not expected in the list.
    if (net > 0) expected.insert(std::to_string(stock.id));
  }
  // Two empty sets would agree, so the comparison below proves something only with stocks on the
  // expected side.
  ASSERT_FALSE(expected.empty());
  std::vector<data_center::StkNameInfo> read;
  data_center::CPTDBEngine::GetInstance()->GetHisMFlowStocksByDate({1, 0}, day, 8192, read);
  std::set<std::string> got;
  // Rebuilds the market's own stock number, so that both sets hold the same kind of text: market 1
  // with 600000 gives 100600000. For market 0, stoi drops the leading zeros of 000001, and adding
  // 200000000 gives 200000001.
  for (const auto& r : read) got.insert(std::to_string((r.shtMarket == 1 ? 100000000 : 200000000) + std::stoi(r.sCode)));
  std::vector<std::string> only_expected, only_got;
  // The difference is taken both ways, to tell stocks that were not read from stocks that should
  // not be there. set_difference needs sorted input, which std::set provides with the same order
  // on both sides.
  std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter(only_expected));
  std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(), std::back_inserter(only_got));
  EXPECT_TRUE(only_expected.empty() && only_got.empty())
      << expected.size() << " " << got.size() << " not read " << (only_expected.empty() ? "" : only_expected[0])
      << " not tracked " << (only_got.empty() ? "" : only_got[0]);

  ASSERT_NE(nullptr, Open());
  Pick(day);
  // The reading above went straight to the data store; from here on the page itself has to list
  // the same number of stocks.
  ASSERT_TRUE(TickUntil([&] { return Model() && Model()->GetRowCount() == static_cast<int>(expected.size()); }, 10));
  const auto first = std::static_pointer_cast<HQRowIndex>(Role<CCommonGridUI>("grid")->GetRowUserData(0));
  ASSERT_NE(nullptr, first);
  // An empty name could match an empty text in the grid, so the name is checked before it is
  // looked for.
  ASSERT_FALSE(first->name.empty());
  ASSERT_TRUE(RunUntil([&] { return Draws(first->name); }));
  SavePagePng("main_force_tracking_page_seeded");
}

}  // namespace
}  // namespace market_overview
