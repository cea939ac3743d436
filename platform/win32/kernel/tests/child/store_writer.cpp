// Test-only writer for the kill loops of the registry and INI stores. It rewrites one value
// forever, alternating between the two versions the parent expects, and says "saving" before
// and "saved <microseconds>" after each write on its (unbuffered) standard output:
//   store_writer registry <registry dir>  the value "Software\KillLoop" "value" (REG_SZ)
//   store_writer ini <file>               the key [Main] value
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "win32/winbase.h"

#include "platform/win32/kernel/tests/store_kill_scenario.h"

namespace {

void Say(const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(1, line.data() + done, line.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

template <typename Write>
int Loop(Write write) {
  for (int round = 0;; ++round) {
    const auto start = std::chrono::steady_clock::now();
    Say("saving\n");
    if (!write(StoreKillValue(round % 2))) return 3;
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    Say("saved " + std::to_string(took.count()) + "\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (std::strcmp(argv[1], "registry") == 0) {
    ::setenv("QRVL_REGISTRY_DIR", argv[2], 1);
    return Loop([](const std::wstring& value) { return WriteRegistryKillValue(value); });
  }
  if (std::strcmp(argv[1], "ini") == 0) {
    const std::string file = argv[2];
    const std::wstring wfile(file.begin(), file.end());
    return Loop([&wfile](const std::wstring& value) { return WriteIniKillValue(wfile, value); });
  }
  return 2;
}
