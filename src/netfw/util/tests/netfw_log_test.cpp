/*
 * Checks both routes a log record can take: to the "netfw" logger when no sink is installed, and
 * to the sink otherwise, each with its own level. Logger, sink and level are process-wide, so each
 * test undoes its settings at the end.
 */
#include "src/netfw/util/netfw_log.h"

#include <gtest/gtest.h>

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

namespace netfw::util {
namespace {

// Keeps what reaches the "netfw" logger.
class RecordingAppender : public log4cplus::Appender {
 public:
  // log4cplus requires this call in the most derived destructor, because it invokes the virtual
  // close(), which the base destructor could no longer dispatch here.
  ~RecordingAppender() override { destructorImpl(); }
  void close() override {}
  std::vector<std::string> messages;
  std::vector<int> lines;

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    messages.push_back(event.getMessage());
    lines.push_back(event.getLine());
  }
};

TEST(NetfwLogTest, WithoutSinkRecordsGoToTheNetfwLoggerAtItsLevel) {
  log4cplus::Logger logger = log4cplus::Logger::getInstance("netfw");
  log4cplus::SharedAppenderPtr appender(new RecordingAppender);
  // A borrowed pointer for reading the records; the shared pointer keeps the object alive until
  // the test ends.
  auto* recording = static_cast<RecordingAppender*>(appender.get());
  logger.addAppender(appender);
  logger.setLogLevel(log4cplus::WARN_LOG_LEVEL);

  int built = 0;
  // Counts how often the stream expression is evaluated. Info (20000) lies below the warn level
  // (30000), so only the second record may raise it.
  auto count = [&built] { return ++built; };
  NETFW_LOG(kInfo, "netfw::Test::Info", "|n=" << count());
  NETFW_LOG(kWarn, "netfw::Test::Warn", "|n=" << count());
  EXPECT_EQ(built, 1) << "a disabled record must not be built";
  ASSERT_EQ(recording->messages.size(), 1u);
  EXPECT_EQ(recording->messages[0], "netfw::Test::Warn|n=1");
  EXPECT_GT(recording->lines[0], 0);

  logger.removeAppender(appender);
  logger.setLogLevel(log4cplus::NOT_SET_LOG_LEVEL);
}

TEST(NetfwLogTest, InstalledSinkTakesOverWithItsOwnLevel) {
  std::vector<std::string> seen;
  SetLogSink([&seen](LogLevel, const std::string& line) { seen.push_back(line); });
  SetLogLevel(LogLevel::kInfo);
  NETFW_LOG(kDebug, "netfw::Test::Debug", "|x");
  NETFW_LOG(kInfo, "netfw::Test::Info", "|y=" << 2);
  // The sink refers to the local vector, so it must be removed before the test returns.
  SetLogSink(nullptr);
  SetLogLevel(LogLevel::kError);
  EXPECT_EQ(seen, std::vector<std::string>{"netfw::Test::Info|y=2"});
}

}  // namespace
}  // namespace netfw::util
