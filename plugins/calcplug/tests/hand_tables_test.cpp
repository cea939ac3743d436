// The functions against hand-computed tables (tests/data), in the full mode and, where the
// modes are tied, bar by bar in the current-bar mode.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// Replays text tables through the plug-in: Load parses each line into a Case, and RunTable calls
// the named function and compares the output bar by bar. The expected list also sets the bar
// count. The full mode is checked against the table, and the current-bar mode then against that
// full result. Columns are split by | and arguments by ; with series in brackets, so [1,2,x];3
// means a three-bar series whose last bar is invalid, followed by the number 3.
struct Case {
  int line = 0;
  std::string text, function;
  std::vector<Arg> args;
  std::vector<float> expected;
  std::string modes;
};

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// An empty piece in the middle is kept, but not one after a final separator: "a,,b" gives three
// pieces and "a," gives one.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, sep)) parts.push_back(Trim(part));
  return parts;
}

float Value(const std::string& s) { return s == "x" ? calcplug::InvalidValue() : std::stof(s); }

std::vector<float> Values(const std::string& s) {
  std::vector<float> v;
  for (const std::string& p : Split(s, ',')) v.push_back(Value(p));
  return v;
}

std::vector<Case> Load(const std::string& file) {
  std::ifstream in(std::string(CALCPLUG_TEST_DATA) + "/" + file);
  std::vector<Case> cases;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    std::vector<std::string> cols = Split(line, '|');
    // A line that ends right after its third | counts as three columns and is reported here.
    if (cols.size() != 4) {
      ADD_FAILURE() << file << ":" << n << " needs four columns";
      continue;
    }
    Case c;
    c.line = n;
    c.text = line;
    c.function = cols[0];
    for (const std::string& a : Split(cols[1], ';')) {
      if (a.empty()) continue;
      c.args.push_back(a[0] == '[' ? Arg::Series(Values(a.substr(1, a.size() - 2)))
                                   : Arg::Number(Value(a)));
    }
    c.expected = Values(cols[2]);
    c.modes = cols[3];
    cases.push_back(c);
  }
  return cases;
}

// An invalid value matches only another invalid one. Otherwise the tolerance is 1e-5 for sizes up
// to 1 and relative above that, so 0.002 for an expected 200.
bool Same(float got, float want) {
  if (calcplug::IsInvalidValue(want) || calcplug::IsInvalidValue(got)) {
    return calcplug::IsInvalidValue(want) == calcplug::IsInvalidValue(got);
  }
  return std::fabs(got - want) <= 1e-5f * std::max(1.0f, std::fabs(want));
}

std::string Show(float v) { return calcplug::IsInvalidValue(v) ? "x" : std::to_string(v); }

void RunTable(const std::string& file) {
  const std::vector<Case> cases = Load(file);
  // A table that cannot be opened yields no cases, so this keeps a wrong path from passing as a
  // success.
  ASSERT_FALSE(cases.empty()) << file;
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  for (const Case& c : cases) {
    SCOPED_TRACE(file + ":" + std::to_string(c.line) + ": " + c.text);
    auto kernel = host.NewKernel();
    const int32_t count = static_cast<int32_t>(c.expected.size());
    kernel->SetBarCount(count);
    kernel->ctx().first_visible_bar = 7;
    const calc_host::CallResult full = host.Call(*kernel, c.function, c.args);
    ASSERT_TRUE(full.called) << "no row " << c.function << "/" << c.args.size();
    EXPECT_TRUE(full.returned_output);
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_TRUE(Same(full.out[i], c.expected[i]))
          << "full mode, bar " << i << ": got " << Show(full.out[i]) << ", want "
          << Show(c.expected[i]);
    }
    if (c.modes == "full") continue;
    kernel->ctx().full_calc = 0;
    for (int32_t i = 0; i < count; ++i) {
      // The word fullonly checks just the last bar and expects it to stay invalid, agree skips
      // bars the full mode left invalid, and other words compare all bars.
      if (c.modes == "fullonly" && i != count - 1) continue;
      if (c.modes == "agree" && calcplug::IsInvalidValue(full.out[i])) continue;
      // Other bars keep their full-mode results, for functions that build on earlier output, and
      // bar i is wiped so that a call which writes nothing shows. For {1, 2, 3} and bar 1 the
      // prefill is {1, invalid, 3}.
      std::vector<float> prefill = full.out;
      prefill[i] = calcplug::InvalidValue();
      kernel->ctx().current_bar = i;
      const calc_host::CallResult cur = host.Call(*kernel, c.function, c.args, &prefill);
      const float want = c.modes == "fullonly" ? calcplug::InvalidValue() : full.out[i];
      EXPECT_TRUE(Same(cur.out[i], want)) << "current-bar mode, bar " << i << ": got "
                                          << Show(cur.out[i]) << ", want " << Show(want);
    }
  }
}

TEST(HandTables, MovingAverages) { RunTable("averages.txt"); }
TEST(HandTables, BarCountingAndReferences) { RunTable("bar_references.txt"); }
TEST(HandTables, Maths) { RunTable("maths.txt"); }
TEST(HandTables, WholeNumbersAndIntervals) { RunTable("whole_numbers.txt"); }
TEST(HandTables, ExtremesAndCrossings) { RunTable("extremes.txt"); }
TEST(HandTables, DispersionAndRegression) { RunTable("dispersion.txt"); }
TEST(HandTables, BarConditions) { RunTable("bar_conditions.txt"); }
TEST(HandTables, SignalFilters) { RunTable("signal_filters.txt"); }

}  // namespace
