// Test-only writer for the kill loops of the registry and INI stores. It rewrites one value
// forever, alternating between the two versions the parent expects, and says "saving" before
// and "saved <microseconds>" after each write on its (unbuffered) standard output:
//   store_writer registry <registry dir>  the value "Software\KillLoop" "value" (REG_SZ)
//   store_writer ini <file>               the key [Main] value
#include <stdlib.h>

#include <cstring>
#include <string>

#include "win32/winbase.h"

#include "platform/win32/kernel/tests/store_kill_scenario.h"
#include "testing/kill_loop/kill_loop.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (std::strcmp(argv[1], "registry") == 0) {
    ::setenv("QRVL_REGISTRY_DIR", argv[2], 1);
    return qrvl_testing::SaveUntilKilled(
        [](int round) { return WriteRegistryKillValue(StoreKillValue(round % 2)); });
  }
  if (std::strcmp(argv[1], "ini") == 0) {
    const std::string file = argv[2];
    const std::wstring wfile(file.begin(), file.end());
    return qrvl_testing::SaveUntilKilled(
        [&wfile](int round) { return WriteIniKillValue(wfile, StoreKillValue(round % 2)); });
  }
  return 2;
}
