#pragma once
// Runs one worker step of the capital and three-star tools on a client's pool against the local
// web service and catches its record on the data-hub signal of its row.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "platform/sigslot/sigslot.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/web_signal_hubs.h"
#include "webapi/worker_step.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_records.h"

namespace qrvl_testing::web {

// Keeps the records of one signal by request identifier.
template <class Record>
class RecordCatcher : public sigslot::has_slots<> {
 public:
  explicit RecordCatcher(sigslot::signal2<int, const Record&>& signal) {
    signal.connect(this, &RecordCatcher::OnRecord);
  }
  ~RecordCatcher() override { disconnect_all(); }
  void OnRecord(int ok, const Record& rsp) {
    std::lock_guard<std::mutex> lock(mutex_);
    got_[rsp.id] = {ok, rsp};
    cv_.notify_all();
  }
  // The flag and record of request |id|; flag -1 when none came within 20 s.
  std::pair<int, Record> Wait(int64_t id) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, std::chrono::seconds(20), [&] { return got_.count(id) > 0; }))
      return {-1, Record()};
    return got_[id];
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<int64_t, std::pair<int, Record>> got_;
};

class WebStepTest : public WebServiceTest {
 public:
  void SetUp() override {
    async_task::AppLoops::ResetForTesting();  // records are emitted on the worker
    WebServiceTest::SetUp();
  }

  HttpRequestInfo Request(const wchar_t* key, CParamTemplate params = CParamTemplate()) {
    return web_->NewRequest(key, params);
  }
  // A request with a form or JSON body, its URL the key's value as stored.
  HttpRequestInfo PostRequest(const wchar_t* key, const std::wstring& body) {
    HttpRequestInfo request = Request(key);
    request.body = body;
    return request;
  }

  // Posts |step| for |request| and waits for its record on |signal|.
  template <class Record>
  std::pair<int, Record> Run(void (DataWeb::*step)(const HttpRequestInfo&),
                             sigslot::signal2<int, const Record&>& signal,
                             const HttpRequestInfo& request) {
    RecordCatcher<Record> catcher(signal);
    DataWeb* web = web_.get();
    web->Schedule([web, step, request] { (web->*step)(request); });
    auto got = catcher.Wait(request.id);
    EXPECT_EQ(request.id, got.second.id);
    EXPECT_EQ(request.url, got.second.url);
    return got;
  }

  // Whether the log holds |name|'s transfer-failure line for |request| with |status|.
  static bool HasFailureLine(const std::string& name, int status, const HttpRequestInfo& request) {
    const std::string line = name + " | 数据获取失败，" + std::to_string(status) + ", " +
                             WideToUtf8(webstep::LoggedUrl(request.url)) + ", " +
                             WideToUtf8(webstep::LoggedBody(request.body, false));
    return webapi_testing::LogText().find(line) != std::string::npos;
  }
  static bool HasParseLine(const std::string& name, const std::string& reply) {
    return webapi_testing::LogText().find(name + " | response error,reason:" + reply) !=
           std::string::npos;
  }

  static HttpReply Reply(std::string body, int status = 200) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }

  DataWebHolder web_;
};

}  // namespace qrvl_testing::web
