// Platform code never includes program code; what it has to say goes to one sink that the
// program installs (the logging subsystem routes it into client.log). Without a sink, lines
// at warning level and above go to stderr.
#pragma once

#include <string>

namespace platform {

enum class LogLevel { kDebug = 10000, kInfo = 20000, kWarn = 30000, kError = 40000 };

using LogSinkFn = void (*)(LogLevel level, const std::string& utf8_line);

// Safe to call from any thread; the sink itself must be thread safe.
void SetLogSink(LogSinkFn sink);
void Log(LogLevel level, const std::string& utf8_line);

}  // namespace platform
