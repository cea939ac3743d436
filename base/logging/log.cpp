/*
 * Passes each log line to the sink held in one atomic pointer; the release store pairs with the
 * acquire loads, so a thread that sees the pointer sees the sink's contents too.
 */
#include "base/logging/log.h"

#include <atomic>

namespace base {
namespace logging {

namespace {
std::atomic<const LogSink*> g_sink{nullptr};
}

void SetLogSink(const LogSink* sink) { g_sink.store(sink, std::memory_order_release); }

namespace detail {

bool Enabled(int level) {
  const LogSink* sink = g_sink.load(std::memory_order_acquire);
  return sink && sink->enabled(level);
}

void WriteWide(int level, std::wstring text, const char* function, int line) {
  // Loaded anew, since the sink may have been removed after Enabled answered.
  if (const LogSink* sink = g_sink.load(std::memory_order_acquire)) {
    sink->write_wide(level, std::move(text), function, line);
  }
}

void WriteNarrow(int level, std::string text, const char* function, int line) {
  if (const LogSink* sink = g_sink.load(std::memory_order_acquire)) {
    sink->write_narrow(level, std::move(text), function, line);
  }
}

}  // namespace detail

}  // namespace logging
}  // namespace base
