#pragma once
// Test helpers of the pass-through worker steps: a receiver that collects the records of one hub
// signal by request identifier, and the new part of the program log since a mark.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/task/message_loop.h"
#include "platform/sigslot/sigslot.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_records.h"

namespace webapi_testing {

template <class Rsp>
struct Delivered {
  int flag = -1;  // -1: nothing arrived in time
  Rsp rsp;
  async_task::MessageLoop* loop = nullptr;  // the loop the slot ran on, if any
};

// Connects to |signal| for its lifetime; slots may run on any thread.
template <class Rsp>
class StepReceiver : public sigslot::has_slots<> {
 public:
  template <class Signal>
  explicit StepReceiver(Signal& signal) {
    signal.connect(this, &StepReceiver::OnRecord);
  }

  void OnRecord(int ok, const Rsp& rsp) {
    std::lock_guard<std::mutex> lock(mutex_);
    got_[rsp.id] = Delivered<Rsp>{ok, rsp, async_task::MessageLoop::Current()};
    arrived_.notify_all();
  }

  // The record of request |id|, waiting at most 30 s for it.
  Delivered<Rsp> Wait(int64_t id) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return got_.count(id) > 0; })) {
      ADD_FAILURE() << "no record for request " << id;
      return Delivered<Rsp>();
    }
    return got_[id];
  }

  // The record of request |id| if it has arrived; for steps that may deliver nothing, asked
  // once the step has returned.
  std::optional<Delivered<Rsp>> Find(int64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = got_.find(id);
    if (it == got_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<int64_t, Delivered<Rsp>> got_;
};

// Scripts |key| of |service| with |reply|, runs |operation| of |web| for |request| and returns
// the record it delivered on |signal|, which must carry the request's identifier.
template <class Rsp, class Service, class Web, class Signal, class Operation, class Request,
          class Reply>
Delivered<Rsp> RunScripted(Service& service, Web& web, Signal& signal, Operation operation,
                           const Request& request, const std::string& key, const Reply& reply) {
  EXPECT_TRUE(service.Script(key, reply));
  StepReceiver<Rsp> receiver(signal);
  (web.*operation)(request);
  Delivered<Rsp> out = receiver.Wait(request.id);
  EXPECT_EQ(request.id, out.rsp.id);
  return out;
}

// The log written since the mark was taken.
class LogMark {
 public:
  LogMark() : start_(LogText().size()) {}
  std::string Since() const {
    const std::string text = LogText();
    return text.size() > start_ ? text.substr(start_) : std::string();
  }

 private:
  size_t start_;
};

}  // namespace webapi_testing
