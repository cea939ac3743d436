#pragma once
// Collects the network framework's log lines while it lives, for tests that assert on them.
//
// Thread safety: lines may arrive from any thread; the queries are safe from any thread.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/netfw/util/netfw_log.h"

namespace qrvl_testing {

class LogCapture {
 public:
  explicit LogCapture(netfw::util::LogLevel level = netfw::util::LogLevel::kInfo);
  ~LogCapture();

  bool Contains(const std::string& text) const;
  size_t Count(const std::string& text) const;
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Until at least `count` lines contain `text`.
  bool WaitForCount(const std::string& text, size_t count,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<std::string> Lines() const;
  std::string Joined() const;  // for failure messages

 private:
  // Shared with the sink: a thread may still be inside the sink when the capture is destroyed
  // (the log copies the sink and calls it outside its own lock), so the lines outlive it.
  struct State {
    std::mutex mutex;
    std::condition_variable added;
    std::vector<std::string> lines;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qrvl_testing
