// Adjusted bars of charts fed by the local quote server with ex-rights records in the store:
// one chart pages back to the first bar, another is bound at a date in the middle; every bar
// both hold agrees, forward and backward, at the day and the week period, and the newest page
// keeps its values while older pages arrive. Switching the type asks the server for nothing.
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "charts/kline/tests/kline_chart_fixture.h"

namespace kline_tests {
namespace {

class KLineExRightsChartTest : public KLineChartTest {
 protected:
  wire::QuoteServerOptions QuoteOptions() const override {
    wire::QuoteServerOptions options;
    options.simulator.history_days = 900;
    return options;
  }
  void SetUp() override {
    KLineChartTest::SetUp();
    // Three events inside the history: a dividend, a bonus issue with a factor, a rights issue.
    data_center::QXStockInfo info;
    info.shtMarket = 1;
    info.sCode = "600000";
    for (int back : {700, 400, 90}) {
      data_center::QXItem item;
      item.lDate = DaysBefore(trade_date_, back);
      item.dCashPer10 = back == 700 ? 2.5 : 0;
      item.dBonusPer10 = back == 400 ? 4 : 0;
      item.dValue9 = back == 400 ? 1.4 : 0;
      item.dRightsPer10 = back == 90 ? 3 : 0;
      item.dRightsPrice = back == 90 ? 6.5 : 0;
      info.vItems.push_back(item);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateQXInfo(1, std::vector<data_center::QXStockInfo>{info});
  }

  static int DaysBefore(int date, int days) {
    const time_t t = static_cast<time_t>(kline::MakeUtcSeconds(date, 0) - static_cast<int64_t>(days) * 86400);
    tm parts{};
    gmtime_r(&t, &parts);
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
  }

  // Pulls older pages at the chart's period until nothing more is sent.
  bool PageBackToTheFirstBar(CKLineChartPanelUI& chart, int period) {
    for (int pulls = 0; pulls < 20; ++pulls) {
      chart.KLineDataReq(KLStruct::eShiftLeft, false);
      const CycleData* data = chart.GetPeriodData(period);
      if (data->nHisReqID == INT_MAX) return true;
      if (!RunUntil([&] { return data->nHisReqID == INT_MAX; })) return false;
    }
    return false;
  }

  static void ExpectSame(const KLineBarMap& a, const KLineBarMap& b, const std::string& what, size_t minCommon) {
    size_t common = 0;
    for (const auto& e : b) {
      const auto it = a.find(e.first);
      if (it == a.end()) continue;
      ++common;
      const KLineBar &x = it->second, &y = e.second;
      EXPECT_DOUBLE_EQ(x.dOpen, y.dOpen) << what << " " << e.first;
      EXPECT_DOUBLE_EQ(x.dHigh, y.dHigh) << what << " " << e.first;
      EXPECT_DOUBLE_EQ(x.dLow, y.dLow) << what << " " << e.first;
      EXPECT_DOUBLE_EQ(x.dClose, y.dClose) << what << " " << e.first;
      EXPECT_DOUBLE_EQ(x.dPreClose, y.dPreClose) << what << " " << e.first;
      EXPECT_EQ(x.lVolume, y.lVolume) << what << " " << e.first;
    }
    EXPECT_GE(common, minCommon) << what;
  }
};

TEST_F(KLineExRightsChartTest, PagesDoNotMoveAdjustedValues) {
  auto paged = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*paged));
  ASSERT_EQ(3u, paged->m_vecQXData.size());
  const KLineBarMap newestFwd = paged->m_mapQXFwd, newestBack = paged->m_mapQXBack;
  ASSERT_FALSE(newestFwd.empty());
  // The adjusted maps differ from the raw bars before the events.
  EXPECT_NE(paged->GetPeriodData(0)->bars.begin()->second.dClose, newestFwd.begin()->second.dClose);
  ASSERT_TRUE(PageBackToTheFirstBar(*paged, kline::kPeriodDay));
  ASSERT_GT(paged->GetPeriodData(0)->bars.size(), 850u);
  ExpectSame(paged->m_mapQXFwd, newestFwd, "newest page, forward", newestFwd.size());
  ExpectSame(paged->m_mapQXBack, newestBack, "newest page, backward", newestBack.size());

  // Bound at a date in the middle of the history.
  const int64_t middle = std::next(paged->GetPeriodData(0)->bars.begin(), 450)->first;
  auto bound = NewChart();
  bound->SetShowMode(0);
  bound->SetPeriod(kline::kPeriodDay);
  bound->LoadStockKLine(1, L"600000", middle, 0);
  ASSERT_TRUE(RunUntil([&] {
    const CycleData* data = bound->GetPeriodData(0);
    return data->nHisReqID == INT_MAX && !data->bars.empty();
  }));
  ExpectSame(paged->m_mapQXFwd, bound->m_mapQXFwd, "middle, forward", 150);
  ExpectSame(paged->m_mapQXBack, bound->m_mapQXBack, "middle, backward", 150);

  // The type switch only selects another map.
  const size_t before = FrameCount();
  paged->SetQXType(kline::kQXBackward);
  EXPECT_EQ(&paged->m_mapQXBack, paged->m_pShowBars);
  paged->SetQXType(kline::kQXNone);
  EXPECT_EQ(&paged->GetPeriodData(0)->bars, paged->m_pShowBars);
  paged->SetQXType(kline::kQXForward);
  EXPECT_EQ(&paged->m_mapQXFwd, paged->m_pShowBars);
  const size_t marker = Barrier();
  EXPECT_EQ(before, marker);

  // Week bars: the paged chart's weeks against weeks asked for up to the middle date.
  paged->SetPeriod(kline::kPeriodWeek);
  ASSERT_TRUE(WaitForPushAnswer(*paged, kline::kPeriodWeek));  // one page holds every week
  bound->SetPeriod(kline::kPeriodWeek);
  ASSERT_TRUE(WaitForPushAnswer(*bound, kline::kPeriodWeek));
  ASSERT_TRUE(RunUntil([&] { return bound->GetPeriodData(kline::kPeriodWeek)->nHisReqID == INT_MAX; }));
  bound->KLineSyncReq(middle, 40, false);
  ASSERT_TRUE(RunUntil([&] { return bound->GetPeriodData(kline::kPeriodWeek)->nHisReqID == INT_MAX; }));
  ASSERT_FALSE(paged->m_mapQXFwd.empty());
  ExpectSame(paged->m_mapQXFwd, bound->m_mapQXFwd, "weeks, forward", 30);
  ExpectSame(paged->m_mapQXBack, bound->m_mapQXBack, "weeks, backward", 30);
}

// Drawing functions in the chart's geometry, on formulas written for the test.
const char kDrawFormulas[] = R"(
formula KOWN
id 9201
desc own colours
region sub
body
A:C,COLORFF0000;
B:C*1.01,COLOR00FF00;
STICKLINE(1,H,L,8,0),COLOR0000FF;
DRAWTEXTEX(1,5,0.5,0.5,'left5'),COLOR0000FF;
end

formula KFILL
id 9203
desc fill
region sub
body
LN:C;
FILLRGN(C,10,C>10,COLORRED,C<=10,COLORGREEN);
end

formula KFLAT
id 9202
desc flat
region sub
body
STICKLINE(1,5,5,8,0),COLOR0000FF;
DRAWTEXTEX(1,0,0.5,0.5,'flat'),COLOR0000FF;
end
)";

class KLineDrawingTest : public KLineChartTest {
 protected:
  void SetUp() override {
    KLineTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    std::string templ = (std::filesystem::temp_directory_path() / "kline_program_XXXXXX").string();
    folder_ = mkdtemp(templ.data());
    std::filesystem::create_directories(folder_ + "/formulas");
    for (int g = 0; g < 8; ++g) {
      const std::string name = "/group" + std::to_string(g) + ".fml";
      std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + name, folder_ + "/formulas" + name);
    }
    std::ofstream(folder_ + "/formulas/group0.fml", std::ios::app) << kDrawFormulas;
    ASSERT_TRUE(ZBMgr::GetInstance().Init(fc::RootOptions{folder_.c_str(), CALCPLUG_SO_PATH}));
  }
};

TEST_F(KLineDrawingTest, DrawingFunctionsInTheChartsGeometry) {
  auto chart = FedChart(DayBars(60));
  ASSERT_TRUE(chart->AddZB(L"KOWN"));
  ASSERT_TRUE(chart->AddZB(L"KFLAT"));
  ASSERT_EQ(4, chart->RegionList()->GetRegionCount());
  const tagTREGION* own = chart->RegionList()->GetRegion(2);
  DrawOps ops = Record(*chart, [&](HDC dc) { chart->PaintRegionOutputs(dc, 2); });
  // STICKLINE width 8: exactly the candle body.
  const int h = static_cast<int>(0.5 * chart->m_dBodyWidth);
  const int body = 2 * h + (chart->m_dBodyWidth > 2 * h ? 1 : 0);
  size_t sticks = 0;
  for (const DrawOp& op : OpsOf(ops, "fill_rect")) {
    if (op.brush != Bgr(0x0000FF)) continue;
    ++sticks;
    EXPECT_EQ(body, op.rect.right - op.rect.left);
  }
  EXPECT_EQ(60u, sticks);
  // DRAWTEXTEX alignment 5 is left: the text starts at the middle of the plot.
  const DrawOp* left = TextOp(ops, L"left5");
  ASSERT_NE(nullptr, left);
  EXPECT_EQ(own->plot.left + (own->plot.right - own->plot.left) / 2, left->rect.left);
  // Own colours in the title; the palette does not move for them.
  const DrawOps titles = Record(*chart, [&](HDC dc) { chart->PaintRegionTitle(dc, 2); });
  std::vector<COLORREF> colours;
  for (const DrawOp& op : OpsOf(titles, "text")) {
    if (op.text.rfind(L"A : ", 0) == 0 || op.text.rfind(L"B : ", 0) == 0) colours.push_back(op.text_color);
  }
  EXPECT_EQ((std::vector<COLORREF>{Bgr(0xFF0000), Bgr(0x00FF00)}), colours);

  // A flat region draws its sticks as lines and still places DRAWTEXTEX.
  const tagTREGION* flat = chart->RegionList()->GetRegion(3);
  ASSERT_LT(flat->max_value - flat->min_value, 0.0001);
  ops = Record(*chart, [&](HDC dc) { chart->PaintRegionOutputs(dc, 3); });
  EXPECT_TRUE(OpsOf(ops, "fill_rect").empty());
  EXPECT_NE(nullptr, TextOp(ops, L"flat"));
}

TEST_F(KLineDrawingTest, FillRegionsFollowTheirConditionsAndSplitAtCrossings) {
  // Closes from 9.5 rising by 0.05 a bar cross 10 once.
  KLineBarMap bars;
  int date = 20240102;
  for (int i = 0; i < 20; ++i) {
    const double c = 9.5 + 0.05 * i + 0.001;
    bars[kline::DayKey(date)] = MakeBar(date, c, c + 0.02, c - 0.02, c, c - 0.05);
    date = NextWeekday(date);
  }
  auto chart = FedChart(bars);
  ASSERT_TRUE(chart->AddZB(L"KFILL"));
  const DrawOps ops = Record(*chart, [&](HDC dc) { chart->PaintRegionOutputs(dc, 2); });
  size_t red = 0, green = 0, triangles = 0;
  for (const DrawOp& op : ops.ops()) {
    if (op.kind != "polygon") continue;
    red += op.brush == Bgr(0xFF0000);
    green += op.brush == Bgr(0x00FF00);
    triangles += op.points.size() == 3;
  }
  EXPECT_GT(red, 0u);
  EXPECT_GT(green, 0u);
  EXPECT_EQ(2u, triangles);  // the crossing bar pair only
  EXPECT_EQ(20u, red + green);  // 19 bar pairs, the crossing one in two triangles
}

}  // namespace
}  // namespace kline_tests
