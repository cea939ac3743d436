// The message centre page's unread-count call: {"count": n}.
//
// Thread safety: a plain function.
#pragma once

#include <cstdint>
#include <string>

namespace webpages {

struct UnreadCount {
  enum Outcome {
    kCount,       // |count| holds the value
    kUnparsable,  // not JSON
    kNoCount,     // no member "count"
    kWrongType,   // "count" is not a number
  };
  Outcome outcome = kUnparsable;
  int32_t count = 0;
};

UnreadCount ReadUnreadCount(const std::string& json);

}  // namespace webpages
