#include "src/netfw/common/write_log.h"

#include "src/netfw/util/netfw_log.h"

namespace netfw::log {

void WriteLog(const std::string& tag, const std::string& text) {
  NETFW_LOG(kInfo, "[" << tag << "]", text);
}

}  // namespace netfw::log
