// The plug-in's three exports. Nothing thrown may cross them: the kernel is C-callable.
#include "plugins/calcplug/calc_env.h"
#include "plugins/calcplug/data_slot.h"
#include "plugins/calcplug/debug_print.h"
#include "plugins/calcplug/function_table.h"
#include "plugins/calcplug/tail_forms.h"

namespace fc {
extern "C" {

uint32_t CalcPlugAbiVersion() { return fc::kAbiVersion; }

// Stores the data function before testing reg, so a null reg still replaces the pointer. Returns 0
// even when an exception ends the walk early; rows already passed to reg are not withdrawn.
int32_t RegisterExternCalc(fc::RegisterFunctionFn reg, fc::DataIOFn data_io) {
  calcplug::SetDataIO(data_io);
  if (!reg) return 0;
  try {
    unsigned char scratch[500] = {};
    for (const fc::CalcFunctionRecord* row = calcplug::FunctionTable(); row->category[0] != '\0';
         ++row) {
      // Every call shares one scratch block, zeroed only before the first row.
      reg(row, scratch);
    }
  } catch (...) {
    calcplug::DebugPrint("calcplug: registration stopped by an exception");
  }
  return 0;
}

int32_t RegisterTailForms(fc::RegisterTailFormFn reg) {
  if (!reg) return 0;
  try {
    // The walk ends at the first record with a null fn, so the table must keep that terminator.
    for (const fc::TailFormRecord* form = calcplug::TailForms(); form->fn; ++form) reg(form);
  } catch (...) {
    calcplug::DebugPrint("calcplug: newest-bar forms stopped by an exception");
  }
  return 0;
}

int32_t NotifyDelICalcKernel(fc::CalcKernelContext* kernel, int32_t type, uint32_t a, int32_t b) {
  try {
    return calcplug::EnvironmentMap::Get().Notify(kernel, type, a, b);
  } catch (...) {
    calcplug::DebugPrint("calcplug: notification %d failed", type);
    // An exception becomes -1; otherwise the caller gets Notify's own result.
    return -1;
  }
}

}  // extern "C"
}  // namespace fc
