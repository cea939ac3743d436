// Shared plumbing of the log managers: log4cplus start-up, the loggers, the rolling file
// appender and the path conversion. Thread-safe: log4cplus is initialised once.
#pragma once

#include "src/logmgr/log4cplus_narrow.h"

#include <cstdint>
#include <string>

namespace fw {
namespace log {

// Starts log4cplus once and silences its internal diagnostics.
void EnsureLog4cplus();
log4cplus::Logger& ClientLogger();
log4cplus::Logger NamedLogger(const char* name);

// A program path ("C:\x\logs\client.log" or "/home/u/.local/share/QRVL-Search\logs\client.log")
// as a file-system path: separators become '/', text becomes UTF-8.
std::string ToFsPath(const std::wstring& path);

// Rolling file appender with the program's layout, flushing after every event.
log4cplus::SharedAppenderPtr MakeRollingFileAppender(const std::wstring& path, uint32_t max_size,
                                                     int backups, const char* name);

// Routes the platform layer's log lines into the logger "client".
void InstallPlatformSink();
// Routes the foundation's (base/) log lines into the logger "client", as if written by
// LogError and friends here.
void InstallBaseSink();

}  // namespace log
}  // namespace fw
