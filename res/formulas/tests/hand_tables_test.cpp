// The tab-bar indicators against a 30-bar table worked out by hand (tests/data/hand_tables.csv:
// the bars, then each output's expected value; an empty cell is a bar with no value).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "shipped_set.h"

namespace formula_set {
namespace {

// Cells stay text so that an empty one, meaning no value, can be told from a 0.
struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  // An unknown name gives an empty list, which the caller's size check catches. Every row must
  // have at least as many cells as the header, because the header's position indexes the row
  // directly.
  std::vector<std::string> Column(const std::string& name) const {
    std::vector<std::string> out;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c] != name) continue;
      for (const auto& row : rows) out.push_back(row[c]);
    }
    return out;
  }
};

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream s(line);
  std::string cell;
  while (std::getline(s, cell, ',')) cells.push_back(cell);
  // getline yields nothing after a final comma, so the last empty cell is added by hand: "a,b,"
  // gives a and b from the loop and the third cell here. Without it a row ending in an empty cell
  // would be one short.
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

// A file that cannot be opened gives an empty table, and the test's check for 30 rows reports it.
Table ReadTable() {
  Table t;
  std::ifstream in(std::string(FORMULA_TEST_DATA) + "/hand_tables.csv");
  std::string line;
  if (std::getline(in, line)) t.columns = SplitCsv(line);
  while (std::getline(in, line)) {
    if (!line.empty()) t.rows.push_back(SplitCsv(line));
  }
  return t;
}

std::vector<fc::BarRecord> TableBars(const Table& t) {
  std::vector<fc::BarRecord> bars(t.rows.size());
  const auto o = t.Column("open"), h = t.Column("high"), l = t.Column("low"),
             c = t.Column("close"), v = t.Column("volume");
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].year = 2024;
    // Twenty bars to a month keeps the dates valid and rising: row 19 is 20 January, row 20 is 1
    // February and row 29 is 10 February.
    bars[i].month = static_cast<uint8_t>(1 + i / 20);
    bars[i].day = static_cast<uint8_t>(1 + i % 20);
    bars[i].open = std::stof(o[i]);
    bars[i].high = std::stof(h[i]);
    bars[i].low = std::stof(l[i]);
    bars[i].close = std::stof(c[i]);
    bars[i].volume = std::stoll(v[i]);
    // Amount is not read from the table; it is volume times close.
    bars[i].amount = static_cast<float>(bars[i].volume) * bars[i].close;
  }
  return bars;
}

class HandTables : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("group0.fml", ProgramFolder::ShippedText(0));
    root_ = std::make_unique<ShippedRoot>(folder_.path());
    root_->root()->LoadGroup(0, 0);
  }
  // The name is passed without conversion, which works because the names used here are ASCII and
  // so have the same bytes in GBK.
  int32_t IdOf(const char* name) {
    const fc::FormulaRecord* f = root_->root()->GetFormula(0, name);
    return f ? f->id : -1;
  }
  ProgramFolder folder_;
  std::unique_ptr<ShippedRoot> root_;
};

TEST_F(HandTables, TabIndicatorsMatchTheWorkedTable) {
  const Table table = ReadTable();
  ASSERT_EQ(table.rows.size(), 30u);
  const std::vector<fc::BarRecord> bars = TableBars(table);
  // formula -> the outputs the table holds
  const std::map<std::string, std::vector<std::string>> checked = {
      {"MA", {"MA1"}},          {"VOL", {"MAVOL1"}},         {"MACD", {"DIF", "DEA", "MACD"}},
      {"KDJ", {"K", "D", "J"}}, {"RSI", {"RSI1"}},           {"BOLL", {"BOLL", "UB", "LB"}},
      {"WR", {"WR1"}},          {"OBV", {"OBV"}},            {"BIAS", {"BIAS1"}},
      {"WAD", {"WAD"}}};
  for (const auto& [formula, outputs] : checked) {
    SCOPED_TRACE(formula);
    const RunResult r = RunFormula(IdOf(formula.c_str()), fc::kPDay, bars);
    ASSERT_TRUE(r.bound && r.calculated) << r.error;
    for (const std::string& output : outputs) {
      // Outputs are found by name, so their order in the formula does not matter; k reaching the
      // end means the output is missing.
      size_t k = 0;
      while (k < r.records.size() && output != r.records[k].name) ++k;
      ASSERT_LT(k, r.records.size()) << output;
      const std::vector<std::string> want = table.Column(output);
      ASSERT_EQ(want.size(), bars.size()) << output;
      for (size_t i = 0; i < want.size(); ++i) {
        const float got = r.values[k][i];
        // An empty cell is an expectation too: a number on a bar where the table has none is a
        // failure.
        if (want[i].empty()) {
          EXPECT_TRUE(fc::IsInvalid(got)) << output << " bar " << i;
          continue;
        }
        ASSERT_FALSE(fc::IsInvalid(got)) << output << " bar " << i;
        const double w = std::stod(want[i]);
        // The tolerance is relative above 1 and absolute below it: 250000 may be off by 25, while
        // 0.5 may be off by 0.0001.
        EXPECT_NEAR(got, w, 1e-4 * std::max(1.0, std::fabs(w))) << output << " bar " << i;
      }
    }
  }
}

// A range of zero (no move over the window) divides by zero; the language's x/0 = 0 keeps these
// indicators at 0 instead of invalid or infinite.
TEST_F(HandTables, FlatBarsGiveZero) {
  std::vector<fc::BarRecord> bars(30);
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].year = 2024;
    bars[i].month = 5;
    // Thirty bars fill 1 to 30 May, so the count cannot go past 31 without making invalid dates.
    bars[i].day = static_cast<uint8_t>(1 + i);
    bars[i].open = bars[i].high = bars[i].low = bars[i].close = 8.5f;
    bars[i].volume = 50000;
  }
  for (const char* formula : {"KDJ", "RSI", "WR"}) {
    SCOPED_TRACE(formula);
    const RunResult r = RunFormula(IdOf(formula), fc::kPDay, bars);
    ASSERT_TRUE(r.bound && r.calculated) << r.error;
    for (size_t k = 0; k < r.records.size(); ++k) {
      // The last bar must have a value, or an output that is invalid throughout would pass.
      // Earlier bars may be invalid, but any value they do have must be exactly 0.
      ASSERT_FALSE(fc::IsInvalid(r.values[k].back())) << r.records[k].name;
      for (float v : r.values[k]) {
        if (!fc::IsInvalid(v)) {
          EXPECT_EQ(v, 0.0f) << r.records[k].name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace formula_set
