// One calculation kernel: the context the plug-in sees, the kernel's own copy of the bars, the
// bound formula and its parameters. The chart makes one per indicator, binds it with SetFormula
// before every run and feeds it with SetData.
//
// Thread safety: the root's thread only; other threads are refused with an ERROR line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "platform/formulacore/formula_store.h"

namespace fc {

class FormulaRoot;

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

 private:
  bool Fail(std::string error);

  FormulaRoot* const root_;
  CalcKernelContext ctx_{};
  std::vector<BarRecord> bars_;
  bool has_data_ = false;
  const StoredFormula* formula_ = nullptr;
  std::vector<ParamRecord> params_;
  std::string last_error_;
};

}  // namespace fc
