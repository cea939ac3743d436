// The process's one formula root: the formula store, the loaded plug-in and its function rows,
// the live kernels and the host's hooks. NewSelfFace makes it; everything after runs on the
// thread that made it, and a call from any other thread is logged and refused rather than
// aborting, since the host and the plug-in are outside the kernel's control.
//
// Thread safety: only Current() and OnRootThread() may be called from any thread.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/formulacore/bar_data.h"
#include "platform/formulacore/calc_abi.h"
#include "platform/formulacore/formula_program.h"
#include "platform/formulacore/formula_store.h"
#include "platform/formulacore/function_table.h"
#include "platform/formulacore/plugin_library.h"
#include "platform/threading/thread_checker.h"

namespace fc {

class CalcKernel;

class FormulaRoot final : public IFormulaRoot {
 public:
  FormulaRoot(std::string folder, const char* plugin_path);
  FormulaRoot(const FormulaRoot&) = delete;
  FormulaRoot& operator=(const FormulaRoot&) = delete;
  ~FormulaRoot();

  static FormulaRoot* Current();

  const FormulaRecord* GetFormula(uint8_t group, const char* name) override;
  const FormulaRecord* GetFormulaAt(uint8_t group, int32_t index) override;
  int32_t FindFormula(uint8_t group, const char* name) override;
  int32_t GetFormulaCount(uint8_t group) override;
  int32_t LoadGroup(uint8_t group, int32_t reserved) override;
  const char* GetLoadReport() override;

  // False, after an ERROR line naming `what`, off the root's thread, and during a Calc unless
  // `during_calc` (the plug-in's data requests arrive then; the host's calls back must not).
  bool OnRootThread(const char* what, bool during_calc = false) const;

  // A body's compile: the program, or the error that makes SetFormula refuse it.
  struct Compiled {
    bool ok = false;
    CompiledFormula program;
    std::string error;
  };
  const Compiled* CompiledById(int32_t id) const;

  // Marks the running Calc; calls into the root or a kernel meanwhile are refused.
  void SetCalculating(bool on) { calculating_ = on; }

  // The temporaries of the running Calc, grown to the largest program seen and never shrunk.
  float* TempArena(size_t floats);
  char* TempBytes(size_t bytes);
  char* ZeroText() { return zero_text_; }

  // The bar set a kernel's SetData took last, for the next kernel given the same bars; kept
  // only while a kernel holds it.
  std::shared_ptr<BarData>* newest_bars() { return &newest_bars_; }
  void ReleaseUnheldBars() {
    if (newest_bars_.use_count() == 1) newest_bars_.reset();
  }

  const std::string& folder() const { return folder_; }
  const FormulaStore& store() const { return store_; }
  // The plug-in's rows, for the compiler; empty without a plug-in.
  const FunctionTable& functions() const { return functions_; }
  PluginLibrary* plugin() { return plugin_.get(); }
  bool plugin_missing() const { return plugin_missing_; }

  void AddKernel(CalcKernel* kernel) { kernels_.insert(kernel); }
  void RemoveKernel(CalcKernel* kernel) { kernels_.erase(kernel); }
  bool IsLiveKernel(const ICalcKernel* kernel) const;
  bool IsLiveContext(const CalcKernelContext* ctx) const;
  // The live kernel whose context `ctx` is, or null.
  CalcKernel* KernelOf(const CalcKernelContext* ctx) const;
  size_t live_kernels() const { return kernels_.size(); }

  // Message 3 for a root without its plug-in reaches the first handler installed after it.
  void DeliverPendingMessage();

 private:
  friend IFormulaRoot* NewSelfFaceEx(const RootOptions&);
  friend void DelSelfFace(IFormulaRoot*);

  void LoadPlugin(const char* plugin_path);
  void CompileGroup(uint8_t group);
  static int32_t RegisterRow(const CalcFunctionRecord* record, void* scratch);
  static int32_t RegisterTailForm(const TailFormRecord* record);

  platform::ThreadChecker checker_;
  const std::string folder_;
  FormulaStore store_;
  FunctionTable functions_;
  std::unique_ptr<PluginLibrary> plugin_;
  bool plugin_missing_ = false;
  bool message_pending_ = false;
  std::set<CalcKernel*> kernels_;
  std::string report_copy_;
  std::map<int32_t, std::unique_ptr<Compiled>> compiled_;
  bool calculating_ = false;
  std::vector<float> arena_;
  std::vector<char> arena_bytes_;
  char zero_text_[kTextBytes] = {};
  std::shared_ptr<BarData> newest_bars_;
};

// Sends a handler message when a handler is installed.
void SendHandlerMessage(int32_t code, int32_t a, int32_t b);

}  // namespace fc
