// The market-trend page as a user sees it, on the page fixture against the whole seeded market:
// the live breadth from the statistics pushes, what the page holds on the quote server through
// the main window's states and a hide, the web part's command, and the history charts from
// statistics files written by the test-data writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "data_center/datacenter_signal.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/feeds/tests/still_market.h"
#include "panels/market/picking/trend/market_trend_analysis_panel.h"
#include "panels/market/picking/trend/trend_summaries.h"
#include "shell/ui_signals.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "ui/controls/dashboard_ui.h"
#include "ui/controls/polygon_label_ui.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
namespace files = qrvl_testing::data_files;

// The key is the market number 9 followed by the six-digit code: 900888002 is code 888002 in
// market 9, which HubStatistics matches field by field.
constexpr int32_t kUpDownKey = 900888002;
constexpr int32_t kBreakKey = 900888003;

// The last statistics records the hub carried, whoever they went to.
class HubStatistics : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Connects for the lifetime of the object; has_slots drops the connection in its destructor, so
  // a local hub in a test needs no clean-up.
  HubStatistics() { data_center::GetStockHqSignal().connect(this, &HubStatistics::On); }
  // Runs for answers to other requesters too and filters them by market and code. Failed answers
  // are dropped first, so the tests compute their expected figures from good records.
  void On(const structs::RegStockHq_ans& answer, const structs::RegStockHq_req&, const structs::ResultMsg& result) {
    if (result.code != 0) return;
    for (const structs::HStockHq& q : answer) {
      if (q.shtMarket != 9) continue;
      // A breadth record with a total of 0 is skipped because the page ignores it as well
      // (SummarizeBreadth returns nothing), and the tests divide by this total. The break record
      // has no such condition, since its shares use a fixed base of 3000.
      if (q.sCode == "888002" && q.hqExt.iCount[0] > 0) upDown.push_back(q);
      if (q.sCode == "888003") breaks.push_back(q);
    }
  }
  std::vector<structs::HStockHq> upDown, breaks;
};

// Stands in for the main window's script listener and keeps the command names in order of arrival;
// the other fields of a call are not recorded.
class RecordingJs : public cefrel::IOnjsDialogHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override { commands.push_back(info.cmdline); }
  std::vector<std::string> commands;
};

// Opens the trend page against the fixture's quote server. The helpers look at three places: the
// controls of the open page, the texts drawn, and the server's own list of subscriptions, so a
// test can tell what the page believes it holds from what the server really has.
class TrendPageTest : public qrvl_testing::PageFixture {
 protected:
  wire::QuoteServerOptions QuoteOptions() const override { return still_market::QuoteOptions(); }
  void SetUp() override {
    PageFixture::SetUp();
    // Has to come before OpenPage, since the page's index charts are built from these control
    // types.
    RegisterKLineChartControls();  // the four index charts
  }

  // Null when the open page is of another type, so a test should assert on it before relying on
  // the result.
  MarketTrendAnalysisPanel* Trend() const { return dynamic_cast<MarketTrendAnalysisPanel*>(Page()); }
  template <class T>
  T* Named(const wchar_t* name) const {
    // Null both for a missing name and for a control of another type than T.
    return dynamic_cast<T*>(Page()->GetManager()->FindSubControlByName(Page(), name));
  }
  // Matches part of a text, because a label draws its count, name and share with spacing that the
  // tests do not want to repeat in full.
  bool DrawnHas(const std::wstring& piece) {
    for (const std::wstring& t : TextsOf("")) {
      if (t.find(piece) != std::wstring::npos) return true;
    }
    return false;
  }
  // The statistics keys held on the server, merged over all connections. Other keys are left out,
  // and an entry whose subscription set is empty counts as released, so the result compares
  // directly with kBoth or an empty set.
  std::set<int32_t> Held() {
    std::set<int32_t> held;
    for (uint64_t connection : quote_server().Connections()) {
      for (const auto& entry : quote_server().Subscriptions(connection)) {
        if ((entry.first == kUpDownKey || entry.first == kBreakKey) && !entry.second.empty()) held.insert(entry.first);
      }
    }
    return held;
  }
  // Counts the subscribe frames whose text starts with "900888002=+". It is a running total, so a
  // test takes it once as a baseline and compares later counts with that.
  size_t UpDownSubscribes() {
    size_t n = 0;
    for (const wire::ClientMessage& m : quote_server().Frames()) {
      // The comparison adds 1 or 0; rfind with position 0 is a test for the start of the text.
      n += m.type == wire::kMsgSubscribe && m.text.rfind(std::to_string(kUpDownKey) + "=+", 0) == 0;
    }
    return n;
  }
  // A missing chart gives false for either argument, so a page that failed to build its charts
  // cannot pass as one that hid them.
  bool ChartsVisible(bool visible) const {
    for (int i = 0; i < MarketTrendAnalysisPanel::kIndexCharts; ++i) {
      if (!Trend()->index_chart(i) || Trend()->index_chart(i)->GetVisible() != visible) return false;
    }
    return true;
  }

  // A member of the fixture, so the page type is registered before SetUp runs and stays so until
  // the test's fixture object is destroyed.
  page_kit::ScopedPageRegistration page_{MarketTrendAnalysisPanel::kType,
                                         page_kit::KitPageCreator<MarketTrendAnalysisPanel>()};
};

// What Held() returns while the page has both statistics records subscribed.
const std::set<int32_t> kBoth = {kUpDownKey, kBreakKey};

// Expected figures are computed from the last records the hub carried, not from constants, so the
// test follows whatever the seeded market holds.
TEST_F(TrendPageTest, ShowsTheLiveBreadthFromThePushes) {
  HubStatistics hub;
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  ASSERT_NE(nullptr, Trend());
  // Waits for the server's subscriptions and for both records. A subscription alone would leave
  // back() below without a record to return.
  ASSERT_TRUE(TickUntil([&] { return Held() == kBoth && !hub.upDown.empty() && !hub.breaks.empty(); }, 20));
  // The wait above sees the hub's copy of the records; one more tick lets the page draw them.
  Tick();
  ASSERT_FALSE(hub.upDown.empty());
  const structs::HStockHq upDown = hub.upDown.back();
  const structs::HStockHq breaks = hub.breaks.back();
  const auto& c = upDown.hqExt.iCount;
  // The slots are not in display order: 0 is the total, 1 flat, 3 rising and 4 falling.
  const int32_t total = c[0], rising = c[3], flat = c[1], falling = c[4];
  ASSERT_GT(total, 0);

  wchar_t heat[32];
  // Formats with no decimals, as the page does: a share of 25.71 reads 26%. The dashboard below is
  // checked against the unrounded value.
  std::swprintf(heat, 32, L"%0.f%%", rising * 100.0 / total);
  EXPECT_EQ(std::vector<std::wstring>{heat}, TextsOf("heat_label"));
  EXPECT_DOUBLE_EQ(rising * 100.0 / total, Named<CDashboardUI>(L"market_heat_db")->GetValue());
  EXPECT_TRUE(DrawnHas(L"上涨 " + trend::PercentText(rising * 100.0 / total)));
  EXPECT_TRUE(DrawnHas(trend::PercentText(falling * 100.0 / total) + L" 下跌"));
  EXPECT_TRUE(DrawnHas(std::to_wstring(rising)));
  EXPECT_EQ(ColourOf("", std::to_wstring(rising)), RGB(0xEA, 0x28, 0x27));
  std::vector<double> segments;
  for (const auto& item : Named<CPolygonMultiLabelUI>(L"up_down_summary_label")->items()) segments.push_back(item.value);
  // Segments run rising, flat, falling, and carry the raw counts, not the shares.
  EXPECT_EQ((std::vector<double>{static_cast<double>(rising), static_cast<double>(flat), static_cast<double>(falling)}),
            segments);

  const auto& e = breaks.hqExt.iExtStat;
  // Break shares are taken of a fixed 3000, unlike the breadth shares, which use the record's own
  // total.
  EXPECT_TRUE(DrawnHas(L"创新高 " + trend::PercentText(e[7] * 100.0 / 3000.0)));
  EXPECT_TRUE(DrawnHas(trend::PercentText(e[10] * 100.0 / 3000.0) + L" 下穿MA5"));
  std::vector<double> ma5;
  for (const auto& item : Named<CPolygonMultiLabelUI>(L"cross_ma5_summary_label")->items()) ma5.push_back(item.value);
  // The middle segment is what remains of the 3000 after the upward crossings in slot 9 and the
  // downward ones in slot 10.
  EXPECT_EQ((std::vector<double>{static_cast<double>(e[9]), 3000.0 - e[9] - e[10], static_cast<double>(e[10])}), ma5);
  EXPECT_TRUE(ChartsVisible(true));
  SavePagePng("market_trend_page");
}

// Restores, moves and resizes start the page's quotes again without a second registration; a
// minimise and a hide release them.
TEST_F(TrendPageTest, TheMainWindowsStatesAndAHideHoldAndReleaseTheQuotes) {
  // Starts from a page that already holds both records, so the first two steps test that a
  // repeated start changes nothing.
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  ASSERT_TRUE(TickUntil([&] { return Held() == kBoth; }, 20));
  const size_t subscribes = UpDownSubscribes();
  const struct {
    int state;
    bool held;
  } kSteps[] = {{4, true}, {5, true}, {0, false}, {1, true}, {3, false}, {5, true}};
  // The order of the steps matters. States 0 and 3 release, and the states after them, 1 and 5,
  // must take the quotes again; these two returns are the 2 added to the subscribe count below.
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.state);
    GetMainWndStateSignal().emit(step.state, window());
    // Checks the server first and then the controller's flags, so a flag that changed without its
    // frame being sent fails here.
    ASSERT_TRUE(TickUntil([&] { return Held() == (step.held ? kBoth : std::set<int32_t>{}); }, 20));
    EXPECT_EQ(step.held, Trend()->controller().HoldsUpDown() && Trend()->controller().HoldsBreak());
    EXPECT_TRUE(ChartsVisible(step.held));
  }
  // One registration per hold: the two moves added none.
  EXPECT_EQ(subscribes + 2, UpDownSubscribes());
  // The state of another window changes nothing.
  GetMainWndStateSignal().emit(0, nullptr);
  // The signal goes to all listeners with the window it concerns; a null window is not the page's,
  // so a state that would release the quotes has no effect.
  EXPECT_TRUE(Trend()->controller().HoldsUpDown());

  Page()->SetVisible(false);
  ASSERT_TRUE(TickUntil([&] { return Held().empty(); }, 20));
  EXPECT_TRUE(ChartsVisible(false));
  // Hidden, the main window's states leave the quotes alone.
  GetMainWndStateSignal().emit(4, window());
  // Held() is empty already, so waiting for it would pass at once. The tick gives a wrong new
  // subscription time to reach the server.
  Tick();
  EXPECT_TRUE(Held().empty());
}

// Plays a script call on the web part and expects it at the listener set on the page, which shows
// that the page passes commands on.
TEST_F(TrendPageTest, TheWebPartsCommandReachesTheMainListener) {
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  MarketTrendAnalysisPanel* page = Trend();
  ASSERT_NE(nullptr, page->web());
  EXPECT_TRUE(page->js_registered());
  // Looks for the path up to the parameter name; the date after it is not checked.
  EXPECT_NE(std::wstring::npos, page->web()->page_url().find(L"/tools/trend_analysis?date="));
  RecordingJs main;
  page->SetJsListener(&main);
  page->web()->DispatchJsCall(cefrel::JsonInfo{"open.web", "", "{\"url\":\"http://127.0.0.1/\"}", ""});
  EXPECT_EQ(std::vector<std::string>{"open.web"}, main.commands);
  // The recorder is a local and the page outlives the test body, so the page must let go of the
  // pointer first.
  page->SetJsListener(nullptr);
}

// The history charts read the statistics files: the default twenty-day distribution and the
// rising/falling curves, then the options.
TEST_F(TrendPageTest, TheHistoryChartsShowTheStatisticsFiles) {
  std::vector<files::UdeRow> twenty, five, breadth, highs;
  for (int d = 0; d < 40; ++d) {
    // Forty dates in a row: d = 29 gives 20261130, d = 30 gives 20261201 and d = 39 gives
    // 20261210. The month change is what produces a second date label.
    const int32_t date = d < 30 ? 20261101 + d : 20261201 + (d - 30);
    twenty.push_back({date, 300 + d, 0, 0, 2, 0});
    twenty.push_back({date, 0, 200, 0, -3, 0});
    five.push_back({date, 0, 0, 77, 0, 0});
    breadth.push_back({date, 2000 + d, 1500, 0, 0, 1});
    // Shares its dates with the row above and differs in the last field, so the file holds two
    // records per date that the page must keep apart.
    breadth.push_back({date, 40, 8, 0, 0, 3});
    highs.push_back({date, 90, 12, 0, 0, 7});
  }
  // Shipped before the page opens, so that its first load finds them.
  ShipBlockFiles({{"ude_percent_day_900888203.dat", files::UdeBytes(twenty)},
                  {"ude_percent_day_900888202.dat", files::UdeBytes(five)},
                  {"ude_day_900888002.dat", files::UdeBytes(breadth)},
                  {"ude_day_900888003.dat", files::UdeBytes(highs)}});
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  Tick();
  // Date labels: the year at the first day, then the months.
  EXPECT_TRUE(DrawnHas(L"2026"));
  // DateLabels puts the year on the first day shown and the month on the first day of a later
  // month, here 20261201.
  EXPECT_TRUE(DrawnHas(L"12"));
  EXPECT_EQ(L"上涨", std::wstring(Named<DuiLib::CLabelUI>(L"label_up")->GetText().GetData()));

  DuiLib::CPaintManagerUI* manager = Page()->GetManager();
  manager->SendNotify(Named<DuiLib::CControlUI>(L"op_fjtj_day_5"), DUI_MSGTYPE_CLICK);
  // Periods are numbered by position: the five-day button gives 1 and the one-day button 0.
  EXPECT_EQ(1, Trend()->bar_period());
  auto* days = Named<DuiLib::CComboUI>(L"com_period_1");
  ASSERT_NE(nullptr, days);
  // Changing the number of days comes after changing the period, to show that the second choice
  // leaves the first as it was.
  days->SelectItem(0);
  Tick();
  EXPECT_EQ(20, Trend()->bar_days());
  EXPECT_EQ(1, Trend()->bar_period());
  // A period never loaded keeps the chart as it is.
  manager->SendNotify(Named<DuiLib::CControlUI>(L"op_fjtj_day_1"), DUI_MSGTYPE_CLICK);
  // The choice is recorded even though no file for this period was shipped.
  EXPECT_EQ(0, Trend()->bar_period());

  manager->SendNotify(Named<DuiLib::CControlUI>(L"op_qsdt_cxg"), DUI_MSGTYPE_CLICK);
  Tick();
  // Kind 2 is the one BreadthNamesOf maps to the two names checked next.
  EXPECT_EQ(2, Trend()->line_kind());
  EXPECT_EQ(L"创新高", std::wstring(Named<DuiLib::CLabelUI>(L"label_up")->GetText().GetData()));
  EXPECT_EQ(L"创新低", std::wstring(Named<DuiLib::CLabelUI>(L"label_down")->GetText().GetData()));
  SavePagePng("market_trend_history");
}

}  // namespace

// With the whole seeded market's published files the history charts are not empty: their date
// axes run from the year of the oldest day shown to the month of the newest.
class TrendSeededPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  // Repeats the registration of TrendPageTest, as this fixture has a different base.
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    RegisterKLineChartControls();
  }
  page_kit::ScopedPageRegistration page_{MarketTrendAnalysisPanel::kType,
                                         page_kit::KitPageCreator<MarketTrendAnalysisPanel>()};
};

TEST_F(TrendSeededPageTest, TheHistoryChartsShowThePublishedFiles) {
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  Tick();
  const std::vector<std::wstring> bars = TextsOf("distribution");
  const std::vector<std::wstring> lines = TextsOf("breadth_trend");
  // Compares whole texts, so a "12" inside a longer text does not count as a month label.
  const auto has = [](const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  // 120 trading days before 2026-12-17: from June or July 2026 on.
  EXPECT_TRUE(has(bars, L"2026"));
  EXPECT_TRUE(has(bars, L"12"));
  EXPECT_TRUE(has(lines, L"2026"));
  // The first point carries the year in place of its month, so an "11" can be drawn only when the
  // curves begin before November.
  EXPECT_TRUE(has(lines, L"11"));
  SavePagePng("market_trend_seeded");
}
