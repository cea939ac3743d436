#pragma once
// Logging of the network framework: every message goes to the log4cplus logger "netfw" (whose
// file and level the process log manager configures) as the qualified name of the writing
// function followed by the message proper ("...Connection::Connect|addr="), with the source
// file, line and function of the writing place. A sink installed here (tests) replaces it.
//
// Thread safety: all functions may be called from any thread; the sink is called without any
// lock of this file held, so a sink may log again.

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

namespace netfw::util {

enum class LogLevel : int32_t { kDebug = 10000, kInfo = 20000, kWarn = 30000, kError = 40000 };

// Receives (level, message) for every enabled record.
using LogSink = std::function<void(LogLevel, const std::string&)>;

// Installs the sink (empty = back to the "netfw" logger) and returns the previous one.
LogSink SetLogSink(LogSink sink);
// Level of the installed sink; with no sink the "netfw" logger's own level decides.
void SetLogLevel(LogLevel level);
bool IsLogEnabled(LogLevel level);
void WriteLog(LogLevel level, const std::string& message, const char* file = nullptr, int line = 0,
              const char* function = nullptr);

}  // namespace netfw::util

// NETFW_LOG(kInfo, "netfw::connection::Connection::Connect", "|addr=" << addr);
// The stream expression is evaluated only when the level is enabled.
#define NETFW_LOG(level, function, stream_expr)                                         \
  do {                                                                                  \
    if (::netfw::util::IsLogEnabled(::netfw::util::LogLevel::level)) {                  \
      std::ostringstream netfw_log_os_;                                                 \
      netfw_log_os_ << function << stream_expr;                                         \
      ::netfw::util::WriteLog(::netfw::util::LogLevel::level, netfw_log_os_.str(),       \
                              __FILE__, __LINE__, __PRETTY_FUNCTION__);                 \
    }                                                                                   \
  } while (0)
