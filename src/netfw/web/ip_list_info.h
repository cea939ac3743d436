#pragma once
// One group of service addresses of one address type, as the configuration store hands it to
// the address manager.

#include <cstdint>
#include <string>
#include <vector>

namespace Base {

struct IPListInfo {
  uint32_t reserved = 255;  // not read by the address manager
  int type = 0;
  std::vector<std::string> addresses;
  std::vector<std::string> servants;  // empty for plain addresses
};

}  // namespace Base
