#include "src/logmgr/client_log_mgr.h"

#include "src/logmgr/log4cplus_narrow.h"

#include <memory>

#include "src/logmgr/log_core.h"
#include "src/logmgr/log_options.h"
#include "src/logmgr/multi_process_layout.h"

namespace fw {
namespace log {

ClientLogMgr::ClientLogMgr() : ClientLogMgr(ProcessArguments()) {}

ClientLogMgr::ClientLogMgr(const std::vector<std::wstring>& args_after_program) {
  LogOptions options = ParseLogOptions(args_after_program);
  console_wanted_ = options.console;
  level_ = options.level;
  EnsureLog4cplus();
}

ClientLogMgr::~ClientLogMgr() {
  // A replaced manager must not keep writing: take our appenders off the loggers.
  log4cplus::Logger client = NamedLogger("client");
  if (console_appender_) client.removeAppender(console_appender_);
  if (file_appender_) client.removeAppender(file_appender_);
  if (upload_appender_) NamedLogger("uclient").removeAppender(upload_appender_);
  if (console_appender_ || file_appender_) {
    // Keep the file from being reopened by a stray event after we let go of it.
    if (file_appender_) file_appender_->close();
  }
  console_stream_ = nullptr;
}

bool ClientLogMgr::Init(const std::wstring& path, uint32_t max_file_size, int backup_count) {
  log_path_ = path;
  max_file_size_ = max_file_size;
  backup_count_ = backup_count;
  log4cplus::Logger client = NamedLogger("client");
  client.setLogLevel(level_);

  if (console_wanted_ && !console_appender_) {
    // The process's standard output is the console here; nothing needs allocating.
    console_stream_ = stdout;
    console_appender_ = log4cplus::SharedAppenderPtr(new log4cplus::ConsoleAppender(false, false));
    console_appender_->setName(LOG4CPLUS_TEXT("console"));
    console_appender_->setLayout(std::unique_ptr<log4cplus::Layout>(new MultiProcessFileTTCCLayout()));
    client.addAppender(console_appender_);
  }

  file_appender_ = MakeRollingFileAppender(path, max_file_size, backup_count, "client.log");
  client.addAppender(file_appender_);
  InstallPlatformSink();
  InstallBaseSink();
  return true;
}

bool ClientLogMgr::AddUploadLog(const std::wstring& path, uint32_t max_file_size, int backup_count) {
  upload_appender_ = MakeRollingFileAppender(path, max_file_size, backup_count, "upload");
  log4cplus::Logger upload = NamedLogger("uclient");
  upload.setLogLevel(kLevelWarn);
  upload.addAppender(upload_appender_);
  return true;
}

}  // namespace log
}  // namespace fw
