/*
 * Sends debug text to an installed sink, or to stderr as UTF-8 when none is set; each call loads
 * the atomic sink pointer once, so the null test and the call agree.
 */
#include "win32/debug.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/utf8.h"

namespace {
std::atomic<platform::DebugOutputSinkFn> g_debug_sink{nullptr};
}

void WINAPI OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  if (platform::DebugOutputSinkFn sink = g_debug_sink.load(std::memory_order_acquire)) {
    sink(text);
    return;
  }
  const std::string utf8 = platform::kernel_text::ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

namespace platform {

void SetDebugOutputSink(DebugOutputSinkFn sink) { g_debug_sink.store(sink, std::memory_order_release); }

}  // namespace platform
