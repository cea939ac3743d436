// A chart fed tick after tick of its newest bar recomputes only that bar where the formula
// allows; every value it holds must be the one a chart computing everything afresh holds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "charts/indicators/tests/indicator_fixture.h"
#include "charts/indicators/zb_region.h"
#include "platform/formulacore/calc_kernel.h"

namespace {

// The smoothing and window rows the usual indicators use, and one formula that looks ahead:
// XMA centres its window, so a tick that moves the close moves the bars before the newest too.
const char kTickFormulas[] = R"(
formula TICKEMA
id 9101
desc ema
region sub
param N 2 100 12
body
E1:EMA(C,N);
E2:EMA(E1,5)+SMA(V,7,2);
end

formula TICKWINDOW
id 9102
desc windows
region sub
body
A:REF(C,3);
B:HHV(H,10)-LLV(L,10);
D:COUNT(C>REF(C,1),5);
E:MAX(ABS(C-REF(C,1)),SUM(V,4)/1000);
F:IF(C>O,HHV(C,3),LLV(C,3));
end

formula TICKZERO
id 9104
desc periods of 0: the whole history
region sub
body
A:SUM(C,0);
B:HHV(H,0)-LLV(L,0);
D:COUNT(C>O,0);
E:REF(C,0)+MA(C,0);
F:EMA(C,0)+SMA(C,0,1);
end

formula TICKONE
id 9105
desc periods of 1
region sub
body
A:SUM(C,1)+REF(C,1);
B:HHV(H,1)-LLV(L,1);
D:COUNT(C>O,1);
E:MA(C,1);
F:EMA(C,1)+SMA(C,1.5,1);
end

formula TICKLONG
id 9106
desc periods longer than the bars
region sub
body
A:SUM(C,1000);
B:HHV(H,1000)-LLV(L,1000);
D:COUNT(C>O,1000)+REF(C,1000);
E:MA(C,1000)+MA(C,415);
F:EMA(C,1000)+SMA(C,1000,3);
end

formula TICKHOLES
id 9107
desc series that start late or hold invalid bars
region sub
body
Y:=MA(C,30);
W:=IF(C>O,C,DRAWNULL);
A:EMA(Y,12)+SMA(Y,6,1);
B:SUM(Y,5)+HHV(Y,10)-LLV(Y,10);
D:COUNT(Y>C,8)+REF(Y,3);
E:MA(Y,5);
F:SUM(W,5);
G:MA(W,4)+EMA(W,5)+SMA(W,5,2);
J:COUNT(W,6)+HHV(W,5)+LLV(W,3)+REF(W,2);
K:HHV(SQRT(C-23),4)+MA(SQRT(C-23),3);
end

formula TICKSAR
id 9108
desc stop lines that start at once, late, or never
region main
body
A:SAR(1,2,20);
B:SAR(30,10,30);
D:SAR(500,2,20);
end

formula TICKSTD
id 9109
desc deviations over short, long and holed windows
region sub
body
A:Std(C,2)+STD(C,20);
B:Std(C,300);
D:Std(MA(C,30),5)+STD(IF(C>O,C,DRAWNULL),3);
E:STD(IF(BARPOS=TOTALBARSCOUNT-3,DRAWNULL,C),3);
F:STD(C,1);
end

formula TICKWHOLE
id 9110
desc newest bars that need the whole run
region sub
body
LAST:=BARPOS=TOTALBARSCOUNT AND C<O;
A:MA(IF(LAST,C*1E9,C),5);
B:SUM(C,IF(LAST,3,5));
D:Std(C,IF(LAST,4,6))+SAR(IF(LAST,3,5),2,20);
end

formula TICKAHEAD
id 9103
desc looks ahead
region sub
body
X:XMA(C,9);
Y:MA(C,5);
end
)";

// A random walk with cents, so that sums and averages do not come out round.
std::vector<ZBChartBar> Walk(int32_t count) {
  std::mt19937 rng(184);
  std::uniform_int_distribution<int> step(-37, 41), wick(0, 29), lots(300, 9000);
  std::vector<ZBChartBar> bars(static_cast<size_t>(count));
  double close = 23.17;
  for (int32_t i = 0; i < count; ++i) {
    ZBChartBar& b = bars[static_cast<size_t>(i)];
    const int32_t month = i / 28;
    b.date = (1995 + month / 12) * 10000 + (month % 12 + 1) * 100 + i % 28 + 1;
    b.minute = 15 * 60;
    b.open = close;
    close = std::max(1.0, close + step(rng) / 100.0);
    b.close = close;
    b.high = std::max(b.open, b.close) + wick(rng) / 100.0;
    b.low = std::max(0.5, std::min(b.open, b.close) - wick(rng) / 100.0);
    b.volume_lots = lots(rng);
    b.amount = b.volume_lots * 100.0 * b.close;
  }
  return bars;
}

// A tick of the newest bar: a new last price that may make a new high or low, more volume.
void Tick(std::vector<ZBChartBar>* bars, double move, int64_t lots) {
  ZBChartBar& b = bars->back();
  b.close = std::max(0.6, b.close + move);
  b.high = std::max(b.high, b.close);
  b.low = std::min(b.low, b.close);
  b.volume_lots += lots;
  b.amount += lots * 100.0 * b.close;
}

class TickRecomputeTest : public indicators_testing::IndicatorTest {
 protected:
  void SetUp() override {
    IndicatorTest::SetUp();
    std::ofstream(folder_ + "/formulas/group0.fml", std::ios::app) << kTickFormulas;
    ASSERT_TRUE(OpenManager());
  }

  static ZBModul* Object(ZBRegionList& list) { return list.GetRegion(0)->GetZBAt(0); }
  static bool WasTail(ZBRegionList& list) {
    return static_cast<fc::CalcKernel*>(Object(list)->kernel)->last_calc_was_tail();
  }

  // The live chart's outputs against a chart that computes the same bars from nothing.
  // The chart computing afresh runs every row's own function over every bar, so that the
  // newest-bar forms' whole runs are checked as well as their newest bars.
  static void ExpectSameAsWhole(ZBRegionList& live, const std::string& name, int32_t period,
                                const std::vector<ZBChartBar>& bars, const std::string& step) {
    ZBRegionList whole(nullptr, nullptr, 1);
    ASSERT_TRUE(whole.AddZBToRegion(0, name));
    fc::AllowTailRuns(false);
    whole.SetKLineData(period, 1, "600000", bars, 0);
    fc::AllowTailRuns(true);
    const ZBModul* a = Object(live);
    const ZBModul* b = Object(whole);
    ASSERT_EQ(b->outputs.size(), a->outputs.size()) << name << " " << step;
    ASSERT_FALSE(b->outputs.empty()) << name;
    for (size_t k = 0; k < a->outputs.size(); ++k) {
      ASSERT_EQ(b->outputs[k].size(), a->outputs[k].size()) << name << " " << step;
      for (size_t i = 0; i < a->outputs[k].size(); ++i) {
        uint32_t x, y;
        std::memcpy(&x, &a->outputs[k][i], 4);
        std::memcpy(&y, &b->outputs[k][i], 4);
        ASSERT_EQ(y, x) << name << " output " << k << " bar " << i << " after " << step
                        << ": " << a->outputs[k][i] << " vs " << b->outputs[k][i];
      }
    }
  }
};

TEST_F(TickRecomputeTest, TicksOfTheNewestBarGiveTheWholeRecomputesValues) {
  struct Case {
    const char* formula;
    bool incremental;  // false: a tick that moves the close moves older bars too
  };
  const Case kCases[] = {
      {"MA", true},      {"MACD", true},       {"KDJ", true},       {"RSI", true},
      {"BOLL", true},    {"SAR", true},        {"VOL", true},       {"DMI", true},
      {"TICKEMA", true}, {"TICKWINDOW", true}, {"TICKAHEAD", false},
  };
  const double kMoves[] = {0.03, -0.41, 0.0, 1.37, -2.9, 0.01};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.formula);
    std::vector<ZBChartBar> bars = Walk(420);
    ZBRegionList live(nullptr, nullptr, 1);
    ASSERT_TRUE(live.AddZBToRegion(0, c.formula));
    live.SetKLineData(0, 1, "600000", bars, 0);
    EXPECT_FALSE(WasTail(live));
    for (size_t t = 0; t < std::size(kMoves); ++t) {
      Tick(&bars, kMoves[t], static_cast<int64_t>(t) * 37);
      live.SetKLineData(0, 1, "600000", bars, 0);
      // A tick that moves only the volume leaves a look-ahead of the close alone.
      EXPECT_EQ(c.incremental || kMoves[t] == 0.0, WasTail(live)) << "tick " << t;
      ExpectSameAsWhole(live, c.formula, 0, bars, "tick " + std::to_string(t));
    }
  }
}

// Many seeded ticks of the newest bar over formulas whose running rows compute that bar alone:
// every output after every tick the whole run's, bit for bit, with the periods at their edges
// and series that start late or hold invalid or NaN bars.
TEST_F(TickRecomputeTest, NewestBarFormsGiveTheWholeRunsBitsAtEveryTick) {
  const char* const kFormulas[] = {
      "MA",       "TICKEMA", "MACD",    "KDJ",      "RSI",       "BOLL",    "SAR",
      "TICKSAR",  "VOL",     "TICKWINDOW", "TICKZERO", "TICKONE", "TICKLONG", "TICKHOLES", "TICKSTD", "TICKWHOLE",
  };
  // 1,026 bars: a two-bar deviation sums its newest window afresh (one every 1,024).
  const int32_t kBarCounts[] = {420, 37, 1026};
  for (const char* formula : kFormulas) {
    for (int32_t count : kBarCounts) {
      SCOPED_TRACE(std::string(formula) + " over " + std::to_string(count) + " bars");
      std::mt19937 rng(static_cast<uint32_t>(count * 31 + std::strlen(formula)));
      std::uniform_int_distribution<int> cents(-160, 160), lots(0, 400), jump(0, 9);
      std::vector<ZBChartBar> bars = Walk(count);
      ZBRegionList live(nullptr, nullptr, 1);
      ASSERT_TRUE(live.AddZBToRegion(0, formula));
      live.SetKLineData(0, 1, "600000", bars, 0);
      int32_t newest = 0;
      for (int t = 0; t < 40; ++t) {
        // Mostly small moves, now and then a jump past the day's high or low, or none at all.
        const int j = jump(rng);
        const double move = j == 0 ? 0.0 : (j == 1 ? 3.0 : j == 2 ? -3.0 : 1.0) * cents(rng) / 100.0;
        Tick(&bars, move, lots(rng));
        live.SetKLineData(0, 1, "600000", bars, 0);
        newest += static_cast<fc::CalcKernel*>(Object(live)->kernel)->last_calc_newest_bar_calls();
        ExpectSameAsWhole(live, formula, 0, bars, "tick " + std::to_string(t));
        if (HasFatalFailure()) return;
      }
      // The comparison is only worth its name where the forms ran.
      EXPECT_GT(newest, 0);
    }
  }
}

TEST_F(TickRecomputeTest, ChangedHistoryRecomputesEverything) {
  std::vector<ZBChartBar> bars = Walk(300);
  ZBRegionList live(nullptr, nullptr, 1);
  ASSERT_TRUE(live.AddZBToRegion(0, "MACD"));
  live.SetKLineData(0, 1, "600000", bars, 0);
  Tick(&bars, 0.2, 10);
  live.SetKLineData(0, 1, "600000", bars, 0);
  ASSERT_TRUE(WasTail(live));

  struct Change {
    const char* what;
    std::function<void()> apply;
    int32_t period;
  };
  int32_t period = 0;
  const Change kChanges[] = {
      {"a new bar", [&] {
         ZBChartBar next = bars.back();
         next.date += 1;
         next.close += 0.05;
         bars.push_back(next);
       }, 0},
      {"an older bar corrected (a reload)", [&] { bars[150].close += 0.01; }, 0},
      {"exrights applied to every bar", [&] {
         for (ZBChartBar& b : bars) b.close *= 0.9, b.open *= 0.9, b.high *= 0.9, b.low *= 0.9;
       }, 0},
      {"another period", [] {}, 7},
  };
  for (const Change& change : kChanges) {
    change.apply();
    period = change.period;
    live.SetKLineData(period, 1, "600000", bars, 0);
    EXPECT_FALSE(WasTail(live)) << change.what;
    ExpectSameAsWhole(live, "MACD", period, bars, change.what);
    // The next tick after the change is incremental again.
    Tick(&bars, -0.07, 5);
    live.SetKLineData(period, 1, "600000", bars, 0);
    EXPECT_TRUE(WasTail(live)) << "tick after " << change.what;
    ExpectSameAsWhole(live, "MACD", period, bars, std::string("tick after ") + change.what);
  }
}

TEST_F(TickRecomputeTest, AChangedParameterRecomputesEverything) {
  std::vector<ZBChartBar> bars = Walk(200);
  ZBRegionList live(nullptr, nullptr, 1);
  ASSERT_TRUE(live.AddZBToRegion(0, "TICKEMA"));
  live.SetKLineData(0, 1, "600000", bars, 0);
  Tick(&bars, 0.11, 3);
  live.SetKLineData(0, 1, "600000", bars, 0);
  ASSERT_TRUE(WasTail(live));
  // The same bars with another period of the average: nothing of the run before holds.
  fc::ICalcKernel* k = Object(live)->kernel;
  int32_t count = 0;
  fc::ParamRecord* params = k->GetParams(&count);
  ASSERT_EQ(1, count);
  params[0].value = 20;
  ASSERT_TRUE(k->Calc());
  EXPECT_FALSE(static_cast<fc::CalcKernel*>(k)->last_calc_was_tail());

  fc::ICalcKernel* fresh = fc::NewCalcKernel();
  ASSERT_NE(nullptr, fresh);
  const std::vector<fc::BarRecord>& records = live.bars();
  ASSERT_TRUE(fresh->SetData(fc::kPDay, 1, "600000", records.data(),
                             static_cast<int32_t>(records.size()), 0, 0));
  ASSERT_TRUE(fresh->SetFormula(9101, 0, 0));
  fresh->GetParams(&count)[0].value = 20;
  ASSERT_TRUE(fresh->Calc());
  int32_t outputs = 0, expected_outputs = 0;
  const fc::OutputRecord* got = k->GetOutputs(&outputs);
  const fc::OutputRecord* want = fresh->GetOutputs(&expected_outputs);
  ASSERT_EQ(expected_outputs, outputs);
  for (int32_t o = 0; o < outputs; ++o) {
    ASSERT_NE(nullptr, got[o].values);
    EXPECT_EQ(0, std::memcmp(want[o].values, got[o].values, sizeof(float) * records.size()))
        << "output " << o;
  }
  fc::DelCalcKernel(fresh);
}

}  // namespace
