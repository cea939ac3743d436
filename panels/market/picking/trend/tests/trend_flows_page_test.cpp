// The market-trend page's Stock Connect flow charts on the page fixture, with replies scripted
// at the local web service through the simulators' builders (its recorded requests are the
// oracle): the northbound days asked for when the page is made, the southbound course asked for
// on each click of "op_nxzj", what a failed, empty, stale or odd reply does, and the tips a
// user reads when hovering a point.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "charts/kline/kline_controls.h"
#include "charts/kline/region_painter.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/format_float_with_unit.h"
#include "panels/market/picking/feeds/tests/still_market.h"
#include "panels/market/picking/trend/market_trend_analysis_panel.h"
#include "panels/market/picking/trend/stock_connect_flows.h"
#include "platform/gdi.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "testing/market/calendar.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/stock_pick_replies.h"
#include "ui/controls/line_chart_ui.h"
#include "webapi/web_records.h"

namespace {

namespace pick = qrvl_testing::web::stock_pick;
namespace answers = ui_data::web_answers;

constexpr const char kNorthKey[] = "IDR_URL_HSGT_SNFUNDDATA";
constexpr const char kSouthKey[] = "IDR_URL_HSGT_SNFUND_SOUTH";
constexpr int32_t kToday = 20261217;
const std::vector<std::wstring> kHours = {L"10:00", L"11:00", L"13:00", L"14:00", L"15:00", L"16:00"};

qrvl_testing::HttpReply Reply(std::string body, int status = 200) {
  qrvl_testing::HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

std::wstring MonthDay(int32_t date) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%02d-%02d", date / 100 % 100, date % 100);
  return text;
}

// The records of a kind that reached the UI thread, whoever asked: once one is counted here,
// the page's own receiver has had it too.
template <class Kind>
class Seen {
 public:
  Seen() : receiver_(Kind{}, [this](bool, const auto&) { ++count; }) { receiver_.TakeEveryRecord(); }
  size_t count = 0;

 private:
  ui_data::WebReceiverOf<Kind> receiver_;
};

// The page scrolled to its end, where the flow charts are.
void ScrollToTheFlows(DuiLib::CControlUI* page) {
  auto* root = dynamic_cast<DuiLib::CContainerUI*>(page->GetManager()->FindSubControlByName(page, L"trend_root"));
  ASSERT_NE(nullptr, root);
  root->EndDown();
}

// A double click on |chart| turns its cross on, and the mouse moves to the first pixel of the
// plot (laid out by the last paint), over the first point.
void HoverTheFirstPoint(CLineChartUI* chart) {
  const RECT plot = chart->plotRect();
  for (DuiLib::EVENTTYPE_UI type : {DuiLib::UIEVENT_DBLCLICK, DuiLib::UIEVENT_MOUSEMOVE}) {
    DuiLib::TEventUI e{};
    e.Type = type;
    e.pSender = chart;
    e.ptMouse = POINT{plot.left + 1, (plot.top + plot.bottom) / 2};
    chart->DoEvent(e);
  }
}

std::vector<double> Curve(CLineChartUI* chart, DWORD colour) {
  const auto it = chart->series().find(colour);
  return it == chart->series().end() ? std::vector<double>() : it->second;
}

bool Holds(const std::vector<std::wstring>& texts, const std::wstring& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class TrendFlowsTest : public qrvl_testing::PageFixture {
 protected:
  qrvl_testing::quote::QuoteServerOptions QuoteOptions() const override { return still_market::QuoteOptions(); }
  void SetUp() override {
    PageFixture::SetUp();
    RegisterKLineChartControls();  // the four index charts
  }

  CLineChartUI* North() { return Role<CLineChartUI>("north_flow"); }
  CLineChartUI* South() { return Role<CLineChartUI>("south_flow"); }
  bool DrawsText(const std::string& role, const std::wstring& text) { return Holds(TextsOf(role), text); }
  void ClickSouth() {
    Page()->GetManager()->SendNotify(Page()->GetManager()->FindSubControlByName(Page(), L"op_nxzj"), DUI_MSGTYPE_CLICK,
                                     0, 0, false);
  }
  size_t SouthAsked() { return web_service().RequestsFor(kSouthKey).size(); }

  page_kit::ScopedPageRegistration page_{MarketTrendAnalysisPanel::kType,
                                         page_kit::KitPageCreator<MarketTrendAnalysisPanel>()};
};

// One northbound reply per page: the page asks once, when it is made.
struct NorthCase {
  const char* name;
  std::vector<pick::NorthFlowDay> days;  // as the reply lists them
  int status;
  std::vector<int> ticks;  // the labelled points; none: the chart still shows nothing
  std::vector<double> first;  // the oldest day's three values (Shanghai, Shenzhen, sum)
  std::wstring first_tip;
};

std::vector<pick::NorthFlowDay> Days(int count, bool newest_first) {
  std::vector<pick::NorthFlowDay> days = pick::NorthFlowDays(qrvl_testing::market::TradingDaysEndingAt(kToday, count));
  if (newest_first) std::reverse(days.begin(), days.end());
  return days;
}

std::vector<NorthCase> NorthCases() {
  // The builder's first day: 6亿 in Shanghai, 19亿 in Shenzhen.
  return {
      {"TwentyDaysNewestFirst", Days(20, true), 200, {0, 9, 19}, {6, 19, 25}, L""},
      {"NineteenDays", Days(19, false), 200, {0, 9, 18}, {6, 19, 25}, L""},
      {"OneDayInTheYiRange",
       {{kToday, 123456789, -20000, 123436789}},
       200,
       {0},
       // Divided in single precision: 1.2345679, not 1.23456789.
       {static_cast<double>(1.2345679f), static_cast<double>(-0.0002f), static_cast<double>(123436789.f / 1e8f)},
       L" 2026-12-17\r\n 沪股通：1.23亿\r\n 深股通：-2.00万\r\n 北向资金：1.23亿"},
      {"AnEmptyList", {}, 200, {}, {}, L""},
      {"AFailedReply", Days(20, false), 500, {}, {}, L""},
  };
}

class TrendNorthFlowTest : public TrendFlowsTest, public ::testing::WithParamInterface<NorthCase> {};

TEST_P(TrendNorthFlowTest, DrawsTheDaysOfTheReply) {
  const NorthCase& c = GetParam();
  ASSERT_TRUE(web_service().Script(kNorthKey, Reply(pick::NorthFlowReply(c.days, {}), c.status)));
  Seen<answers::GetSnFundDataInfo> seen;
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  ASSERT_TRUE(RunUntil([&] { return seen.count >= 1; })) << "the northbound reply did not come";
  EXPECT_EQ(1u, web_service().RequestsFor(kNorthKey).size());
  ScrollToTheFlows(Page());
  PumpUntilIdle();
  CLineChartUI* chart = North();
  ASSERT_NE(nullptr, chart);
  if (c.ticks.empty()) {
    EXPECT_TRUE(chart->series().empty());
    EXPECT_TRUE(DrawsText("north_flow", L"暂无数据"));
    return;
  }
  std::vector<int32_t> dates;
  for (const pick::NorthFlowDay& d : c.days) dates.push_back(d.day);
  std::sort(dates.begin(), dates.end());
  EXPECT_TRUE(chart->tickMode());
  std::vector<int> ticks;
  for (const auto& [index, text] : chart->tickAxis().ticks) {
    ticks.push_back(index);
    SCOPED_TRACE(index);
    EXPECT_EQ(MonthDay(dates[index]), text);
    EXPECT_TRUE(DrawsText("north_flow", text));
  }
  EXPECT_EQ(c.ticks, ticks);
  const DWORD colours[] = {trend::kShanghaiFlowColor, trend::kShenzhenFlowColor, trend::kNorthSumColor};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::vector<double> curve = Curve(chart, colours[i]);
    ASSERT_EQ(dates.size(), curve.size());
    EXPECT_EQ(c.first[i], curve.front());
  }
  EXPECT_EQ(dates.size(), chart->tips().size());
  if (!c.first_tip.empty()) {
    EXPECT_EQ(c.first_tip, chart->tips().front());
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, TrendNorthFlowTest, ::testing::ValuesIn(NorthCases()),
                         [](const ::testing::TestParamInfo<NorthCase>& info) { return std::string(info.param.name); });

// |count| southbound points of 2026-12-17 from 09:01 on, the newest first as the service lists
// them: minute k holds 420亿 - k x 0.1亿 in Shanghai and 410亿 - k x 0.1亿 in Shenzhen.
std::vector<pick::SouthFlowPoint> Course(int count, bool blank = true) {
  std::vector<pick::SouthFlowPoint> points;
  for (int k = count - 1; k >= 0; --k) {
    const int clock = 9 * 60 + 1 + k;
    char time[32];
    if (blank) {
      std::snprintf(time, sizeof time, "2026-12-17 %02d:%02d", clock / 60 % 24, clock % 60);
    } else {
      std::snprintf(time, sizeof time, "20261217");
    }
    pick::SouthFlowPoint p;
    p.time = time;
    p.h_balance = 4.2e10 - k * 1e7;
    p.z_balance = 4.1e10 - k * 1e7;
    points.push_back(p);
  }
  return points;
}

TEST_F(TrendFlowsTest, TheSouthboundCourseShowsTheFirst360PointsAndKeepsThemOnAFailedOrEmptyReply) {
  ASSERT_TRUE(web_service().Script(kSouthKey, Reply(pick::SouthFlowReply(Course(500), {}))));
  Seen<answers::GetSnFundSouthInfo> seen;
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  Settle();
  // Nothing is asked before the first click.
  EXPECT_EQ(0u, SouthAsked());
  EXPECT_TRUE(South()->series().empty());

  ClickSouth();
  ASSERT_TRUE(RunUntil([&] { return seen.count >= 1; })) << "the southbound reply did not come";
  ScrollToTheFlows(Page());
  PumpUntilIdle();
  CLineChartUI* chart = South();
  EXPECT_FALSE(chart->tickMode());
  std::vector<std::wstring> labels = {L"2026-12-17"};
  labels.insert(labels.end(), kHours.begin(), kHours.end());
  EXPECT_EQ(labels, chart->categoryAxis().labels);
  for (const std::wstring& label : labels) EXPECT_TRUE(DrawsText("south_flow", label)) << label;
  // The oldest 360 minutes: 420亿 at 09:01, 384.1亿 at minute 359, in units of 100000.
  const std::vector<double> sh = Curve(chart, trend::kShanghaiFlowColor);
  const std::vector<double> sz = Curve(chart, trend::kShenzhenFlowColor);
  ASSERT_EQ(360u, sh.size());
  ASSERT_EQ(360u, sz.size());
  EXPECT_DOUBLE_EQ(420000.0, sh.front());
  EXPECT_DOUBLE_EQ(384100.0, sh.back());
  EXPECT_DOUBLE_EQ(410000.0, sz.front());
  ASSERT_EQ(360u, chart->tips().size());
  EXPECT_EQ(L" 09:01\r\n 港股通(沪)：420亿\r\n 港股通(深)：410亿", chart->tips().front());
  EXPECT_FALSE(chart->autoPointCount());
  EXPECT_EQ(trend::kSouthPoints, chart->pointCount());

  const struct {
    const char* what;
    qrvl_testing::HttpReply reply;
  } kKeeps[] = {
      {"a failed reply", Reply(pick::SouthFlowReply(Course(20), {}), 500)},
      {"an empty list", Reply(pick::SouthFlowReply({}, {}))},
  };
  for (const auto& k : kKeeps) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(web_service().Script(kSouthKey, k.reply));
    const size_t before = seen.count;
    ClickSouth();
    ASSERT_TRUE(RunUntil([&] { return seen.count > before; }));
    EXPECT_EQ(sh, Curve(South(), trend::kShanghaiFlowColor));
    EXPECT_EQ(labels, South()->categoryAxis().labels);
  }
  EXPECT_EQ(3u, SouthAsked());
}

// A time text without a blank is all day: the axis reads it, the tips have no time.
TEST_F(TrendFlowsTest, ASouthboundTimeWithoutABlankIsDrawn) {
  ASSERT_TRUE(web_service().Script(kSouthKey, Reply(pick::SouthFlowReply(Course(3, false), {}))));
  Seen<answers::GetSnFundSouthInfo> seen;
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  ClickSouth();
  ASSERT_TRUE(RunUntil([&] { return seen.count >= 1; })) << "the southbound reply did not come";
  ScrollToTheFlows(Page());
  PumpUntilIdle();
  CLineChartUI* chart = South();
  ASSERT_EQ(3u, Curve(chart, trend::kShanghaiFlowColor).size());
  EXPECT_EQ(L"20261217", chart->categoryAxis().labels.front());
  EXPECT_TRUE(DrawsText("south_flow", L"20261217"));
  EXPECT_EQ(L" \r\n 港股通(沪)：420亿\r\n 港股通(深)：410亿", chart->tips().front());
}

// Two clicks before any reply: the first request's reply, held at the server until the second
// one is drawn, comes last and is dropped.
TEST_F(TrendFlowsTest, OnlyTheReplyToTheLastClickIsDrawn) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    int calls = 0;
  };
  auto gate = std::make_shared<Gate>();
  const std::string first = pick::SouthFlowReply(Course(5), {});
  const std::string second = pick::SouthFlowReply(Course(2), {});
  const qrvl_testing::web::UrlKey* key = web_service().FindKey(kSouthKey);
  ASSERT_NE(nullptr, key);
  web_service().web().Route(key->path, [gate, first, second](const qrvl_testing::RecordedRequest&) {
    std::unique_lock<std::mutex> lock(gate->mutex);
    if (++gate->calls > 1) return Reply(second);
    gate->cv.notify_all();
    gate->cv.wait_for(lock, std::chrono::seconds(20), [&] { return gate->open; });
    return Reply(first);
  });
  struct Opener {
    std::shared_ptr<Gate> gate;
    ~Opener() {
      std::lock_guard<std::mutex> lock(gate->mutex);
      gate->open = true;
      gate->cv.notify_all();
    }
  } opener{gate};
  const auto calls = [&] {
    std::lock_guard<std::mutex> lock(gate->mutex);
    return gate->calls;
  };

  Seen<answers::GetSnFundSouthInfo> seen;
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  ClickSouth();
  ASSERT_TRUE(RunUntil([&] { return calls() == 1; })) << "the first request did not reach the server";
  ClickSouth();
  ASSERT_TRUE(RunUntil([&] { return !South()->series().empty(); })) << "the second reply was not drawn";
  EXPECT_EQ(2u, Curve(South(), trend::kShanghaiFlowColor).size());
  {
    std::lock_guard<std::mutex> lock(gate->mutex);
    gate->open = true;
    gate->cv.notify_all();
  }
  ASSERT_TRUE(RunUntil([&] { return seen.count >= 2; })) << "the first reply did not come";
  EXPECT_EQ(2u, Curve(South(), trend::kShanghaiFlowColor).size());
  EXPECT_EQ(2u, SouthAsked());
}

// The tips' amounts keep two decimals; the K-line titles' rule of the same name drops them.
TEST_F(TrendFlowsTest, TheTipsAmountsAreNotTheKLineTitlesTexts) {
  const struct {
    float x;
    const wchar_t* tip;
    const wchar_t* title;
  } kCases[] = {
      {20000.f, L"2.00万", L"2万"},
      {12.5f, L"12.50", L"12.5"},
      {123456789.f, L"1.23亿", L"1.23亿"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(c.tip, picking::FormatFloatWithUnit(c.x));
    EXPECT_EQ(c.title, ::FormatFloatWithUnit(c.x));
  }
}

// The whole seeded market's canned flows, as a user sees them: twenty days of three northbound
// lines, and after a click the day's southbound lines, each with the tip of the hovered point.
class TrendFlowsSeededTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    RegisterKLineChartControls();
    // A picture for a person is drawn with the real fonts; the assertions read the same texts.
    if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  }
  void TearDown() override {
    SeededMarketPageFixture::TearDown();
    platform::gdi::SetBoxFontMode(true);
  }
  // The tip drawn over |role|'s chart with the cross over its first point, its lines as drawn
  // (the recorder joins them with "\n").
  std::wstring FirstPointsTip(const std::string& role) {
    TextsOf(role);  // a paint lays the plot out
    HoverTheFirstPoint(Role<CLineChartUI>(role));
    PumpUntilIdle();
    for (const std::wstring& text : TextsOf(role)) {
      if (text.find(L"\n") != std::wstring::npos) return text;
    }
    return L"";
  }
  page_kit::ScopedPageRegistration page_{MarketTrendAnalysisPanel::kType,
                                         page_kit::KitPageCreator<MarketTrendAnalysisPanel>()};
};

TEST_F(TrendFlowsSeededTest, TheFlowChartsShowTheCannedFlows) {
  ASSERT_TRUE(OpenPage(MarketTrendAnalysisPanel::kType));
  CLineChartUI* north = Role<CLineChartUI>("north_flow");
  ASSERT_NE(nullptr, north);
  ASSERT_TRUE(RunUntil([&] { return !north->series().empty(); })) << "the northbound days did not come";
  ScrollToTheFlows(Page());
  PumpUntilIdle();
  const std::vector<int32_t> days = qrvl_testing::market::TradingDaysEndingAt(kToday, 20);
  for (DWORD colour : {trend::kShanghaiFlowColor, trend::kShenzhenFlowColor, trend::kNorthSumColor}) {
    EXPECT_EQ(20u, Curve(north, colour).size()) << std::hex << colour;
  }
  const std::vector<std::wstring> northTexts = TextsOf("north_flow");
  for (int tick : {0, 9, 19}) EXPECT_TRUE(Holds(northTexts, MonthDay(days[tick]))) << tick;
  wchar_t first[16];
  std::swprintf(first, 16, L"%04d-%02d-%02d", days[0] / 10000, days[0] / 100 % 100, days[0] % 100);
  // The market's first day: 6亿 in Shanghai, 19亿 in Shenzhen.
  EXPECT_EQ(std::wstring(L" ") + first + L"\n 沪股通：6.00亿\n 深股通：19.00亿\n 北向资金：25.00亿",
            FirstPointsTip("north_flow"));

  CLineChartUI* south = Role<CLineChartUI>("south_flow");
  ASSERT_NE(nullptr, south);
  EXPECT_TRUE(south->series().empty());
  Page()->GetManager()->SendNotify(Page()->GetManager()->FindSubControlByName(Page(), L"op_nxzj"), DUI_MSGTYPE_CLICK, 0,
                                   0, false);
  ASSERT_TRUE(RunUntil([&] { return !south->series().empty(); })) << "the southbound course did not come";
  PumpUntilIdle();
  EXPECT_EQ(360u, Curve(south, trend::kShanghaiFlowColor).size());
  EXPECT_EQ(360u, Curve(south, trend::kShenzhenFlowColor).size());
  const std::vector<std::wstring> southTexts = TextsOf("south_flow");
  EXPECT_TRUE(Holds(southTexts, L"2026-12-17"));
  for (const std::wstring& hour : kHours) EXPECT_TRUE(Holds(southTexts, hour)) << hour;
  // The day opens with both connects' whole quota left.
  EXPECT_EQ(L" 09:01\n 港股通(沪)：420亿\n 港股通(深)：420亿", FirstPointsTip("south_flow"));
  SavePagePng("market_trend_flows");
}

}  // namespace
