/*
 * Each LogLines has a log file of its own, named from the process id and a counter, and keeps a
 * log manager on it for as long as it lives. Queries read the file again on each call, so create
 * the object before the code whose lines are wanted.
 */
#pragma once
// Captures the program log ("client" logger) into a temporary file for tests that assert on
// log lines.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/text/encoding.h"
#include "src/logmgr/client_log_mgr.h"

namespace data_center_testing {

class LogLines {
 public:
  LogLines() {
    path_ = std::filesystem::temp_directory_path() /
            ("dc_log_" + std::to_string(::getpid()) + "_" + std::to_string(++counter_) + ".log");
    // A file left by an earlier process with the same id would add foreign lines.
    std::filesystem::remove(path_);
    mgr_ = std::make_unique<fw::log::ClientLogMgr>(std::vector<std::wstring>{L"info"});
    mgr_->Init(Utf8ToWide(path_.string()), 0x4000000, 1);
  }
  ~LogLines() {
    // The manager goes first, so the file is no longer in use when it is removed.
    mgr_.reset();
    std::filesystem::remove(path_);
  }
  std::vector<std::string> Lines() const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Counts lines, not occurrences: a line holding the text twice adds one.
  size_t Count(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : Lines())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
  bool Contains(const std::string& text) const { return Count(text) > 0; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
  std::unique_ptr<fw::log::ClientLogMgr> mgr_;
};

}  // namespace data_center_testing
