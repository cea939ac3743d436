/*
 * Checks JsonQuote's output byte for byte, including the surrounding quotes, for empty text, short
 * escapes, control characters and UTF-8.
 */
#include "base/text/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonQuoteTest, EscapesWhatAStringLiteralMayNotHold) {
  const struct {
    // A std::string carries its length, so the case with an embedded NUL stays whole.
    std::string text;
    std::string quoted;
  } cases[] = {
      {"", "\"\""},
      {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x01\x1f", 2) + std::string(1, '\0'), "\"\\u0001\\u001f\\u0000\""},
      {"\xe8\xa1\x8c\xe6\x83\x85 \x7f", "\"\xe8\xa1\x8c\xe6\x83\x85 \x7f\""},  // UTF-8 and DEL pass through
  };
  for (const auto& c : cases) EXPECT_EQ(c.quoted, JsonQuote(c.text)) << c.quoted;
}

}  // namespace
