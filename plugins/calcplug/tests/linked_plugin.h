// The plug-in's exports as linked into the test program from the static library, so that the
// host drives the same code the shared library holds while the seams stay reachable.
#pragma once

#include "testing/calc_host/calc_host.h"

namespace calcplug_test {

inline calc_host::PluginExports LinkedExports() {
  calc_host::PluginExports e;
  e.abi_version = &fc::CalcPlugAbiVersion;
  e.register_extern_calc = &fc::RegisterExternCalc;
  e.notify = &fc::NotifyDelICalcKernel;
  return e;
}

}  // namespace calcplug_test
