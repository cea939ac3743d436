#include "src/netfw/util/netfw_log.h"

#include <atomic>
#include <memory>
#include <mutex>

#pragma push_macro("UNICODE")
#pragma push_macro("_UNICODE")
#undef UNICODE
#undef _UNICODE
#include <log4cplus/helpers/loglog.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>
#pragma pop_macro("_UNICODE")
#pragma pop_macro("UNICODE")

namespace netfw::util {
namespace {

std::atomic<int32_t> g_level{static_cast<int32_t>(LogLevel::kError)};
std::atomic<bool> g_has_sink{false};
std::mutex g_sink_mutex;
std::shared_ptr<LogSink> g_sink;  // guarded by g_sink_mutex

// The framework's one logger object, taken once. log4cplus's own diagnostics are silenced the
// same way the log managers do it, so that a process (a test) without a configured "netfw"
// file does not print "No appenders could be found" on its standard error.
log4cplus::Logger& NetfwLogger() {
  static log4cplus::Logger logger = [] {
    log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
    return log4cplus::Logger::getInstance("netfw");
  }();
  return logger;
}

}  // namespace

LogSink SetLogSink(LogSink sink) {
  std::shared_ptr<LogSink> next = sink ? std::make_shared<LogSink>(std::move(sink)) : nullptr;
  std::lock_guard<std::mutex> lock(g_sink_mutex);
  std::shared_ptr<LogSink> previous = std::move(g_sink);
  g_sink = std::move(next);
  g_has_sink.store(g_sink != nullptr);
  return previous ? *previous : LogSink();
}

void SetLogLevel(LogLevel level) { g_level.store(static_cast<int32_t>(level)); }

bool IsLogEnabled(LogLevel level) {
  if (g_has_sink.load()) return static_cast<int32_t>(level) >= g_level.load();
  return NetfwLogger().isEnabledFor(static_cast<log4cplus::LogLevel>(level));
}

void WriteLog(LogLevel level, const std::string& message, const char* file, int line, const char* function) {
  std::shared_ptr<LogSink> sink;
  if (g_has_sink.load()) {
    std::lock_guard<std::mutex> lock(g_sink_mutex);
    sink = g_sink;
  }
  if (sink) {
    (*sink)(level, message);
    return;
  }
  NetfwLogger().forcedLog(static_cast<log4cplus::LogLevel>(level), message, file ? file : "", line,
                          function ? function : "");
}

}  // namespace netfw::util
