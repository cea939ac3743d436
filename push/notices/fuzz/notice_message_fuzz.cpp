// Arbitrary pushed texts must never crash or throw out of the notice reading, and what it
// accepts must be whole: an alert kind within 0-6, a link only on a picture notice, an
// organisation type only on a private-fund alert, and nothing kept from a refused text.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "push/notices/notice_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const push_notice::NoticeMessage m = push_notice::ReadNoticeMessage(text);
  if (m.outcome == push_notice::NoticeOutcome::kShow) {
    if (m.kind != push_notice::kPictureKind && (m.kind < 0 || m.kind > push_notice::kUnreadMessageKind)) abort();
    if (!m.picture() && (!m.link.empty() || m.link_enabled)) abort();
    if (m.picture() && !m.content.empty()) abort();
    if (m.org_type && m.kind != push_notice::kPrivateFundKind) abort();
  } else if (!m.title.empty() || !m.content.empty() || !m.link.empty() || m.org_type) {
    abort();
  }
  return 0;
}
