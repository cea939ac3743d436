#include "platform/formulacore/kernel_log.h"

#include <cstdarg>
#include <cstdio>

namespace fc {

void KernelLog(platform::LogLevel level, const std::string& utf8_text) {
  platform::Log(level, "[formulacore] " + utf8_text);
}

std::string FormatText(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace fc
