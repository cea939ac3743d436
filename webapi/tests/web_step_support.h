#pragma once
// Test helpers shared by the web API suites that run worker steps against the local web service:
// canned replies, the requests the service recorded, catching one request's record on a signal,
// and a log of the records that reach the signals of one hub.

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "platform/sigslot/sigslot.h"
#include "testing/http_server/http_test_server.h"
#include "testing/web_server/fake_web_service.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

namespace webapi_testing {

// A reply of |status| carrying |body|.
inline qrvl_testing::HttpReply Body(std::string body, int status = 200) {
  qrvl_testing::HttpReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// The last request that reached |key|; a failure when none did.
inline qrvl_testing::RecordedRequest LastRequestTo(
    const qrvl_testing::web::FakeWebService& service, const std::string& key) {
  const auto requests = service.RequestsFor(key);
  EXPECT_FALSE(requests.empty()) << key;
  return requests.empty() ? qrvl_testing::RecordedRequest() : requests.back();
}

template <class Rsp>
struct Got {
  int flag = -1;
  Rsp rsp;
};

// Catches the record of one request identifier on one signal.
template <class Rsp>
class Catcher : public sigslot::has_slots<> {
 public:
  explicit Catcher(int64_t id) : id_(id) {}
  void On(int flag, const Rsp& rsp) {
    std::lock_guard<std::mutex> lock(lock_);
    if (rsp.id != id_ || done_) return;
    done_ = true;
    out_.set_value(Got<Rsp>{flag, rsp});
  }
  std::future<Got<Rsp>> Future() { return out_.get_future(); }

 private:
  const int64_t id_;
  std::mutex lock_;
  bool done_ = false;
  std::promise<Got<Rsp>> out_;
};

using PoolStep = std::function<void(DataWeb*, const HttpRequestInfo&)>;

// Serves |reply| for |key|, runs |step| with a request for the key on |web|'s pool and waits
// (bounded) for its record on |signal|, which must carry the request's head.
template <class Rsp>
Got<Rsp> RunOnPool(qrvl_testing::web::FakeWebService& service, DataWeb* web,
                   sigslot::signal2<int, const Rsp&>& signal, const char* key, PoolStep step,
                   const qrvl_testing::HttpReply& reply) {
  EXPECT_TRUE(service.Script(key, reply)) << key;
  CParamTemplate params;
  const HttpRequestInfo request = web->NewRequest(Utf8ToWide(std::string(key)).c_str(), params);
  Catcher<Rsp> catcher(request.id);
  signal.connect(&catcher, &Catcher<Rsp>::On);
  auto got = catcher.Future();
  web->Schedule([web, step, request] { step(web, request); });
  const bool ready = got.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  signal.disconnect(&catcher);
  EXPECT_TRUE(ready) << key << " delivered nothing on its signal";
  if (!ready) return {};
  Got<Rsp> result = got.get();
  EXPECT_EQ(request.id, result.rsp.id);
  EXPECT_EQ(request.url, result.rsp.url);
  return result;
}

// One record as it reached a hub signal.
struct Arrival {
  std::string signal;
  int flag = -1;
  std::any record;
};

// Keeps every record by its head's identifier; a hub's receiver connects its slots and hands
// each record to Add under the signal's name.
class ArrivalLog : public sigslot::has_slots<> {
 public:
  // The record of request |id|; an empty arrival when none came within the bound.
  Arrival WaitFor(int64_t id) {
    std::unique_lock<std::mutex> lock(m_);
    if (!cv_.wait_for(lock, std::chrono::seconds(20), [&] { return arrivals_.count(id) != 0; })) {
      return Arrival();
    }
    return arrivals_[id];
  }

 protected:
  template <class Record>
  void Add(const char* signal, int ok, int64_t id, const Record& record) {
    std::lock_guard<std::mutex> lock(m_);
    arrivals_[id] = Arrival{signal, ok, record};
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::map<int64_t, Arrival> arrivals_;
};

}  // namespace webapi_testing
