// What the notice window tests share: an owner window that records the messages the notices
// post to it, a page-tag handler that records which page was asked for, a stand-in for the
// platform's link opener on PATH, and the UI fixture with the owner registered for the
// recorder.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"
#include "push/msg_center.h"
#include "push/tests/unread_recorder.h"
#include "ui/controls/chart_registration.h"
#include "ui/controls/tests/log_capture.h"

namespace notice_test {

class OwnerWindow : public duitest::MarkupWindow {
 public:
  OwnerWindow() : duitest::MarkupWindow(duitest::InWindow(L"<VerticalLayout/>")) {}
  std::vector<UINT> seen;
  size_t Count(UINT msg) const {
    size_t n = 0;
    for (UINT m : seen) n += m == msg;
    return n;
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == 1554 || msg == 1555) seen.push_back(msg);
    return duitest::MarkupWindow::HandleMessage(msg, wp, lp);
  }
};

class PageRecorder : public shell_test::NullPageTagHandler {
 public:
  void ShowOptionalStockPanel() override { pages.push_back("watch-list"); }
  void ShowShareholdersMonitoringPanel() override { pages.push_back("shareholders"); }
  void ShowSmHeroList(int32_t option) override { pages.push_back("private-fund " + std::to_string(option)); }
  void ShowForeignFollowed() override { pages.push_back("foreign-capital"); }
  void ShowExecLikedList() override { pages.push_back("executives"); }
  std::vector<std::string> pages;
};

using push_test::UnreadRecorder;

class NoticeFixture : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterChartControls();
    MsgCenter::ResetForTesting();
    owner_ = std::make_unique<OwnerWindow>();
    owner_hwnd_ = owner_->Open(100, 100, 800, 600);
    RegisterPageTagHandler(owner_hwnd_, &pages_);
    // The platform's opener is looked up on PATH: the stand-in writes one line per start.
    const std::filesystem::path bin = std::filesystem::path(TempDir()) / "opener_bin";
    std::filesystem::create_directories(bin);
    opened_log_ = (std::filesystem::path(TempDir()) / "opened.txt").string();
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_log_ << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    setenv("PATH", (bin.string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    UnRegisterPageTagHandler(owner_hwnd_);
    owner_.reset();
    MsgCenter::ResetForTesting();
    UiTest::TearDown();
  }
  std::vector<std::string> Opened() const {
    std::ifstream in(opened_log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Waits (bounded) for the stand-in's `count` lines.
  std::vector<std::string> WaitOpened(size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Opened().size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Opened();
  }
  static RECT Rect(HWND window) {
    RECT rc{};
    GetWindowRect(window, &rc);
    return rc;
  }
  static bool Topmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

  std::unique_ptr<OwnerWindow> owner_;
  HWND owner_hwnd_ = nullptr;
  PageRecorder pages_;
  std::string opened_log_;
  std::string old_path_;
};

}  // namespace notice_test
