// Collects what the program logs to the "client" logger while it lives, for tests that assert
// error lines.
// Create and read on the test's thread; lines may be logged from any thread meanwhile.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ui_controls_test {

class ClientLogCapture {
 public:
  ClientLogCapture();
  ~ClientLogCapture();
  bool Contains(const std::string& text) const;
  // The number of lines holding |text|.
  size_t Holding(const std::string& text) const;
  // The same among the lines logged at |level| (log4cplus: 30000 WARN, 40000 ERROR).
  size_t HoldingAt(int level, const std::string& text) const;
  std::string Joined() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace ui_controls_test
