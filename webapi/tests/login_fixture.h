#pragma once
// The login tests' client: the local web service, the application's loops published (login
// records arrive on the logic thread) and receivers that keep the records of one signal.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/logic_thread.h"
#include "base/task/message_loop.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/sigslot/sigslot.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

namespace qrvl_testing::web {

// Keeps the records of one signal with their flag and the loop that emitted them.
template <class Rsp, class Arg>
class Catcher : public sigslot::has_slots<> {
 public:
  struct Got {
    int ok;
    Rsp rsp;
    async_task::MessageLoop* loop;
  };
  void On(int ok, Arg rsp) {
    std::lock_guard<std::mutex> lock(m_);
    got_.push_back({ok, rsp, async_task::MessageLoop::Current()});
    cv_.notify_all();
  }
  // The first record; waits a bounded time for it (records without a head).
  std::optional<Got> WaitForAny() {
    std::unique_lock<std::mutex> lock(m_);
    if (!cv_.wait_for(lock, std::chrono::seconds(20), [&] { return !got_.empty(); })) return {};
    return got_.front();
  }
  // The first record whose head carries |id|; waits a bounded time for it.
  std::optional<Got> WaitFor(int64_t id) {
    std::unique_lock<std::mutex> lock(m_);
    std::optional<Got> found;
    cv_.wait_for(lock, std::chrono::seconds(20), [&] {
      for (const Got& g : got_)
        if (g.rsp.id == id) found = g;
      return found.has_value();
    });
    return found;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Got> got_;
};

template <class Rsp, class Arg, class Signal>
std::unique_ptr<Catcher<Rsp, Arg>> Catch(Signal& signal) {
  auto catcher = std::make_unique<Catcher<Rsp, Arg>>();
  signal.connect(catcher.get(), &Catcher<Rsp, Arg>::On);
  return catcher;
}

inline std::string ReadAll(const std::wstring& path) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline HttpReply Body(std::string body, int status = 200) {
  HttpReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// The client with the application's loops published: login records arrive on the logic thread.
class LoginFixture : public WebServiceTest {
 protected:
  void SetUp() override {
    WebServiceTest::SetUp();
    async_task::AppLoops::ResetForTesting();
    ASSERT_TRUE(logic_.Start());
    async_task::AppLoops::Register(&ui_loop_, &logic_);
  }
  void TearDown() override {
    web_.reset();
    async_task::AppLoops::ResetForTesting();
    logic_.Stop();
    WebServiceTest::TearDown();
  }
  async_task::MessageLoop* logic_loop() { return logic_.message_loop(); }
  std::wstring WorkDir() { return UserDataMgr::GetInstance().GetWorkDir(); }

  async_task::MessageLoop ui_loop_;
  CLogicThread logic_{"logic_thread"};
  std::unique_ptr<DataWebHolder> web_ = std::make_unique<DataWebHolder>();
  DataWeb* web() { return web_->get(); }
};

}  // namespace qrvl_testing::web
