#pragma once
// A market cache file under a writer killed inside its writes: the writer (cache_writer)
// rewrites the finance file forever, alternating between two versions of different lengths.
// After every kill the file must be, byte for byte, one whole version and load; at the end one
// clean write must leave no temporary file behind. Shared by the store's tests (a short run),
// the writer, and bench/store_kill (the full run).

#include <string>

#include "testing/kill_loop/kill_loop.h"

// One write of the file's version (0 or 1).
bool WriteCacheKillFile(const std::string& path, int version);

qrvl_testing::KillLoopResult RunCacheFileKillLoop(const std::string& writer, int rounds, unsigned seed);
