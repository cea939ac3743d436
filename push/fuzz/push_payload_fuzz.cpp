// Arbitrary pushed strings must decode without crashing; a decoded text never outgrows its
// payload (GBK is no longer than the UTF-8 it came from) and short payloads are refused.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "push/push_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string payload(reinterpret_cast<const char*>(data), size);
  std::string text;
  const bool ok = sioclient::DecodePushPayload(payload, &text);
  if (ok != (payload.size() > 3)) abort();
  if (text.size() > payload.size()) abort();
  if (text.find('\0') != std::string::npos) abort();
  return 0;
}
