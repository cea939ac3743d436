// What the notice window tests share: an owner window that records the messages the notices
// post to it, a page-tag handler that records which page was asked for, a stand-in for the
// platform's link opener on PATH, a capture of the "client" log lines, and the UI fixture with
// the owner registered for the recorder.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/tests/null_page_tag_handler.h"
#include "app/shell/ui_signals.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"
#include "push/msg_center.h"
#include "src/logmgr/log4cplus_narrow.h"
#include "ui/controls/chart_registration.h"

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

class UnreadRecorder : public IPushMsgUI {
 public:
  void OnUnReadMsg(bool has_unread, const std::string& text) override {
    heard.push_back((has_unread ? "1:" : "0:") + text);
  }
  std::vector<std::string> heard;
};

// The "client" logger's lines while it lives.
class LineCapture {
 public:
  LineCapture() : appender_(new Appender()), shared_(appender_) {
    log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
    old_level_ = logger.getLogLevel();
    logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
    logger.addAppender(shared_);
  }
  ~LineCapture() {
    log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
    logger.removeAppender(shared_);
    logger.setLogLevel(old_level_);
  }
  size_t Holding(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : appender_->lines) n += line.find(text) != std::string::npos;
    return n;
  }

 private:
  class Appender : public log4cplus::Appender {
   public:
    std::vector<std::string> lines;
    ~Appender() override { destructorImpl(); }
    void close() override {}

   protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override { lines.push_back(event.getMessage()); }
  };
  Appender* appender_;
  log4cplus::SharedAppenderPtr shared_;
  log4cplus::LogLevel old_level_;
};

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
