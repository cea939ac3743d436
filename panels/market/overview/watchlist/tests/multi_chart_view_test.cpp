// The watch-list page's multi-chart view on the page fixture: the default plate's stocks on 4,
// 9 or 16 charts, paged by the hot keys and the wheel, a chart's security opened by a
// double-click, and the period options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/overview/watchlist/market_optional_dgtl_panel.h"
#include "panels/market/overview/watchlist/tests/watchlist_page_fixture.h"

namespace watchlist_test {
namespace {

// Seventeen securities of the fixture's code table: shares, indexes and sectors.
std::vector<ZxgStockInfo> Securities(size_t n) {
  // The tests rely on these places: index 8 is 000688 and index 16 is 801780. The code 000001
  // stands at index 2 with market 0 and at index 5 with market 1, so a code alone does not name a
  // security.
  const std::vector<ZxgStockInfo> all = {
      Stock(1, L"600000"), Stock(1, L"600519"), Stock(0, L"000001"), Stock(0, L"430047"), Stock(0, L"830799"),
      Stock(1, L"000001"), Stock(1, L"000016"), Stock(1, L"000300"), Stock(1, L"000688"), Stock(0, L"399001"),
      Stock(0, L"399005"), Stock(0, L"399006"), Stock(8, L"880301"), Stock(8, L"880303"), Stock(8, L"880407"),
      Stock(8, L"880501"), Stock(8, L"801780"),
  };
  // The count must not exceed the seventeen entries, or the range would run past the end of the
  // list.
  return std::vector<ZxgStockInfo>(all.begin(), all.begin() + static_cast<long>(n));
}

// Drives the view through its public entry points: hot keys through OnShortCut, wheel and
// double-click through DoEvent. What it shows is read back from the charts themselves.
class MultiChartViewTest : public WatchListPageFixture {
 protected:
  // The view of the watch-list page over |stocks| in the default plate.
  MarketOptionalDuoGuTongLiePanel* OpenView(const std::vector<ZxgStockInfo>& stocks) {
    // The plate must be filled before the view is made, because the view reads its stocks once, at
    // that time.
    SetPlates({{0, stocks}});
    MarketOptionalStockPanel* page = OpenWatchList();
    if (!page || !Press(page, L"op_switch_dgtl")) return nullptr;
    return dynamic_cast<MarketOptionalDuoGuTongLiePanel*>(
        page->GetPanelByType(MarketOptionalStockPanel::kMultiChartTab));
  }
  // The codes the charts of the page show, "-" for a cleared one.
  static std::vector<std::string> Shown(MarketOptionalDuoGuTongLiePanel* view) {
    std::vector<std::string> codes;
    for (int i = 0; i < view->charts_per_page(); ++i) {
      CKLineChartPanelUI* chart = view->chart(i);
      // A slot without a chart gives "?", so a failed comparison tells a missing chart from a
      // cleared one.
      codes.push_back(!chart ? "?" : chart->NarrowCode().empty() ? "-" : chart->NarrowCode());
    }
    return codes;
  }
  // Sends the release of the key, the moment at which the view pages. The result is false when the
  // view took the key and true when it left it to others.
  static bool Key(MarketOptionalDuoGuTongLiePanel* view, uint16_t id) {
    return view->OnShortCut(id, true, shortcut_rel::KeyCombination{});
  }
  static void Wheel(MarketOptionalDuoGuTongLiePanel* view, WORD code) {
    DuiLib::TEventUI event;
    event.Type = DuiLib::UIEVENT_SCROLLWHEEL;
    event.pSender = view;
    // The wheel code travels in the low word: 1 pages on, 0 pages back, and 2 does nothing here.
    event.wParam = MAKEWPARAM(code, 0);
    view->DoEvent(event);
  }
};

using Codes = std::vector<std::string>;

// Ten stocks on four charts give pages that start at 0, 4 and 8. The last page holds two stocks
// and two cleared charts. A further step down would start at 12, past the list, so the view stays
// at 8; a step up from 0 stays at 0.
TEST_F(MultiChartViewTest, PagingWithTheHotKeysAndTheWheelNeverScrollsPastTheLastStock) {
  MarketOptionalDuoGuTongLiePanel* view = OpenView(Securities(10));
  ASSERT_NE(nullptr, view);
  ASSERT_EQ(4, view->charts_per_page());
  EXPECT_EQ((Codes{"600000", "600519", "000001", "430047"}), Shown(view));
  const uint16_t up = MarketOptionalDuoGuTongLiePanel::kPagePrevShortcut;
  const uint16_t down = MarketOptionalDuoGuTongLiePanel::kPageNextShortcut;
  const struct {
    uint16_t key;
    Codes shown;
  } steps[] = {
      {down, {"830799", "000001", "000016", "000300"}},
      {down, {"000688", "399001", "-", "-"}},
      {down, {"000688", "399001", "-", "-"}},
      {up, {"830799", "000001", "000016", "000300"}},
      {up, {"600000", "600519", "000001", "430047"}},
      {up, {"600000", "600519", "000001", "430047"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.key) + " to " + s.shown[0]);
    EXPECT_FALSE(Key(view, s.key)) << "the view takes its keys";
    EXPECT_EQ(s.shown, Shown(view));
  }
  // The wheel: away from the user pages back, towards pages on; other codes do nothing here.
  Wheel(view, 1);
  EXPECT_EQ(4, view->first_shown());
  Wheel(view, 2);
  EXPECT_EQ(4, view->first_shown());
  Wheel(view, 0);
  EXPECT_EQ(0, view->first_shown());
  // A key press (not yet released) pages nothing but is still the view's.
  EXPECT_FALSE(view->OnShortCut(down, false, shortcut_rel::KeyCombination{}));
  EXPECT_EQ(0, view->first_shown());
  EXPECT_TRUE(view->OnShortCut(3, true, shortcut_rel::KeyCombination{})) << "another key is not the view's";
}

// Seventeen stocks are one more than the largest grid holds, so even sixteen charts have a second
// page, with a single stock on it.
TEST_F(MultiChartViewTest, AnotherGridSizeKeepsTheFirstStockAndAHiddenViewLeavesTheKeys) {
  MarketOptionalDuoGuTongLiePanel* view = OpenView(Securities(17));
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(Press(view, L"dgtl_bt_9"));
  ASSERT_EQ(9, view->charts_per_page());
  // Slot 8 is the last of the nine, so its code shows that the whole grid was filled from the
  // list.
  EXPECT_EQ("000688", Shown(view)[8]);
  // Day bars: each chart fetches its own.
  ASSERT_TRUE(Press(view, L"klineday"));
  // The bars come from a fetch, so they are waited for. The first and the last chart stand for the
  // nine.
  EXPECT_TRUE(TickUntil([&] { return view->chart(0)->GetShowBar(0) && view->chart(8)->GetShowBar(0); }, 10))
      << "a chart of the nine drew no bars";
  SavePagePng("watchlist_multi_chart_9");
  // Kept because chart(0) answers for the current grid: after the switch it returns the first
  // chart of the sixteen, and the old one could no longer be reached through it.
  CKLineChartPanelUI* nine_first = view->chart(0);
  ASSERT_TRUE(Press(view, L"dgtl_bt_16"));
  ASSERT_EQ(16, view->charts_per_page());
  EXPECT_FALSE(nine_first->GetVisible()) << "a chart of the grid hidden kept its data";
  EXPECT_TRUE(view->chart(0)->GetVisible());
  EXPECT_TRUE(In(view, L"dgtl_16")->IsVisible());
  EXPECT_FALSE(In(view, L"dgtl_4")->IsVisible());
  Key(view, MarketOptionalDuoGuTongLiePanel::kPageNextShortcut);
  ASSERT_EQ(16, view->first_shown());
  EXPECT_EQ("801780", Shown(view)[0]);
  EXPECT_EQ("-", Shown(view)[1]);
  ASSERT_TRUE(Press(view, L"dgtl_bt_4"));
  EXPECT_EQ(4, view->charts_per_page());
  // The first stock stays at 16 through the change of size, so the smaller grid starts with 801780
  // and has nothing for its other three charts.
  EXPECT_EQ((Codes{"801780", "-", "-", "-"}), Shown(view));

  // Behind the board the keys are not the view's.
  ASSERT_TRUE(Press(dynamic_cast<MarketOptionalStockPanel*>(Page()), L"op_switch_zx"));
  // True means the key was left alone. Had the hidden view taken it, the first stock would have
  // moved back from 16.
  EXPECT_TRUE(Key(view, MarketOptionalDuoGuTongLiePanel::kPagePrevShortcut));
  EXPECT_EQ(16, view->first_shown());
}

// With no stocks there is no next page, so both the key and the wheel must leave the first index
// at 0 and the charts cleared.
TEST_F(MultiChartViewTest, AnEmptyPlateLeavesEveryChartEmpty) {
  MarketOptionalDuoGuTongLiePanel* view = OpenView({});
  ASSERT_NE(nullptr, view);
  EXPECT_EQ((Codes{"-", "-", "-", "-"}), Shown(view));
  Key(view, MarketOptionalDuoGuTongLiePanel::kPageNextShortcut);
  Wheel(view, 1);
  EXPECT_EQ(0, view->first_shown());
  EXPECT_EQ((Codes{"-", "-", "-", "-"}), Shown(view));
}

TEST_F(MultiChartViewTest, ADoubleClickOpensTheChartsSecurityWithPagingOverTheWholeList) {
  MarketOptionalDuoGuTongLiePanel* view = OpenView(Securities(17));
  ASSERT_NE(nullptr, view);
  RecordingTags& tags = Tags();
  // Builds the expected paging text, "of" and then every code in list order. With the index in
  // front, chart 5 must give "5 of 600000 600519" and so on through all seventeen, not just the
  // codes of one page.
  std::string whole = "of";
  for (const ZxgStockInfo& s : Securities(17)) whole += " " + WideToUtf8(s.code);
  ASSERT_TRUE(Press(view, L"dgtl_bt_16"));
  // One share, one index and one sector, since each opens as a different kind. The view is on its
  // first page, so the chart's slot equals its index in the list. The sector is listed under
  // market 8 but is expected to open with market 0.
  const struct {
    int chart;
    const char* opened;
    int index;
  } cases[] = {{0, "stock 1:600000", 0}, {5, "index 1:000001", 5}, {12, "block 0:880301", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    tags.opened.clear();
    tags.paging.clear();
    const RECT& pos = view->chart(c.chart)->GetPos();
    DuiLib::TEventUI event;
    event.Type = DuiLib::UIEVENT_DBLCLICK;
    event.pSender = view;
    // The event goes to the view and not to a chart, so the view has to find the chart from the
    // mouse position.
    event.ptMouse = POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    view->DoEvent(event);
    PumpUntilIdle();
    EXPECT_EQ(std::vector<std::string>{c.opened}, tags.opened);
    EXPECT_EQ(std::vector<std::string>{std::to_string(c.index) + " " + whole}, tags.paging);
  }
  // Outside every chart: nothing.
  tags.opened.clear();
  DuiLib::TEventUI event;
  event.Type = DuiLib::UIEVENT_DBLCLICK;
  // A point left of and above the charts, so it matches none of them.
  event.ptMouse = POINT{-5, -5};
  view->DoEvent(event);
  EXPECT_TRUE(tags.opened.empty());
}

TEST_F(MultiChartViewTest, ThePeriodOptionsSetEveryChartsPeriodAndOnlyFourChartsShowTheHighAndLow) {
  MarketOptionalDuoGuTongLiePanel* view = OpenView(Securities(10));
  ASSERT_NE(nullptr, view);
  // The starting period, read before an option is pressed.
  EXPECT_EQ(100, view->chart(0)->Bars().Period());
  EXPECT_TRUE(view->chart(0)->EmbeddedIntraday()->ShowHighLow());
  // The timeline comes last on purpose of the check: its press then starts from the yearly period,
  // so reaching 100 again shows a real change and not the starting value.
  const struct {
    const wchar_t* option;
    int period;
  } periods[] = {{L"klineday", 0},   {L"kline1", 1},      {L"kline5", 2},       {L"kline15", 3},
                 {L"kline30", 4},    {L"kline60", 5},     {L"klineweek", 7},    {L"klinemonth", 8},
                 {L"klineseason", 9}, {L"klineyear", 10}, {L"timeline", 100}};
  for (const auto& p : periods) {
    SCOPED_TRACE(WideToUtf8(p.option));
    ASSERT_TRUE(Press(view, p.option));
    EXPECT_EQ(p.period, view->period());
    // Asks each chart's own bars, because the view's number alone would not show that the charts
    // followed.
    for (int i = 0; i < view->charts_per_page(); ++i) EXPECT_EQ(p.period, view->chart(i)->Bars().Period());
  }
  // A selection change of a control outside the table changes nothing.
  ASSERT_TRUE(Press(view, L"kline5"));
  // A hand-made notification of the right type from a control that is no period option. The period
  // must stay at the 2 that "kline5" has just set.
  DuiLib::TNotifyUI other;
  other.sType = DUI_MSGTYPE_SELECTCHANGED;
  other.pSender = In(view, L"dgtl_periods_and_mode");
  view->NotifyPump(other);
  EXPECT_EQ(2, view->period());
  // Nine charts keep the period and leave the high and low out.
  ASSERT_TRUE(Press(view, L"dgtl_bt_9"));
  for (int i = 0; i < 9; ++i) {
    // These charts belong to another grid than the four that were set above, so the period has to
    // be carried over to them on the switch.
    EXPECT_EQ(2, view->chart(i)->Bars().Period());
    EXPECT_FALSE(view->chart(i)->EmbeddedIntraday()->ShowHighLow()) << i;
  }
}

}  // namespace
}  // namespace watchlist_test
