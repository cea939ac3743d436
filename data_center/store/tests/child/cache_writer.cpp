// Test-only writer for the cache-file kill loop: rewrites the given finance file forever,
// alternating between the two versions the parent expects, and says "saving" before and
// "saved <microseconds>" after each write on its (unbuffered) standard output.
//   cache_writer <file>
#include <string>

#include "data_center/store/tests/cache_kill_scenario.h"
#include "testing/kill_loop/kill_loop.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string file = argv[1];
  return qrvl_testing::SaveUntilKilled([&file](int round) { return WriteCacheKillFile(file, round % 2); });
}
