// The shipped formula files on a root with the real calcplug, a host that answers the data
// requests the set makes, and the bar series the tests run them over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace formula_set {

std::string Gbk(const std::string& utf8);

// 300 day bars of a seeded walk (real highs, lows, volume and amount).
std::vector<fc::BarRecord> DayBars(int32_t count = 300, uint32_t seed = 7);
// Two trading days of one-minute bars: the price in all four fields, amount 0.
std::vector<fc::BarRecord> MinuteBars();

// Answers 103 and 104 always; money flow and per-bar host series only at the day period; the
// message box with 0. Counts every request it sees by code.
int32_t FakeHost(const fc::DataRequest* request);
int32_t HostRequestsSeen(uint16_t code);
void ResetHostCounts();
// Makes 103 fail from now on (true) or answer again (false).
void FailCapital(bool fail);
// 103 answers these pairs (as many as asked for and given); empty: 2e9 total, 1e9 tradable.
void SetCapitalAnswer(std::vector<fc::CapitalPair> pairs);

// A temporary program folder holding `files` (name -> contents) under formulas/, or the shipped
// group files when `files` is empty; removed with the object.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  const std::string& path() const { return path_; }
  void Write(const std::string& file, const std::string& text) const;
  static std::string ShippedText(int group);

 private:
  std::string path_;
};

// A root over a program folder with the real calcplug and FakeHost registered.
class ShippedRoot {
 public:
  explicit ShippedRoot(const std::string& folder);
  ~ShippedRoot();
  fc::IFormulaRoot* root() const { return root_; }

 private:
  fc::IFormulaRoot* root_;
};

// One kernel bound to a formula and fed bars; Calc's outputs copied out.
struct RunResult {
  bool bound = false, calculated = false;
  std::string error;
  std::vector<fc::OutputRecord> records;
  std::vector<std::vector<float>> values;  // per output; empty when the output had none
};
RunResult RunFormula(int32_t id, int16_t period, const std::vector<fc::BarRecord>& bars,
              const std::vector<std::pair<std::string, float>>& params = {});

}  // namespace formula_set
