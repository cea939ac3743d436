/*
 * Formats a log event as text: time, process and thread ids, level, logger name, optional context,
 * message. The constructor settles the date format and local time that formatAndAppend then relies
 * on.
 */
#include "src/logmgr/multi_process_layout.h"

#include "src/logmgr/log4cplus_narrow.h"
#include <ostream>
#include <unistd.h>

namespace fw {
namespace log {

// The process id is read once here, so a child forked later would go on writing its parent's id.
MultiProcessFileTTCCLayout::MultiProcessFileTTCCLayout()
    : log4cplus::TTCCLayout(false), process_id_(static_cast<uint32_t>(::getpid())) {
  if (dateFormat.empty()) dateFormat = LOG4CPLUS_TEXT("%Y-%m-%d %H:%M:%S,%q");
  use_gmtime = false;
}

void MultiProcessFileTTCCLayout::formatAndAppend(log4cplus::tostream& output,
                                                 const log4cplus::spi::InternalLoggingEvent& event) {
  output << log4cplus::helpers::getFormattedTime(dateFormat, event.getTimestamp(), use_gmtime)
         << LOG4CPLUS_TEXT(" [") << process_id_ << LOG4CPLUS_TEXT(".") << event.getThread()
         << LOG4CPLUS_TEXT("] ") << log4cplus::getLogLevelManager().toString(event.getLogLevel())
         << LOG4CPLUS_TEXT(" ") << event.getLoggerName();
  const log4cplus::tstring& ndc = event.getNDC();
  if (!ndc.empty()) output << LOG4CPLUS_TEXT(" <") << ndc << LOG4CPLUS_TEXT("> -");
  // The message goes out unescaped; one with line breaks spans several lines, the prefix only on
  // the first.
  output << LOG4CPLUS_TEXT(" ") << event.getMessage() << LOG4CPLUS_TEXT("\n");
}

}  // namespace log
}  // namespace fw
