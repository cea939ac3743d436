// Splits formula text (UTF-8) into tokens with their line and column. Identifiers are letters,
// digits, '_' and any non-ASCII character (CJK names); numbers are decimal with an optional
// fraction and exponent; strings are '...' or "..."; comments are {...}, // and # to the end of
// the line. Lines count from the text's first line as given, columns from 1 in characters.
//
// Thread safety: pure.
#pragma once

#include <cstdint>
#include <string>

namespace fc {

enum class TokenKind {
  kEnd, kName, kNumber, kString, kColon, kAssign, kComma, kSemicolon, kLParen, kRParen,
  kPlus, kMinus, kStar, kSlash, kEq, kNe, kLt, kLe, kGt, kGe, kAnd, kOr, kNot, kError
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // the name as written, the string's bytes, or the error's message
  double number = 0;
  int32_t line = 0, col = 0;
};

class FormulaLexer {
 public:
  FormulaLexer(const std::string& text, int32_t first_line);
  Token Next();

 private:
  char Peek(size_t ahead = 0) const;
  void Advance();
  bool SkipSpaceAndComments(Token* error);

  const std::string& text_;
  size_t pos_ = 0;
  int32_t line_, col_ = 1;
};

}  // namespace fc
