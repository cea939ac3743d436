/*
 * Formats messages in a 256-byte buffer: longer text is cut to 255 characters, and a formatting
 * error gives an empty string.
 */
#include "tlv/tlv_exceptions.h"

#include <cstdarg>
#include <cstdio>

namespace netfw {

std::string TlvFormat(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  if (n < 0) return std::string();
  return std::string(text, static_cast<size_t>(n) < sizeof(text) ? static_cast<size_t>(n) : sizeof(text) - 1);
}

}  // namespace netfw
