// For tests that check a component leaves no thread behind. A thread that was joined can still
// be listed in /proc/self/task for a moment (the kernel reaps it after the join returns), so a
// count taken right after a shut-down races with the reaping: wait for the threads to go, with a
// bound, and compare thread ids rather than counts so that a thread of an earlier test that is
// still being reaped cannot hide a new one.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qrvl_testing {

// Ids of the calling process's threads now.
inline std::set<pid_t> ThreadIds() {
  std::set<pid_t> ids;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec))
    ids.insert(static_cast<pid_t>(std::atoi(entry.path().filename().c_str())));
  return ids;
}

class ThreadSnapshot {
 public:
  ThreadSnapshot() : before_(ThreadIds()) {}

  // Threads running now that were not running when the snapshot was taken.
  std::vector<pid_t> Started() const {
    std::vector<pid_t> started;
    const std::set<pid_t> now = ThreadIds();
    std::set_difference(now.begin(), now.end(), before_.begin(), before_.end(),
                        std::back_inserter(started));
    return started;
  }

  // Waits until every thread started since the snapshot has gone, or `limit` passed; returns
  // those still there (empty on success).
  std::vector<pid_t> WaitUntilStartedThreadsGone(
      std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<pid_t> left = Started();
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      left = Started();
    }
    return left;
  }

 private:
  std::set<pid_t> before_;
};

// "12 345" for a failure message.
inline std::string ThreadList(const std::vector<pid_t>& ids) {
  std::string text;
  for (pid_t id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
  return text;
}

}  // namespace qrvl_testing
