// Manager of the logger "client": reads the verbosity and console wish from the command line
// and, in Init, attaches the rolling file client.log (and a console when asked). Created and
// initialised on one thread before others log; the loggers themselves are thread-safe.
#pragma once

#include "src/logmgr/log4cplus_narrow.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "src/logmgr/fw_log.h"

namespace fw {
namespace log {

class ClientLogMgr : public LogManager {
 public:
  ClientLogMgr();  // reads the process's command line
  explicit ClientLogMgr(const std::vector<std::wstring>& args_after_program);
  ~ClientLogMgr() override;

  // Sets the level of "client", opens the console when wanted and attaches a rolling file
  // appender named "client.log" on path (folders must exist). Also routes platform and
  // foundation (base/) log lines into "client".
  bool Init(const std::wstring& path, uint32_t max_file_size, int backup_count) override;
  bool AddUploadLog(const std::wstring& path, uint32_t max_file_size, int backup_count) override;

  int level() const { return level_; }
  bool console_wanted() const { return console_wanted_; }

 private:
  std::wstring log_path_;
  uint32_t max_file_size_ = 0;
  int backup_count_ = 0;
  FILE* console_stream_ = nullptr;
  bool console_wanted_ = false;
  log4cplus::SharedAppenderPtr console_appender_;
  log4cplus::SharedAppenderPtr file_appender_;
  log4cplus::SharedAppenderPtr upload_appender_;
  int level_ = kLevelError;
};

}  // namespace log
}  // namespace fw
