/*
 * Checks how a region list turns bars or intraday minutes into indicator outputs, pixel layouts
 * and value ranges. Each test runs against a formula manager opened on a folder holding the
 * shipped formulas plus three small ones, then places formulas in regions by name or index.
 * Feeding data with SetKLineData fills the outputs of each region's objects, and the range
 * calculations read those outputs afterwards, with the layout giving the height for the scale.
 * Regions are addressed by index, 0 being the main region, so a deletion shifts the later ones
 * down.
 */
#include "charts/indicators/zb_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <numeric>

#include "base/text/encoding.h"
#include "charts/indicators/tests/indicator_fixture.h"
#include "data_center/tests/log_lines.h"
#include "src/logmgr/log_core.h"

namespace {

// Formulas with the shapes the range rules need, added to the shipped group 0.
const char kFixtureFormulas[] = R"(
formula FIXFLAT
id 9001
desc flat
region sub
body
X:C*0+1.004;
Y:C*0+1;
end

formula FIXDRAW
id 9002
desc drawings
region sub
body
STICKLINE(C>0,C+10,C-10,1,0);
FILLRGN(C+100,C+200,C>0,COLORRED);
DRAWTEXTEX(C>0,0,0.5,0.5,'x');
HID:C+1000,NODRAW;
K:5;
end

formula FIXFIRST
id 9003
desc range from output 0
region sub
range output0
body
A:C;
B:C*100;
end
)";

// Builds count bars whose values depend only on the index, so expected results can be worked out
// by hand. Months are cut to 28 days, which keeps every date valid and ascending: bar 28 is
// 19900201. Volume cycles through 1000 to 1006 lots.
std::vector<ZBChartBar> ChartBars(int32_t count, double (*close)(int32_t)) {
  std::vector<ZBChartBar> bars(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    ZBChartBar& b = bars[static_cast<size_t>(i)];
    const int32_t month = i / 28;
    b.date = (1990 + month / 12) * 10000 + (month % 12 + 1) * 100 + i % 28 + 1;
    b.minute = 15 * 60;
    b.close = close(i);
    b.open = b.close - 0.5;
    b.high = b.close + 1;
    b.low = b.close - 1;
    b.amount = 1e6;
    b.volume_lots = 1000 + i % 7;
  }
  return bars;
}
// Repeats 20 to 30 every 11 bars, so any window of at least 11 bars has a minimum close of 20 and
// a maximum of 30.
double Rising(int32_t i) { return 20 + (i % 11); }
double Flat(int32_t) { return 10; }

class RegionTest : public indicators_testing::IndicatorTest {
 protected:
  // The order matters: the base set-up comes before folder_ is used, and the formulas are appended
  // before the manager opens, so that tests can add them by name. Append mode keeps the formulas
  // already in group 0.
  void SetUp() override {
    IndicatorTest::SetUp();
    std::ofstream(folder_ + "/formulas/group0.fml", std::ios::app) << kFixtureFormulas;
    ASSERT_TRUE(OpenManager());
  }
  // Gives one entry per region in display order. A region left without an indicator still counts
  // and shows up as an empty string.
  static std::vector<std::wstring> Names(const ZBRegionList& list) {
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < list.GetRegionCount(); ++i) names.push_back(list.GetRegionZBName(i));
    return names;
  }
};

// Walks one list through a chain of additions, where each step starts from the regions the
// previous one left. Reordering or removing a step changes what the later ones must expect.
TEST_F(RegionTest, ChartModeAndAddingByName) {
  ZBRegionList list(nullptr, nullptr, 1);
  list.SetChartMode(2);
  EXPECT_EQ(0, list.GetRegionCount());
  list.SetChartMode(0);
  EXPECT_EQ((std::vector<std::wstring>{L"MA", L"VOL"}), Names(list));
  list.SetChartMode(0);  // again: MA goes into the emptied main region, not below it
  EXPECT_EQ((std::vector<std::wstring>{L"MA", L"VOL"}), Names(list));

  // One AddZB call with its return code, the index it reports and the region names afterwards. A
  // maximise of -1 means that no region is maximised during the call.
  struct Step {
    const char* name;
    int32_t code;
    int32_t index;  // -9: not set
    std::vector<std::wstring> after;
    int32_t maximise = -1;
  };
  // The list holds a main region and at most three sub-regions here. RSI therefore pushes out VOL
  // and still lands at index 3, while hiding KDJ reports index 2, the place it had. Naming MA
  // again only empties the main region, which BOLL then fills. With region 1 maximised, WR
  // replaces MACD there instead of being appended, and the index is not written.
  const std::vector<Step> steps = {
      {"MACD", 5, 2, {L"MA", L"VOL", L"MACD"}},
      {"KDJ", 5, 3, {L"MA", L"VOL", L"MACD", L"KDJ"}},
      {"RSI", 5, 3, {L"MA", L"MACD", L"KDJ", L"RSI"}},  // the oldest sub-region makes room
      {"KDJ", 6, 2, {L"MA", L"MACD", L"RSI"}},          // shown: hidden again
      {"MA", 2, 0, {L"", L"MACD", L"RSI"}},
      {"BOLL", 0, 0, {L"BOLL", L"MACD", L"RSI"}},
      {"WR", 3, -9, {L"BOLL", L"WR", L"RSI"}, 1},
      {"NOSUCH", -1, -9, {L"BOLL", L"WR", L"RSI"}, 1},
      {"", -1, -9, {L"BOLL", L"WR", L"RSI"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    list.SetMaximised(s.maximise);
    // The marker is a value no region can have, so a call that leaves the index alone is told
    // apart from one that writes 0.
    int32_t index = -9;
    EXPECT_EQ(s.code, list.AddZB(s.name, &index));
    EXPECT_EQ(s.index, index);
    EXPECT_EQ(s.after, Names(list));
  }
  list.Clear();
  EXPECT_EQ(0, list.GetRegionCount());
}

TEST_F(RegionTest, OneObjectIsSharedByTheRegionsShowingItsFormula) {
  ZBRegionList list(nullptr, nullptr, 1);
  list.SetChartMode(0);
  ASSERT_TRUE(list.AddZBToRegion(2, "MACD"));
  ASSERT_TRUE(list.AddZBToRegion(3, "MACD"));
  // Keeps the raw pointer so that identity can be compared, both between the two regions now and
  // after one of them has gone.
  ZBModul* shared = list.GetRegion(2)->GetZBAt(0);
  ASSERT_EQ(shared, list.GetRegion(3)->GetZBAt(0));
  EXPECT_EQ(2, shared->ref_count);
  EXPECT_EQ(3, shared->decimals);
  EXPECT_EQ(2, list.GetRegion(1)->GetZBAt(0)->decimals);
  ASSERT_TRUE(list.DelRegion(2));
  // Deleting region 2 moves the former region 3 into its place, so the same object is now found at
  // index 2 with one reference left.
  ASSERT_EQ(shared, list.GetRegion(2)->GetZBAt(0));
  EXPECT_EQ(1, shared->ref_count);
  // The survivor still calculates (under ASan a freed object would fault here).
  list.SetKLineData(0, 1, "600000", ChartBars(100, Rising), 0);
  EXPECT_FALSE(fc::IsInvalid(shared->outputs[0][99]));
  EXPECT_FALSE(list.DelRegion(7));
}

// Follows the same MA object through changes of period and bar count. The pointer is taken once
// and read after every later SetKLineData call, so the object has to outlive new data.
TEST_F(RegionTest, BarsReachTheKernelsAndOutputsAreCopied) {
  ZBRegionList list(nullptr, nullptr, 1);
  list.SetChartMode(0);
  const std::vector<ZBChartBar> bars = ChartBars(300, Rising);
  list.SetKLineData(0, 1, "600000", bars, 0);
  ASSERT_EQ(300, list.data_length());
  EXPECT_EQ(fc::kPDay, list.period_code());
  EXPECT_EQ(100600, list.bars()[6].volume);  // lots × 100
  ZBModul* ma = list.GetRegion(0)->GetZBAt(0);
  EXPECT_EQ(300, ma->data_length);
  ASSERT_EQ(3u, ma->outputs.size());
  ASSERT_EQ(660u, ma->outputs[0].size());  // day bars: 360 beyond the data
  double sum = 0;
  // Averages the last five closes independently of the kernel: bars 295 to 299 close at 29, 30,
  // 20, 21 and 22, which gives 24.4. Slot 299 is the last one with data, and the slots from 300 to
  // 659 must hold the invalid value.
  for (int i = 295; i < 300; ++i) sum += bars[static_cast<size_t>(i)].close;
  EXPECT_NEAR(sum / 5, ma->outputs[0][299], 1e-4);
  EXPECT_TRUE(fc::IsInvalid(ma->outputs[0][300]));
  EXPECT_TRUE(fc::IsInvalid(ma->outputs[0][659]));

  // At the weekly period there is no room beyond the data.
  list.SetKLineData(7, 1, "600000", bars, 0);
  EXPECT_EQ(fc::kPWeek, list.period_code());
  // Period 7 is expected to have the same 360 extra slots as days, 300 + 360 = 660, whereas period
  // 2 below has exactly one slot per bar.
  EXPECT_EQ(660u, ma->outputs[0].size());
  list.SetKLineData(2, 1, "600000", bars, 0);
  EXPECT_EQ(fc::kP5Min, list.period_code());
  EXPECT_EQ(300u, ma->outputs[0].size());
  // A chart period without a kernel counterpart maps to -1.
  EXPECT_EQ(-1, ZBRegionList::KernelPeriod(6));

  // 40,000 bars: counts and the last value are whole, not wrapped at 32,767.
  const std::vector<ZBChartBar> many = ChartBars(40000, Rising);
  list.SetKLineData(0, 1, "600000", many, 0);
  ASSERT_EQ(40000, ma->data_length);
  ASSERT_EQ(40360u, ma->outputs[0].size());
  sum = 0;
  for (int i = 39995; i < 40000; ++i) sum += many[static_cast<size_t>(i)].close;
  EXPECT_NEAR(sum / 5, ma->outputs[0][39999], 1e-3);
}

TEST_F(RegionTest, UserSetMoneyFlowParametersReachTheKernelBeforeCalc) {
  const std::string name = WideToAnsi(L"主力资金");
  // The parameters are stored with the manager under the formula's name, not on the object, and
  // are set before the object exists. They have to be carried over to the kernel by the time
  // SetKLineData calculates.
  ZBMgr::GetInstance().GetZBParam(name) = {5, 2};
  ZBRegionList list(nullptr, nullptr, 1);
  list.SetChartMode(0);
  int32_t index = 0;
  ASSERT_EQ(ZBRegionList::kAppended, list.AddZB(name, &index));
  list.SetKLineData(0, 1, "600000", ChartBars(50, Rising), 0);
  int32_t n = 0;
  // The records are read again through this same pointer after the second calculation, so the test
  // also relies on the kernel updating them in place.
  fc::ParamRecord* p = list.GetRegion(index)->GetZBAt(0)->kernel->GetParams(&n);
  ASSERT_EQ(2, n);
  EXPECT_EQ(5, p[0].value);
  EXPECT_EQ(2, p[1].value);
  // Unset (0) values keep the formula's defaults.
  ZBMgr::GetInstance().GetZBParam(name) = {0, 0};
  list.SetKLineData(0, 1, "600000", ChartBars(50, Rising), 0);
  // The earlier 5 and 2 must not linger: zeros bring back the defaults 1 and 3.
  EXPECT_EQ(1, p[0].value);
  EXPECT_EQ(3, p[1].value);
}

// Six days are supplied and five requested, so the first is dropped and 5 × 241 = 1205 records
// remain. Day d starts at price 10 + d and its minute m trades 100 + m, which makes each record's
// origin recognisable.
TEST_F(RegionTest, IntradayDaysBecomeOneRecordPerMinute) {
  std::vector<ZBIntradayDay> days(6);
  for (size_t d = 0; d < days.size(); ++d) {
    days[d].date = 20240102 + static_cast<int32_t>(d);
    for (int m = 0; m < 241; ++m)
      days[d].minutes.push_back({static_cast<uint8_t>(9 + m / 60), static_cast<uint8_t>(m % 60),
                                 10.0 + d + m * 0.01, 100 + m});
  }
  ZBRegionList list(nullptr, nullptr, 0);
  ASSERT_TRUE(list.AddZBToRegion(0, WideToAnsi(L"成交量")));
  list.SetKLineData(1, 1, "600000", days, 5);
  ASSERT_EQ(1205, list.data_length());
  const fc::BarRecord& first = list.bars()[0];
  EXPECT_EQ(3, first.day);  // the oldest of the last five days
  // A minute has a single price, so open, high and close all carry it. For day index 1 at minute 0
  // that is 10 + 1 + 0 = 11.
  EXPECT_FLOAT_EQ(11.0f, first.open);
  EXPECT_EQ(first.open, first.close);
  EXPECT_EQ(first.open, first.high);
  for (const fc::BarRecord& b : list.bars()) ASSERT_EQ(0.0f, b.amount);
  // The last minute of a day has m = 240, hence 100 + 240. The volume output for it is 3, not 3.4,
  // because the division by 100 drops the fraction.
  EXPECT_EQ(340, list.bars()[1204].volume);
  // The volume output follows the minutes (VOL is shares ÷ 100).
  EXPECT_EQ(3, list.GetRegion(0)->GetZBAt(0)->outputs[0][1204]);
  // No minutes at all: the outputs go.
  list.SetKLineData(1, 1, "600000", std::vector<ZBIntradayDay>{{20240110, {}}}, 1);
  EXPECT_TRUE(list.GetRegion(0)->GetZBAt(0)->outputs.empty());
}

// The main region weighs three shares and each sub-region one, so four regions split 600 pixels
// into 3 + 1 + 1 + 1 shares of 100.
TEST_F(RegionTest, LayoutSharesTheHeightAndAMaximisedRegionTakesTheSubRegions) {
  ZBRegionList list(nullptr, nullptr, 1);
  list.SetChartMode(0);
  list.AddZB("MACD", nullptr);
  list.AddZB("KDJ", nullptr);
  const RECT area{0, 100, 800, 700};  // 600 high, 4 regions: shares of 100
  list.Layout(0, 0, area, true, false);
  const int expected_tops[] = {100, 400, 500, 600};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const tagTREGION* r = list.GetRegion(i);
    EXPECT_EQ(expected_tops[i], r->rect.top);
    EXPECT_EQ(expected_tops[i] + (i == 0 ? 300 : 100), r->rect.bottom);
    EXPECT_EQ(70, r->plot.left);
    EXPECT_EQ(730, r->plot.right);
    EXPECT_EQ(r->rect.top + 20, r->plot.top);
  }
  list.SetMaximised(2);
  list.Layout(0, 0, area, false, true);
  EXPECT_EQ(400, list.GetRegion(0)->rect.bottom);
  // Sub-regions that are not maximised get zeroed rectangles, while the main region keeps its 300
  // pixels and region 2 takes the 300 left over.
  EXPECT_EQ(0, list.GetRegion(1)->rect.bottom);
  EXPECT_EQ(0, list.GetRegion(1)->plot.right);
  EXPECT_EQ(400, list.GetRegion(2)->rect.top);
  EXPECT_EQ(700, list.GetRegion(2)->rect.bottom);
  EXPECT_EQ(150, list.GetRegion(2)->plot.left);
  EXPECT_EQ(400, list.GetRegion(2)->plot.top);
  EXPECT_EQ(0, list.GetRegion(3)->rect.bottom);

  // Intraday: the main region's plot and header lose 10 pixels more.
  ZBRegionList intraday(nullptr, nullptr, 0);
  intraday.AddZBToRegion(0, WideToAnsi(L"主力控盘"));
  intraday.AddZBToRegion(1, WideToAnsi(L"成交量"));
  intraday.Layout(0, 0, RECT{0, 0, 800, 400}, true, false);  // shares of 100
  EXPECT_EQ(30, intraday.GetRegion(0)->plot.top);
  EXPECT_EQ(20, intraday.GetRegion(0)->GetHeaderRect().bottom);
  // The sub-region starts at 300, below three shares of 100, and its header is 20 high.
  EXPECT_EQ(320, intraday.GetRegion(1)->GetHeaderRect().bottom);
}

TEST_F(RegionTest, RangesTakeWhatEachOutputContributes) {
  ZBRegionList list(nullptr, nullptr, 1);
  // Mode 2 leaves the list without regions, so the one added next becomes index 0 and the formulas
  // follow from index 1.
  list.SetChartMode(2);
  list.AddRegion();  // the main region, empty
  ASSERT_TRUE(list.AddZBToRegion(1, "FIXDRAW"));
  ASSERT_TRUE(list.AddZBToRegion(2, "FIXFLAT"));
  ASSERT_TRUE(list.AddZBToRegion(3, "FIXFIRST"));
  list.AddRegion();  // a sub-region without objects
  // Five regions make 3 + 4 = 7 shares, hence 200 each. Without a header the plot has the full 200
  // pixels, which is the numerator of every scale below.
  list.Layout(0, 0, RECT{0, 0, 800, 1400}, false, false);  // sub-regions 200 high
  const std::vector<ZBChartBar> bars = ChartBars(60, Rising);  // closes 20..30
  list.SetKLineData(0, 1, "600000", bars, 0);

  data_center_testing::LogLines log;
  // The level is lowered before the ranges are calculated because the DEBUG line counted later
  // would otherwise be filtered out. The logger is shared by name, so the test sets it back to
  // INFO at its end.
  fw::log::NamedLogger("client").setLogLevel(fw::log::kLevelDebug);
  list.CalcAllRanges(10, 60, 0, 0);
  // STICKLINE gives C±10, FILLRGN its second price C+200, the number 5; DRAWTEXTEX and the
  // NODRAW output nothing.
  const tagTREGION* draw = list.GetRegion(1);
  // The highest close is 30, so the maximum is 30 + 200. The hidden output would have raised it to
  // 1030. The minimum is the constant 5, below the lowest stick end of 20 - 10 = 10.
  EXPECT_DOUBLE_EQ(230, draw->max_value);
  EXPECT_DOUBLE_EQ(5, draw->min_value);
  EXPECT_DOUBLE_EQ(200.0 / 225, draw->scale);
  // A range of 0.004 is padded by 5 % above and below.
  const tagTREGION* flat = list.GetRegion(2);
  // The padding is 0.004 × 0.05 = 0.0002 on each side of 1 and 1.004. The wide ranges of the other
  // formulas come out unpadded.
  EXPECT_NEAR(1.0042, flat->max_value, 1e-6);
  EXPECT_NEAR(0.9998, flat->min_value, 1e-6);
  EXPECT_DOUBLE_EQ(200 / (flat->max_value - flat->min_value), flat->scale);
  // Range from output 0 only (B, a hundred times larger, is left out).
  EXPECT_DOUBLE_EQ(30, list.GetRegion(3)->max_value);
  EXPECT_DOUBLE_EQ(20, list.GetRegion(3)->min_value);
  // No objects: the invalid range stays, with its DEBUG line.
  EXPECT_EQ(kZBNoMax, list.GetRegion(4)->max_value);
  EXPECT_EQ(kZBNoMin, list.GetRegion(4)->min_value);
  EXPECT_EQ(0, list.GetRegion(4)->scale);
  // (The empty main region is seeded with the prices and has a range.)
  EXPECT_EQ(1u, log.Count("DEBUG client 该区间内没有有效的最大最小值"));

  // A window past the data is refused and leaves the region on the object's old extremes.
  list.CalcRange(1, 10, 61, 0, 0);
  EXPECT_TRUE(log.Contains("[ZBModul][UpdateMaxMin]数组越界, nBegin:10, nEnd:61"));
  EXPECT_DOUBLE_EQ(230, list.GetRegion(1)->max_value);

  // Flat closes: an output that is 0 everywhere gives a range of 0 padded by 0.000005.
  ZBRegionList zero(nullptr, nullptr, 1);
  zero.AddRegion();
  zero.AddZBToRegion(1, "MACD");
  zero.Layout(0, 0, RECT{0, 0, 800, 600}, false, false);
  zero.SetKLineData(0, 1, "600000", ChartBars(60, Flat), 0);
  zero.CalcRange(1, 0, 60, 0, 0);
  // Without this padding, maximum and minimum would be equal and the scale would divide by zero.
  EXPECT_NEAR(0.000005, zero.GetRegion(1)->max_value, 1e-12);
  EXPECT_NEAR(-0.000005, zero.GetRegion(1)->min_value, 1e-12);
  fw::log::NamedLogger("client").setLogLevel(fw::log::kLevelInfo);
}

// A list fed tick after tick keeps its output arrays; what it then holds, every bar of every
// output and the range, is what a list calculating the same bars afresh holds.
TEST_F(RegionTest, OutputsKeptAcrossTicksAreThoseOfAFreshCalculation) {
  using Bars = std::vector<ZBChartBar>;
  const auto newest = [](Bars& b) -> ZBChartBar& { return b.back(); };
  // One change to the bars and the period to recalculate them at. Changes accumulate in the same
  // vector, so the order is part of the test: the new bar makes 401 out of 400, and the correction
  // then hits bar 40 of that longer series.
  struct Tick {
    const char* what;
    int32_t period;
    std::function<void(Bars&)> change;
  };
  const Tick ticks[] = {
      {"the newest close rises", 0,
       [&](Bars& b) {
         newest(b).close += 0.37;
         newest(b).high = std::max(newest(b).high, newest(b).close);
       }},
      {"the newest volume grows", 0, [&](Bars& b) { newest(b).volume_lots += 50, newest(b).amount += 5e4; }},
      {"the same bars again", 0, [](Bars&) {}},
      {"the newest low falls below every other", 0, [&](Bars& b) { newest(b).low = 1; }},
      {"a new bar", 0,
       [](Bars& b) {
         ZBChartBar next = b.back();
         next.close += 0.2;
         b.push_back(next);
       }},
      {"a bar of history corrected", 0, [](Bars& b) { b[40].close -= 1.5, b[40].low = std::min(b[40].low, b[40].close); }},
      // 360 more bars at a period with no room beyond the data: the arrays keep their length.
      {"five minutes, 360 bars more", 2, [](Bars& b) { b.insert(b.begin(), b.begin(), b.begin() + 360); }},
      {"days again, 360 bars fewer", 0, [](Bars& b) { b.erase(b.begin(), b.begin() + 360); }},
      {"two bars fewer", 0, [](Bars& b) { b.resize(b.size() - 2); }},
  };
  // A slow wave with a seven-bar ripple gives the indicators both trends and reversals to work on,
  // so that stale values would show.
  const auto wavy = [](int32_t i) { return 20 + 3 * std::sin(i / 9.0) + (i % 7) * 0.1; };
  for (const char* name : {"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL", "SAR", "DMI", "FIXDRAW"}) {
    ZBRegionList live(nullptr, nullptr, 1);
    ASSERT_TRUE(live.AddZBToRegion(0, name));
    Bars bars = ChartBars(400, [](int32_t) { return 0.0; });
    for (int32_t i = 0; i < 400; ++i) {
      ZBChartBar& b = bars[static_cast<size_t>(i)];
      // Each bar opens at the previous close, and high and low lie 0.3 outside the body, so the
      // prices stay consistent. Dates and volumes remain those from ChartBars.
      b.close = wavy(i);
      b.open = wavy(i - 1);
      b.high = std::max(b.open, b.close) + 0.3;
      b.low = std::min(b.open, b.close) - 0.3;
    }
    live.SetKLineData(0, 1, "600000", bars, 0);
    for (const Tick& t : ticks) {
      SCOPED_TRACE(std::string(name) + ", " + t.what);
      t.change(bars);
      live.SetKLineData(t.period, 1, "600000", bars, 0);
      // The reference list is built anew for every tick and so has no earlier state, while the
      // live list carries its object through all of them.
      ZBRegionList fresh(nullptr, nullptr, 1);
      ASSERT_TRUE(fresh.AddZBToRegion(0, name));
      fresh.SetKLineData(t.period, 1, "600000", bars, 0);
      const ZBModul* kept = live.GetRegion(0)->GetZBAt(0);
      const ZBModul* made = fresh.GetRegion(0)->GetZBAt(0);
      ASSERT_EQ(made->data_length, kept->data_length);
      ASSERT_EQ(made->output_count, kept->output_count);
      // The lengths are asserted first because the memory comparison below reads the same number
      // of bytes from both arrays.
      ASSERT_EQ(made->outputs.size(), kept->outputs.size());
      for (size_t k = 0; k < made->outputs.size(); ++k) {
        ASSERT_EQ(made->outputs[k].size(), kept->outputs[k].size());
        // Comparing bytes instead of values allows no rounding difference and covers the slots
        // beyond the data too.
        EXPECT_EQ(0, std::memcmp(made->outputs[k].data(), kept->outputs[k].data(), made->outputs[k].size() * sizeof(float)))
            << "output " << k;
      }
      const int32_t end = live.data_length();
      // Both lists use the same last 120 bars, and the extremes must match exactly, so extremes
      // left from an earlier tick would be noticed.
      live.CalcAllRanges(end - 120, end, 0, 0);
      fresh.CalcAllRanges(end - 120, end, 0, 0);
      EXPECT_EQ(fresh.GetRegion(0)->max_value, live.GetRegion(0)->max_value);
      EXPECT_EQ(fresh.GetRegion(0)->min_value, live.GetRegion(0)->min_value);
    }
  }
}

}  // namespace
