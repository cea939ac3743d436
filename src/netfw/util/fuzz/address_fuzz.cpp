// Any text must be judged by the address check without crashing, and an accepted address
// must split into a host and a port the same way again.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "src/netfw/util/address.h"
#include "src/netfw/util/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string host;
  int port = 0;
  if (netfw::util::GetIpPortFromAddr(text, host, port)) {
    std::string again;
    int port_again = 0;
    if (!netfw::util::GetIpPortFromAddr(text, again, port_again) || again != host || port_again != port) abort();
  }
  netfw::util::IsAddrValid(text);
  netfw::util::Utf8ToWstring(text);
  std::string encoded;
  netfw::util::Base64Encode(text, encoded);
  if (encoded.size() != (size + 2) / 3 * 4) abort();
  return 0;
}
