// The program's logging functions. Everything goes to the log4cplus logger "client" (file
// client.log once fw::log::ClientLogMgr::Init has run). The format strings are printf-style and
// type-safe (see win32/format.h): %s prints any wide or narrow string (narrow = GBK), %d any
// integer. Messages are cut at 1023 characters. Every function may be called from any thread.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "base/logging/log.h"
#include "win32/format.h"

namespace fw {
namespace log {

// log4cplus level values.
enum : int {
  kLevelDebug = 10000,
  kLevelInfo = 20000,
  kLevelWarn = 30000,
  kLevelError = 40000,
  kLevelFatal = 50000,
};

namespace detail {
// True when the logger "client" passes messages of this level.
bool ClientEnabled(int level);
// Cuts the text at 1023 characters and hands it to log4cplus with the calling function's
// signature as the source location.
void WriteWide(int level, std::wstring text, const char* function, int line);
void WriteNarrow(int level, std::string text, const char* function, int line);
// Replaces the stopwatch's millisecond tick source (null restores the steady clock).
void SetTickSourceForTesting(uint32_t (*ticks)());
}  // namespace detail

QRVL_DEFINE_LOG_WIDE(LogDebug, kLevelDebug, 20, detail::ClientEnabled, detail::WriteWide)
QRVL_DEFINE_LOG_NARROW(LogDebug, kLevelDebug, 21, detail::ClientEnabled, detail::WriteNarrow)
QRVL_DEFINE_LOG_WIDE(LogInfo, kLevelInfo, 30, detail::ClientEnabled, detail::WriteWide)
QRVL_DEFINE_LOG_NARROW(LogInfo, kLevelInfo, 31, detail::ClientEnabled, detail::WriteNarrow)
QRVL_DEFINE_LOG_WIDE(LogWarning, kLevelWarn, 40, detail::ClientEnabled, detail::WriteWide)
QRVL_DEFINE_LOG_NARROW(LogWarning, kLevelWarn, 41, detail::ClientEnabled, detail::WriteNarrow)
QRVL_DEFINE_LOG_WIDE(LogError, kLevelError, 50, detail::ClientEnabled, detail::WriteWide)
QRVL_DEFINE_LOG_NARROW(LogError, kLevelError, 51, detail::ClientEnabled, detail::WriteNarrow)
QRVL_DEFINE_LOG_NARROW(LogFatal, kLevelFatal, 61, detail::ClientEnabled, detail::WriteNarrow)

// A log record built by streaming; it logs "function|text" at its level when destroyed.
// Level index: 0 DEBUG, 1 INFO, 2 WARN, 3 ERROR, 4 FATAL; any other index logs nothing.
class LogMessage {
 public:
  LogMessage(const char* file, int line, const char* function, int level_index);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;

  std::ostringstream& stream() { return stream_; }
  template <typename T>
  LogMessage& operator<<(const T& value) {
    stream_ << value;
    return *this;
  }

 private:
  std::string file_;
  [[maybe_unused]] int line_;  // carried with the record, never printed
  std::string function_;
  int level_index_;
  std::ostringstream stream_;
};

// The one place where addresses are made fit for a log line: everything from the first '?' or
// '#' (the query and fragment, which may carry tokens) is dropped, and so are credentials given
// as "user:pass@" before the host.
std::string RedactUrl(const std::string& url);
std::wstring RedactUrl(const std::wstring& url);
// The same for request and reply bodies: the value of every secret or personal field (tokens,
// passwords, verification codes, phone numbers, account names) becomes "***", in form text
// ("name=value&...") and in JSON text ("name": value) alike; everything else stays.
std::string RedactBody(const std::string& body);
std::wstring RedactBody(const std::wstring& body);

// Named stopwatch: PerfLogEnd logs "PerfLog|<name>|cost = <ms> ms" at INFO for a name begun
// earlier and forgets it. Null names are ignored. Thread-safe.
void PerfLogBegin(const char* name);
void PerfLogEnd(const char* name);

// Times the enclosing scope under `name`: logs "PerfLog|<name>|cost = <ms> ms" when the scope
// is left, by any path. `name` must outlive the object (a string literal).
class ScopedPerfLog {
 public:
  explicit ScopedPerfLog(const char* name) : name_(name) { PerfLogBegin(name_); }
  ~ScopedPerfLog() { PerfLogEnd(name_); }
  ScopedPerfLog(const ScopedPerfLog&) = delete;
  ScopedPerfLog& operator=(const ScopedPerfLog&) = delete;

 private:
  const char* name_;
};

// Owner of one logger's appenders. Created before other threads log; not thread-safe itself.
class LogManager {
 public:
  virtual bool Init(const std::wstring& path, uint32_t max_file_size, int backup_count) = 0;
  virtual bool AddUploadLog(const std::wstring& path, uint32_t max_file_size,
                            int backup_count) = 0;
  virtual ~LogManager() = default;
};

}  // namespace log
}  // namespace fw

#define QRVL_LOG_MESSAGE(level_index) \
  ::fw::log::LogMessage(__FILE__, __LINE__, __FUNCTION__, level_index).stream()
