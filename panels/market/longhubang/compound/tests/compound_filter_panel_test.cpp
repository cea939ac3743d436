// The compound-filter page as sub-page 2 of page 50 on the page fixture, against the seeded
// market and an installed list of trading days: the day's stocks as rows, the days and their
// relation to the next-day option, the filter bar's criteria, the list's failure and empty
// states, and the reset of every filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/longhubang/compound/compound_filter_panel.h"
#include "charts/kline/marks/long_hu_bang_frames.h"
#include "panels/market/longhubang/compound/seat_popup.h"
#include "panels/market/longhubang/compound/zxsb_criteria.h"
#include "testing/quote_server/board_subscriptions.h"
#include "testing/another_window.h"
#include "panels/market/longhubang/tests/sub_page_test.h"
#include "platform/gdi.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/market/calendar.h"
#include "testing/web_server/lhb_replies.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/star_chart_files.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/controls/tests/log_capture.h"
#include "panels/market/picking/seasonal/season_block_menu.h"
#include "platform/respack/resource_pack.h"
#include "data_center/blocks/block_file_data.h"
#include "ui/controls/tests/msg_box_recorder.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/tests/grid_fakes.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/search_windows/search_edit_ui.h"
#include "data_center/pinyin/py_name_mgr.h"
#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "shell/tests/stand_in_opener.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_signals.h"
#include "panels/market/common/stock_themes.h"
#include "webapi/web_signal_hubs.h"

namespace longhubang_test {
namespace {

using longhubang::DateRelation;
using longhubang::MarketLongHuBangZxsbCompoundFilterPanel;
namespace criterion = longhubang::criterion;
namespace web = qrvl_testing::web;

class CompoundFilterPanelTest : public SubPageTest<MarketLongHuBangZxsbCompoundFilterPanel> {
 protected:
  void SetUp() override {
    SubPageTest::SetUp();
    RegisterKLineChartControls();
    // The pinyin tables are resources of the pack, read once by the process on the first name
    // that needs them: every page test has them, whichever runs first.
    platform::respack::SetPackPath(L"QRVLRes.dll", QRVL_RES_PAK);
    if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    days_ = qrvl_testing::market::TradingDaysEndingAt(Model()->trade_date(), 5);
    const std::vector<int32_t> days = days_;
    DuiLib::SetTradeDaysProvider([days] { return days; });
  }
  void TearDown() override {
    longhubang::SetSortDialogRunner(nullptr);
    longhubang::SetSeatPopupRunner(nullptr);
    DuiLib::SetTradeDaysProvider({});
    platform::respack::SetPackPath(L"QRVLRes.dll", "");
    SubPageTest::TearDown();
  }
  // Opens the page and waits for the latest day's rows.
  MarketLongHuBangZxsbCompoundFilterPanel* OpenLoaded() {
    MarketLongHuBangZxsbCompoundFilterPanel* page = Create();
    if (!page) return nullptr;
    return TickUntil([&] { return !VisibleCodes(page).empty(); }, 20) ? page : nullptr;
  }
  // The codes of the rows the user sees, top down.
  static std::vector<std::string> VisibleCodes(MarketLongHuBangZxsbCompoundFilterPanel* page) {
    std::vector<std::string> codes;
    auto* list = Of<DuiLib::CListUI>(page, "list");
    for (int i = 0; list && i < list->GetCount(); ++i) {
      CListContainerElementExUI* row = AsListRowEx(list->GetItemAt(i));
      if (!row || !row->IsVisible()) continue;
      DuiLib::CLabelUI* code = market_common::RowCells(row).Label(L"code");
      codes.push_back(code ? WideToUtf8(code->GetText().str()) : "<none>");
    }
    return codes;
  }
  static std::vector<std::string> CodesOf(const longhubang::ZxsbRows& rows) {
    std::vector<std::string> codes;
    for (const auto& r : rows) codes.push_back(r.code);
    return codes;
  }
  // The security the chart shows, as the row's code cell reads it; "" for none.
  static std::string ChartCode(MarketLongHuBangZxsbCompoundFilterPanel* page) {
    auto* chart = Of<CKLineChartPanelUI>(page, "kchart");
    if (!chart) return "<no chart>";
    int16_t market = -1;
    std::wstring code;
    chart->GetStock(&market, &code);
    return WideToUtf8(code);
  }
  // The code of the selected row; "" for none.
  static std::string SelectedCode(MarketLongHuBangZxsbCompoundFilterPanel* page) {
    auto* list = Of<DuiLib::CListUI>(page, "list");
    CListContainerElementExUI* row = list ? AsListRowEx(list->GetItemAt(list->GetCurSel())) : nullptr;
    DuiLib::CLabelUI* code = row ? market_common::RowCells(row).Label(L"code") : nullptr;
    return code ? WideToUtf8(code->GetText().str()) : "";
  }
  size_t ListRequests() { return web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_STOCK").size(); }
  // Picks |day| in the date picker as the user does.
  static void Pick(MarketLongHuBangZxsbCompoundFilterPanel* page, int32_t day) {
    Of<DuiLib::CDateTimeExUI>(page, "date")->PickDate(day / 10000, day / 100 % 100, day % 100);
  }
  void SetOption(MarketLongHuBangZxsbCompoundFilterPanel* page, const wchar_t* name, bool on) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(page->GetManager()->FindSubControlByName(page, name));
    ASSERT_NE(nullptr, option) << WideToUtf8(name);
    option->Selected(on);
  }
  void SendList(int64_t id, int result, std::vector<data_web_signal::LhbOnListStock> stocks) {
    data_web_signal::GetLhbLastestOnListStockRsp reply;
    reply.id = id;
    reply.stocks = std::move(stocks);
    data_web_signal::GetLhbSignalHub()->m_sigGetLhbLastestOnListStock(result, reply);
  }

  std::vector<int32_t> days_;
};

TEST_F(CompoundFilterPanelTest, TheLatestDaysStocksShowInReplyOrderWithEveryFilterOff) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  const auto listed = web::TopTraderListed(*Model());
  EXPECT_EQ(CodesOf(page->all_rows()), VisibleCodes(page)) << "every row in reply order";
  EXPECT_EQ(listed.size(), page->all_rows().size());
  EXPECT_EQ(Model()->trade_date(), page->current_day());
  EXPECT_EQ(Model()->trade_date(), Of<DuiLib::CDateTimeExUI>(page, "date")->GetSelectDate());
  EXPECT_EQ(DateRelation::kLater, page->relation());
  EXPECT_FALSE(Of(page, "next_day")->IsEnabled()) << "the latest day has no next day yet";
  EXPECT_EQ(0, TabOf(page, "main_tab"));
  // The first row is selected, which asks its seats for the day.
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "seat_tab") != 1; }, 20));
  const auto seats = web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH");
  ASSERT_FALSE(seats.empty());
  EXPECT_NE(std::string::npos, seats.back().target.find("tradedate=" + std::to_string(page->current_day())));
}

// The chart below the rows shows the selected row's stock on the day period, whether the user
// picks the row or a filter moves the selection to the first row that passes.
TEST_F(CompoundFilterPanelTest, TheChartFollowsTheSelectedRowsSecurity) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  auto* chart = Of<CKLineChartPanelUI>(page, "kchart");
  ASSERT_NE(nullptr, chart);
  EXPECT_EQ(0, chart->Bars().Period()) << "the day K-line";
  ASSERT_FALSE(SelectedCode(page).empty());
  EXPECT_EQ(SelectedCode(page), ChartCode(page));
  auto* list = Of<DuiLib::CListUI>(page, "list");
  ASSERT_GE(list->GetCount(), 3);
  for (int pick : {2, 1}) {
    SCOPED_TRACE(pick);
    list->SelectItem(pick, false);
    const std::string code = SelectedCode(page);
    EXPECT_EQ(code, ChartCode(page));
    int16_t market = -1;
    std::wstring wide;
    chart->GetStock(&market, &wide);
    const data_center::structs::StkInfo row = data_center::SecurityIDToStock(
        static_cast<int32_t>(std::wcstol(list->GetItemAt(pick)->GetUserData().GetData(), nullptr, 10)));
    EXPECT_EQ(row.market, market);
  }
  // A filter that hides the selected row selects the first row that passes, and the chart goes
  // with it.
  const std::string before = ChartCode(page);
  SetOption(page, L"op_remove_kcb", true);
  SetOption(page, L"op_remove_cyb", true);
  const std::vector<std::string> shown = VisibleCodes(page);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), SelectedCode(page));
  EXPECT_EQ(shown.front(), ChartCode(page)) << "was " << before;
}

// A day comes from the picker, or from a list reply whose first item carries another date: the
// picker then moves to that date without asking its list again. A new day asks its list and its
// star chart; the latest day's concepts come back from the cache.
TEST_F(CompoundFilterPanelTest, PickedDaysAskTheirListAndSetTheNextDayOption) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return !page->hot_concepts().empty(); }, 20)) << "the latest day's concepts, cached";
  const int32_t latest = days_.back(), second = days_[days_.size() - 2], earlier = days_[days_.size() - 4],
                replied = days_[days_.size() - 3];
  struct Case {
    const char* what;
    int32_t day;
    bool by_reply;  // the day is the first item's date of a reply to the shown day's request
    bool asks;      // a list request for the day
    bool star_chart;  // a star-chart request for the day
    DateRelation relation;
    bool next_day_enabled;
  } cases[] = {
      {"the shown day picked again sends nothing", latest, false, false, false, DateRelation::kLater, false},
      {"the day before the latest enables the next-day option", second, false, true, true, DateRelation::kSecondLatest,
       true},
      {"an earlier day keeps it enabled", earlier, false, true, true, DateRelation::kEarlier, true},
      {"a reply dated another day moves the picker there without asking again", replied, true, false, true,
       DateRelation::kEarlier, true},
      {"back to the latest day disables it", latest, false, true, false, DateRelation::kLater, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = ListRequests();
    const int64_t list_id = page->list_request_id(), star_chart_id = page->star_chart_request_id();
    if (c.by_reply) {
      longhubang::ZxsbRows rows = page->all_rows();
      ASSERT_FALSE(rows.empty());
      for (auto& row : rows) row.tradeDate = c.day;
      SendList(list_id, 1, rows);
      EXPECT_EQ(CodesOf(rows), VisibleCodes(page));
    } else {
      Pick(page, c.day);
    }
    if (c.asks) {
      ASSERT_TRUE(TickUntil([&] { return ListRequests() > before; }, 20));
      EXPECT_NE(std::string::npos, web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_STOCK").back().target.find(
                                       "tradedate=" + std::to_string(c.day)));
      ASSERT_TRUE(TickUntil([&] { return TabOf(page, "main_tab") == 0 && !page->all_rows().empty() &&
                                         page->all_rows().front().tradeDate == c.day; }, 20));
    } else {
      EXPECT_EQ(list_id, page->list_request_id()) << "no list request";
    }
    EXPECT_EQ(c.star_chart, page->star_chart_request_id() != star_chart_id && page->star_chart_request_id() != 0);
    if (c.star_chart) {
      const std::string path = web::StarChartFilePath(c.day);
      EXPECT_TRUE(TickUntil([&] { return web_service().files().Count(web::FileHost::kCdn, path) > 0; }, 20))
          << "the day's file asked from the CDN";
    }
    EXPECT_EQ(before + (c.asks ? 1 : 0), ListRequests());
    EXPECT_EQ(c.day, page->current_day());
    EXPECT_EQ(c.day, Of<DuiLib::CDateTimeExUI>(page, "date")->GetSelectDate()) << "the picker shows the day";
    EXPECT_EQ(c.relation, page->relation());
    EXPECT_EQ(c.next_day_enabled, Of(page, "next_day")->IsEnabled());
  }
}

TEST_F(CompoundFilterPanelTest, TheNextDayCriterionDropsWhenTheLatestDayComesBack) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  Pick(page, days_[days_.size() - 2]);
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "main_tab") == 0 && page->relation() == DateRelation::kSecondLatest; }, 20));
  SetOption(page, L"op_nex_tday_zjsx", true);
  EXPECT_TRUE(page->criteria().IsOn(criterion::kNextDayMain));
  Pick(page, days_.back());
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "main_tab") == 0 && page->relation() == DateRelation::kLater; }, 20));
  EXPECT_FALSE(page->criteria().IsOn(criterion::kNextDayMain));
  EXPECT_FALSE(Of<DuiLib::COptionUI>(page, "next_day")->IsSelected());
}

TEST_F(CompoundFilterPanelTest, AFailedListShowsTheRetryPageAndAnEmptyDayTheTipOverTheOldRows) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  const std::vector<std::string> shown = VisibleCodes(page);

  const size_t before = ListRequests();
  Click(page, L"retry_load");
  EXPECT_EQ(1, TabOf(page, "main_tab")) << "loading";
  SendList(page->list_request_id(), 0, {});
  EXPECT_EQ(3, TabOf(page, "main_tab"));
  EXPECT_EQ(2, TabOf(page, "seat_tab"));
  ASSERT_TRUE(TickUntil([&] { return ListRequests() > before; }, 20)) << "retry asks again";

  Click(page, L"retry_load");
  SendList(page->list_request_id(), 1, {});
  EXPECT_EQ(0, TabOf(page, "main_tab"));
  EXPECT_TRUE(Of(page, "nodata_tip")->IsVisible());
  EXPECT_EQ(38, Of(page, "list")->GetFixedHeight()) << "the header only";
  EXPECT_EQ(shown, VisibleCodes(page)) << "the previous day's rows stay";

  // A reply to an older request changes nothing.
  SendList(page->list_request_id() - 1, 0, {});
  EXPECT_EQ(0, TabOf(page, "main_tab"));
}

TEST_F(CompoundFilterPanelTest, FilterOptionsNarrowTheRowsAndAllSwitchesThemOff) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  const longhubang::ZxsbRows all = page->all_rows();
  // Each option against its criterion's own result over the day's rows.
  struct Case {
    const wchar_t* option;
    std::unique_ptr<longhubang::LhbZxsbCriteria> criterion;
  };
  Case cases[4];
  cases[0] = {L"op_mrxw", std::make_unique<longhubang::LhbZxsbCriteriaBuySeat>()};
  cases[1] = {L"op_zjsx", std::make_unique<longhubang::LhbZxsbCriteriaZj>()};
  cases[2] = {L"op_remove_kcb", std::make_unique<longhubang::LhbZxsbCriteriaRemoveKCB>()};
  cases[3] = {L"op_remove_cyb", std::make_unique<longhubang::LhbZxsbCriteriaRemoveCYB>()};
  bool some_narrowed = false;
  for (Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.option));
    longhubang::ZxsbRows copy = all;
    const longhubang::ZxsbRows kept = c.criterion->Filter(copy);
    some_narrowed = some_narrowed || (!kept.empty() && kept.size() < all.size());
    SetOption(page, c.option, true);
    EXPECT_EQ(CodesOf(kept), VisibleCodes(page));
    EXPECT_EQ(all.size(), static_cast<size_t>(Of<DuiLib::CListUI>(page, "list")->GetCount())) << "items are kept, hidden";
    SetOption(page, c.option, false);
    EXPECT_EQ(CodesOf(all), VisibleCodes(page)) << "every row again, in reply order";
  }
  EXPECT_TRUE(some_narrowed) << "the seeded day must have rows an option drops";
  SetOption(page, L"op_mrxw", true);
  const std::vector<std::string> with_buy_seat = VisibleCodes(page);

  // A combo's choice, then its "全部": the criterion goes off instead of filtering by 4.
  auto* combo = Of<DuiLib::CComboUI>(page, "limit_up");
  ASSERT_NE(nullptr, combo);
  combo->SelectItem(1);
  EXPECT_TRUE(page->criteria().IsOn(criterion::kLimitUp));
  combo->SelectItem(0);
  EXPECT_FALSE(page->criteria().IsOn(criterion::kLimitUp));
  EXPECT_EQ(with_buy_seat, VisibleCodes(page));

  // A star button, then "全部".
  SetOption(page, L"btn_three_start", true);
  EXPECT_TRUE(page->criteria().IsOn(criterion::kStar));
  EXPECT_EQ(3, page->criteria().selections().star);
  SetOption(page, L"btn_all", true);
  EXPECT_FALSE(page->criteria().IsOn(criterion::kStar));

  SetOption(page, L"op_mrxw", false);
  EXPECT_EQ(CodesOf(all), VisibleCodes(page)) << "every row again, in reply order";
}

TEST_F(CompoundFilterPanelTest, ResetAllFollowsTheDayInTheNextDayOptionWhenAllStarsWasSelected) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  Pick(page, days_[days_.size() - 2]);
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "main_tab") == 0 && page->relation() == DateRelation::kSecondLatest; }, 20));
  ASSERT_TRUE(Of<DuiLib::COptionUI>(page, "all_stars")->IsSelected());
  SetOption(page, L"op_nex_tday_zjsx", true);
  SetOption(page, L"op_zjsx", true);
  SetOption(page, L"op_remove_kcb", true);
  Of<DuiLib::CComboUI>(page, "high_low")->SelectItem(1);

  Click(page, L"zxsb_reset_filter_btn");
  auto* next_day = Of<DuiLib::COptionUI>(page, "next_day");
  EXPECT_FALSE(next_day->IsSelected());
  EXPECT_TRUE(next_day->IsEnabled()) << "the day before the latest has a next day";
  for (int id : {criterion::kNextDayMain, criterion::kMoneyBoth, criterion::kRemoveStar, criterion::kHighLow})
    EXPECT_FALSE(page->criteria().IsOn(id)) << id;
  EXPECT_EQ(CodesOf(page->all_rows()), VisibleCodes(page));
}

TEST_F(CompoundFilterPanelTest, EachDayBringsItsPublishedHotConceptsByRankOnceAndAFailureNone) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return !page->hot_concepts().empty(); }, 20));
  const std::string text = web::StarChartDayText(*Model(), page->current_day());
  size_t published = 0;
  for (size_t at = text.find('\n'); at != std::string::npos && at + 1 < text.size(); at = text.find('\n', at + 1))
    ++published;
  EXPECT_EQ(published, page->hot_concepts().size()) << "every published line names a block of the market";
  for (size_t i = 0; i < page->hot_concepts().size(); ++i) {
    EXPECT_FALSE(page->hot_concepts()[i].sectorName.empty()) << i;
    if (i) {
      EXPECT_LE(page->hot_concepts()[i - 1].heat, page->hot_concepts()[i].heat) << i;
    }
  }
  const std::vector<SectorStarItem> first = page->hot_concepts();
  const int32_t latest = page->current_day();

  // Another day asks its own file; a failed download of it leaves no concepts.
  const int64_t before = page->star_chart_request_id();
  Pick(page, days_[days_.size() - 3]);
  ASSERT_NE(before, page->star_chart_request_id());
  data_web_signal::HttpRequestFileCDNFirstRsp failed;
  failed.id = page->star_chart_request_id();
  data_web_signal::GetDataSignalHub()->m_sigGetFileCdnFirst(0, failed);
  EXPECT_TRUE(page->hot_concepts().empty());

  // Back on the first day, its concepts come from the cache.
  const int64_t asked = page->star_chart_request_id();
  Pick(page, latest);
  EXPECT_EQ(asked, page->star_chart_request_id());
  ASSERT_EQ(first.size(), page->hot_concepts().size());
  EXPECT_EQ(first.front().sectorCode, page->hot_concepts().front().sectorCode);
}

// The block codes a star-chart text names in the block market, in file order.
std::set<std::wstring> Market8Codes(const std::string& text) {
  std::set<std::wstring> codes;
  size_t at = text.find('\n');
  while (at != std::string::npos && at + 1 < text.size()) {
    const size_t end = text.find('\n', at + 1);
    const std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) {
      const data_center::structs::StkInfo block =
          data_center::SecurityIDToStock(static_cast<int32_t>(std::strtol(line.c_str() + tab + 1, nullptr, 10)));
      if (block.market == 8) codes.insert(Utf8ToWide(block.code));
    }
    at = end;
  }
  return codes;
}

std::set<std::wstring> ConceptCodes(const std::vector<SectorStarItem>& items) {
  std::set<std::wstring> codes;
  for (const SectorStarItem& item : items) codes.insert(item.sectorCode);
  return codes;
}

// A day's star chart comes from the CDN, or from the data server when the CDN answers 404; with
// neither the day has no concepts. Only blocks of the block market count: a line naming a
// security of another market with a block's code is skipped.
TEST_F(CompoundFilterPanelTest, ADaysStarChartComesFromTheCdnOrTheDataServerWithBlocksOnly) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return !page->hot_concepts().empty(); }, 20));
  using web::FileHost;
  using web::FileMode;
  // The day's own text with the first line's block moved to another market, code kept.
  auto other_market = [&](int32_t day, int market) {
    std::string text = web::StarChartDayText(*Model(), day);
    const size_t field = text.find('\t', text.find('\n')) + 1;
    const size_t end = text.find('\t', field);
    const int32_t id = static_cast<int32_t>(std::stol(text.substr(field, end - field)));
    return text.replace(field, end - field, std::to_string(data_center::MarketBase(market) + id % 100000000));
  };
  const struct Case {
    const char* what;
    int32_t day;
    FileMode cdn, source;
    int moved_to_market;  // 0: the published text as it is
    size_t cdn_fetches, source_fetches;
    bool none;
  } cases[] = {
      {"from the CDN", days_[days_.size() - 2], FileMode::kGood, FileMode::kGood, 0, 1, 0, false},
      {"a CDN 404: the data server's copy", days_[days_.size() - 3], FileMode::kNotFound, FileMode::kGood, 0, 1, 1,
       false},
      {"neither host has it: none", days_[days_.size() - 4], FileMode::kNotFound, FileMode::kNotFound, 0, 1, 1, true},
      {"a block of another market is skipped", days_[days_.size() - 5], FileMode::kGood, FileMode::kGood, 1, 1, 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = web::StarChartFilePath(c.day);
    const std::string text = c.moved_to_market ? other_market(c.day, c.moved_to_market) : web::StarChartDayText(*Model(), c.day);
    if (c.moved_to_market) web_service().files().Publish(path, text);
    ASSERT_TRUE(web_service().files().SetMode(path, FileHost::kCdn, c.cdn));
    ASSERT_TRUE(web_service().files().SetMode(path, FileHost::kSource, c.source));
    bool replied = false;
    ui_data::WebReceiverOf<ui_data::web_answers::GetFileCdnFirst> probe(ui_data::web_answers::GetFileCdnFirst{},
                                                                        [&](bool, const auto&) { replied = true; });
    Pick(page, c.day);
    ASSERT_NE(0, page->star_chart_request_id());
    probe.Expect(page->star_chart_request_id());
    ASSERT_TRUE(TickUntil([&] { return replied; }, 20)) << "the download's answer";
    PumpUntilIdle();
    EXPECT_EQ(c.cdn_fetches, web_service().files().Count(FileHost::kCdn, path));
    EXPECT_EQ(c.source_fetches, web_service().files().Count(FileHost::kSource, path));
    const std::set<std::wstring> expected = c.none ? std::set<std::wstring>() : Market8Codes(text);
    EXPECT_EQ(expected, ConceptCodes(page->hot_concepts()));
    if (c.moved_to_market) {
      EXPECT_EQ(Market8Codes(web::StarChartDayText(*Model(), c.day)).size(), expected.size() + 1)
          << "the moved line named a block of the day";
    }
    if (!c.none) {
      EXPECT_FALSE(expected.empty());
    }
  }
}

// A download that answers after the page went back to a day it had loaded changes nothing: the
// shown day keeps its cached concepts, whether the late download failed or brought another
// day's file.
TEST_F(CompoundFilterPanelTest, ALateStarChartOfADayLeftKeepsTheShownDaysCachedConcepts) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return !page->hot_concepts().empty(); }, 20));
  const int32_t latest = page->current_day();
  const std::set<std::wstring> cached = ConceptCodes(page->hot_concepts());
  const struct Case {
    const char* what;
    int32_t left;  // the day picked and left before its file came
    bool fails;
  } cases[] = {
      {"the late download failed", days_[days_.size() - 2], true},
      {"the late download brought its day's file", days_[days_.size() - 3], false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = web::StarChartFilePath(c.left);
    ASSERT_NE(cached, Market8Codes(web::StarChartDayText(*Model(), c.left))) << "the days have other concepts";
    if (c.fails) {
      ASSERT_TRUE(web_service().files().SetMode(path, web::FileHost::kCdn, web::FileMode::kNotFound));
      ASSERT_TRUE(web_service().files().SetMode(path, web::FileHost::kSource, web::FileMode::kNotFound));
    }
    bool replied = false;
    ui_data::WebReceiverOf<ui_data::web_answers::GetFileCdnFirst> probe(ui_data::web_answers::GetFileCdnFirst{},
                                                                        [&](bool, const auto&) { replied = true; });
    Pick(page, c.left);
    const int64_t asked = page->star_chart_request_id();
    ASSERT_NE(0, asked);
    probe.Expect(asked);
    // Back before the answer can come: the answers reach the page through its message loop.
    Pick(page, latest);
    EXPECT_EQ(cached, ConceptCodes(page->hot_concepts())) << "from the cache at once";
    ASSERT_TRUE(TickUntil([&] { return replied; }, 20)) << "the late answer";
    PumpUntilIdle();
    EXPECT_EQ(latest, page->current_day());
    EXPECT_EQ(cached, ConceptCodes(page->hot_concepts()));
    ASSERT_NE(nullptr, page->hot_concept_picker());
    std::set<std::wstring> offered;
    for (DuiLib::COptionUI* button : page->hot_concept_picker()->ConceptButtons())
      offered.insert(button->GetUserData().GetData());
    EXPECT_EQ(cached, offered) << "the picker offers the shown day's concepts";
  }
}

TEST_F(CompoundFilterPanelTest, IndustriesFromTheMenuAndTheSearchAndTheirReset) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  const longhubang::ZxsbRows all = page->all_rows();
  const auto listed = web::TopTraderListed(*Model());
  const auto& blocks = Model()->blocks();
  // Two level-1 industries of listed stocks.
  const int first = listed[0]->sw_level1;
  int second = -1;
  for (const auto* s : listed)
    if (s->sw_level1 != first) second = s->sw_level1;
  ASSERT_GE(second, 0);
  auto code_of = [&](int block) { return data_center::SecurityIDToStock(blocks[static_cast<size_t>(block)].id).code; };
  auto rows_in = [&](std::vector<std::string> codes) {
    longhubang::LhbZxsbCriteriaBlock filter;
    filter.SetBlocks(std::move(codes));
    longhubang::ZxsbRows copy = all;
    return CodesOf(filter.Filter(copy));
  };
  const std::vector<std::string> in_second = rows_in({code_of(second)});
  ASSERT_FALSE(in_second.empty());
  ASSERT_NE(rows_in({code_of(first), code_of(second)}), in_second);

  page->OnIndustryPicked(Utf8ToWide(code_of(first)));
  EXPECT_EQ(rows_in({code_of(first)}), VisibleCodes(page));
  EXPECT_EQ(Utf8ToWide(blocks[static_cast<size_t>(first)].name), Of(page, "industry_btn")->GetText().str());

  // After the reset a choice from the menu filters by that industry alone.
  Click(page, L"zxsb_reset_btn");
  EXPECT_EQ(L"行业名称", Of(page, "industry_btn")->GetText().str());
  EXPECT_EQ(CodesOf(all), VisibleCodes(page));
  page->OnIndustryPicked(Utf8ToWide(code_of(second)));
  EXPECT_EQ(in_second, VisibleCodes(page));

  // The search: a name typed with spaces inside, then a text that is neither code nor name.
  const std::wstring name = Utf8ToWide(blocks[static_cast<size_t>(first)].name);
  struct Case {
    const char* what;
    std::wstring typed;
    std::string code;  // empty: not found
  } cases[] = {
      {"a name with inner spaces", name.substr(0, 1) + L" " + name.substr(1), code_of(first)},
      {"a code", Utf8ToWide(code_of(second)), code_of(second)},
      {"neither code nor name", L"无此行业", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Of(page, "search_edit")->SetText(c.typed.c_str());
    Click(page, L"zxsb_search_btn");
    EXPECT_EQ(c.code.empty(), Of(page, "search_tip")->IsVisible());
    if (!c.code.empty()) {
      EXPECT_EQ(std::vector<std::string>{c.code}, page->criteria().selections().industries);
      EXPECT_EQ(rows_in({c.code}), VisibleCodes(page));
    } else {
      EXPECT_EQ(L"", Of(page, "search_edit")->GetText().str());
    }
  }

  // A new day drops the industry.
  Pick(page, days_[days_.size() - 2]);
  EXPECT_FALSE(page->criteria().IsOn(criterion::kIndustry));
  EXPECT_TRUE(page->criteria().selections().industries.empty());
}

// Typing an industry's initials in the search edit lists industries in its drop-down; a pick
// writes the name and filters the rows by that industry, as the search button does, whose own
// text stays. The drop-down goes when the main window moves and when the page is hidden.
class CompoundIndustrySearchTest : public CompoundFilterPanelTest {
 protected:
  // The keyboard search indexes the seeded market's codes, as the program's start has it; its
  // initials need the pinyin tables before the import.
  void BeforeMarketImport() override {
    platform::respack::SetPackPath(L"QRVLRes.dll", QRVL_RES_PAK);
    InstallKeyboardSearchHooks(*data_center::CPTDBEngine::GetInstance());
  }
};

TEST_F(CompoundIndustrySearchTest, TheSearchDropDownListsIndustriesAndAPickFiltersByIt) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  const longhubang::ZxsbRows all = page->all_rows();
  const auto& blocks = Model()->blocks();
  const int industry = web::TopTraderListed(*Model())[0]->sw_level1;
  const std::string code = data_center::SecurityIDToStock(blocks[static_cast<size_t>(industry)].id).code;
  const std::wstring name = Utf8ToWide(blocks[static_cast<size_t>(industry)].name);
  const std::wstring initials = PyNameMgr::GetInstance()->GetInitials(name.c_str());
  ASSERT_FALSE(initials.empty());
  std::vector<data_center::BlockInfo> industries;
  seasonal::IndustryCategories(&industries);
  std::set<std::string> industry_codes;
  for (const data_center::BlockInfo& b : industries) industry_codes.insert(b.code);

  auto* edit = Of<CSearchEditUI>(page, "search_edit");
  ASSERT_NE(nullptr, edit);
  ASSERT_NE(nullptr, edit->frame());
  EditSearchFrame* drop = edit->frame();
  auto type_initials = [&] {
    edit->SetText(L"");
    ::SetFocus(window());
    page->GetManager()->SetFocus(nullptr);
    page->GetManager()->SetFocus(edit);
    PumpUntilIdle();
    Type(initials);
    PumpUntilIdle();
  };
  type_initials();
  ASSERT_TRUE(::IsWindowVisible(drop->GetHWND()));
  DuiLib::CListUI* candidates = drop->CurrentList();
  ASSERT_NE(nullptr, candidates);
  int index = -1;
  for (int i = 0; i < candidates->GetCount(); ++i) {
    const std::wstring shown =
        drop->GetPaintManager().FindSubControlByName(candidates->GetItemAt(i), L"code")->GetText().GetData();
    EXPECT_EQ(1u, industry_codes.count(WideToAnsi(shown))) << "an industry: " << WideToUtf8(shown);
    if (WideToAnsi(shown) == code) index = i;
  }
  ASSERT_GE(index, 0) << "the typed industry is a candidate";
  SavePng(drop->GetHWND(), "compound_industry_search");

  candidates->SelectItem(index);
  Key(VK_RETURN);
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(drop->GetHWND()));
  EXPECT_EQ(name, std::wstring(edit->GetText().GetData()));
  EXPECT_EQ(std::vector<std::string>{code}, page->criteria().selections().industries);
  longhubang::LhbZxsbCriteriaBlock filter;
  filter.SetBlocks({code});
  longhubang::ZxsbRows copy = all;
  EXPECT_EQ(CodesOf(filter.Filter(copy)), VisibleCodes(page));
  EXPECT_FALSE(Of(page, "search_tip")->IsVisible());
  EXPECT_EQ(L"查询", page->GetManager()->FindSubControlByName(page, L"zxsb_search_btn")->GetText().str());

  type_initials();
  ASSERT_TRUE(::IsWindowVisible(drop->GetHWND()));
  GetMainWndStateSignal()(4, window());
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(drop->GetHWND())) << "the main window moved";

  type_initials();
  ASSERT_TRUE(::IsWindowVisible(drop->GetHWND()));
  auto* container = dynamic_cast<longhubang::MarketLongHuBangPanel*>(Page());
  ASSERT_NE(nullptr, container);
  container->SwitchToType(longhubang::MarketLongHuBangPanel::kLatestType);
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(drop->GetHWND())) << "the page hidden";
}

TEST_F(CompoundFilterPanelTest, AConfirmedSortDialogSwitchesTheCompoundSortOnAndCancelOff) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  const longhubang::ZxsbRows all = page->all_rows();
  // The dialog as the user confirms it: its default conditions.
  std::vector<longhubang::ZxsbSortRule> confirmed;
  longhubang::SetSortDialogRunner([&](longhubang::ZxsbFilterFrame& frame) {
    confirmed = frame.CollectConditions();
    DuiLib::CControlUI* ok = frame.list()->GetManager()->FindControl(L"ok_btn");
    ASSERT_NE(nullptr, ok);
    ok->GetManager()->SendNotify(ok, DUI_MSGTYPE_CLICK, 0, 0, false);
  });
  Click(page, L"zxsb_compound_filter_btn");
  ASSERT_FALSE(confirmed.empty());
  ASSERT_TRUE(TickUntil([&] { return page->criteria().IsOn(criterion::kCompound); }, 20)) << "the posted update";
  EXPECT_TRUE(Of(page, "compound_layout")->IsVisible());
  longhubang::LhbZxsbCriteriaCompoundFilter sort;
  sort.SetRules(confirmed);
  longhubang::ZxsbRows copy = all;
  // The rows it keeps; their items stay where the day's first fill put them.
  std::vector<std::string> kept = CodesOf(sort.Filter(copy)), shown = VisibleCodes(page);
  std::sort(kept.begin(), kept.end());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(kept, shown);

  Click(page, L"compound_filter_cancel_btn");
  EXPECT_FALSE(page->criteria().IsOn(criterion::kCompound));
  EXPECT_FALSE(Of(page, "compound_layout")->IsVisible());
  EXPECT_EQ(CodesOf(all), VisibleCodes(page));
}

// Hidden and shown again before its first list came, the page waits for that list; after it,
// showing the page asks the shown day again.
TEST_F(CompoundFilterPanelTest, ShowingThePageAgainReloadsTheDayAndRunsTheQuotesWhileShown) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = Create();
  ASSERT_NE(nullptr, page);
  auto* container = dynamic_cast<longhubang::MarketLongHuBangPanel*>(Page());
  ASSERT_NE(nullptr, container);
  const int64_t first = page->list_request_id();
  ASSERT_NE(0, first);
  ASSERT_TRUE(page->all_rows().empty() && TabOf(page, "main_tab") == 1) << "the first list is still on the way";
  container->SwitchToType(1);
  container->SwitchToType(MarketLongHuBangZxsbCompoundFilterPanel::kSubType);
  EXPECT_EQ(first, page->list_request_id()) << "no reload before the first load";
  ASSERT_TRUE(TickUntil([&] { return !VisibleCodes(page).empty(); }, 20)) << "the first request is answered";
  EXPECT_EQ(first, page->list_request_id());

  EXPECT_TRUE(page->controller().started());
  const size_t before = ListRequests();
  container->SwitchToType(1);
  ASSERT_TRUE(TickUntil([&] { return !page->controller().started(); }, 20));
  container->SwitchToType(MarketLongHuBangZxsbCompoundFilterPanel::kSubType);
  EXPECT_TRUE(page->controller().started());
  EXPECT_TRUE(TickUntil([&] { return page->GetManager()->GetFocus() == Of(page, "list"); }, 20))
      << "the keys go to the rows";
  ASSERT_TRUE(TickUntil([&] {
    const auto asked = web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_STOCK");
    for (size_t i = before; i < asked.size(); ++i)
      if (asked[i].target.find("tradedate=" + std::to_string(page->current_day())) != std::string::npos) return true;
    return false;
  }, 20)) << "the shown day asked again";
}

// The explanation button asks the link of the page's place and hands only a web link to the
// browser: a reply naming a local file opens nothing.
TEST_F(CompoundFilterPanelTest, TheExplanationLinkOpensOnlyWebLinks) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  shell_test::StandInOpener opener;
  // Each reply is waited for before the next ask: when the web link has opened, the file link
  // had been handled and opened nothing.
  for (const std::string link : {"file:///etc/passwd", "https://help.invalid/lhjj"}) {
    SCOPED_TRACE(link);
    qrvl_testing::HttpReply reply;
    reply.body = R"({"status":"1","data":[{"link":")" + link + R"("}]})";
    ASSERT_TRUE(web_service().Script("IDR_URL_FUNCTION_EXPLAIN", reply));
    Click(page, L"lhb_btn_jump2detail");
    bool replied = false;
    ui_data::WebReceiverOf<ui_data::web_answers::GetFunctionExplainInfo> probe(
        ui_data::web_answers::GetFunctionExplainInfo{}, [&](bool ok, const auto& r) { replied = ok && r.link == link; });
    probe.Expect(page->explain_request_id());
    ASSERT_TRUE(RunUntil([&] { return replied; })) << "no reply";
    PumpUntilIdle();
    EXPECT_NE(std::string::npos, web_service().RequestsFor("IDR_URL_FUNCTION_EXPLAIN").back().target.find("PCLHJJ"));
  }
  ASSERT_TRUE(RunUntil([&] { return !opener.Opened().empty(); })) << "opened nothing";
  EXPECT_EQ(std::vector<std::string>{"https://help.invalid/lhjj"}, opener.Opened());
}

// The zoom button shows the selected stock's seats in the pop-up; the switch collapses the seats
// and the chart to their title bar and opens them again.
TEST_F(CompoundFilterPanelTest, TheZoomPopUpGetsBothSeatListsAndTheSwitchCollapsesTheLowerArea) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "seat_tab") == 0; }, 20));
  ASSERT_FALSE(page->buy_seats().empty());
  ASSERT_FALSE(page->sell_seats().empty());
  int buys = -1, sells = -1;
  longhubang::SetSeatPopupRunner([&](LongHuBangPopFrame& frame) {
    buys = frame.buyList() ? frame.buyList()->GetCount() : -1;
    sells = frame.sellList() ? frame.sellList()->GetCount() : -1;
  });
  Click(page, L"lhb_zxsb_sub_ZoomIn_btn");
  EXPECT_EQ(static_cast<int>(page->buy_seats().size()), buys);
  EXPECT_EQ(static_cast<int>(page->sell_seats().size()), sells);
  EXPECT_EQ(static_cast<int>(page->buy_seats().size()), Of<DuiLib::CListUI>(page, "buy_list")->GetCount())
      << "the page keeps its own lists";

  DuiLib::CControlUI* area = Of(page, "lower_area");
  DuiLib::CControlUI* bar = Of(page, "lower_bar");
  ASSERT_NE(nullptr, area);
  ASSERT_NE(nullptr, bar);
  const int height = bar->GetFixedHeight();
  SetOption(page, L"op_bottom_switch", false);
  EXPECT_FALSE(area->IsVisible());
  EXPECT_EQ(30, bar->GetFixedHeight());
  SetOption(page, L"op_bottom_switch", true);
  EXPECT_TRUE(area->IsVisible());
  EXPECT_EQ(height, bar->GetFixedHeight());
}

// A canned day whose second stock has three followed seats: its row shows the first on the seat
// button, which opens the other two in the pop-up under the button's layout; deselected, the
// pop-up goes. A stock with one followed seat shows it as text, without the button.
TEST_F(CompoundFilterPanelTest, ARowsFollowedSeatButtonShowsTheOtherSeatsUnderItsLayout) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  longhubang::ZxsbRows day = page->all_rows();
  ASSERT_GE(day.size(), 2u);
  const std::vector<std::wstring> seats = {L"东方财富证券拉萨团结路第二营业部", L"中信证券上海溧阳路营业部",
                                           L"机构专用"};
  day[1].seatNameList = seats;
  day[0].seatNameList = {L"华泰证券总部"};
  SendList(page->list_request_id(), 1, day);
  PumpUntilIdle();

  auto* list = Of<DuiLib::CListUI>(page, "list");
  ASSERT_NE(nullptr, list);
  auto row_of = [&](const std::string& code) -> CListContainerElementExUI* {
    for (int i = 0; i < list->GetCount(); ++i) {
      CListContainerElementExUI* row = AsListRowEx(list->GetItemAt(i));
      DuiLib::CLabelUI* cell = row ? market_common::RowCells(row).Label(L"code") : nullptr;
      if (cell && WideToUtf8(cell->GetText().str()) == code) return row;
    }
    return nullptr;
  };
  CListContainerElementExUI* single = row_of(day[0].code);
  ASSERT_NE(nullptr, single);
  DuiLib::CLabelUI* single_label = market_common::RowCells(single).Label(L"buy_attention_seat");
  ASSERT_NE(nullptr, single_label);
  EXPECT_TRUE(single_label->IsVisible());
  EXPECT_EQ(L"华泰证券总部", std::wstring(single_label->GetText().GetData()));
  EXPECT_FALSE(market_common::RowCells(single).Find(L"buy_attention_seat_op")->IsVisible());

  CListContainerElementExUI* row = row_of(day[1].code);
  ASSERT_NE(nullptr, row);
  auto* button = dynamic_cast<DuiLib::COptionUI*>(market_common::RowCells(row).Find(L"buy_attention_seat_op"));
  ASSERT_NE(nullptr, button);
  EXPECT_TRUE(button->IsVisible());
  EXPECT_EQ(seats[0], std::wstring(button->GetText().GetData()));
  ASSERT_TRUE(TickUntil([&] { return button->GetParent()->GetPos().bottom > 0; }, 20)) << "laid out";

  longhubang::ZxsbBuyAttentionSeatFrame* frame = page->followed_seat_frame();
  ASSERT_NE(nullptr, frame);
  EXPECT_FALSE(::IsWindowVisible(frame->GetHWND()));
  SavePagePng("compound_row_followed_seats_page");
  button->Selected(true);
  PumpUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(frame->GetHWND()));
  EXPECT_EQ(std::vector<std::wstring>(seats.begin() + 1, seats.end()), frame->SeatNames());
  EXPECT_EQ(button, frame->anchor());
  const RECT parent = button->GetParent()->GetPos();
  POINT expected{parent.left, parent.bottom};
  ::ClientToScreen(page->GetManager()->GetPaintWindow(), &expected);
  RECT placed{};
  ::GetWindowRect(frame->GetHWND(), &placed);
  EXPECT_EQ(expected.x, placed.left) << "at the left of the button's layout";
  EXPECT_EQ(expected.y, placed.top) << "under the button's layout";
  SavePng(frame->GetHWND(), "compound_row_followed_seats");

  button->Selected(false);
  PumpUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(frame->GetHWND()));
}

// A row activated (double-click or Enter) opens that stock's detail page; an activated seat
// opens nothing.
TEST_F(CompoundFilterPanelTest, AnActivatedRowOpensItsStocksDetailPage) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "seat_tab") == 0; }, 20));
  auto* list = Of<DuiLib::CListUI>(page, "list");
  ASSERT_GE(list->GetCount(), 2);
  auto* seats = Of<DuiLib::CContainerUI>(page, "buy_list");
  ASSERT_GT(seats->GetCount(), 0);
  grid_ui_test::FakePageHandler pages;
  global::IPageTagHandler* previous = GetDefaultPageTagHandler();
  SetDefaultPageTagHandler(&pages);
  page->GetManager()->SendNotify(seats->GetItemAt(0), DUI_MSGTYPE_ITEMACTIVATE);
  EXPECT_TRUE(pages.calls.empty()) << pages.calls.front();
  DuiLib::CControlUI* row = list->GetItemAt(1);
  const data_center::structs::StkInfo stock =
      data_center::SecurityIDToStock(static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)));
  page->GetManager()->SendNotify(row, DUI_MSGTYPE_ITEMACTIVATE);
  SetDefaultPageTagHandler(previous);
  ASSERT_EQ(1u, pages.calls.size());
  EXPECT_NE(std::string::npos, pages.calls[0].find("(" + std::to_string(stock.market) + "," + stock.code + ","))
      << pages.calls[0];
}

// The page with a clock of its own and a recording sender for its visible-time reports.
class CompoundFilterStatesTest : public CompoundFilterPanelTest {
 protected:
  enum class Step { kShowPage, kShowLatest, kMinimise, kRestore, kWindowHidden, kWindowShown, kOtherMinimise };
  struct Action {
    Step step;
    bool quotes;      // the controller holds the boards afterwards
    int seconds = 0;  // then this many seconds pass on the page's clock
  };
  longhubang::SubPageCreators SubPages() override {
    return [this](uint16_t type) -> MarketPageCreator {
      if (type != MarketLongHuBangZxsbCompoundFilterPanel::kSubType) return longhubang::BuiltInSubPage(type);
      return [this](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
        market_common::DurationSeams seams;
        seams.now = [this] { return now_; };
        seams.send = [this](const market_common::DurationReport& r) { sent_.push_back(r); };
        return std::make_unique<MarketLongHuBangZxsbCompoundFilterPanel>(context, seams);
      };
    };
  }
  void Run(longhubang::MarketLongHuBangPanel* container, const Action& a) {
    switch (a.step) {
      case Step::kShowPage: container->SwitchToType(MarketLongHuBangZxsbCompoundFilterPanel::kSubType); break;
      case Step::kShowLatest: container->SwitchToType(longhubang::MarketLongHuBangPanel::kLatestType); break;
      case Step::kMinimise: GetMainWndStateSignal()(0, window()); break;
      case Step::kRestore: GetMainWndStateSignal()(1, window()); break;
      case Step::kWindowHidden: GetMainWndStateSignal()(3, window()); break;
      case Step::kWindowShown: GetMainWndStateSignal()(2, window()); break;
      case Step::kOtherMinimise: GetMainWndStateSignal()(0, qrvl_testing::AnotherWindow()); break;
    }
    PumpUntilIdle();
    now_ += a.seconds;
  }

  int64_t now_ = 1797000000;
  std::vector<market_common::DurationReport> sent_;
};

// Each case starts and ends with the latest list shown and the compound page hidden. The
// controller's boards are read from the quote server's frames; the reports are the time costs
// of the spans, the reports of one span sharing its event id.
TEST_F(CompoundFilterStatesTest, TheMainWindowsStatesStopAndStartTheQuotesAndTheVisibleTime) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  auto* container = dynamic_cast<longhubang::MarketLongHuBangPanel*>(Page());
  ASSERT_NE(nullptr, container);
  ASSERT_TRUE(TickUntil([&] { return HoldingBoth(quote_server()) > 0; }, 20));
  using S = Step;
  const struct {
    const char* what;
    std::vector<Action> actions;
    std::vector<int64_t> reports;
    size_t spans;
  } cases[] = {
      {"minimised and restored", {{S::kShowPage, true, 12}, {S::kMinimise, false, 300}, {S::kRestore, true, 15},
                                  {S::kShowLatest, false}}, {12000, 15000}, 2},
      {"the window hidden and shown", {{S::kShowPage, true, 30}, {S::kWindowHidden, false, 30},
                                       {S::kWindowShown, true, 11}, {S::kShowLatest, false}}, {30000, 11000}, 2},
      {"another window's minimise changes nothing", {{S::kShowPage, true, 6}, {S::kOtherMinimise, true, 6},
                                                     {S::kShowLatest, false}}, {12000}, 1},
      {"a span of 10 s is not reported", {{S::kShowPage, true, 10}, {S::kShowLatest, false}}, {}, 0},
      {"the window's states while the page is hidden change nothing",
       {{S::kMinimise, false, 5}, {S::kRestore, false, 30}, {S::kWindowHidden, false}, {S::kWindowShown, false, 30}}, {}, 0},
  };
  Run(container, {S::kShowLatest, false});
  sent_.clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sent_.clear();
    bool quotes = false;
    for (size_t i = 0; i < c.actions.size(); ++i) {
      SCOPED_TRACE(i);
      const Action& a = c.actions[i];
      // Other holders of the boards (the latest list's grid) send frames of their own: a step
      // that starts or stops the controller is read from frames of its sign going out.
      const size_t subscribed = BoardFrames(quote_server(), '+'), released = BoardFrames(quote_server(), '-');
      Run(container, a);
      EXPECT_EQ(a.quotes, page->controller().started());
      EXPECT_EQ(a.quotes, page->controller().feed().registered(longhubang::MarketLongHuBangZxsbCompoundFilterController::kShanghaiA));
      if (a.quotes != quotes) {
        const char sign = a.quotes ? '+' : '-';
        const size_t before = a.quotes ? subscribed : released;
        EXPECT_TRUE(TickUntil([&] { return BoardFrames(quote_server(), sign) >= before + 2; }, 20))
            << "no frames of " << sign << " for both boards";
      }
      quotes = a.quotes;
    }
    std::vector<int64_t> costs;
    std::set<std::string> spans;
    for (const market_common::DurationReport& r : sent_) {
      EXPECT_EQ("lhjj", r.module_code);
      EXPECT_EQ("zxsb", r.page_code);
      EXPECT_EQ((r.end_time - r.start_time) * 1000, r.time_cost_ms);
      costs.push_back(r.time_cost_ms);
      spans.insert(r.event_id);
    }
    EXPECT_EQ(c.reports, costs);
    EXPECT_EQ(c.spans, spans.size());
  }
}

TEST_F(CompoundFilterPanelTest, PictureWithTwoCriteriaOn) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  SetOption(page, L"op_mrxw", true);
  SetOption(page, L"op_remove_kcb", true);
  EXPECT_FALSE(VisibleCodes(page).empty());
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "seat_tab") == 0; }, 20));
  // The selected stock's chart draws once its bars have come over the quote link, and the
  // rows' prices once the whole market's quotes have.
  ASSERT_TRUE(TickUntil([&] { return Of<CKLineChartPanelUI>(page, "kchart")->ShowBarCount() > 0; }, 20));
  auto* list = Of<DuiLib::CListUI>(page, "list");
  ASSERT_TRUE(TickUntil([&] {
    CListContainerElementExUI* row = AsListRowEx(list->GetItemAt(list->GetCurSel()));
    DuiLib::CLabelUI* price = row ? market_common::RowCells(row).Label(L"price") : nullptr;
    const std::wstring text = price ? price->GetText().str() : L"";
    return !text.empty() && text != L"--" && text != L"0.00";
  }, 20)) << "no live price";
  EXPECT_EQ(SelectedCode(page), ChartCode(page));
  SavePagePng("compound_filter_page");
}

}  // namespace
}  // namespace longhubang_test

namespace longhubang_test {
namespace {

// The rows' menu answers: the watch list's add and delete with the selected row, each refusal
// (4 to 7) shown with its message once the menu's answer is over, a success silent; the themes
// item opens the themes window of that stock.
TEST_F(CompoundFilterPanelTest, TheRowMenuChangesTheWatchListAndShowsItsRefusalsAndTheThemes) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_FALSE(page->all_rows().empty());
  const data_web_signal::LhbOnListStock stock = page->all_rows().front();
  IGridWatchList* before = GetGridWatchList();
  grid_ui_test::FakeWatchList watch;
  SetGridWatchList(&watch);
  ui_controls_test::MsgBoxRecorder boxes;
  const struct {
    const wchar_t* item;
    int result;
    std::vector<std::wstring> shown;
  } cases[] = {
      {L"menu_add", 0, {}},
      {L"menu_add", 4, {ZxgRefusalText(4)}},
      {L"menu_add", 6, {ZxgRefusalText(6)}},
      {L"menu_delete", 5, {ZxgRefusalText(5)}},
      {L"menu_delete", 7, {ZxgRefusalText(7)}},
      {L"menu_delete", 0, {}},
  };
  const std::vector<HQRowIndex> rows = {HQRowIndex{static_cast<short>(stock.market), Utf8ToWide(stock.code), L""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.item) + " " + std::to_string(c.result));
    watch.calls.clear();
    watch.batch_add_result = watch.batch_delete_result = c.result;
    boxes.boxes.clear();
    GridMenuCommand command;
    command.market = stock.market;
    command.code = stock.code;
    command.command = c.item;
    command.plate_id = 0;
    page->GetManager()->SendNotify(page, L"gridlist_menu", reinterpret_cast<WPARAM>(&rows),
                                   reinterpret_cast<LPARAM>(&command), false);
    std::vector<std::string> batches;
    for (const std::string& call : watch.calls)
      if (call.find("ZxgBatchEx(") != std::string::npos) batches.push_back(call);
    ASSERT_EQ(1u, batches.size());
    EXPECT_EQ(std::wstring(c.item) == L"menu_add", batches[0].rfind("AddToZxgBatchEx", 0) == 0) << batches[0];
    ASSERT_TRUE(TickUntil([&] { return boxes.boxes.size() >= c.shown.size(); }, 20));
    Tick();
    EXPECT_EQ(c.shown, boxes.Bodies());
  }
  // A change of kind 0 shows the stock's new mark at once; other kinds leave the rows.
  auto mark = [&] {
    auto* list = Of<DuiLib::CListUI>(page, "list");
    for (int i = 0; list && i < list->GetCount(); ++i) {
      CListContainerElementExUI* row = AsListRowEx(list->GetItemAt(i));
      const market_common::RowCells cells(row);
      if (row && cells.Label(L"code") && WideToUtf8(cells.Label(L"code")->GetText().str()) == stock.code)
        return cells.Label(L"zx") ? cells.Label(L"zx")->GetText().str() : std::wstring(L"<none>");
    }
    return std::wstring(L"<no row>");
  };
  EXPECT_EQ(L"---", mark());
  watch.held.insert({static_cast<short>(stock.market), Utf8ToWide(stock.code)});
  GetZxgStockChangedSignal()(3, 0, 0);
  EXPECT_EQ(L"---", mark());
  GetZxgStockChangedSignal()(0, 0, 0);
  EXPECT_EQ(L"√", mark());
  SetGridWatchList(before);

  // The view item opens the stock's detail page.
  grid_ui_test::FakePageHandler pages;
  global::IPageTagHandler* previous_pages = GetDefaultPageTagHandler();
  SetDefaultPageTagHandler(&pages);
  std::string name;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(stock.market), stock.code, name);
  GridMenuCommand view;
  view.market = stock.market;
  view.code = stock.code;
  view.name = name;
  view.command = L"menu_check";
  page->GetManager()->SendNotify(page, L"gridlist_menu", reinterpret_cast<WPARAM>(&rows),
                                 reinterpret_cast<LPARAM>(&view), false);
  SetDefaultPageTagHandler(previous_pages);
  ASSERT_EQ(1u, pages.calls.size());
  EXPECT_NE(std::string::npos, pages.calls[0].find("," + stock.code + ",")) << pages.calls[0];

  std::wstring shown_name;
  int runs = 0;
  market_common::SetThemesModalRunForTesting([&](duilib_base::FrameBase& frame) {
    ++runs;
    if (auto* label = frame.GetPaintManager().FindControl(market_common::kThemesNameLabel))
      shown_name = label->GetText().GetData();
  });
  GridMenuCommand themes = view;
  themes.command = L"menu_check_tc";
  page->GetManager()->SendNotify(page, L"gridlist_menu", reinterpret_cast<WPARAM>(&rows),
                                 reinterpret_cast<LPARAM>(&themes), false);
  EXPECT_TRUE(TickUntil([&] { return runs > 0; }, 20));
  Tick();
  market_common::SetThemesModalRunForTesting({});
  EXPECT_EQ(1, runs);
  EXPECT_NE(std::wstring::npos, shown_name.find(AnsiToWide(name))) << WideToUtf8(shown_name);
}

}  // namespace
}  // namespace longhubang_test

namespace longhubang_test {
namespace {

// The menu of a right-clicked row: an unwatched stock's add item offers the watch list's groups
// ("默认" first), a watched stock's menu offers its removal and no groups; both offer the
// stock's themes.
TEST_F(CompoundFilterPanelTest, TheRowMenuOffersGroupsForAnUnwatchedStockAndRemovalForAWatchedOne) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  auto* list = Of<DuiLib::CListUI>(page, "list");
  ASSERT_GT(list->GetCount(), 0);
  CListContainerElementExUI* row = AsListRowEx(list->GetItemAt(0));
  ASSERT_NE(nullptr, row);
  const data_center::structs::StkInfo stock =
      data_center::SecurityIDToStock(static_cast<int32_t>(std::wcstol(row->GetUserData().GetData(), nullptr, 10)));
  IGridWatchList* before = GetGridWatchList();
  grid_ui_test::FakeWatchList watch;
  watch.plates = {{1, L"我的自选", 0}, {7, L"成长", 1}};
  SetGridWatchList(&watch);
  const struct {
    const char* what;
    bool watched;
    bool add, del;
    std::vector<std::wstring> groups;
  } cases[] = {
      {"not watched", false, true, false, {L"默认", L"成长"}},
      {"watched", true, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    watch.held.clear();
    if (c.watched) watch.held.insert({stock.market, AnsiToWide(stock.code)});
    page->GetManager()->SendNotify(row, DUI_MSGTYPE_ITEMRCLICK);
    HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
    ASSERT_NE(nullptr, menu) << "no menu";
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menu);
    ASSERT_NE(nullptr, pm);
    // The top-level items: the groups are sub-items under the add item's name.
    auto* root = static_cast<DuiLib::CMenuUI*>(pm->GetRoot()->GetInterface(L"Menu"));
    ASSERT_NE(nullptr, root);
    auto item = [&](const wchar_t* name) -> DuiLib::CMenuElementUI* {
      for (int i = 0; i < root->GetCount(); ++i)
        if (root->GetItemAt(i)->GetName() == name)
          return static_cast<DuiLib::CMenuElementUI*>(root->GetItemAt(i)->GetInterface(L"MenuElement"));
      return nullptr;
    };
    DuiLib::CMenuElementUI* add = item(L"menu_add");
    EXPECT_EQ(c.add, add != nullptr);
    EXPECT_EQ(c.del, item(L"menu_delete") != nullptr);
    ASSERT_NE(nullptr, item(L"menu_check"));
    EXPECT_NE(nullptr, item(L"menu_check_tc")) << "the stock's themes";
    EXPECT_TRUE(item(L"menu_check")->IsEnabled()) << "one stock can be viewed";
    std::vector<std::wstring> groups;
    if (add && add->HasSubMenu())
      for (DuiLib::CMenuElementUI* sub : add->SubItems()) groups.push_back(sub->GetText().GetData());
    EXPECT_EQ(c.groups, groups);
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());
  }
  SetGridWatchList(before);
}

// A star-chart file above 4 MiB from the CDN is refused with one line: the day has no hot
// concepts, and a later day's file still reads.
TEST_F(CompoundFilterPanelTest, AnOversizedStarChartFileIsRefusedWithOneLine) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return !page->hot_concepts().empty(); }, 20));
  const int32_t day = days_[days_.size() - 5];
  std::string huge = web::StarChartDayText(*Model(), day);
  huge.resize(4u * 1024u * 1024u + 1u, '\n');
  web_service().files().Publish(web::StarChartFilePath(day), huge);
  ui_controls_test::ClientLogCapture log;
  Pick(page, day);
  ASSERT_TRUE(TickUntil([&] { return log.Contains("sector_star_chart_" + std::to_string(day)); }, 20));
  EXPECT_EQ(1u, log.Holding("sector_star_chart_" + std::to_string(day)));
  EXPECT_TRUE(page->hot_concepts().empty());

  const int32_t other = days_[days_.size() - 4];
  Pick(page, other);
  ASSERT_TRUE(TickUntil([&] { return !page->hot_concepts().empty(); }, 20)) << "the next day's file reads";
}

}  // namespace
}  // namespace longhubang_test

namespace longhubang_test {
namespace {

// The industry menu as the page hands it over and opens it.
struct IndustryMenuLog {
  seasonal::BlockCategories categories;
  int shown = 0;
  int hidden = 0;
};
class RecordingIndustryMenu : public seasonal::SeasonBlockMenu {
 public:
  explicit RecordingIndustryMenu(IndustryMenuLog* log) : log_(log) {}
  void SetCategories(const seasonal::BlockCategories& categories) override { log_->categories = categories; }
  void ShowAt(int, int) override { ++log_->shown; }
  void Hide() override { ++log_->hidden; }

 private:
  IndustryMenuLog* log_;
};

// The industry button opens the menu of the block files' Shenwan industries, grouped by the
// first pinyin initial of their names, without an industry whose name has none (one planted in
// the block file, its first character without an initial); a pick filters by that industry.
TEST_F(CompoundFilterPanelTest, TheIndustryMenuGroupsTheShenwanIndustriesByInitialAndAPickFilters) {
  const std::string no_initial = "\xE5\x85\x99" "行业";  // U+5159, which the pinyin tables give no initial
  ASSERT_TRUE(PyNameMgr::GetInstance()->GetInitials(Utf8ToWide(no_initial).c_str()).empty());
  ASSERT_FALSE(PyNameMgr::GetInstance()->GetInitials(Utf8ToWide(no_initial.substr(3)).c_str()).empty());
  const std::string planted_code = "889901";
  std::string blocks_file = web::BlockFileXml(*Model());
  const size_t end = blocks_file.rfind("</SecurityBlocks>");
  ASSERT_NE(std::string::npos, end);
  blocks_file.insert(end, Utf8ToAnsi("<SecurityBlock BlockID=\"" + std::to_string(800000000 + std::stoi(planted_code)) +
                                     "\" BlockName=\"" + no_initial +
                                     "\" BlockTypeName=\"申万一级行业\"></SecurityBlock>\n"));
  ImportDataFiles({{"sector_SecuritySample.xml.gz", qrvl_testing::data_files::Gzip(blocks_file)}});
  IndustryMenuLog menu;
  seasonal::SetSeasonBlockMenuCreator([&menu](HWND, DuiLib::CControlUI*) -> std::unique_ptr<seasonal::SeasonBlockMenu> {
    return std::make_unique<RecordingIndustryMenu>(&menu);
  });
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  seasonal::SetSeasonBlockMenuCreator(nullptr);
  ASSERT_NE(nullptr, page);

  std::vector<data_center::BlockInfo> first, second;
  data_center::CPTDBEngine::GetInstance()->Blocks().GetBlks("SWYJHYBK", first);
  data_center::CPTDBEngine::GetInstance()->Blocks().GetBlks("SWEJHYBK", second);
  ASSERT_FALSE(first.empty() || second.empty());
  ASSERT_TRUE(std::any_of(first.begin(), first.end(), [&](const auto& b) { return b.code == planted_code; }))
      << "the planted industry is in the block file";
  size_t listed = 0;
  std::string picked;
  for (const auto& entry : menu.categories) {
    ASSERT_EQ(1u, entry.first.size()) << "each group is one initial: \"" << WideToUtf8(entry.first) << "\"";
    EXPECT_TRUE(entry.first[0] >= L'A' && entry.first[0] <= L'Z') << WideToUtf8(entry.first);
    for (const auto& block : entry.second) {
      ++listed;
      EXPECT_NE(planted_code, block.first) << "a name without an initial is left out";
      if (picked.empty()) picked = block.first;
    }
  }
  EXPECT_EQ(first.size() + second.size() - 1, listed) << "every other industry is listed";

  Click(page, L"hy_category_btn");
  EXPECT_EQ(1, menu.shown);
  const int hidden = menu.hidden;
  Notify(page, L"zxsb_search_edit", DUI_MSGTYPE_SETFOCUS);
  EXPECT_EQ(hidden + 1, menu.hidden) << "the focus going elsewhere closes the menu";
  ASSERT_FALSE(picked.empty());
  const std::wstring code = Utf8ToWide(picked);
  page->GetManager()->SendNotify(page, L"block_menu_notify_set_block", reinterpret_cast<WPARAM>(code.c_str()), 0, false);
  EXPECT_TRUE(page->criteria().IsOn(criterion::kIndustry));
  longhubang::LhbZxsbCriteriaBlock block;
  block.SetBlocks({picked});
  longhubang::ZxsbRows rows = page->all_rows();
  EXPECT_EQ(CodesOf(block.Filter(rows)), VisibleCodes(page));
}

}  // namespace
}  // namespace longhubang_test

namespace longhubang_test {
namespace {

// The hot-concept picker from the page: it opens under "rmgnbk" with the day's published
// concepts; two concepts pressed, it loses the activation, and the rows narrow to the stocks of
// either concept; the placeholder back on the option shows every row; a new day clears the option.
TEST_F(CompoundFilterPanelTest, TwoPickedHotConceptsNarrowTheRowsWhenThePickerCloses) {
  MarketLongHuBangZxsbCompoundFilterPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return !page->hot_concepts().empty() && page->hot_concept_picker(); }, 20));
  longhubang::PopupWindowRMGN* picker = page->hot_concept_picker();
  auto* option = Of<DuiLib::COptionUI>(page, "hot_concepts");
  ASSERT_NE(nullptr, option);
  EXPECT_EQ(L"请选择热门概念", std::wstring(option->GetText().GetData()));
  const longhubang::ZxsbRows all = page->all_rows();

  SetOption(page, L"rmgnbk", true);
  ASSERT_TRUE(TickUntil([&] { return ::IsWindowVisible(picker->GetHWND()) && !picker->ConceptButtons().empty() &&
                                     picker->ConceptButtons().front()->GetPos().right > 0; }, 20));
  const std::vector<DuiLib::COptionUI*> buttons = picker->ConceptButtons();
  ASSERT_EQ(page->hot_concepts().size(), buttons.size());
  for (size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(page->hot_concepts()[i].sectorName, std::wstring(buttons[i]->GetText().GetData())) << "by rank, " << i;
  RECT placed{};
  ::GetWindowRect(picker->GetHWND(), &placed);
  const RECT anchor = option->GetPos();
  POINT below{anchor.left, anchor.bottom + 5};
  ::ClientToScreen(page->GetManager()->GetPaintWindow(), &below);
  EXPECT_EQ(below.x, placed.left);
  EXPECT_EQ(below.y, placed.top);
  EXPECT_EQ(566, placed.right - placed.left);
  EXPECT_EQ(420, placed.bottom - placed.top);

  // The two concepts that keep the most of the day's rows, so that the filter has rows to show.
  auto kept_by = [&](std::vector<std::string> codes) {
    longhubang::LhbZxsbCriteriaBlock block;
    block.SetBlocks(std::move(codes));
    longhubang::ZxsbRows copy = all;
    return block.Filter(copy);
  };
  std::vector<std::pair<size_t, size_t>> ranked;
  for (size_t i = 0; i < buttons.size(); ++i)
    ranked.push_back({kept_by({WideToAnsi(buttons[i]->GetUserData().GetData())}).size(), i});
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  ASSERT_GE(ranked.size(), 2u);
  ASSERT_GT(ranked[0].first, 0u) << "the seeded day has stocks of a published concept";
  const size_t first = std::min(ranked[0].second, ranked[1].second), second = std::max(ranked[0].second, ranked[1].second);
  auto press = [&](size_t index) {
    const RECT rc = buttons[index]->GetPos();
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ::SendMessage(picker->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessage(picker->GetHWND(), WM_LBUTTONUP, 0, at);
    PumpUntilIdle();
  };
  press(second);
  press(first);
  const std::wstring names = std::wstring(buttons[second]->GetText().GetData()) + L"/" + buttons[first]->GetText().GetData();
  EXPECT_EQ(names, std::wstring(option->GetText().GetData()));
  EXPECT_EQ(CodesOf(all), VisibleCodes(page)) << "nothing filters while the picker is open";
  SavePng(picker->GetHWND(), "compound_hot_concepts_open");

  const longhubang::ZxsbRows expected = kept_by({WideToAnsi(buttons[second]->GetUserData().GetData()),
                                                 WideToAnsi(buttons[first]->GetUserData().GetData())});
  ::SendMessage(picker->GetHWND(), WM_ACTIVATE, WA_INACTIVE, 0);
  PumpUntilIdle();
  EXPECT_FALSE(option->IsSelected());
  EXPECT_FALSE(::IsWindowVisible(picker->GetHWND()));
  EXPECT_TRUE(page->criteria().IsOn(criterion::kHotConcept));
  EXPECT_EQ(CodesOf(expected), VisibleCodes(page));
  EXPECT_FALSE(VisibleCodes(page).empty());
  SavePagePng("compound_hot_concepts_filtered");

  // Reset-all clears the picker with the filter: the placeholder, nothing chosen on reopening.
  Click(page, L"zxsb_reset_filter_btn");
  EXPECT_EQ(L"请选择热门概念", std::wstring(option->GetText().GetData()));
  EXPECT_FALSE(page->criteria().IsOn(criterion::kHotConcept));
  EXPECT_TRUE(page->criteria().selections().concepts.empty());
  EXPECT_EQ(CodesOf(all), VisibleCodes(page));
  for (DuiLib::COptionUI* button : picker->ConceptButtons()) EXPECT_FALSE(button->IsSelected());

  // Both pressed on and off again: the placeholder, and every row once the picker closes.
  SetOption(page, L"rmgnbk", true);
  press(first);
  press(second);
  press(first);
  press(second);
  EXPECT_EQ(L"请选择热门概念", std::wstring(option->GetText().GetData()));
  SetOption(page, L"rmgnbk", false);
  PumpUntilIdle();
  EXPECT_FALSE(page->criteria().IsOn(criterion::kHotConcept));
  EXPECT_TRUE(page->criteria().selections().concepts.empty());
  EXPECT_EQ(CodesOf(all), VisibleCodes(page));

  // A chosen concept, then another day: the option no longer names the old day's concepts.
  SetOption(page, L"rmgnbk", true);
  press(first);
  SetOption(page, L"rmgnbk", false);
  ASSERT_TRUE(page->criteria().IsOn(criterion::kHotConcept));
  Pick(page, days_[days_.size() - 2]);
  EXPECT_EQ(L"请选择热门概念", std::wstring(option->GetText().GetData()));
  EXPECT_FALSE(page->criteria().IsOn(criterion::kHotConcept));
  SetOption(page, L"rmgnbk", true);
  SetOption(page, L"rmgnbk", false);
  EXPECT_FALSE(page->criteria().IsOn(criterion::kHotConcept)) << "closing the picker again filters by nothing";
}

}  // namespace
}  // namespace longhubang_test
