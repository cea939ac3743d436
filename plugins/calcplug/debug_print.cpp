/*
 * Formats a diagnostic into a temporary heap buffer and passes it to the installed sink or,
 * without one, to stderr.
 */
#include "plugins/calcplug/debug_print.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace calcplug {

namespace {

constexpr size_t kDebugBufferBytes = 102400;

DebugSink& Sink() {
  static DebugSink sink;
  return sink;
}

}  // namespace

DebugSink SetDebugSink(DebugSink sink) {
  DebugSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

int DebugPrint(const char* format, ...) {
  DebugSink& sink = Sink();
  // A sink is enough to enable output; otherwise the environment is checked again on every call.
  if (!sink && !std::getenv("QRVL_CALCPLUG_DEBUG")) return 1;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kDebugBufferBytes]());
  if (!buffer) return 1;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.get(), kDebugBufferBytes, format, args);
  va_end(args);
  // Exceptions from the sink stop here, because the exported functions call this from their own
  // catch handlers.
  try {
    if (sink) {
      sink(buffer.get());
    } else {
      std::fprintf(stderr, "%s\n", buffer.get());
    }
  } catch (...) {
  }
  return 1;
}

}  // namespace calcplug
