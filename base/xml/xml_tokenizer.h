#pragma once
// Splits XML text into tokens, one call per token. Used by XmlDoc only.
#include <cstddef>
#include <string>

namespace qrvl::xml {

enum XmlTokenType : int {
  kTokEndTag = 0,
  kTokElement = 1,
  kTokText = 2,
  kTokWhitespace = 4,
  kTokCData = 8,
  kTokProcessing = 16,
  kTokComment = 32,
  kTokDeclaration = 64,
  kTokMalformed = -1,
  kTokEnd = -2,
};

// One token: where it stands in the text, its tag name for element and end tags, and the
// message of a malformed token.
struct XmlToken {
  int type = kTokEnd;
  size_t start = 0;
  size_t length = 0;
  size_t name_start = 0;  // element and end tags: the tag name
  size_t name_length = 0;
  bool empty_element = false;
  std::wstring message;  // set for malformed tokens
};

// Reads the token that begins at |pos| (|pos| <= |size|).
XmlToken NextXmlToken(const wchar_t* text, size_t size, size_t pos);

inline bool IsXmlBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

}  // namespace qrvl::xml
