// The kernel's log lines, all prefixed "[formulacore] " and routed through the platform's sink
// (the program sends them to client.log). Thread safety: safe from any thread.
#pragma once

#include <string>

#include "platform/log_sink.h"

namespace fc {

void KernelLog(platform::LogLevel level, const std::string& utf8_text);

// printf-style; the result is cut at 1,023 bytes.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fc
