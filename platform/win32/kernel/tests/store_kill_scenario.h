#pragma once
// The registry and INI stores under a writer killed inside its writes: a store with many other
// values, whose writer (store_writer) rewrites one value forever, alternating between two
// versions of different lengths. After every kill the store's file must be, byte for byte, the
// whole file of one version; at the end one clean write must leave no temporary file of the
// store behind. Shared by the kernel's tests (a short run), the writer, and bench/store_kill
// (the full run).

#include <string>

#include "testing/kill_loop/kill_loop.h"

// The value's two versions (0 or 1).
std::wstring StoreKillValue(int version);
// One write of the value; the registry's folder comes from QRVL_REGISTRY_DIR.
bool WriteRegistryKillValue(const std::wstring& value);
bool WriteIniKillValue(const std::wstring& file, const std::wstring& value);

qrvl_testing::KillLoopResult RunRegistryKillLoop(const std::string& writer, int rounds,
                                                 unsigned seed);
qrvl_testing::KillLoopResult RunIniKillLoop(const std::string& writer, int rounds, unsigned seed);
