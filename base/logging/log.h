// The foundation's log functions. base/ sits below the logging subsystem, so it cannot write
// to client.log itself: it hands each line to one sink that the program installs at start-up
// (the logging subsystem routes it into the logger "client", exactly as its own LogError and
// friends do). Until a sink is installed, lines are dropped.
//
// The format strings are printf-style and type-safe (see win32/format.h): %s prints any wide or
// narrow string (narrow = GBK), %d any integer. Every function may be called from any thread.
#pragma once

#include <string>

#include "win32/format.h"

// Defines one printf-style log function `name` of `level`: it asks `enabled` and hands the
// formatted text to `write`, filed under the program's own signature of that function. The
// logging subsystem defines its functions with the same two macros, so a line reads the same
// whichever layer wrote it.
#define QRVL_DEFINE_LOG_WIDE(name, level, line, enabled, write)                          \
  template <typename... A>                                                                \
  void name(const wchar_t* format, const A&... args) {                                    \
    if (!enabled(level) || !format) return;                                               \
    write(level, platform::FormatW(format, args...),                                      \
          "void __cdecl fw::log::" #name "(wchar_t *,...)", line);                        \
  }
#define QRVL_DEFINE_LOG_NARROW(name, level, line, enabled, write)                        \
  template <typename... A>                                                                \
  void name(const char* format, const A&... args) {                                       \
    if (!enabled(level) || !format) return;                                               \
    write(level, platform::FormatA(format, args...),                                      \
          "void __cdecl fw::log::" #name "(char *,...)", line);                           \
  }

namespace base {
namespace logging {

// log4cplus level values, which the sink receives unchanged.
enum : int {
  kLevelDebug = 10000,
  kLevelInfo = 20000,
  kLevelWarn = 30000,
  kLevelError = 40000,
  kLevelFatal = 50000,
};

// What a sink does with a line. `function` and `line` are the source location the line is
// filed under; base lines use the same ones as the program's own log functions, so a line reads
// the same whichever layer wrote it. The sink must be thread safe and must outlive its use.
struct LogSink {
  bool (*enabled)(int level);
  void (*write_wide)(int level, std::wstring text, const char* function, int line);
  void (*write_narrow)(int level, std::string text, const char* function, int line);
};

// Any thread. Null goes back to dropping every line.
void SetLogSink(const LogSink* sink);

namespace detail {
bool Enabled(int level);
void WriteWide(int level, std::wstring text, const char* function, int line);
void WriteNarrow(int level, std::string text, const char* function, int line);
}  // namespace detail

QRVL_DEFINE_LOG_WIDE(LogInfo, kLevelInfo, 30, detail::Enabled, detail::WriteWide)
QRVL_DEFINE_LOG_NARROW(LogInfo, kLevelInfo, 31, detail::Enabled, detail::WriteNarrow)
QRVL_DEFINE_LOG_WIDE(LogError, kLevelError, 50, detail::Enabled, detail::WriteWide)
QRVL_DEFINE_LOG_NARROW(LogError, kLevelError, 51, detail::Enabled, detail::WriteNarrow)

}  // namespace logging
}  // namespace base
