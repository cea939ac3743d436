// The shipped group 0 through the real kernel and calcplug: every record loads and compiles,
// every name the program binds resolves and draws, and the money-flow graph modes change what is
// drawn without moving the value range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "shipped_set.h"

namespace formula_set {
namespace {

// Each test gets a temporary folder holding copies of the eight shipped group files and a root
// opened on it. The tests reach formulas by id or GBK name through that root and run them with
// RunFormula.
class ShippedSet : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int g = 0; g < 8; ++g)
      folder_.Write("group" + std::to_string(g) + ".fml", ProgramFolder::ShippedText(g));
    root_ = std::make_unique<ShippedRoot>(folder_.path());
    // The results are dropped here; a bad load shows up in the first test, which expects an empty
    // load report.
    for (int g = 0; g < 8; ++g) root()->LoadGroup(static_cast<uint8_t>(g), 0);
    // The host's counters are shared by the whole process, so requests made by an earlier test
    // would otherwise be counted in this one.
    ResetHostCounts();
  }
  fc::IFormulaRoot* root() { return root_->root(); }
  // Group 0 is searched by GBK bytes, so the UTF-8 literal is converted first. An unknown name
  // gives -1, which the callers' check for an id above 0 turns into a failure.
  int32_t IdOf(const std::string& utf8_name) {
    const fc::FormulaRecord* f = root()->GetFormula(0, Gbk(utf8_name).c_str());
    return f ? f->id : -1;
  }

  ProgramFolder folder_;
  // Declared after folder_ so that it is destroyed first: the root goes while its directory still
  // exists.
  std::unique_ptr<ShippedRoot> root_;
};

// Outputs that fail this test are exempt from the value checks, so a formula may carry them
// without a single valid value.
bool Drawn(const fc::OutputRecord& r) {
  return r.kind != fc::OutputKind::Drawing && r.line_type != 255;
}

int32_t ValidCount(const std::vector<float>& v) {
  return static_cast<int32_t>(
      std::count_if(v.begin(), v.end(), [](float x) { return !fc::IsInvalid(x); }));
}

TEST_F(ShippedSet, EveryRecordLoadsAndCompilesWithIdsInOrder) {
  EXPECT_STREQ(root()->GetLoadReport(), "");
  const int32_t n = root()->GetFormulaCount(0);
  ASSERT_GT(n, 0);
  for (int32_t i = 0; i < n; ++i) {
    const fc::FormulaRecord* f = root()->GetFormulaAt(0, i);
    ASSERT_NE(f, nullptr);
    // Ids must follow the index without a gap: index 0 has 1001 and index 4 has 1005. A record
    // added in the middle with a new highest id fails here.
    EXPECT_EQ(f->id, 1001 + i) << f->name;
    fc::ICalcKernel* k = fc::NewCalcKernel();
    // No bars are set, so a refusal here comes from the formula itself and not from its data.
    EXPECT_TRUE(k->SetFormula(f->id, 0, 0)) << f->name << ": " << k->GetLastError();
    fc::DelCalcKernel(k);
  }
  for (uint8_t g = 1; g < 8; ++g) EXPECT_EQ(root()->GetFormulaCount(g), 0);
}

// The names the tab bars, the common-indicator menu and the bundle texts bind. A name missing
// from group 0 would show no indicator and no error.
const char* const kBoundNames[] = {
    "MA", "MA2", "VOL", "MACD", "KDJ", "BOLL", "RSI", "WR", "DMI", "QACD", "WAD", "AMV", "HMA",
    "LMA", "VMA", "OBV", "DPO", "JLHB", "BIAS",
    "CCI", "PSY", "ROC", "TRIX", "BRAR", "CR", "VR", "EMV", "MTM", "SAR",
    "主力资金", "散户资金", "龙虎资金", "净资金流", "资金动量", "资金深度", "沪股通资金流入",
    "深股通资金流入", "北向持股", "外资持股", "融资融券", "大单净额", "资金活跃度", "资金强度",
    "相对强度", "私募变动",
    "Trevanor", "Frostel", "Bivorn", "Aurlenk", "短线Sendrik", "Twinmarl", "Trivanta", "redo",
    "Corbeline", "Ursilon"};
// Kept apart from kBoundNames because these must also draw on minute bars, where the others only
// have to calculate.
const char* const kIntradayNames[] = {"成交量", "Vestrane", "主力起爆", "主力控盘"};

TEST_F(ShippedSet, EveryBoundNameDrawsOnDayBars) {
  const std::vector<fc::BarRecord> bars = DayBars();
  std::vector<std::string> names(std::begin(kBoundNames), std::end(kBoundNames));
  names.insert(names.end(), std::begin(kIntradayNames), std::end(kIntradayNames));
  for (const char* t : {"Trevanor0", "Trevanor1", "Trevanor2", "Trevanor3", "Trevanor12",
                        "Trevanor13", "Trevanor23", "Trevanor123", "北向资金流入"})
    names.push_back(t);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const int32_t id = IdOf(name);
    ASSERT_GT(id, 0);
    const RunResult r = RunFormula(id, fc::kPDay, bars);
    ASSERT_TRUE(r.bound) << r.error;
    ASSERT_TRUE(r.calculated) << r.error;
    // This one must bind and calculate yet give no output records, so it leaves before the check
    // that there are some.
    if (name == "Trevanor0") {
      EXPECT_TRUE(r.records.empty());
      continue;
    }
    ASSERT_FALSE(r.records.empty());
    for (size_t i = 0; i < r.records.size(); ++i) {
      // A line shows where it has values; the last bar always has enough history.
      if (!Drawn(r.records[i])) continue;
      // One valid value on any bar is enough, which leaves room for the invalid stretch before a
      // window fills.
      EXPECT_GT(ValidCount(r.values[i]), 0) << r.records[i].name;
    }
  }
}

// The common-indicator texts of the string bundle are formula names: each must bind and draw.
TEST_F(ShippedSet, EveryBundleIndicatorTextNamesAFormula) {
  // If the bundle cannot be opened the text is empty, the loop below never runs, and the count of
  // keys at the end fails the test.
  std::ifstream in(std::string(QRVL_SOURCE_DIR) + "/res/skin/i18n/string_bundle.xml");
  std::stringstream text;
  text << in.rdbuf();
  const std::string bundle = text.str();
  std::set<int> seen;
  const std::vector<fc::BarRecord> bars = DayBars();
  const std::string prefix = "id=\"IDR_TEXT_KLINE_ZBCOMM_", value = "\" value=\"";
  // A plain text search, not an XML parse: the value attribute must directly follow the id, one
  // space apart. An entry with key 12 and value MACD gives key_begin at the 1 and name_begin at
  // the M.
  for (size_t at = bundle.find(prefix); at != std::string::npos; at = bundle.find(prefix, at + 1)) {
    const size_t key_begin = at + prefix.size(), key_end = bundle.find(value, key_begin);
    ASSERT_NE(key_end, std::string::npos);
    const size_t name_begin = key_end + value.size(), name_end = bundle.find('"', name_begin);
    ASSERT_NE(name_end, std::string::npos);
    const std::string name = bundle.substr(name_begin, name_end - name_begin);
    SCOPED_TRACE(name);
    // The keys go into a set, so a repeated key counts once towards the total checked below.
    seen.insert(std::stoi(bundle.substr(key_begin, key_end - key_begin)));
    const int32_t id = IdOf(name);
    ASSERT_GT(id, 0);
    const fc::FormulaRecord* f = root()->GetFormula(0, Gbk(name).c_str());
    EXPECT_STRNE(f->explanation, "");
    const RunResult r = RunFormula(id, fc::kPDay, bars);
    EXPECT_TRUE(r.calculated) << r.error;
  }
  // Keys 1 to 36, key 11 unused.
  EXPECT_EQ(seen.size(), 35u);
  EXPECT_EQ(seen.count(11), 0u);
}

TEST_F(ShippedSet, EveryNameCalculatesOnMinuteBarsAndIntradayNamesDraw) {
  const std::vector<fc::BarRecord> bars = MinuteBars();
  for (const char* name : kBoundNames) {
    SCOPED_TRACE(name);
    const RunResult r = RunFormula(IdOf(name), fc::kP1Min, bars);
    EXPECT_TRUE(r.bound && r.calculated) << r.error;
  }
  // The names above may ask for money flow; clearing the counts limits the final check to the
  // intraday names.
  ResetHostCounts();
  for (const char* name : kIntradayNames) {
    SCOPED_TRACE(name);
    const RunResult r = RunFormula(IdOf(name), fc::kP1Min, bars);
    ASSERT_TRUE(r.bound && r.calculated) << r.error;
    bool any_line = false;
    for (size_t i = 0; i < r.records.size(); ++i) {
      if (!Drawn(r.records[i])) continue;
      any_line = true;
      EXPECT_GT(ValidCount(r.values[i]), 0) << r.records[i].name;
    }
    // Without this, a formula whose outputs are all exempt would pass the loop above with nothing
    // checked.
    EXPECT_TRUE(any_line);
  }
  // Minute bars get no money-flow answers, so the intraday names must not depend on one.
  EXPECT_EQ(HostRequestsSeen(fc::kReqMoneyFlow), 0);
}

TEST_F(ShippedSet, MoneyFlowGraphModesChangeTheDrawingButNotTheRange) {
  const std::vector<fc::BarRecord> bars = DayBars();
  // The four flow formulas draw three ways; the connect-flow ones an area or sticks.
  for (const std::string name : {"主力资金", "龙虎资金", "散户资金", "净资金流", "沪股通资金流入",
                                 "深股通资金流入", "北向资金流入"}) {
    SCOPED_TRACE(name);
    // The character searched for occurs in the two connect-flow names, and the third is excluded
    // by its full name, which leaves the four flow formulas.
    const bool three_ways = name.find("通") == std::string::npos && name != "北向资金流入";
    std::vector<std::vector<std::vector<float>>> outputs;
    std::vector<std::pair<double, double>> ranges;
    for (float g : {1.0f, 2.0f, 3.0f}) {
      const RunResult r = RunFormula(IdOf(name), fc::kPDay, bars, {{"G", g}});
      ASSERT_TRUE(r.calculated) << r.error;
      // The limits start crossed, so the first valid value sets both; with no valid value they
      // stay crossed and ASSERT_LT fails. The range spans all outputs together, so a mode may move
      // values from one output to another as long as the overall lowest and highest stay.
      double lo = std::numeric_limits<double>::max(), hi = -lo;
      for (const std::vector<float>& v : r.values) {
        for (float x : v) {
          if (fc::IsInvalid(x)) continue;
          lo = std::min<double>(lo, x);
          hi = std::max<double>(hi, x);
        }
      }
      ASSERT_LT(lo, hi);
      outputs.push_back(r.values);
      ranges.emplace_back(lo, hi);
    }
    // Indexes 0, 1 and 2 hold the results for G = 1, 2 and 3. For the connect-flow names only the
    // range is checked at G = 3.
    EXPECT_NE(outputs[0], outputs[1]);
    if (three_ways) {
      EXPECT_NE(outputs[1], outputs[2]);
    }
    EXPECT_EQ(ranges[0], ranges[1]);
    EXPECT_EQ(ranges[1], ranges[2]);
  }
}

}  // namespace
}  // namespace formula_set
