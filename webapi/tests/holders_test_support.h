#pragma once
// Running the holder web APIs against the local web service: script a reply for a URL key, call
// the operation, and wait (bounded) for the record that arrives under the returned identifier
// on its data-hub signal.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sigslot/sigslot.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {

template <class Rsp>
using HubSignal = sigslot::signal2<int, const Rsp&> data_web_signal::DataSignalHub::*;

template <class Rsp>
struct Arrival {
  int flag = -1;
  Rsp rsp;
};

// Keeps the first record that arrives under the wanted identifier.
template <class Rsp>
class ArrivalCatcher : public sigslot::has_slots<> {
 public:
  explicit ArrivalCatcher(HubSignal<Rsp> signal) {
    (data_web_signal::GetDataSignalHub()->*signal).connect(this, &ArrivalCatcher::On);
  }
  void Want(int64_t id) {
    std::lock_guard<std::mutex> lock(m_);
    wanted_ = id;
    for (auto& early : early_) {
      if (early.rsp.id == id) got_ = std::move(early);
    }
    cv_.notify_all();
  }
  void On(int flag, const Rsp& rsp) {
    std::lock_guard<std::mutex> lock(m_);
    if (got_) return;
    if (rsp.id == wanted_) {
      got_ = Arrival<Rsp>{flag, rsp};
      cv_.notify_all();
    } else if (wanted_ == 0) {
      early_.push_back({flag, rsp});  // arrived before the caller learnt its identifier
    }
  }
  std::optional<Arrival<Rsp>> Wait() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(20), [&] { return got_.has_value(); });
    return got_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int64_t wanted_ = 0;
  std::vector<Arrival<Rsp>> early_;
  std::optional<Arrival<Rsp>> got_;
};

inline HttpReply JsonReply(std::string body, int status = 200) {
  HttpReply r;
  r.status = status;
  r.body = std::move(body);
  r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  return r;
}

class HoldersWebTest : public WebServiceTest {
 public:
  // Scripts |reply| for |key|, calls |call| (which returns the request identifier) and waits
  // for the record under that identifier.
  template <class Rsp>
  Arrival<Rsp> Exchange(const std::string& key, const HttpReply& reply,
                        const std::function<int64_t(DataWeb*)>& call, HubSignal<Rsp> signal) {
    EXPECT_TRUE(service_->Script(key, reply)) << key;
    ArrivalCatcher<Rsp> catcher(signal);
    const int64_t id = call(web_.get());
    catcher.Want(id);
    std::optional<Arrival<Rsp>> got = catcher.Wait();
    EXPECT_TRUE(got.has_value()) << key << ": nothing arrived under " << id;
    return got ? *got : Arrival<Rsp>{};
  }

  template <class Rsp>
  Arrival<Rsp> Exchange(const std::string& key, const std::string& body,
                        const std::function<int64_t(DataWeb*)>& call, HubSignal<Rsp> signal) {
    return Exchange<Rsp>(key, JsonReply(body), call, signal);
  }

  // The path and query of the last request that reached |key|.
  std::string LastTarget(const std::string& key) const {
    const auto requests = service_->RequestsFor(key);
    return requests.empty() ? std::string() : requests.back().target;
  }

 protected:
  DataWebHolder web_;
};

}  // namespace qrvl_testing::web
