// The plug-in's exports as linked into the test program from the static library, so that the
// host drives the same code the shared library holds while the seams stay reachable.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testing/calc_host/calc_host.h"

namespace calcplug_test {

inline calc_host::PluginExports LinkedExports() {
  calc_host::PluginExports e;
  e.abi_version = &fc::CalcPlugAbiVersion;
  e.register_extern_calc = &fc::RegisterExternCalc;
  e.notify = &fc::NotifyDelICalcKernel;
  return e;
}

// Names the security the kernel computes for, as the host sets it before a calculation.
inline void SetKernelCode(calc_host::Kernel& kernel, uint16_t market, const char* code) {
  kernel.ctx().market = market;
  std::memset(kernel.ctx().code, 0, sizeof kernel.ctx().code);
  std::strncpy(kernel.ctx().code, code, sizeof kernel.ctx().code - 1);
}

// Calls |name| with its output filled with |fill| first, so that bars a row leaves alone show.
inline std::vector<float> CallPrefilled(calc_host::CalcHost& host, calc_host::Kernel& kernel,
                                        const std::string& name,
                                        const std::vector<calc_host::Arg>& args, float fill) {
  const std::vector<float> prefill(static_cast<size_t>(kernel.ctx().bar_count), fill);
  calc_host::CallResult r = host.Call(kernel, name, args, &prefill);
  EXPECT_TRUE(r.called) << name;
  return r.out;
}

}  // namespace calcplug_test
