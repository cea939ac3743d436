// Catches the records of one hub signal and hands the first one to a test waiting for it
// (bounded), whatever thread emitted it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sigslot/sigslot.h"
#include "webapi/web_records.h"

namespace qrvl_testing::web {

// |Arg| is how the signal hands the record over: by const reference, or by value for the
// signals whose slots may modify their copy.
template <class Record, class Arg = const Record&>
struct SignalCatcher : sigslot::has_slots<> {
  void On(int ok, Arg record) {
    std::lock_guard<std::mutex> lock(mutex);
    got.push_back({ok, record});
    cv.notify_all();
  }
  // The first record caught since the last call, or {0, Record()} after 20 s (a failure).
  std::pair<int, Record> Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [this] { return !got.empty(); }));
    if (got.empty()) return {};
    auto first = got.front();
    got.clear();
    return first;
  }
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::pair<int, Record>> got;
};

}  // namespace qrvl_testing::web
