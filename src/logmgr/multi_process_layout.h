// Line layout of the program's log files: the TTCC layout in local time with milliseconds,
// carrying the process id so that several processes can share one file:
//   "2026-01-02 09:30:00,123 [4242.140212] INFO client text"
//   "... INFO client <context> - text" when the event has a nested diagnostic context.
// Used by one appender at a time; log4cplus serialises calls per appender.
#pragma once

#include "src/logmgr/log4cplus_narrow.h"

#include <cstdint>

namespace fw {
namespace log {

class MultiProcessFileTTCCLayout : public log4cplus::TTCCLayout {
 public:
  MultiProcessFileTTCCLayout();
  void formatAndAppend(log4cplus::tostream& output,
                       const log4cplus::spi::InternalLoggingEvent& event) override;

 private:
  uint32_t process_id_;
};

}  // namespace log
}  // namespace fw
