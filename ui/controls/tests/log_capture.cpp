/*
 * Hangs an appender on the "client" logger for as long as a capture lives and lowers that logger
 * to TRACE, so that messages under its usual threshold arrive too. The message and the level of an
 * event go into two parallel vectors under one mutex. The query methods search copies taken under
 * the same mutex, so a test can read while other threads log.
 */
#include "ui/controls/tests/log_capture.h"

#include <mutex>

#include "src/logmgr/log4cplus_narrow.h"

namespace ui_controls_test {

// Named outside an unnamed namespace: the capture's Impl holds it, and the file may be compiled
// inside a batch with others.
// Lines arrive on whichever thread logs (the logic and worker threads too) while the test reads.
class LinesAppender : public log4cplus::Appender {
 public:
  // log4cplus expects this call in the most derived destructor: it closes the appender while its
  // overrides can still be called, which the base destructor could no longer do.
  ~LinesAppender() override { destructorImpl(); }
  void close() override {}
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  std::vector<int> Levels() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return levels_;
  }

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(event.getMessage());
    levels_.push_back(event.getLogLevel());
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<int> levels_;  // log4cplus levels, one per line
};

struct ClientLogCapture::Impl {
  log4cplus::SharedAppenderPtr appender;
  // A plain view of the object that appender owns, kept to reach Lines() and Levels(); it is valid
  // only while appender holds its reference.
  LinesAppender* lines;
  log4cplus::LogLevel old_level;
};

ClientLogCapture::ClientLogCapture() : impl_(new Impl) {
  impl_->lines = new LinesAppender();
  impl_->appender = log4cplus::SharedAppenderPtr(impl_->lines);
  log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
  impl_->old_level = logger.getLogLevel();
  logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
  logger.addAppender(impl_->appender);
}

ClientLogCapture::~ClientLogCapture() {
  log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
  // Detaching comes first, so the logger has dropped its reference before deleting impl_ releases
  // the capture's own.
  logger.removeAppender(impl_->appender);
  logger.setLogLevel(impl_->old_level);
  delete impl_;
}

bool ClientLogCapture::Contains(const std::string& text) const {
  for (const std::string& l : impl_->lines->Lines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

size_t ClientLogCapture::Holding(const std::string& text) const {
  size_t n = 0;
  for (const std::string& l : impl_->lines->Lines()) n += l.find(text) != std::string::npos;
  return n;
}

size_t ClientLogCapture::HoldingAt(int level, const std::string& text) const {
  // The two copies are taken under separate locks, so a line may be logged between them. Lines are
  // copied first, so levels can only be the longer one, and index i still means the same event in
  // both.
  const std::vector<std::string> lines = impl_->lines->Lines();
  const std::vector<int> levels = impl_->lines->Levels();
  size_t n = 0;
  for (size_t i = 0; i < lines.size() && i < levels.size(); ++i) {
    n += levels[i] == level && lines[i].find(text) != std::string::npos;
  }
  return n;
}

std::string ClientLogCapture::Joined() const {
  std::string out;
  for (const std::string& l : impl_->lines->Lines()) out += l + "\n";
  return out;
}

}  // namespace ui_controls_test
