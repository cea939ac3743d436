#include "platform/formulacore/kernel_log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/utf8.h"

namespace fc {

void KernelLog(platform::LogLevel level, const std::string& utf8_text) {
  // Report lines quote file text, which may be damaged; the log stays UTF-8 whatever it holds.
  namespace text = platform::kernel_text;
  const std::string line =
      text::IsValidUtf8(utf8_text) ? utf8_text : text::ToUtf8(text::FromUtf8(utf8_text));
  platform::Log(level, "[formulacore] " + line);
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
