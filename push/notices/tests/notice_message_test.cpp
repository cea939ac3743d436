// The pushed notice text is outside input: whatever its shape, reading it gives an outcome and
// never an exception.
#include <gtest/gtest.h>

#include <string>

#include "push/notices/notice_message.h"

namespace push_notice {
namespace {

TEST(NoticeMessageTest, MalformedTextsGiveAnOutcomeInsteadOfThrowing) {
  const struct {
    const char* name;
    std::string text;
    NoticeOutcome outcome;
  } cases[] = {
      {"nesting past the depth cap", std::string(200, '[') + std::string(200, ']'), NoticeOutcome::kUnparsable},
      {"an object nested past the cap inside the body",
       "{\"messageId\":1,\"sendType\":1,\"body\":" + std::string(100, '[') + std::string(100, ']') + "}",
       NoticeOutcome::kUnparsable},
      {"not JSON", "notice", NoticeOutcome::kUnparsable},
      {"no body", "{\"messageId\":1,\"sendType\":1}", NoticeOutcome::kMissingMembers},
  };
  for (const auto& c : cases) {
    NoticeMessage message;
    ASSERT_NO_THROW(message = ReadNoticeMessage(c.text)) << c.name;
    EXPECT_EQ(c.outcome, message.outcome) << c.name;
  }
}

}  // namespace
}  // namespace push_notice
