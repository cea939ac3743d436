// A fixture that writes one formula into a temporary group file, binds it on a fresh root with
// the recording fake plug-in's test rows, runs it over a few bars and keeps what came out.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formula_test_rows.h"
#include "formulacore_test_support.h"
#include "platform/formulacore/formula_evaluator.h"

namespace fc_test {

inline constexpr float I = -1e30f;  // stands for "invalid" in the expectation tables

inline std::string Show(const std::vector<float>& v) {
  std::string s;
  for (float x : v) s += (fc::IsInvalid(x) ? std::string("I") : std::to_string(x)) + " ";
  return s;
}

inline bool Same(const std::vector<float>& got, const std::vector<float>& want) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i) {
    if (want[i] == I ? !fc::IsInvalid(got[i]) : std::fabs(got[i] - want[i]) > 1e-4f) return false;
  }
  return true;
}

struct Outcome {
  bool bound = false, calculated = false;
  std::string error;
  std::vector<fc::OutputRecord> records;
  std::vector<std::vector<float>> values;
  // Per output and drawing slot, copied before the kernel goes: the floats, and the text (per-bar
  // texts joined with '|').
  std::vector<std::vector<std::vector<float>>> arg_values;
  std::vector<std::vector<std::string>> arg_texts;
};

class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakePlug::Reset();
    FakePlug::Rows() = FormulaTestRows();
    RowCalls().clear();
    RowTexts().clear();
    fc::SetArgumentWriteChecks(true);
  }
  void TearDown() override {
    fc::SetArgumentWriteChecks(false);
    g_during_call = nullptr;
    FakePlug::Reset();
  }

  // Binds "formula T" (id 1; its body starts on line 4 when `head` is empty), runs it over
  // `bars` bars (close 10, 11, ...; VOL 10) and keeps what the kernel gives.
  Outcome Run(const std::string& body, int bars = 3, const std::string& head = "",
              const std::string& tail = "") {
    folder_.WriteGroup(0, "formula T\nid 1\n" + head + "body\n" + body + "\nend\n" + tail);
    ScopedRoot root(folder_.path(), FakePlug::Path("good"));
    root->LoadGroup(0, 0);
    fc::ICalcKernel* k = fc::NewCalcKernel();
    Outcome out;
    out.bound = k->SetFormula(1, 0, 0);
    if (out.bound) {
      const std::vector<fc::BarRecord> b = MakeBars(bars);
      k->SetData(fc::kPDay, 1, "600000", b.data(), bars, 0, 0);
      out.calculated = k->Calc();
      int32_t n = 0;
      const fc::OutputRecord* o = k->GetOutputs(&n);
      for (int32_t i = 0; i < n; ++i) {
        out.records.push_back(o[i]);
        out.values.emplace_back(o[i].values ? std::vector<float>(o[i].values, o[i].values + bars)
                                            : std::vector<float>());
        out.arg_values.emplace_back();
        out.arg_texts.emplace_back();
        for (int32_t a = 0; a < o[i].arg_count; ++a) {
          const fc::DrawArg& arg = o[i].args[a];
          out.arg_values.back().emplace_back(
              arg.values ? std::vector<float>(arg.values, arg.values + bars)
                         : std::vector<float>());
          std::string text;
          for (int b = 0; arg.text && b < (arg.kind == fc::ArgKind::BarText ? bars : 1); ++b)
            text += (b ? "|" : "") + std::string(arg.text + b * fc::kTextBytes);
          out.arg_texts.back().push_back(text);
        }
      }
    }
    out.error = k->GetLastError();
    fc::DelCalcKernel(k);
    return out;
  }

  TempFolder folder_;
};

}  // namespace fc_test
