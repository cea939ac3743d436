/*
 * Produces one token per Next call: blanks and comments are skipped, the position is recorded, and
 * the first character picks the name, number, string or punctuation branch. Advance is the one
 * place that moves, which keeps byte offset, line and column in step, while Peek only looks. Bad
 * input comes back as a kError token with a message, and the end of the text as kEnd on this and
 * later calls. The text is held by reference, so the caller's string must outlive the lexer.
 */
#include "platform/formulacore/formula_lexer.h"

#include <cctype>
#include <cstdlib>

namespace fc {
namespace {

// The 0x80 test takes every byte of a multi-byte character, so such a name is never split.
bool IsNameStart(unsigned char c) { return c >= 0x80 || c == '_' || std::isalpha(c); }
bool IsNameByte(unsigned char c) { return IsNameStart(c) || std::isdigit(c); }

// Only `a` is folded, so `upper` must be in capitals already. Both must end together: "ANDY" does
// not match "AND".
bool SameWord(const std::string& a, const char* upper) {
  size_t i = 0;
  for (; i < a.size() && upper[i]; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != upper[i]) return false;
  }
  return i == a.size() && !upper[i];
}

}  // namespace

FormulaLexer::FormulaLexer(const std::string& text, int32_t first_line)
    : text_(text), line_(first_line) {}

// Past the end this gives '\0', which is no digit, so the digit loops in Next stop there without a
// bounds test.
char FormulaLexer::Peek(size_t ahead) const {
  return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
}

// Has no bounds test: callers make sure a byte is left.
void FormulaLexer::Advance() {
  const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
  if (c == '\n') {
    ++line_;
    col_ = 1;
  } else if ((c & 0xC0) != 0x80) {
    ++col_;  // continuation bytes share their character's column
  }
}

bool FormulaLexer::SkipSpaceAndComments(Token* error) {
  while (pos_ < text_.size()) {
    const char c = Peek();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      Advance();
    } else if (c == '{') {
      // Kept so that the error points at the opening brace, not at the end of the text.
      const int32_t line = line_, col = col_;
      while (pos_ < text_.size() && Peek() != '}') Advance();
      if (pos_ >= text_.size()) {
        *error = Token{TokenKind::kError, "unterminated comment", 0, line, col};
        return false;
      }
      Advance();
    } else if ((c == '/' && Peek(1) == '/') || c == '#') {
      while (pos_ < text_.size() && Peek() != '\n') Advance();
    } else {
      break;
    }
  }
  return true;
}

Token FormulaLexer::Next() {
  Token t;
  if (!SkipSpaceAndComments(&t)) return t;
  t.line = line_;
  t.col = col_;
  if (pos_ >= text_.size()) return t;
  const unsigned char c = static_cast<unsigned char>(Peek());
  if (IsNameStart(c)) {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsNameByte(static_cast<unsigned char>(Peek()))) Advance();
    t.text = text_.substr(start, pos_ - start);
    if (SameWord(t.text, "AND")) t.kind = TokenKind::kAnd;
    else if (SameWord(t.text, "OR")) t.kind = TokenKind::kOr;
    else if (SameWord(t.text, "NOT")) t.kind = TokenKind::kNot;
    else t.kind = TokenKind::kName;
    return t;
  }
  // A sign is never part of a number: "-5" is kMinus, then 5. "1." and ".5" are numbers, a lone
  // '.' is not.
  if (std::isdigit(c) || (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1))))) {
    const size_t start = pos_;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) Advance();
    if (Peek() == '.') {
      Advance();
      while (std::isdigit(static_cast<unsigned char>(Peek()))) Advance();
    }
    // The exponent is taken only when a digit follows: "2e-3" is one number, but "2ex" is 2 and
    // then the name "ex".
    const bool signed_exponent =
        (Peek(1) == '+' || Peek(1) == '-') && std::isdigit(static_cast<unsigned char>(Peek(2)));
    if ((Peek() == 'e' || Peek() == 'E') &&
        (std::isdigit(static_cast<unsigned char>(Peek(1))) || signed_exponent)) {
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      while (std::isdigit(static_cast<unsigned char>(Peek()))) Advance();
    }
    t.kind = TokenKind::kNumber;
    t.number = std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr);
    return t;
  }
  if (c == '\'' || c == '"') {
    Advance();
    const size_t start = pos_;
    while (pos_ < text_.size() && Peek() != static_cast<char>(c) && Peek() != '\n') Advance();
    // A string ends on its own line and has no escapes; the other kind of quote may stand inside
    // it.
    if (pos_ >= text_.size() || Peek() != static_cast<char>(c)) {
      t.kind = TokenKind::kError;
      t.text = "unterminated string";
      return t;
    }
    t.kind = TokenKind::kString;
    t.text = text_.substr(start, pos_ - start);
    Advance();
    return t;
  }
  // The character is consumed even when it turns out to be an error, so the next call moves on.
  Advance();
  const char next = Peek();
  auto two = [&](TokenKind kind) {
    Advance();
    t.kind = kind;
    return t;
  };
  switch (c) {
    case ':': if (next == '=') return two(TokenKind::kAssign); t.kind = TokenKind::kColon; break;
    case ',': t.kind = TokenKind::kComma; break;
    case ';': t.kind = TokenKind::kSemicolon; break;
    case '(': t.kind = TokenKind::kLParen; break;
    case ')': t.kind = TokenKind::kRParen; break;
    case '+': t.kind = TokenKind::kPlus; break;
    case '-': t.kind = TokenKind::kMinus; break;
    case '*': t.kind = TokenKind::kStar; break;
    case '/': t.kind = TokenKind::kSlash; break;
    case '=': if (next == '=') return two(TokenKind::kEq); t.kind = TokenKind::kEq; break;
    case '!': if (next == '=') return two(TokenKind::kNe); t.kind = TokenKind::kNot; break;
    case '<':
      if (next == '=') return two(TokenKind::kLe);
      if (next == '>') return two(TokenKind::kNe);
      t.kind = TokenKind::kLt;
      break;
    case '>': if (next == '=') return two(TokenKind::kGe); t.kind = TokenKind::kGt; break;
    case '&': if (next == '&') return two(TokenKind::kAnd); t.kind = TokenKind::kError; break;
    case '|': if (next == '|') return two(TokenKind::kOr); t.kind = TokenKind::kError; break;
    default: t.kind = TokenKind::kError; break;
  }
  if (t.kind == TokenKind::kError) t.text = "unexpected character";
  return t;
}

}  // namespace fc
