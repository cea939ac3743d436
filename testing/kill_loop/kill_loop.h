#pragma once
// Kills a store's writer process inside its save, again and again, and checks after every kill
// that the store still holds a whole version. Test-only code, shared by the tests (a short run)
// and bench/store_kill (the full run).
//
// The writer saves in a loop until killed and speaks one line per event on its stdout, each
// written at once (unbuffered):
//   "saving"            about to save
//   "saved <micros>"    the save finished, taking <micros> microseconds
// The loop waits for the writer's first finished save, which tells how long one save takes,
// and kills it at a random moment within the next save's duration, so the kills cover the
// whole save, from its first byte to the rename and the folder's sync.
//
// Thread safety: one loop per thread; the loop spawns and reaps its own children only.

#include <functional>
#include <string>
#include <vector>

namespace qrvl_testing {

struct KillLoopResult {
  int rounds = 0;
  // Rounds whose writer died after "saving" and before "saved": inside a save.
  int killed_inside_save = 0;
  // One line per round whose check failed (or whose writer misbehaved).
  std::vector<std::string> failures;
};

// `check` returns an empty string when the store is whole, else what is wrong with it.
KillLoopResult RunKillLoop(const std::vector<std::string>& writer_argv, int rounds,
                           const std::function<std::string()>& check, unsigned seed);

// The writer's side: calls `save(round)` for round 0, 1, 2, ... and speaks "saving" and
// "saved <micros>" around each call, until killed. Returns 3 as soon as a save reports false.
int SaveUntilKilled(const std::function<bool(int round)>& save);

}  // namespace qrvl_testing
