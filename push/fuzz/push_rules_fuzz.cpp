// Arbitrary decoded message texts must never crash or throw out of the rules, and what they
// accept must be complete: a picture notice names its picture, an alert has none, and a drop
// carries nothing.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "push/push_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const velk_push::PushVerdict v = velk_push::JudgePushMessage(text, 42);
  switch (v.action) {
    case velk_push::PushVerdict::kPopup:
      if (v.is_alert != v.picture_url.empty()) abort();
      break;
    case velk_push::PushVerdict::kNone:
      if (!v.picture_url.empty() || !v.device_id.empty() || v.is_alert || v.user_id != 0) abort();
      break;
    default:
      if (!v.picture_url.empty() || v.is_alert) abort();
      break;
  }
  return 0;
}
