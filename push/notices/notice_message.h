// Reading one pushed notice (JSON text, ANSI code page) into what the bottom-right notice
// shows: the kind of notice (an alert of one of six kinds, the unread-message notice, or a
// picture notice), its texts, its link and the organisation tag of a private-fund alert.
// The text comes from the push server: everything is read through jsoncpp with a depth cap,
// and a member of the wrong type ends the reading as an error, never as a crash.
//
// Thread safety: a plain function over its argument.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace push_notice {

// The kind of a notice: 0-5 the alert kinds of body.alertType, 6 the unread-message notice,
// kPictureKind the picture notice.
inline constexpr int32_t kUnreadMessageKind = 6;
inline constexpr int32_t kPictureKind = -1;
// The private-fund alert, the only kind whose "more" button carries the organisation type.
inline constexpr int32_t kPrivateFundKind = 3;

enum class NoticeOutcome {
  kShow,             // a notice to show
  kUnparsable,       // not JSON
  kMissingMembers,   // no body, messageId or sendType
  kOtherAlertType,   // an alertType outside 0-5: nothing to show
  kBadMember,        // a member of a type that cannot be read as asked
};

struct NoticeMessage {
  NoticeOutcome outcome = NoticeOutcome::kUnparsable;
  int32_t kind = kPictureKind;
  std::string title;    // body.msgTitle (ANSI)
  std::string content;  // body.alertContent of an alert-style notice (ANSI)
  std::string link;     // body.msgContentUrl of a picture notice (ANSI)
  bool link_enabled = false;  // body.isSkip > 0 on a picture notice
  std::optional<int32_t> org_type;  // body.orgType on a private-fund alert only
  std::string error;  // what went wrong for kUnparsable and kBadMember

  bool picture() const { return kind == kPictureKind; }
};

NoticeMessage ReadNoticeMessage(const std::string& json);

}  // namespace push_notice
