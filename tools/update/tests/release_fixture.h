// A manager ready to download and install a published release: the version service offers
// release 10 of the "search" channel, Run has passed (the fake window's loop returns at once),
// and the window's messages and the jobs' pauses are recorded instead of spent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/update/tests/manager_fixture.h"
#include "tools/update/update_manager.h"

namespace update_testing {

constexpr int64_t kReleaseCode = 10;

struct WindowMessage {
  UINT message;
  long long wparam;
  long long lparam;
  bool posted;
};

class ReleaseSetup : public ManagerSetup {
 public:
  // Makes the manager; false when the setup failed. A transfer slower than 32 bytes a second
  // ends after `low_speed_seconds`. With `real_pauses` the jobs' pauses are spent (and end
  // when the manager shuts down), else only recorded.
  bool Ready(long low_speed_seconds = 1, bool real_pauses = false) {
    if (!started()) return false;
    qrvl_testing::web::ReleaseRecord release;
    release.version_code = "1.0.1";
    release.upgrade_code = kReleaseCode;
    service().SetRelease(release);
    update::UpdateEnvironment env = Environment();
    env.download_job = nullptr;
    env.message_hook = [this](UINT m, WPARAM w, LPARAM l, bool posted) {
      std::lock_guard<std::mutex> hold(mutex_);
      messages_.push_back({m, static_cast<long long>(static_cast<LPARAM>(w)), static_cast<long long>(l), posted});
    };
    env.wait = [this, real_pauses](HANDLE handle, DWORD ms) -> DWORD {
      if (handle != pause_event_) {
        const DWORD result = update::RealWait(handle, ms);
        std::lock_guard<std::mutex> hold(mutex_);
        handle_waits_.push_back(result);
        return result;
      }
      {
        std::lock_guard<std::mutex> hold(mutex_);
        pauses_.push_back(ms);
      }
      return real_pauses ? update::RealWait(handle, ms) : static_cast<DWORD>(WAIT_TIMEOUT);
    };
    env.limits.connect_timeout_ms = 2000;
    env.limits.low_speed_seconds = low_speed_seconds;
    manager_ = std::make_unique<update::UpdateManager>(env);
    pause_event_ = manager_->pause_event();  // before Init starts the workers
    if (!manager_->Init({L"1.0.0", L"3", L"0"})) return false;
    manager_->Run();
    return !manager_->download_folder_url().empty();
  }

  update::UpdateManager& manager() { return *manager_; }
  // Shuts the manager down; the results of its waits for the two workers.
  std::vector<DWORD> DestroyManager() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      handle_waits_.clear();
    }
    manager_.reset();
    std::lock_guard<std::mutex> hold(mutex_);
    return handle_waits_;
  }
  std::string Install(const std::string& rel) const { return dir().Sub("install" + rel); }
  std::string Cache(const std::string& rel) const { return dir().Sub("app/data/update" + rel); }

  std::vector<WindowMessage> Messages(UINT which) {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<WindowMessage> out;
    for (const WindowMessage& m : messages_)
      if (m.message == which) out.push_back(m);
    return out;
  }
  std::vector<DWORD> Pauses() {
    std::lock_guard<std::mutex> hold(mutex_);
    return pauses_;
  }
  void ClearRecords() {
    std::lock_guard<std::mutex> hold(mutex_);
    messages_.clear();
    pauses_.clear();
  }
  // Requests for files of the release (md5.txt not counted).
  size_t FileRequests() const {
    size_t n = 0;
    for (const auto& r : const_cast<ReleaseSetup*>(this)->server().Requests())
      if (r.path.rfind("/search/", 0) == 0 && r.path.find("md5.txt") == std::string::npos) ++n;
    return n;
  }

 private:
  std::mutex mutex_;
  std::vector<WindowMessage> messages_;
  std::vector<DWORD> pauses_;
  std::vector<DWORD> handle_waits_;
  HANDLE pause_event_ = nullptr;
  std::unique_ptr<update::UpdateManager> manager_;
};

}  // namespace update_testing
