// What the push link's outside input means: the payload decoder of the session and the
// message rules of the service. Pure functions, so they are fuzzed alone.
// Thread safety: reentrant.
#pragma once

#include <cstdint>
#include <string>

namespace velk_push {

// The client kind this program is (the query's clientChildType and the alert filter).
constexpr int kPushClientChildType = 3;

// What the rules make of one message.
struct PushVerdict {
  enum Action { kNone, kPopup, kUnread, kOtherDevice };
  Action action = kNone;
  std::string picture_url;  // kPopup picture notices
  bool is_alert = false;    // kPopup
  int32_t user_id = 0;      // kUnread, kOtherDevice
  std::string device_id;    // kOtherDevice
};

// The message rules over one decoded text, for the user whose session carried it. Logs the
// line of each rejection; never throws.
PushVerdict JudgePushMessage(const std::string& text, int32_t session_user_id);

}  // namespace velk_push

namespace sioclient {

// The payload of one pushed string: Base64 decoded (characters outside the alphabet skipped,
// stopping at a zero byte), then taken from UTF-8 into the ANSI code page. False, with the
// too-short line logged, for 3 characters or fewer.
bool DecodePushPayload(const std::string& payload, std::string* text);

}  // namespace sioclient
