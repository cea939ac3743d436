/*
 * Installs a sink in the framework's log that appends each line to a shared, mutex-guarded list
 * and wakes waiters. Queries scan that list from its start, so lines logged before a wait began
 * count too. The sink is process-wide state: the constructor sets it, and the destructor removes
 * it.
 */
#include "testing/framed_server/log_capture.h"

namespace qrvl_testing {

LogCapture::LogCapture(netfw::util::LogLevel level) {
  netfw::util::SetLogLevel(level);
  // The lambda holds its own reference to the state and not this, so a late call never touches a
  // destroyed capture.
  netfw::util::SetLogSink([state = state_](netfw::util::LogLevel, const std::string& line) {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->lines.push_back(line);
    state->added.notify_all();
  });
}

LogCapture::~LogCapture() {
  netfw::util::SetLogSink(nullptr);
  // The level goes to kError, whatever it was before the capture was made.
  netfw::util::SetLogLevel(netfw::util::LogLevel::kError);
}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

// Counts lines, not occurrences: a line with the text twice adds one.
size_t LogCapture::Count(const std::string& text) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  size_t n = 0;
  for (const auto& line : state_->lines) n += line.find(text) != std::string::npos;
  return n;
}

bool LogCapture::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->added.wait_for(lock, timeout, [&] {
    for (const auto& line : state_->lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  });
}

bool LogCapture::WaitForCount(const std::string& text, size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->added.wait_for(lock, timeout, [&] {
    size_t n = 0;
    for (const auto& line : state_->lines)
      if (line.find(text) != std::string::npos) ++n;
    return n >= count;
  });
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->lines;
}

std::string LogCapture::Joined() const {
  std::string all;
  for (const auto& line : Lines()) all += line + "\n";
  return all;
}

}  // namespace qrvl_testing
