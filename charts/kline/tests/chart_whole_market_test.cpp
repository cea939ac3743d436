// The day chart against the simulators serving the whole seeded market: the candles it draws and
// the dates its axis reads are the served bars', checked on the recorded drawing.
#include <climits>
#include <set>
#include <string>

#include "charts/kline/tests/kline_chart_fixture.h"
#include "testing/market/market_model.h"
#include "testing/web_server/market_files.h"

namespace kline_tests {
namespace {

namespace market = qrvl_testing::market;

constexpr int32_t kDate = 20261217;

std::shared_ptr<const market::MarketModel> Model() { return market::MarketModel::Shared(market::MarketOptions{1, kDate}); }

class KLineWholeMarketTest : public KLineChartTest {
 protected:
  // The code table is the whole market's, as the web simulator publishes it; its ex-rights
  // factors stay out, so that the bars are shown as served.
  void SetUp() override {
    KLineChartTest::SetUp();
    const std::string table = "SecurityInfo.dat.gz";
    ImportDataFiles({{table, qrvl_testing::web::MakeWholeMarketFiles(*Model()).at(table)}});
  }
  wire::QuoteServerOptions QuoteOptions() const override {
    wire::QuoteServerOptions options;
    options.market = Model();
    options.clock.start_seconds = market::kAfternoonClose;  // the whole day closed
    return options;
  }
};

// A Shanghai stock and the Beijing stocks, which the whole market serves in market 0's table.
struct Served {
  int16_t market;
  const wchar_t* code;
  int32_t id;
  const char* png;
};
const Served kServed[] = {{1, L"600000", market::kShanghaiBase + 600000, "kline_day_whole_market"},
                          {0, L"830799", market::kShenzhenBase + 830799, "kline_day_whole_market_beijing"},
                          {0, L"430047", market::kShenzhenBase + 430047, "kline_day_whole_market_beijing_43"}};

TEST_F(KLineWholeMarketTest, TheDayChartDrawsTheServedBarsAndTheirDates) {
 for (const Served& served : kServed) {
  SCOPED_TRACE(served.png);
  CKLineChartPanelUI* chart = WindowDayChart(1200, 720, served.market, served.code);
  ASSERT_NE(nullptr, chart);
  chart->SetPos(chart->GetPos());
  Peer(chart).m_bLayerDirty = true;
  const DrawOps ops = Record(*chart, [&](HDC dc) { chart->PaintChart(dc); });

  // The newest 120 bars are shown, each the model's day with its close.
  const std::vector<market::Bar> days = Model()->DailyBars(served.id, market::kAfternoonClose);
  ASSERT_EQ(120u, Peer(chart).m_vecVisibleKeys.size());
  std::set<std::wstring> months;
  for (size_t i = 0; i < Peer(chart).m_vecVisibleKeys.size(); ++i) {
    const market::Bar& day = days[days.size() - 120 + i];
    const KLineBar& shown = *chart->GetShowBar(chart->View().First() + static_cast<int>(i));
    ASSERT_EQ(day.time, shown.iDate) << i;
    EXPECT_NEAR(day.close / 10000.0, shown.dClose, 1e-6) << day.time;
    months.insert(platform::FormatW(L"%d-%.2d", day.time / 10000, day.time / 100 % 100));
    months.insert(platform::FormatW(L"%.2d", day.time / 100 % 100));
  }
  // A candle body for every bar whose open and close differ.
  size_t bodies = 0;
  for (size_t i = 0; i < 120; ++i) bodies += days[days.size() - 120 + i].open != days[days.size() - 120 + i].close;
  EXPECT_GE(ops.Of("rectangle").ops().size(), bodies);
  // Every label of the date axis names a month of the shown bars; half a year of bars has
  // room for at least four of them.
  size_t drawn = 0;
  for (const DateLabel& label : chart->View().DateLabels()) {
    EXPECT_EQ(1u, months.count(label.text)) << label.text;
    drawn += TextOp(ops, label.text) != nullptr;
  }
  EXPECT_GE(drawn, 4u);
  SavePng(window_->GetHWND(), served.png);
 }
}

}  // namespace
}  // namespace kline_tests
