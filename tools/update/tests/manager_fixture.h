// An installation, a registry and a local update service for tests that drive UpdateManager in
// this process.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "testing/http_server/http_test_server.h"
#include "testing/web_server/update_service.h"
#include "tools/update/tests/update_fixture.h"
#include "tools/update/update_manager.h"

namespace update_testing {

// Records what Run does with the window: whether it was made and whether its loop ran.
struct WindowLog {
  std::atomic<int> made{0};
  std::atomic<int> loops{0};
  // Number of download jobs started by the time the window was created; -1 as long as no window
  // has been.
  std::atomic<int> downloads_before_window{-1};
};

// Holds its counters through shared pointers, so a test can still read them after the manager has
// destroyed the window.
class FakeUpdateWindow : public update::UpdateWindow {
 public:
  FakeUpdateWindow(std::shared_ptr<WindowLog> log, std::shared_ptr<std::atomic<int>> downloads)
      : log_(std::move(log)), downloads_(std::move(downloads)) {}
  HWND Create() override {
    // Taken before the window is counted: 0 means the window came first, 1 that a download job had
    // already started.
    log_->downloads_before_window = downloads_->load();
    ++log_->made;
    // Any non-null value will do as a handle; no window stands behind it.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  }
  void RunMessageLoop() override { ++log_->loops; }

 private:
  std::shared_ptr<WindowLog> log_;
  std::shared_ptr<std::atomic<int>> downloads_;
};

class ManagerSetup {
 public:
  ManagerSetup() {
    // Must be set before WriteAppPath below, so that the key goes to the scratch registry and not
    // to the user's own.
    env_.Set("QRVL_REGISTRY_DIR", dir_.Sub("registry"));
    env_.Set("XDG_RUNTIME_DIR", dir_.Sub("runtime"));
    // The runtime folder has to belong to the user alone, hence mode 0700 below.
    fs::create_directories(dir_.Sub("runtime"));
    ::chmod(dir_.Sub("runtime").c_str(), 0700);
    fs::create_directories(dir_.Sub("install"));
    fs::create_directories(dir_.Sub("app"));
    // Stops at the first failure. A constructor cannot use ASSERT, so the result is kept for the
    // test to check through started().
    started_ = server_.Start() && secure_.Start() && WriteAppPath(L"QRVLSearch.exe", dir_.Sub("install"));
  }
  bool started() const { return started_; }

  update::UpdateEnvironment Environment(const std::string& web) {
    update::UpdateEnvironment env;
    env.module_dir = Utf8ToWide(dir_.Sub("app"));
    env.program_name = L"update";
    // Only the first address varies between tests; the second is the plain server in each case.
    env.endpoints = {Utf8ToWide(web), Utf8ToWide(server_.BaseUrl())};
    env.ca_file = secure_.CaFile();
    // The callbacks capture copies of the shared pointers and not this object, so they stay valid
    // wherever the environment is moved.
    auto downloads = downloads_;
    // Only counts the call, so these tests transfer nothing.
    env.download_job = [downloads] { ++*downloads; };
    auto log = window_;
    env.window_factory = [log, downloads](update::UpdateManager&) {
      return std::make_unique<FakeUpdateWindow>(log, downloads);
    };
    return env;
  }
  update::UpdateEnvironment Environment() { return Environment(server_.BaseUrl()); }

  void StoreRelease(const std::string& value) {
    WriteFileBytes(dir_.Sub("install/data/update/version.ini"), "[VersionInfo]\nCurrentVersion=" + value + "\n");
  }

  qrvl_testing::HttpTestServer& server() { return server_; }
  qrvl_testing::HttpTestServer& secure() { return secure_; }
  qrvl_testing::web::UpdateService& service() { return service_; }
  qrvl_testing::web::UpdateService& secure_service() { return secure_service_; }
  const WindowLog& window() const { return *window_; }
  int downloads() const { return downloads_->load(); }
  std::wstring Log() const { return ReadAllLogs(dir_.Sub("app")); }
  const ScratchDir& dir() const { return dir_; }

 private:
  // Declared first and so destroyed last: the servers stop and the environment is restored before
  // the folder is removed. The services below hold pointers to the servers and must stay behind
  // them.
  ScratchDir dir_;
  ScopedEnv env_;
  qrvl_testing::HttpTestServer server_;
  qrvl_testing::HttpTestServer secure_{qrvl_testing::HttpTestServer::Scheme::kHttps};
  qrvl_testing::web::UpdateService service_{&server_};
  qrvl_testing::web::UpdateService secure_service_{&secure_};
  std::shared_ptr<WindowLog> window_ = std::make_shared<WindowLog>();
  std::shared_ptr<std::atomic<int>> downloads_ = std::make_shared<std::atomic<int>>(0);
  bool started_ = false;
};

// Steps on by one character after each match, so overlapping matches count: "aa" occurs twice in
// "aaa".
inline size_t CountOf(const std::wstring& text, const std::wstring& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace update_testing
