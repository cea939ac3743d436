#pragma once
// Tagged log lines of the framework: "[tag]text" at INFO on the "netfw" logger.
//
// Thread safety: callable from any thread.

#include <string>

namespace netfw::log {

void WriteLog(const std::string& tag, const std::string& text);

}  // namespace netfw::log
