/*
 * Starts log4cplus on demand and hands out its loggers and rolling file appenders. The functions
 * that fetch a logger or build an appender call EnsureLog4cplus first, so callers need no start-up
 * order of their own.
 */
#include "src/logmgr/log_core.h"

#include "src/logmgr/log4cplus_narrow.h"

#include <memory>
#include <mutex>

#include "base/text/encoding.h"
#include "platform/log_sink.h"
#include "src/logmgr/multi_process_layout.h"

namespace fw {
namespace log {

void EnsureLog4cplus() {
  static std::once_flag once;
  std::call_once(once, [] {
    log4cplus::initialize();
    log4cplus::helpers::LogLog::getLogLog()->setInternalDebugging(false);
    log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
  });
}

log4cplus::Logger& ClientLogger() {
  // The logger object is never deleted, so code that logs while statics are being destroyed still
  // finds it.
  static log4cplus::Logger* logger = [] {
    EnsureLog4cplus();
    return new log4cplus::Logger(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("client")));
  }();
  return *logger;
}

log4cplus::Logger NamedLogger(const char* name) {
  EnsureLog4cplus();
  return log4cplus::Logger::getInstance(name);
}

std::string ToFsPath(const std::wstring& path) {
  std::wstring p = path;
  for (wchar_t& c : p) {
    // On a POSIX file system '\' is an ordinary name character, so "logs\client.log" would
    // otherwise name one file instead of a file in a folder.
    if (c == L'\\') c = L'/';
  }
  return WideToUtf8(p);
}

log4cplus::SharedAppenderPtr MakeRollingFileAppender(const std::wstring& path, uint32_t max_size,
                                                     int backups, const char* name) {
  EnsureLog4cplus();
  log4cplus::SharedAppenderPtr appender(new log4cplus::RollingFileAppender(
      ToFsPath(path), static_cast<long>(max_size), backups, true, false));
  appender->setName(name);
  appender->setLayout(std::unique_ptr<log4cplus::Layout>(new MultiProcessFileTTCCLayout()));
  return appender;
}

namespace {
void PlatformSink(platform::LogLevel level, const std::string& utf8_line) {
  // The value is passed on unmapped, so platform levels must be numbered like log4cplus's own.
  int l = static_cast<int>(level);
  log4cplus::Logger& logger = ClientLogger();
  // forcedLog skips the level check, hence the test before it.
  if (logger.isEnabledFor(l)) logger.forcedLog(l, utf8_line, "platform", 0, "platform::Log");
}
}  // namespace

void InstallPlatformSink() { platform::SetLogSink(&PlatformSink); }

}  // namespace log
}  // namespace fw
