// Cached address lists come back from a registry value that anyone with the user's rights can
// edit: reading any text must end in a list or a refusal, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "src/netfw/common/ip_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  netfw::common::IpList list;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (netfw::common::ReadIpListFromStr(text, list)) {
    std::string again;
    netfw::common::WriteIpListToStr(list, again);
  }
  return 0;
}
