#pragma once
// A quote connection wired to a private framework manager (short redial check), the real data
// worker thread, and recorders of the statuses and the login answers it reports.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "data_center/async_task_manager.h"
#include "data_center/datacenter_manager.h"
#include "data_center/net/file_answers.h"
#include "data_center/net/hq_connection.h"
#include "src/netfw/socket/connection_manager.h"
#include "src/netfw/socket/io_worker.h"

namespace data_center_testing {

using data_center::structs::NetStatus;

// "userLogin" answers reach this recorder (the registry keeps the first registration, so every
// test registers the same function).
struct LoginRecorder {
  static LoginRecorder& Get() {
    static LoginRecorder r;
    return r;
  }
  static void OnLogin(const data_center::structs::GetUserLogin_ans& ans,
                      const data_center::structs::GetUserLogin_req&,
                      const data_center::structs::ResultMsg& result) {
    auto& r = Get();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.answers.push_back({ans.eStatus, result.nReqId, result.iVersion, result.code});
    r.changed.notify_all();
  }
  struct Seen {
    int32_t status, req_id, version, code;
  };
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return answers.size();
  }
  bool WaitForCount(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return answers.size() >= n; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Seen> answers;
};

class ConnectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_center::AsyncTaskManager::GetInstance()->Init());
    data_center::DataCenterManager::GetInstance()->RegCallback(&LoginRecorder::OnLogin, "userLogin");
    ASSERT_TRUE(worker_.Start());
    ASSERT_TRUE(manager_.Init(&worker_));
    data_center::net::HqConnection::Hooks hooks;
    hooks.connection_manager = [this]() -> netfw::IConnectionManager* { return ManagerForConnection(); };
    hooks.on_status = [this](const NetStatus& s) { OnStatus(s); };
    AdjustHooks(hooks);
    conn_ = data_center::net::HqConnection::Create(std::move(hooks));
    // File replies (GlobalInfo.dat after every login) ask for their pieces on this connection.
    data_center::net::SetFileBuilderForTesting(&conn_->builder());
  }
  void TearDown() override {
    conn_->Stop();
    manager_.UnInit();
    worker_.Stop();
    data_center::AsyncTaskManager::GetInstance()->UnInit();
    data_center::net::SetFileBuilderForTesting(nullptr);
    conn_.reset();
  }
  virtual netfw::IConnectionManager* ManagerForConnection() { return &manager_; }
  // A suite's own budget, deadline or other seams for the connection it gets.
  virtual void AdjustHooks(data_center::net::HqConnection::Hooks&) {}

  void OnStatus(const NetStatus& s) {
    std::function<void(const NetStatus&)> listener;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      statuses_.push_back(s);
      listener = listener_;
      changed_.notify_all();
    }
    if (listener) listener(s);
  }
  void SetListener(std::function<void(const NetStatus&)> l) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(l);
  }
  // Waits for the n-th report (1-based) of `code`; returns it, or a status with code -1.
  NetStatus WaitForStatus(int32_t code, size_t n = 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    NetStatus found;
    found.eNetStatusCode = -1;
    changed_.wait_for(lock, std::chrono::seconds(15), [&] {
      size_t seen = 0;
      for (const auto& s : statuses_)
        if (s.eNetStatusCode == code && ++seen == n) {
          found = s;
          return true;
        }
      return false;
    });
    return found;
  }
  std::vector<int32_t> Codes() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int32_t> out;
    for (const auto& s : statuses_) out.push_back(s.eNetStatusCode);
    return out;
  }
  // Runs a task on the data worker and waits for it: every frame posted before has been
  // dispatched when this returns.
  void DrainWorker() {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    ASSERT_TRUE(data_center::AsyncTaskManager::GetInstance()->PostWorkerTask(
        async_task::NewFunctionTask([&] {
          std::lock_guard<std::mutex> lock(m);
          done = true;
          cv.notify_all();
        })));
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; }));
  }

  static netfw::connection::ConnectionManagerOptions Options() {
    netfw::connection::ConnectionManagerOptions o;
    o.check_interval = std::chrono::milliseconds(50);
    return o;
  }

  netfw::IoWorker worker_;
  netfw::connection::ConnectionManager manager_{Options()};
  std::shared_ptr<data_center::net::HqConnection> conn_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<NetStatus> statuses_;
  std::function<void(const NetStatus&)> listener_;
};

}  // namespace data_center_testing
