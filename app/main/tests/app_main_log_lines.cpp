/*
 * Hooks an appender into the "client" logger and keeps each event's level and text in a vector.
 * Constructing ClientLogLines attaches the appender and destroying it detaches it, so the lines
 * belong to that span. Readers work on a copy taken under the appender's lock.
 */
#include "app/main/tests/app_main_log_lines.h"

#include <mutex>

#include "src/logmgr/log4cplus_narrow.h"

namespace app_main_test {

// Outside an unnamed namespace: the file may share a unity batch with others.
class AppMainLinesAppender : public log4cplus::Appender {
 public:
  mutable std::mutex mu;
  std::vector<LoggedLine> lines;
  // log4cplus wants this call in the destructor of each concrete appender, because it closes the
  // appender through the virtual close(), which the base destructor could no longer reach.
  ~AppMainLinesAppender() override { destructorImpl(); }
  void close() override {}

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    std::lock_guard<std::mutex> hold(mu);
    lines.push_back({log4cplus::getLogLevelManager().toString(event.getLogLevel()),
                     event.getMessage()});
  }
};

struct ClientLogLines::Impl {
  log4cplus::SharedAppenderPtr appender;
  AppMainLinesAppender* lines;
};

ClientLogLines::ClientLogLines() : impl_(new Impl) {
  // A plain pointer for reading `lines`; the shared pointer made next owns the appender.
  impl_->lines = new AppMainLinesAppender();
  impl_->appender = log4cplus::SharedAppenderPtr(impl_->lines);
  log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
  // Lets the lowest levels through, so that tests can look for TRACE and DEBUG lines too.
  logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
  logger.addAppender(impl_->appender);
}

ClientLogLines::~ClientLogLines() {
  log4cplus::Logger::getInstance("client").removeAppender(impl_->appender);
  delete impl_;
}

std::vector<LoggedLine> ClientLogLines::Lines() const {
  std::lock_guard<std::mutex> hold(impl_->lines->mu);
  return impl_->lines->lines;
}

// A negative `from` counts as 0, so the -1 of an earlier failed search starts again at the first
// line.
int ClientLogLines::Find(const std::string& text, int from) const {
  const std::vector<LoggedLine> lines = Lines();
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines.size()); ++i)
    if (lines[i].text.find(text) != std::string::npos) return i;
  return -1;
}

std::string ClientLogLines::Joined() const {
  std::string out;
  for (const LoggedLine& l : Lines()) out += l.level + " " + l.text + "\n";
  return out;
}

}  // namespace app_main_test
