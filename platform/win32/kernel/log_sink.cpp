/*
 * Passes each log line to the installed sink or, when none is set, prints lines of kWarn and above
 * to stderr and drops the rest.
 */
#include "platform/log_sink.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {
std::atomic<LogSinkFn> g_sink{nullptr};
}

void SetLogSink(LogSinkFn sink) { g_sink.store(sink, std::memory_order_release); }

void Log(LogLevel level, const std::string& utf8_line) {
  LogSinkFn sink = g_sink.load(std::memory_order_acquire);
  if (sink) {
    sink(level, utf8_line);
  } else if (level >= LogLevel::kWarn) {
    std::fprintf(stderr, "platform: %s\n", utf8_line.c_str());
  }
}

}  // namespace platform
