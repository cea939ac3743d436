/*
 * Routes the framework's log lines to rolling files through two log4cplus loggers, "netfw" and
 * "uclient". Construction settles the level and starts log4cplus; files come only with Init and
 * AddUploadLog, which attach one appender each and keep a pointer to it so that the destructor can
 * detach it.
 */
#include "src/logmgr/netfw_log_mgr.h"

#include "src/logmgr/log4cplus_narrow.h"

#include "src/logmgr/log_core.h"
#include "src/logmgr/log_options.h"

ClientLogMgr::ClientLogMgr() : ClientLogMgr(fw::log::ProcessArguments()) {}

ClientLogMgr::ClientLogMgr(const std::vector<std::wstring>& args_after_program) {
  fw::log::LogOptions options = fw::log::ParseLogOptions(args_after_program);
  console_wanted_ = options.console;
  level_ = options.level;
  fw::log::EnsureLog4cplus();
}

ClientLogMgr::~ClientLogMgr() {
  // Null when Init never ran, so there is nothing to detach.
  if (file_appender_) {
    fw::log::NamedLogger("netfw").removeAppender(file_appender_);
    file_appender_->close();
  }
  if (upload_appender_) fw::log::NamedLogger("uclient").removeAppender(upload_appender_);
}

bool ClientLogMgr::Init(const std::wstring& path, uint32_t max_file_size, int backup_count) {
  log_path_ = path;
  max_file_size_ = max_file_size;
  backup_count_ = backup_count;
  log4cplus::Logger netfw = fw::log::NamedLogger("netfw");
  netfw.setLogLevel(level_);
  file_appender_ = fw::log::MakeRollingFileAppender(path, max_file_size, backup_count, "client.log");
  netfw.addAppender(file_appender_);
  return true;
}

bool ClientLogMgr::AddUploadLog(const std::wstring& path, uint32_t max_file_size, int backup_count) {
  upload_appender_ = fw::log::MakeRollingFileAppender(path, max_file_size, backup_count, "upload");
  log4cplus::Logger upload = fw::log::NamedLogger("uclient");
  // Fixed at WARN: the command-line level applies to "netfw" alone.
  upload.setLogLevel(fw::log::kLevelWarn);
  upload.addAppender(upload_appender_);
  return true;
}
