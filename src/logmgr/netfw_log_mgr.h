// Manager of the network framework's logger "netfw": the same command-line reading and rolling
// file as fw::log::ClientLogMgr, without a console. Created and initialised by the framework's
// configuration on one thread before its threads log.
#pragma once

#include "src/logmgr/log4cplus_narrow.h"

#include <cstdint>
#include <string>
#include <vector>

#include "src/logmgr/fw_log.h"

class ClientLogMgr : public fw::log::LogManager {
 public:
  ClientLogMgr();
  explicit ClientLogMgr(const std::vector<std::wstring>& args_after_program);
  ~ClientLogMgr() override;

  bool Init(const std::wstring& path, uint32_t max_file_size, int backup_count) override;
  bool AddUploadLog(const std::wstring& path, uint32_t max_file_size, int backup_count) override;

  int level() const { return level_; }

 private:
  std::wstring log_path_;
  uint32_t max_file_size_ = 0;
  int backup_count_ = 0;
  bool console_wanted_ = false;
  log4cplus::SharedAppenderPtr file_appender_;
  log4cplus::SharedAppenderPtr upload_appender_;
  int level_ = fw::log::kLevelError;
};
