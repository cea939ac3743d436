// Collects the "client" logger's lines, in order and with their level, while it lives.
// Not thread safe: lines logged on other threads must have ended before the test reads.
#pragma once

#include <string>
#include <vector>

namespace app_main_test {

struct LoggedLine {
  std::string level;  // "DEBUG", "INFO", "ERROR", ...
  std::string text;
};

class ClientLogLines {
 public:
  ClientLogLines();
  ~ClientLogLines();
  ClientLogLines(const ClientLogLines&) = delete;
  ClientLogLines& operator=(const ClientLogLines&) = delete;

  std::vector<LoggedLine> Lines() const;
  // Index of the first line containing `text` at or after `from`; -1 when none.
  int Find(const std::string& text, int from = 0) const;
  bool Contains(const std::string& text) const { return Find(text) >= 0; }
  std::string Joined() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace app_main_test
