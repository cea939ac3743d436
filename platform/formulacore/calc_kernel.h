// One calculation kernel: the context the plug-in sees, a copy of the bars it was given (one copy
// for all kernels given the same bars), the bound formula and its parameters. The chart makes one
// per indicator, binds it with SetFormula before every run and feeds it with SetData. When a run
// finds the bars, their context and the numbers of the run before with only the newest bar
// changed (a tick), it recomputes that bar where the formula allows (formula_tail.h).
//
// Thread safety: the root's thread only; other threads are refused with an ERROR line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/formulacore/bar_data.h"
#include "platform/formulacore/calc_abi.h"
#include "platform/formulacore/chip_lists.h"
#include "platform/formulacore/formula_program.h"
#include "platform/formulacore/formula_store.h"
#include "platform/formulacore/formula_tail.h"

namespace fc {

class FormulaRoot;

// Whether kernels may recompute only a tick's bar (the default). Off, every Calc computes every
// bar the way it did before tail runs existed: for benches that time both in one process.
void AllowTailRuns(bool allowed);

class CalcKernel final : public ICalcKernel {
 public:
  CalcKernel(FormulaRoot* root, uint32_t serial);
  CalcKernel(const CalcKernel&) = delete;
  CalcKernel& operator=(const CalcKernel&) = delete;

  bool SetFormula(int32_t id, int32_t reserved1, int32_t reserved2) override;
  bool SetData(int16_t period, uint16_t market, const char* code, const BarRecord* bars,
               int32_t count, uint8_t exrights, int32_t reserved) override;
  bool Calc() override;
  ParamRecord* GetParams(int32_t* count) override;
  const OutputRecord* GetOutputs(int32_t* count) override;
  const char* GetLastError() override;

  CalcKernelContext* context() { return &ctx_; }
  const CalcKernelContext* context() const { return &ctx_; }
  const StoredFormula* formula() const { return formula_; }
  // The chip lists of the running Calc (request 400); emptied when the next Calc starts.
  ChipLists& chip_lists() { return chip_lists_; }
  // Whether the last successful Calc recomputed only the bars its new bars changed.
  bool last_calc_was_tail() const { return last_calc_was_tail_; }
  // Calls of the last Calc that computed the newest bar alone in their newest-bar form.
  int32_t last_calc_newest_bar_calls() const { return last_newest_calls_; }

 private:
  bool Fail(std::string error);
  bool FailCalc(std::string error);
  void ClearValues();
  // The newest bar when the run before may stand for all the others; 0 when everything must
  // run.
  int32_t TailStart() const;
  // What a tail run compares against: the run that last succeeded.
  void RememberRun();

  FormulaRoot* const root_;
  CalcKernelContext ctx_{};
  std::shared_ptr<BarData> data_;  // never null; shared with kernels given the same bars
  bool has_data_ = false;
  const StoredFormula* formula_ = nullptr;
  std::vector<ParamRecord> params_;
  std::string last_error_;

  // The bound program and the buffers it runs over. They keep their sizes while the same formula
  // stays bound over the same bar count, so a warm run allocates nothing.
  const CompiledFormula* program_ = nullptr;
  std::vector<float> kernel_floats_;
  std::vector<std::vector<char>> kernel_bytes_;
  std::vector<char*> kernel_byte_ptrs_;
  std::vector<const char*> text_ptrs_;
  std::vector<float> scalars_;
  std::vector<OutputRecord> outputs_;
  ChipLists chip_lists_;

  // The bound program planned for tail runs, and the buffers of its temporaries, which stay
  // with the kernel (not the root's shared arena) so that the next tick finds them.
  const CompiledFormula* planned_ = nullptr;
  TailPlan plan_;
  std::vector<float> tail_temps_;
  std::vector<float> tail_scratch_;
  // Per call of the plan: the newest-bar forms' states and whether each serves a tail run.
  std::vector<TailState> tail_states_;
  std::vector<uint8_t> tail_ready_;
  // The last run that succeeded over the plan: its bars, their context and its numbers.
  bool ran_ = false;
  uint64_t ran_generation_ = 0;
  int16_t ran_period_ = 0;
  uint16_t ran_market_ = 0;
  char ran_code_[16] = {};
  uint8_t ran_exrights_ = 0;
  int32_t ran_bars_ = 0;
  std::vector<float> ran_scalars_;
  bool last_calc_was_tail_ = false;
  int32_t last_newest_calls_ = 0;
};

}  // namespace fc
