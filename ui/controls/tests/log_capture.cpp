#include "ui/controls/tests/log_capture.h"

#include "src/logmgr/log4cplus_narrow.h"

namespace ui_controls_test {

// Named outside an unnamed namespace: the capture's Impl holds it, and the file may be compiled
// inside a batch with others.
class LinesAppender : public log4cplus::Appender {
 public:
  std::vector<std::string> lines;
  ~LinesAppender() override { destructorImpl(); }
  void close() override {}

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override { lines.push_back(event.getMessage()); }
};

struct ClientLogCapture::Impl {
  log4cplus::SharedAppenderPtr appender;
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
  logger.removeAppender(impl_->appender);
  logger.setLogLevel(impl_->old_level);
  delete impl_;
}

bool ClientLogCapture::Contains(const std::string& text) const {
  for (const std::string& l : impl_->lines->lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

size_t ClientLogCapture::Holding(const std::string& text) const {
  size_t n = 0;
  for (const std::string& l : impl_->lines->lines) n += l.find(text) != std::string::npos;
  return n;
}

std::string ClientLogCapture::Joined() const {
  std::string out;
  for (const std::string& l : impl_->lines->lines) out += l + "\n";
  return out;
}

}  // namespace ui_controls_test
