// Kills the writer of each store (settings store, registry value, INI key, market cache file)
// inside its save, 200 rounds each unless a count is given, and reports per store how many kills
// landed inside a save and whether the file was ever anything but a whole version. Exits 1 on
// any failure.
//
//   store_kill_loop [rounds]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/userdata/tests/settings_kill_scenario.h"
#include "data_center/store/tests/cache_kill_scenario.h"
#include "platform/win32/kernel/tests/store_kill_scenario.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  if (rounds <= 0) {
    std::fprintf(stderr, "usage: %s [rounds]\n", argv[0]);
    return 2;
  }
  struct Store {
    const char* name;
    qrvl_testing::KillLoopResult result;
  };
  Store stores[] = {
      {"settings store (custom.xml)", RunSettingsStoreKillLoop(USERDATA_TEST_CHILD, rounds, 1)},
      {"registry value", RunRegistryKillLoop(KERNEL_STORE_WRITER, rounds, 2)},
      {"INI key", RunIniKillLoop(KERNEL_STORE_WRITER, rounds, 3)},
      {"market cache file (caiwu)", RunCacheFileKillLoop(CACHE_FILE_WRITER, rounds, 4)},
  };
  bool ok = true;
  for (const Store& s : stores) {
    const bool store_ok = s.result.failures.empty() && s.result.rounds == rounds;
    std::printf("%-28s rounds %d, killed inside a save %d, failures %zu: %s\n", s.name,
                s.result.rounds, s.result.killed_inside_save, s.result.failures.size(),
                store_ok ? "ok" : "FAILED");
    for (const std::string& f : s.result.failures) std::printf("  %s\n", f.c_str());
    ok = ok && store_ok;
  }
  return ok ? 0 : 1;
}
